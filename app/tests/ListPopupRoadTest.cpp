// The message list's context menu and clipboard keys in the running program:
// a right click on a Subject cell opens "PopupMessage" with the subject in
// "&Quick Filter..."; Ctrl+C in the list copies the message as mailbox text.
#include "MailUiFrameTest.h"
#include "FindWidget.h"
#include "ViewerTestSupport.h"

#include "mail/ui/CListColumns.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppMenus.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QTreeView>

using ListPopupRoad = MailUiFrameTest;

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
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());

        QMenu& menu = pane->Popup().PopupMessage();
        QString caption;
        QTimer::singleShot(300, [&] {
            if (QAction* filter = pane->Popup().Entry(QStringLiteral("&Quick Filter for \"A rather long subject ...\"...")))
                caption = filter->text();
            FormsTest::Screenshot(&menu, QStringLiteral("list-popup"));
            menu.close();
        });
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, cell.center());
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, cell.center());
        QContextMenuEvent context(QContextMenuEvent::Mouse, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &context);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !caption.isEmpty(); }));
        EXPECT_EQ(pane->Popup().PendingFilter().Field, QStringLiteral("Subject"));
        QAction* address = pane->Popup().Entry(QStringLiteral("Add Ann Example to Address Book..."));
        ASSERT_NE(address, nullptr);
        EXPECT_TRUE(address->isVisible());

        list->setFocus();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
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
        const int sentBefore = sent->CountTotal();
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() >= 1; }));
        const QRect cell = list->visualRect(list->model()->index(0, lcSubject));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());

        QMenu& menu = pane->Popup().PopupMessage();
        QStringList entries;
        QTimer::singleShot(300, [&] {
            for (QAction* a : menu.actions())
                if (a->text() == u"Mo&ve to Folder" && a->menu()) {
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
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !entries.isEmpty(); }));
        EXPECT_TRUE(entries.contains(QStringLiteral("Trash"))) << qPrintable(entries.join(u','));
        EXPECT_FALSE(entries.contains(QStringLiteral("Today"))) << "no virtual folder takes messages";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return sent->CountTotal() == sentBefore + 1; }));
        EXPECT_EQ(list->model()->rowCount(), 0) << "moved, not copied";
    });
}

// The frame's Edit menu: "&Invert Selection" and "Select &All" on the list.
TEST_F(ListPopupRoad, EditMenuInvertsAndSelectsTheListsRows)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        for (const char* subject : {"First", "Second", "Third"})
            ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), subject, "Body.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() == 3; }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, lcSubject)).center());
        ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
        frame.Menus->RefreshStates(); // as opening the Edit menu does
        QAction* invert = frame.Menus->Action(QStringLiteral("InvertSelection1"));
        ASSERT_TRUE(invert->isEnabled());
        invert->trigger();
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);
        EXPECT_FALSE(list->selectionModel()->isRowSelected(0, {}));
        list->setFocus();
        frame.Menus->Action(QStringLiteral("SelectAll1"))->trigger();
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
    });
}
