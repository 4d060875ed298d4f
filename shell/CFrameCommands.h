// The frame's command vocabulary as data: every menu, sub-menu and item of
// the main menu and the three pop-ups, with caption, key, initial state and
// route. The forms layer builds its actions from this table and nothing else.
#pragma once
#include "shell/ICommandTargets.h"

#include <QList>
#include <QString>

// Items whose operation the frame itself carries out.
enum class TFrameLocal {
    None,
    ToggleMailboxesPane,
    ToggleAddressPane,
    ToggleSidebarLeft,
    ToggleSidebarRight,
    ShowToolbar,
    ShowQuickSearchOptions,
    ClearQuickSearchHistory,
    EnterQuickSearchText,
    ShowEmailConsole,
    StatusWindow,
};

// Sub-menus whose entries are made at run time.
enum class TRuntimeMenu { None, Accounts, Templates, ReplyTemplates, Scripts, Favourites, Language, Window };

enum class TFrameItemKind { Menu, Popup, Item, Separator };

enum TFrameItemFlag : int {
    fiHidden = 1,
    fiDisabled = 2,
    fiCheckable = 4,
    fiChecked = 8,
    fiRadio = 16, // one of the radio group of its menu
};

struct TFrameItem {
    TFrameItemKind Kind = TFrameItemKind::Item;
    QString Name;     // the control's name; empty for a separator
    QString Parent;   // the menu holding it; empty for the menu bar and pop-ups
    QString Caption;
    QString Shortcut; // portable key text ("Ctrl+M"), empty for none
    TMenuCommand Command = TMenuCommand::Exit1Click;
    TFrameLocal Local = TFrameLocal::None;
    TRuntimeMenu Runtime = TRuntimeMenu::None;
    int Flags = 0;
    int Tag = 0;

    bool IsCommand() const { return Kind == TFrameItemKind::Item && Local == TFrameLocal::None; }
};

// Every menu and item in menu order: a menu comes before its items.
const QList<TFrameItem>& FrameItems();
// The item of that name; null when there is none.
const TFrameItem* FindFrameItem(const QString& name);
