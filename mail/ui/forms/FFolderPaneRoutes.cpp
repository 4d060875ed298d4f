/*
 * Connects the frame's folder commands to handlers on the folder pane. The constructor registers
 * the folder commands first and the count-column commands second; their handlers test the guarded
 * pane pointer as they run, so a command that comes after the pane is gone does not reach it.
 * Check marks go the other way, from the settings to the frame's menu items.
 */
#include "mail/ui/forms/FFolderPaneRoutes.h"

#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"

#include <QAction>

// FMailFrame has to be declared before FRoutes: members are built in declaration order, and
// FRoutes takes its command source from it.
TFolderPaneRoutes::TFolderPaneRoutes(TFrmMailboxesPane& pane, TFrmApp& frame)
    : FPane(&pane), FFrame(&frame), FMailFrame(pane.Frame()), FRoutes(FMailFrame.Commands(), "folder pane")
{
    RouteFolderCommands();
    RouteCountColumns();
}

void TFolderPaneRoutes::RouteFolderCommands()
{
    // The new-folder commands give the visible tree the focus first.
    const auto focused = [this](void (TFrmMailboxes::*command)()) {
        // The inner lambda copies command, a parameter that ends with the outer call. FPane is
        // used unchecked because the route below has tested it.
        return [this, command](TFrmMailboxes& logic) {
            if (FPane->isVisible())
                FPane->Tree()->setFocus();
            (logic.*command)();
        };
    };
    const std::pair<TMenuCommand, std::function<void(TFrmMailboxes&)>> routes[] = {
        {TMenuCommand::NewMailbox1Click, focused(&TFrmMailboxes::BtnNewMailboxClick)},
        {TMenuCommand::NewFolder1Click, focused(&TFrmMailboxes::BtnNewFolderClick)},
        {TMenuCommand::RenameMailbox1Click, [](TFrmMailboxes& l) { l.Rename1Click(); }},
        {TMenuCommand::OpenMailbox1Click, [](TFrmMailboxes& l) { l.SelectMailboxItem(); }},
        {TMenuCommand::RefreshListofMailboxes1Click, [](TFrmMailboxes& l) { l.Refresh1Click(); }},
        {TMenuCommand::Properties1Click, [](TFrmMailboxes& l) { l.Properties1Click(); }},
    };
    for (const auto& [command, run] : routes)
        FRoutes.Add(command, [this, run = run] {
            // run is a copy, since the local routes array is gone when a command arrives.
            if (FPane)
                run(FPane->Logic());
        });
}

void TFolderPaneRoutes::SyncCountMarks() const
{
    if (!FFrame || !FFrame->Menus)
        return;
    const auto& position = FMailFrame.Settings().Position;
    for (const auto& [name, on] : {std::pair{"MenuTotal", position.MbxShowTotal},
                                   std::pair{"MenuUnread", position.MbxShowUnread}})
        if (QAction* item = FFrame->Menus->Action(QLatin1String(name)))
            item->setChecked(on);
}

// The frame's "Show &Total Messages" and "Show &Unread Messages" run the
// pane's own column items, and carry the same check marks.
void TFolderPaneRoutes::RouteCountColumns()
{
    for (const auto& [command, name] : {std::pair{TMenuCommand::MenuTotalClick, "ShowTotal"},
                                        std::pair{TMenuCommand::MenuUnreadClick, "ShowUnread"}})
        FRoutes.Add(command, [this, name = name] {
            if (QAction* item = FPane ? FPane->PopupAction(QLatin1String(name)) : nullptr)
                item->trigger();
            // Read after the trigger, so that a setting changed during it already shows.
            SyncCountMarks();
        });
    SyncCountMarks();
}
