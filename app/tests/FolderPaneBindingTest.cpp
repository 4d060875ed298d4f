// The "Folders" pane in the running program: a click opens the folder in the
// list through the controller, and the context menu and F2 make and rename
// folders through the program's own dialogs, driven by real keys and clicks.
#include "FindWidget.h"
#include "MailUiFrameTest.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailProp.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FUiServices.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace {

// Runs answer on the next modal window once it shows.
void AnswerNextModal(const std::function<void(QWidget*)>& answer)
{
    // A modal dialog blocks the code that opens it but keeps handling events, so a timer started
    // beforehand can still reach it. The answer is copied into the timer's handler and therefore
    // outlives this call.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        // Nothing modal yet: the timer looks again 20 ms later.
        if (!modal)
            return;
        // The timer cannot be deleted at once because its own handler is running; the deletion
        // waits for the event loop.
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

// Types the answer into the next modal text dialog once it shows.
void AnswerNextDialog(const QString& text)
{
    // Relies on the dialog giving its text field the focus when it opens. Ctrl+A selects what is
    // already there, so on a rename the new name replaces the old one: "Plans" and not
    // "ProjectsPlans".
    AnswerNextModal([text](QWidget* modal) {
        QWidget* edit = modal->focusWidget();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

// Finds the pane in the running frame and turns folders into points in its tree, so the tests can
// work with real clicks on rows.
class FolderPaneBinding : public MailUiFrameTest {
protected:
    // The pane is searched for by its C++ type among all the frame's widgets and handed to the
    // test body by reference; it is valid only during the run.
    void RunWithPane(const std::function<void(TFrmMain&, TFrmApp&, TFrmMailboxesPane&)>& during)
    {
        RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
            TFrmMailboxesPane* pane = nullptr;
            for (QWidget* w : frame.findChildren<QWidget*>())
                if (auto* p = dynamic_cast<TFrmMailboxesPane*>(w))
                    pane = p;
            ASSERT_NE(pane, nullptr) << "the Folders section holds the pane";
            during(main, frame, *pane);
        });
    }
    // Gives a point in the viewport's coordinates, which the clicks use too. The folder needs a
    // row in the tree already, so folders added behind the pane's back require a call of Init
    // first.
    QPoint RowCentre(TFrmMailboxesPane& pane, TtwMailbox* mailbox)
    {
        TFolderTreeView* tree = pane.Tree();
        QTreeWidgetItem* item = tree->ItemOf(mailbox->FolderNode);
        // A row outside the visible part has a rectangle outside the viewport, and a click there
        // would miss it.
        tree->scrollToItem(item);
        return tree->visualItemRect(item).center();
    }
    // Presses the right button and then delivers the menu request itself, as a simulated press
    // cannot be relied on to produce one. The event carries the position twice, for the widget and
    // for the screen.
    void ContextMenuAt(TFrmMailboxesPane& pane, const QPoint& at)
    {
        QWidget* viewport = pane.Tree()->viewport();
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        // Delivered at once and not queued, so the event may live on the stack.
        QApplication::sendEvent(viewport, &request);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Popup()->isVisible(); }, 2000));
    }

};

// One long story in which each step needs the one before: the folder made from the menu is the one
// renamed with F2, and the renamed one is the one whose properties are changed.
TEST_F(FolderPaneBinding, AClickOpensTheFolderAndTheMenuMakesAndRenamesFolders)
{
    RunWithPane([&](TFrmMain& main, TFrmApp& frame, TFrmMailboxesPane& pane) {
        TMailController* controller = Bindings->Controller();
        ASSERT_NE(controller, nullptr);
        TtwMailbox* out = main.MailStore()->FindMailbox(QStringLiteral("Out"));
        ASSERT_NE(out, nullptr);
        QTest::mouseClick(pane.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(pane, out));
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->ShownMailbox() == out; }, 3000));

        // New Folder... from the context menu, answered in the program's own dialog.
        FormUi->ModalPrompts = true;
        // The menu is opened over a built-in folder, which may get a new folder but not a new
        // name; both states are checked on the same menu.
        ContextMenuAt(pane, RowCentre(pane, out));
        QAction* create = pane.PopupAction(QStringLiteral("BtnNewMailbox"));
        ASSERT_TRUE(create->isEnabled());
        EXPECT_FALSE(pane.PopupAction(QStringLiteral("Rename1"))->isEnabled()) << "Out keeps its name";
        // Entries that would do nothing are not offered.
        for (const char* idle : {"NewNewsgroup1", "NewNewsgroupServer1"})
            EXPECT_FALSE(pane.PopupAction(QLatin1String(idle))->isVisible()) << idle;
        // Set up before the click on the entry, since the dialog opened by that click may hold up
        // the test until it is answered.
        AnswerNextDialog(QStringLiteral("Projects"));
        QMenu* popup = pane.Popup();
        // Clicks the entry's own rectangle in the popup, so the action runs as it does for a user
        // and not through a direct trigger.
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(create).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return main.MailStore()->FindMailbox(QStringLiteral("Projects")); }, 3000));
        TtwMailbox* projects = main.MailStore()->FindMailbox(QStringLiteral("Projects"));
        ASSERT_NE(projects, nullptr);
        // The folder is also kept on disk, under its name with ".mbx" added; the rename below has
        // to move this too.
        EXPECT_TRUE(QFileInfo::exists(main.MailFolder + QStringLiteral("Projects.mbx")));
        ASSERT_NE(projects->FolderNode, nullptr);

        // F2 on the new folder renames it.
        QTest::mouseClick(pane.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(pane, projects));
        // The new folder must be the shown one before the keys are used, as F2 and Alt+Return are
        // given without naming a folder.
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->ShownMailbox() == projects; }, 3000));
        // The popup and the dialog may have taken the activation away, and keys only reach the
        // tree in an active window.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        pane.Tree()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Tree()->hasFocus(); }, 2000));
        AnswerNextDialog(QStringLiteral("Plans"));
        // Sent to the window and not to the tree, so it takes the way of a real key through
        // shortcuts and the focused widget.
        QTest::keyClick(frame.windowHandle(), Qt::Key_F2);
        // The same object is looked at before and after: a rename changes the folder's name and
        // leaves pointers to it valid.
        EXPECT_TRUE(QTest::qWaitFor([&] { return projects->Name == u"Plans"; }, 3000));
        EXPECT_TRUE(QFileInfo::exists(main.MailFolder + QStringLiteral("Plans.mbx")));
        EXPECT_FALSE(QFileInfo::exists(main.MailFolder + QStringLiteral("Projects.mbx")));
        // Alt+Return shows the shown folder's properties; OK stores them.
        QString propertiesTitle;
        // The title is kept outside the handler because the dialog is gone by the time it is
        // compared; a title that stays empty means no dialog came up.
        AnswerNextModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TFrmMailProp*>(modal);
            ASSERT_NE(dialog, nullptr);
            propertiesTitle = dialog->windowTitle();
            FormsTest::Screenshot(dialog, QStringLiteral("folder-properties"));
            // Aims near the left edge, where the tick box is. A check box only reacts on its box
            // and text, and the middle of a wide one may lie beyond both.
            QTest::mouseClick(dialog->cbFavourite, Qt::LeftButton, Qt::NoModifier, QPoint(8, dialog->cbFavourite->height() / 2));
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        pane.Tree()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Tree()->hasFocus(); }, 2000));
        QTest::keyClick(frame.windowHandle(), Qt::Key_Return, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !propertiesTitle.isEmpty(); }, 3000));
        EXPECT_EQ(propertiesTitle, QStringLiteral("Properties for Plans"));
        EXPECT_TRUE(projects->Favourite);
        FormUi->ModalPrompts = false;

        // The frame's folder commands reach the pane through the controller.
        EXPECT_TRUE(CanRunMenuCommand(TMenuCommand::NewMailbox1Click));
        EXPECT_TRUE(CanRunMenuCommand(TMenuCommand::Properties1Click));
        FormsTest::Screenshot(&frame, QStringLiteral("folder-pane-running"));
    });
}

// A server-backed folder shown: the frame's "Online Tools", "New Article" and
// "Follow-up Article" are enabled; a local one disables them again.
TEST_F(FolderPaneBinding, TheOnlineMenusFollowTheOpenedFolder)
{
    RunWithPane([&](TFrmMain& main, TFrmApp& frame, TFrmMailboxesPane& pane) {
        TMailController* controller = Bindings->Controller();
        ASSERT_NE(controller, nullptr);
        // Added straight to the local tree with a server type, so the menus can be tested without
        // any server to connect to.
        TtwMailbox* server = main.MailStore()->LocalTree().AddMailbox(QStringLiteral("Server Copy"), mtUser, stPOP3);
        ASSERT_NE(server, nullptr);
        server->ListsMessages = true;
        // Builds the rows again, as the pane does not yet show the folder just added and its row
        // is needed for the click.
        pane.Init();
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        // Some of these names are single entries and others are submenus, whose state is that of
        // their menu action. An unknown name counts as disabled, which the first step with the
        // server folder would expose.
        const auto enabled = [&frame](const char* name) {
            QAction* action = frame.Menus->Action(QLatin1String(name));
            if (!action)
                if (QMenu* menu = frame.Menus->Menu(QLatin1String(name)))
                    action = menu->menuAction();
            return action && action->isEnabled();
        };
        struct Step { TtwMailbox* folder; bool online; };
        // The server folder comes first, so that the second step shows the entries being switched
        // off again and not just never switched on.
        for (const Step& step : {Step{server, true}, Step{in, false}}) {
            QTest::mouseClick(pane.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(pane, step.folder));
            EXPECT_TRUE(QTest::qWaitFor([&] { return controller->ShownMailbox() == step.folder; }, 3000));
            for (const char* name : {"OnlineTools1", "MenuNewArticle", "MenuFollowupArticle"})
                EXPECT_EQ(enabled(name), step.online) << name << " with " << qPrintable(step.folder->Name);
        }
    });
}

// "Show Index Online Toolbar" shows the list's online toolbar over a
// server-backed folder, never over a local one; the mark is kept across a
// restart and the toolbar follows it from the start.
TEST_F(FolderPaneBinding, TheIndexOnlineToolbarMarkIsKeptAndShowsTheToolbar)
{
    // What a user can see of the mark at one moment; the same type holds the expected values, in
    // the order enabled, checked, toolbar.
    struct Seen { bool enabled; bool checked; bool toolbar; };
    // Opens the named folder with a click and returns the state that follows. It is called again
    // and again within a run and across restarts, so it has to cope with the folder being there or
    // not.
    const auto step = [&](TFrmMain& main, TFrmApp& frame, TFrmMailboxesPane& pane, const QString& name) {
        TMailController* controller = Bindings->Controller();
        TtwMailbox* folder = main.MailStore()->FindMailbox(name);
        // The server folder is made when it cannot be found, which covers the first step of a run;
        // the inbox is never made here.
        if (!folder && name != QLatin1String("In")) {
            folder = main.MailStore()->LocalTree().AddMailbox(name, mtUser, stPOP3);
            folder->ListsMessages = true;
        }
        pane.Init();
        QTest::mouseClick(pane.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(pane, folder));
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->ShownMailbox() == folder; }, 30000));
        QAction* item = frame.Menus->Action(QStringLiteral("MenuIndexOnlineToolbar"));
        auto* list = FindWidget<TMessageListPane>(frame);
        // A missing entry or toolbar reads as false and is then reported by the comparison.
        return Seen{item && item->isEnabled(), item && item->isChecked(),
                    list && list->OnlineToolbar() && list->OnlineToolbar()->isVisible()};
    };
    // Compares the three values one by one, so a failure tells which of them is off and in which
    // step.
    const auto expect = [](const Seen& seen, const Seen& wanted, const char* why) {
        EXPECT_EQ(seen.enabled, wanted.enabled) << why;
        EXPECT_EQ(seen.checked, wanted.checked) << why;
        EXPECT_EQ(seen.toolbar, wanted.toolbar) << why;
    };
    const QString server = QStringLiteral("Server Copy");
    RunWithPane([&](TFrmMain& main, TFrmApp& frame, TFrmMailboxesPane& pane) {
        expect(step(main, frame, pane, server), {true, true, true}, "on by default over a server folder");
        // The mark stays set while the entry is disabled: a local folder hides the toolbar but
        // does not change the user's choice.
        expect(step(main, frame, pane, QStringLiteral("In")), {false, true, false}, "a local folder has none");
        // Back to the server folder, where the entry is enabled, before it is triggered.
        step(main, frame, pane, server);
        frame.Menus->Action(QStringLiteral("MenuIndexOnlineToolbar"))->trigger();
        expect(step(main, frame, pane, server), {true, false, false}, "the mark taken off hides it");
        EXPECT_FALSE(main.Settings.Program.IndexOnlineToolbar);
    });
    // Starts the program a second time on the data of the first run, so the mark can only come
    // from what was saved.
    RunWithPane([&](TFrmMain& main, TFrmApp& frame, TFrmMailboxesPane& pane) {
        expect(step(main, frame, pane, server), {true, false, false}, "still off after a restart");
        frame.Menus->Action(QStringLiteral("MenuIndexOnlineToolbar"))->trigger();
        expect(step(main, frame, pane, server), {true, true, true}, "the mark put back shows it");
    });
    // The third start shows that switching the mark on is saved as well, and not only switching it
    // off.
    RunWithPane([&](TFrmMain& main, TFrmApp& frame, TFrmMailboxesPane& pane) {
        expect(step(main, frame, pane, server), {true, true, true}, "on again after a second restart");
    });
}

// "Check for New Mail" first clears the new-mail marks of the selected
// folder and of its parents.
TEST_F(FolderPaneBinding, ACheckAskedForClearsTheSelectedFoldersNewMailMarks)
{
    RunWithPane([&](TFrmMain& main, TFrmApp&, TFrmMailboxesPane& pane) {
        TMailController* controller = Bindings->Controller();
        ASSERT_NE(controller, nullptr);
        // The path names a folder inside another one; the outer folder is created along with it
        // and looked up next.
        TtwMailbox* child = main.MailStore()->CreateMailbox(QStringLiteral("Lists\\Sorla"));
        ASSERT_NE(child, nullptr);
        TtwMailbox* parent = main.MailStore()->FindMailbox(QStringLiteral("Lists"));
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        pane.Init();
        // All three start with the same count, so what differs afterwards comes from the command.
        // The inbox is no parent of the selected folder and serves as the counter-example.
        for (TtwMailbox* box : {child, parent, in})
            box->NewMailCount = 2;
        // Only selects the row and does not click it, as the command goes by the selection.
        pane.SelectRow(child->FolderNode);
        // The marks are compared directly after the call, so they have to be cleared before it
        // returns, whatever the check itself does later.
        RunMenuCommand(TMenuCommand::CheckforNewMail1Click, {TCommandSender::TKind::Frame, nullptr});
        EXPECT_EQ(child->NewMailCount, 0);
        EXPECT_EQ(parent->NewMailCount, 0);
        EXPECT_EQ(in->NewMailCount, 2) << "other folders keep theirs";
    });
}
