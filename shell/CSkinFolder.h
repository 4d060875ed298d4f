// Reading a skin folder: a folder named after the skin inside the skin folder,
// holding "default.ini", "ControlStrip.htm", "default.css" and pictures.
#pragma once
#include <QString>

class TSkin;

struct TSkinFolders {
    QString SkinPath;   // [Program] SkinPath, with a trailing "/"
    QString IconsPath;  // the data folder's "Icons/"
    QString HelpPath;   // the program's "Help/"
};

// The "plus", "minus" and "report" pictures before any skin folder is read.
void SetDefaultSkinPictures(TSkin& skin, const TSkinFolders& folders);

// The reading part of TFrmMain.LoadSkin. Without toolbarOnly the name becomes
// the skin's name and the colours are read too. True when a skin folder with
// button sections was read; on false the caller shows the built-in toolbar
// (TFrmMain.LoadSkin does so unless toolbarOnly is set and a folder was read).
bool LoadSkinFolder(TSkin& skin, const QString& name, bool toolbarOnly, const TSkinFolders& folders);
