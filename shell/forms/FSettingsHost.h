// The options dialog over the running controller: what it reads and where
// it writes, taken from TFrmMain.
#pragma once
#include "shell/forms/FSettingsPIM.h"

class TFrmMain;

// The host of the dialog; Applied also hands the calendar's run-time values
// back to the controller before calling applied.
TSettingsHost SettingsHostOf(TFrmMain& main,
                             std::function<void(const TOptionsOutcome&)> applied = {});
