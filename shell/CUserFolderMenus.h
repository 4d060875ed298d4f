// The Folder menu's items as the settings shape them: the five folders of the
// user's choice named in their items (an item without a folder is disabled),
// and the folder items' shortcuts on Shift+Ctrl or, when asked, Ctrl+Alt.
#pragma once
#include <QList>
#include <QString>

struct TProgramSettings;

struct TFolderMenuItem {
    QString Name;     // the frame item
    QString Caption;  // empty: the item keeps its own
    QString Shortcut; // portable text
    bool Enabled = true;
};

// TFrmMain.SetupUserMenus.
QList<TFolderMenuItem> UserFolderMenuItems(const TProgramSettings& program);
