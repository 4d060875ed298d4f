// Skin colours in settings files: section [Skin] of "sorla.ini" and of a skin
// folder's "default.ini", and the sections older skin folders used instead.
#pragma once
#include "shell/CSkin.h"

#include <QString>

class TIniFile32;

// TFrmMain.ConvertCol: empty gives 0, "#" and an HTML colour, else an integer
// (0 when it is no number).
TColor ConvertCol(const QString& text);

// TFrmMain.SaveSkinToINI: SkinFormat 3 and the 31 named colours.
void SaveSkinToINI(const TSkin& skin, TIniFile32& ini);
// TFrmMain.LoadSkinFromINI: a missing key keeps the skin's colour. Without
// SkinFormat 3 and with allowLegacy, the colours come from the old sections.
void LoadSkinFromINI(TSkin& skin, TIniFile32& ini, bool allowLegacy);
