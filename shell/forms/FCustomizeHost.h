// The Customize dialog over the running controller and its frame.
#pragma once
#include "shell/forms/FCustomize.h"

class TFrmApp;
class TFrmMain;

// The host of the dialog; after OK or Apply the frame takes the skin, the
// toolbars and the side-bar places over and the controller its fonts, then
// applied runs (the preview toggle, the panes).
TCustomizeHost CustomizeHostOf(TFrmMain& main, TFrmApp* frame,
                               std::function<void(const TCustomizeOutcome&)> applied = {});
