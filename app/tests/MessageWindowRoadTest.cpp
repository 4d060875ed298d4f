// The separate message windows in the running program: a double click on a
// list row or "Open Message" opens one, each further window 24 pixels lower
// right, each with its "&Window" menu item; Esc closes a window and takes its
// item away. A message file opens read-only.
#include "MailUiFrameTest.h"
#include "FindWidget.h"
#include "ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/IMessageWindowOpener.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FWindowKit.h"
#include "mail/ui/CListColumns.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

using ViewerTest::MessageText;
using ViewerTest::PageText;
using ViewerTest::Store;

QList<TFrmMsg*> MessageWindows()
{
    QList<TFrmMsg*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<TFrmMsg*>(w); m && !m->IsPreview() && m->isVisible())
            windows << m;
    return windows;
}

} // namespace

using MessageWindowRoad = MailUiFrameTest;

TEST_F(MessageWindowRoad, DoubleClickAndOpenMessageOpenCascadedWindowsListedInTheWindowMenu)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        Store(in, "Lunch on Friday", "Shall we meet at noon?\r\n");
        Store(in, "Quarterly numbers", "The numbers are in.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() >= 2; }));
        QMenu* windowMenu = frame.Menus->Menu(QStringLiteral("WindowMenu"));
        ASSERT_NE(windowMenu, nullptr);
        EXPECT_FALSE(windowMenu->menuAction()->isEnabled());

        // A double click on the Mark column opens nothing.
        const QModelIndex first = list->model()->index(0, 0);
        const QString subject = first.data().toString();
        const QRect markCell = list->visualRect(first.siblingAtColumn(lcMark));
        if (markCell.isValid() && !list->header()->isSectionHidden(lcMark)) {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, markCell.center());
            FormsTest::Turn(200);
            EXPECT_TRUE(MessageWindows().isEmpty());
        }

        const QRect subjectCell = list->visualRect(first);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, subjectCell.center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        TFrmMsg* one = MessageWindows().first();
        EXPECT_EQ(one->windowTitle(), subject);
        EXPECT_EQ(one->SubjectLabel()->text(), subject);
        EXPECT_EQ(one->AddressLabel()->text(), QStringLiteral("Ann Example"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return PageText(one->Viewer()).contains(QLatin1String("The numbers are in"))
                                                     || PageText(one->Viewer()).contains(QLatin1String("noon")); },
                                       15000));
        ASSERT_EQ(windowMenu->actions().size(), 1);
        EXPECT_EQ(windowMenu->actions().first()->text(), subject);
        EXPECT_TRUE(windowMenu->menuAction()->isEnabled());
        FormsTest::Screenshot(one, QStringLiteral("message-window"));

        // The frame's "Open Message" opens each next window 24 pixels further.
        QAction* open = frame.Menus->Action(QStringLiteral("MenuOpenMessage"));
        ASSERT_NE(open, nullptr);
        const auto openAnother = [&](int count) {
            open->trigger();
            EXPECT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == count; }));
            for (TFrmMsg* w : MessageWindows())
                if (w->property("Tag").toInt() == count - 1)
                    return w;
            return static_cast<TFrmMsg*>(nullptr);
        };
        TFrmMsg* two = openAnother(2);
        TFrmMsg* three = openAnother(3);
        ASSERT_TRUE(two && three);
        EXPECT_EQ(three->geometry().topLeft(), two->geometry().topLeft() + QPoint(24, 24));
        EXPECT_EQ(windowMenu->actions().size(), 3);
        three->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 2; }));

        // Esc closes a window; its menu item goes and the other takes index 0.
        QTest::keyClick(one, Qt::Key_Escape);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        EXPECT_EQ(windowMenu->actions().size(), 1);
        EXPECT_EQ(two->property("Tag").toInt(), 0);
        two->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().isEmpty(); }));
        EXPECT_FALSE(windowMenu->menuAction()->isEnabled());
    });
}

TEST_F(MessageWindowRoad, AMessageFileOpensReadOnlyAndItsReplyDoesNothing)
{
    RunWithMailUi([&](TFrmMain&, TFrmApp& frame) {
        frame.resize(1100, 800);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("note.eml"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(MessageText("Saved note", "Kept on disk.\r\n"));
        out.close();
        ASSERT_NE(MessageWindowOpener(), nullptr);
        TmsMessage message;
        message.LoadFromFile(file);
        TFileMessageView view;
        view.Caption = QStringLiteral("Saved note, from Ann Example");
        view.MenuCaption = view.Caption;
        EXPECT_TRUE(MessageWindowOpener()->OpenFileMessageWindow(message, view));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        TFrmMsg* window = MessageWindows().first();
        EXPECT_TRUE(window->ReadOnly());
        EXPECT_TRUE(window->windowTitle().startsWith(QLatin1String("Saved note")));
        auto* reply = window->findChild<QToolButton*>(QStringLiteral("BtnReply"));
        ASSERT_NE(reply, nullptr);
        QTest::mouseClick(reply, Qt::LeftButton);
        FormsTest::Turn(200);
        // Read-only: no composer, and the window stays.
        EXPECT_EQ(MessageWindows().size(), 1);
        window->close();
    });
}

TEST_F(MessageWindowRoad, PrintFromTheFileMenuShowsTheMessageInThePrintPreview)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        Store(in, "Printed report", "The report to print.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() >= 1; }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());

        int pages = -1;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = dynamic_cast<TPreviewForm*>(w); preview && preview->isVisible()) {
                    pages = preview->PageCount();
                    preview->accept();
                }
        });
        poll.start();
        QAction* print = frame.Menus->Action(QStringLiteral("Print1"));
        ASSERT_NE(print, nullptr);
        print->trigger();
        poll.stop();
        EXPECT_EQ(pages, 1);
    });
}

// A switch flipped in a separate window reaches the preview pane at once.
TEST_F(MessageWindowRoad, ASwitchFlippedInAWindowReachesThePreview)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Switches", "Body.\r\n");
        main.Settings.Program.SanitizeHTML = false;
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 1; }));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        TFrmMsg* window = MessageWindows().first();
        TFrmMsg* preview = nullptr;
        for (QWidget* w : frame.findChildren<QWidget*>())
            if (auto* m = dynamic_cast<TFrmMsg*>(w); m && m->IsPreview())
                preview = m;
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->BtnSanitize->isChecked());
        QTest::mouseClick(window->BtnFilterPopup, Qt::LeftButton);
        QTest::mouseClick(window->BtnSanitize, Qt::LeftButton);
        EXPECT_TRUE(main.Settings.Program.SanitizeHTML);
        EXPECT_TRUE(preview->BtnSanitize->isChecked());
        window->close();
        main.Settings.Program.SanitizeHTML = false;
    });
}
