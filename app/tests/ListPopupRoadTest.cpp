// The message list's context menu and clipboard keys in the running program:
// a right click on a Subject cell opens "PopupMessage" with the subject in
// "&Quick Filter..."; Ctrl+C in the list copies the message as mailbox text.
#include "MailUiFrameTest.h"
#include "MessageListRows.h"
#include "app/automation/CAutomationBindings.h"
#include "FindWidget.h"
#include "ViewerTestSupport.h"

#include "mail/ui/CListColumns.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/FMain.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FHint.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTreeView>

using ListPopupRoad = MailUiFrameTest;

// One stored message serves both halves: its row is right-clicked and the open menu is read from a
// timer, then the same row, still the list's message, is copied with Ctrl+C and the clipboard text
// is checked.
TEST_F(ListPopupRoad, RightClickOpensTheMenuAndCtrlCCopiesTheMessage)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "A rather long subject for the filter",
                          "Body.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() >= 1; }));
        const QRect cell = list->visualRect(list->model()->index(0, lcSubject));
        // The left click makes this row the current one first, so the menu and the later copy both
        // have a message to work on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());

        QMenu& menu = pane->Popup().PopupMessage();
        QString caption;
        // Armed before the events are sent, so it fires whether the menu runs its own event loop
        // inside sendEvent or lets it return at once. The lambda holds caption and menu by
        // reference; the wait on caption below keeps them in scope until it has run.
        QTimer::singleShot(300, [&] {
            // The entry is looked up by its whole text. Of the subject "A rather long subject for
            // the filter" it keeps the first 22 characters, the last one a space, and then three
            // dots. With any other cut the look-up finds no entry, caption stays empty and the
            // wait below fails.
            if (QAction* filter = pane->Popup().Entry(QStringLiteral("&Quick Filter for \"A rather long subject ...\"...")))
                caption = filter->text();
            FormsTest::Screenshot(&menu, QStringLiteral("list-popup"));
            menu.close();
        });
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, cell.center());
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, cell.center());
        // QTest's press and release bring no context menu event by themselves, so one is sent as
        // the platform would send it. It needs the point twice: in the viewport for finding the
        // cell, and on the screen for placing the menu.
        QContextMenuEvent context(QContextMenuEvent::Mouse, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &context);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !caption.isEmpty(); }));
        // The filter's field follows the clicked column: the point lies in the lcSubject cell, so
        // "Subject" is expected here.
        EXPECT_EQ(pane->Popup().PendingFilter().Field, QStringLiteral("Subject"));
        QAction* address = pane->Popup().Entry(QStringLiteral("Add Ann Example to Address Book..."));
        ASSERT_NE(address, nullptr);
        EXPECT_TRUE(address->isVisible());

        // The list's own keys take Ctrl+C only once its window is active again
        // after the menu; before, the view copies the cell's text.
        list->activateWindow();
        list->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->hasFocus(); }));
        // Emptied first, so the text read below can only come from this key press and not from an
        // earlier copy.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        // The "From " separator line tells a copied message from a copied cell: the view's own
        // copy would give the bare subject, which fails this check although the next one looks for
        // the subject too.
        EXPECT_TRUE(copied.startsWith(QLatin1String("From ???@???\r\n"))) << copied.toStdString();
        EXPECT_TRUE(copied.contains(QLatin1String("Subject: A rather long subject for the filter")));
    });
}

// "Mo&ve to Folder" lists the local folders when the menu opens; an entry
// files the selected message there.
TEST_F(ListPopupRoad, MoveToFolderFilesTheSelectedMessage)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        ViewerTest::Store(in, "To be filed", "Body.\r\n");
        // Taken before the move, so the check is on the difference and does not depend on what
        // Sent already holds.
        const int sentBefore = sent->CountTotal();
        QTreeView* list = ClickFirstRowOfIn(frame, 1);
        ASSERT_NE(list, nullptr);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        const QRect cell = list->visualRect(list->model()->index(0, lcSubject));

        QMenu& menu = pane->Popup().PopupMessage();
        QStringList entries;
        // The folder entries are there once the context menu is open, so they are read from the
        // timer while it shows. The submenu itself is not opened; its entries are reached through
        // its action.
        QTimer::singleShot(300, [&] {
            for (QAction* a : menu.actions())
                if (a->text() == u"Mo&ve to Folder" && a->menu()) {
                    // The names are gathered in a loop of their own before an entry is triggered,
                    // so the list is complete whatever the move does to the menu.
                    for (QAction* entry : a->menu()->actions())
                        entries << entry->text();
                    for (QAction* entry : a->menu()->actions())
                        if (entry->text() == u"Sent")
                            entry->trigger();
                }
            menu.close();
        });
        QContextMenuEvent context(QContextMenuEvent::Mouse, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &context);
        // A filled list shows that the timer ran and found the submenu. Without this the check
        // that "Today" is absent would pass on an empty list.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !entries.isEmpty(); }));
        EXPECT_TRUE(entries.contains(QStringLiteral("Trash"))) << qPrintable(entries.join(u','));
        EXPECT_FALSE(entries.contains(QStringLiteral("Today"))) << "no virtual folder takes messages";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return sent->CountTotal() == sentBefore + 1; }));
        // Read only after Sent has grown by one: an empty In at that point means the message
        // changed folders, while a copy would leave one row.
        EXPECT_EQ(list->model()->rowCount(), 0) << "moved, not copied";
    });
}

// The frame's Edit menu: "&Invert Selection" and "Select &All" on the list.
TEST_F(ListPopupRoad, EditMenuInvertsAndSelectsTheListsRows)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        for (const char* subject : {"First", "Second", "Third"})
            ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), subject, "Body.\r\n");
        QTreeView* list = ClickFirstRowOfIn(frame, 3);
        ASSERT_NE(list, nullptr);
        // The inversion below is worked out from exactly one selected row, so any other start ends
        // the test here.
        ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
        frame.Menus->RefreshStates(); // as opening the Edit menu does
        QAction* invert = frame.Menus->Action(QStringLiteral("InvertSelection1"));
        // Triggering a disabled action does nothing, so a stale state would otherwise show up
        // below as a wrong selection.
        ASSERT_TRUE(invert->isEnabled());
        invert->trigger();
        // Of rows 0, 1 and 2 only row 0 was selected, so the inversion leaves rows 1 and 2. The
        // count alone would not tell which two, hence the check on row 0.
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);
        EXPECT_FALSE(list->selectionModel()->isRowSelected(0, {}));
        list->setFocus();
        frame.Menus->Action(QStringLiteral("SelectAll1"))->trigger();
        // From two selected rows to all three: row 0, dropped by the inversion, is selected again.
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
    });
}

// Del in the list does what the menu's "&Delete Message  Del" says: the
// selected message goes to Trash.
TEST_F(ListPopupRoad, DeleteKeyMovesTheSelectedMessageToTrash)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TtwMailbox* trash = main.MailStore()->FindMailbox(QStringLiteral("Trash"));
        ViewerTest::Store(in, "To be deleted", "Body.\r\n");
        // As with any folder that may already hold messages, only the growth by one is checked.
        const int trashBefore = trash->CountTotal();
        QTreeView* list = ClickFirstRowOfIn(frame, 1);
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        // The count in Trash is waited for before the list is read, so the row is not looked at
        // while the delete is still under way.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return trash->CountTotal() == trashBefore + 1; }));
        EXPECT_EQ(list->model()->rowCount(), 0);
    });
}

namespace {

// The list with the junk service the program binds.
class JunkListRoad : public MailUiFrameTest {
protected:
    // Runs the frame with two units instead of one. Automation owns the junk service and Bindings
    // the mail windows; both are made when the UI services are ready, bound when AlsoBind gets the
    // main object and dropped when it gets null. The run must end with 0.
    void RunWithJunk(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // Automation is still empty at this point. The lambda looks it up only when it is called,
        // so that call has to come after the callback below has created the unit; the services
        // then hold a plain pointer into it.
        BindServices = [this](TShellServices& services) { services.JunkMail = &Automation->JunkMail; };
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Bindings = std::make_unique<TMailUiBindings>(ui);
                               Automation = std::make_unique<TAutomationBindings>(ui);
                               AlsoBind = [this](TFrmMain* main) {
                                   // A null main is the signal to let go. The mail windows are
                                   // released first, while the junk service they may point to is
                                   // still there.
                                   if (!main) {
                                       Bindings.reset();
                                       Automation.reset();
                                       return;
                                   }
                                   // Bound before the mail windows, the reverse of the release
                                   // above, so the service's owner is ready when they are bound.
                                   Automation->Bind(main);
                                   Bindings->Bind(main);
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Owns the object behind services.JunkMail. As a member of the derived fixture it would be
    // destroyed before the base's Bindings, so the order of release rests on the explicit resets
    // in RunWithJunk.
    std::unique_ptr<TAutomationBindings> Automation;
};

} // namespace

// "Classify as Good" on the selected message: the user is told, and the
// learning reaches DBGood.ini with the next save.
TEST_F(JunkListRoad, ClassifyAsGoodTellsTheUserAndWritesTheGoodWords)
{
    RunWithJunk([&](TFrmMain& main, TFrmApp& frame) {
        ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Quarterly numbers",
                          "The quarterly numbers are in.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() == 1; }));
        // Selects the message: the command below is triggered straight from the popup's entry,
        // with no right click that would pick a row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, lcSubject)).center());
        FormUi->ModalPrompts = true;
        // A failed ASSERT returns from the lambda early; the guard sets the flag back on that way
        // out as well.
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        QAction* good = pane->Popup().Entry(QStringLiteral("Classify as Good"));
        ASSERT_NE(good, nullptr);
        good->trigger();
        // FrmHint() can be null until a hint has been made, so the pointer is tested before its
        // visibility.
        ASSERT_TRUE(FormsTest::WaitFor([] { return FrmHint() && FrmHint()->isVisible(); }));
        EXPECT_EQ(FrmHint()->Lbl->text(), QStringLiteral("1 message classified as Good"));
        // The words reach the file only with a save, so the save comes before the file is looked
        // for.
        ASSERT_TRUE(main.SaveDatabases());
        const QString words = main.MailFolder + QStringLiteral("DBGood.ini");
        EXPECT_TRUE(QFileInfo::exists(words));
        // The text is lowered before the search, so the word is found whether it was stored as in
        // the subject, "Quarterly", or as in the body, "quarterly".
        EXPECT_TRUE(ReadAll(words).toLower().contains("quarterly")) << ReadAll(words).toStdString();
    });
}
