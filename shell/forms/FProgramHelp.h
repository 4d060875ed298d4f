// The help window as the running program opens it (F1, Help > Contents, the
// pages' help links): over the program's skin, positions and data folder.
#pragma once

class TFrmMain;
struct THelpTarget;

void ShowProgramHelp(TFrmMain& main, const THelpTarget& target);
