// TFrmMain.UpdateEnabledButtons as a rule table: which menu items and toolbar
// commands the selection, the view and the Out folder allow. Others keep
// their state.
#pragma once
#include <QList>

struct TEnablingState {
    int Selected = 0;           // messages selected in the list
    int View = 0;               // GetView
    bool FeedMailbox = false;   // the shown folder is a feed (store type 5)
    int OutCount = 0;           // messages in Out
    bool PropertiesFolder = false; // a folder of a kind below 9 is shown
    bool ScriptSlotItems = false;  // "Script Run on Selected" has items
    bool AnyScripts = true;        // "Any S&cript Run on Selected" has items
};

struct TEnabledItem {
    const char* Name = ""; // a menu item, or
    int Number = 0;        // a toolbar command
    bool Enabled = false;
};

QList<TEnabledItem> EnabledItems(const TEnablingState& state);
