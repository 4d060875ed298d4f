// The pane's context menu: its entries in order, their keys and what each
// runs; the enabling the logic decides when the menu opens.
#include "mail/ui/forms/FMailboxesPane.h"

#include "mail/ui/forms/FFolderTree.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"

#include <QMenu>

// The object names given here are the handles PopupAction finds entries by. Renaming one means
// changing UpdatePopup's table too: a name that no longer matches is skipped there, and the entry
// keeps its old enabled state.
void TFrmMailboxesPane::BuildPopup()
{
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("Popup"));
    const auto add = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> run,
                            const QKeySequence& key = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        // An empty function gets no connection. The two column entries below rely on this and
        // connect a handler of their own.
        if (run)
            connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
        // Shown in the menu; the tree itself runs the key (RunKeyCommand).
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // The default context would let the key trigger this action from anywhere in the
            // window, besides the tree's own handling of it.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        return action;
    };
    // The lambdas capture this reference, which binds them to FLogic itself and not to the local
    // name, so they stay valid after this method returns.
    TFrmMailboxes& logic = FLogic;
    add(FPopup, "MenuCurrentTab", QStringLiteral("Open In Current Tab"), [&logic] { logic.MenuCurrentTabClick(); });
    add(FPopup, "MenuNewTab", QStringLiteral("Open In New Tab"), [&logic] { logic.MenuNewTabClick(); });
    add(FPopup, "MenuSearch", QStringLiteral("Search This Folder..."), [&logic] { logic.MenuSearchClick(); });
    FPopup->addSeparator();
    add(FPopup, "BtnNewMailbox", QStringLiteral("New Folder..."), [&logic] { logic.BtnNewMailboxClick(); });
    add(FPopup, "BtnNewFolder", QStringLiteral("New &Sub-folder..."), [&logic] { logic.BtnNewFolderClick(); });
    FPopup->addSeparator();
    // Nothing is bound to these two, and the start hides them: groups are
    // subscribed in the account editor, servers added as news accounts.
    add(FPopup, "NewNewsgroup1", QStringLiteral("New Newsgroup..."), nullptr)->setVisible(false);
    add(FPopup, "NewNewsgroupServer1", QStringLiteral("New Newsgroup Server..."), nullptr)->setVisible(false);
    // One handler serves both entries: false marks read, true marks unread.
    add(FPopup, "MenuMarkRead", QStringLiteral("Mark All Read"), [&logic] { logic.MenuMarkReadClick(false); });
    add(FPopup, "MenuMarkUnread", QStringLiteral("Mark All Unread"), [&logic] { logic.MenuMarkReadClick(true); });
    FPopup->addSeparator();
    add(FPopup, "Rename1", QStringLiteral("Re&name"), [&logic] { logic.Rename1Click(); }, QKeySequence(Qt::Key_F2));
    add(FPopup, "BtnDelete", QStringLiteral("&Delete"), [&logic] { logic.BtnDeleteClick(); });
    FPopup->addSeparator();
    add(FPopup, "EmptyTrash1", QStringLiteral("Empty &Trash"), [&logic] { logic.EmptyTrash1Click(); });
    add(FPopup, "EmptyFoundMailbox1", QStringLiteral("Empty Search Folder"),
        [&logic] { logic.EmptyFoundMailbox1Click(); });
    add(FPopup, "EmptyJunkMailbox1", QStringLiteral("Empty Junk Folder"), [&logic] { logic.EmptyJunkMailbox1Click(); });
    FPopup->addSeparator();
    QMenu* columns = FPopup->addMenu(QStringLiteral("Co&lumns"));
    columns->setObjectName(QStringLiteral("Columns1"));
    QAction* total = add(columns, "ShowTotal", QStringLiteral("Show &Total Messages"), nullptr);
    QAction* unread = add(columns, "ShowUnread", QStringLiteral("Show &Unread Messages"), nullptr);
    // Either entry passes on both check marks. With total ticked and unread not, a click on unread
    // flips its mark before triggered is sent, so the handler sees true and true. Setting a mark
    // from code sends no triggered and so changes no settings.
    for (QAction* a : {total, unread}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, total, unread] {
            ShowCountColumns(total->isChecked(), unread->isChecked());
            // The marks are copied as plain bools, so the function handed over holds no pointer to
            // the menu's actions.
            FMain.ChangeSettings([total = total->isChecked(), unread = unread->isChecked()](TMainSettings& settings) {
                settings.Position.MbxShowTotal = total;
                settings.Position.MbxShowUnread = unread;
            });
        });
    }
    add(FPopup, "Refresh1", QStringLiteral("&Refresh"), nullptr)->setVisible(false);
    add(FPopup, "Properties1", QStringLiteral("&Properties..."), [&logic] { logic.Properties1Click(); },
        QKeySequence(Qt::ALT | Qt::Key_Return));
}

QAction* TFrmMailboxesPane::PopupAction(const QString& name) const
{
    // The search goes down into submenus, so the column entries are found as well. The result is
    // null before BuildPopup has run and for an unknown name.
    return FPopup ? FPopup->findChild<QAction*>(name) : nullptr;
}

void TFrmMailboxesPane::UpdatePopup()
{
    // The logic is asked once and the answer spread over the entries; both mark entries follow
    // MarkRead. Entries not in the table are left as they are.
    const TFolderMenuState state = FLogic.PopupPopup();
    const std::pair<const char*, bool> entries[] = {
        {"Rename1", state.Rename},           {"BtnDelete", state.Delete},
        {"BtnNewMailbox", state.NewFolder},  {"BtnNewFolder", state.NewSubfolder},
        {"Properties1", state.Properties},   {"MenuMarkRead", state.MarkRead},
        {"MenuMarkUnread", state.MarkRead},
    };
    for (const auto& [name, enabled] : entries)
        if (QAction* action = PopupAction(QLatin1String(name)))
            action->setEnabled(enabled);
}
