// The mail controller as the program binds it: the program's command targets
// once the mail windows' unit is bound, so the tray's commands and the
// program links reach it; nothing after the unit lets go.
#include "MailUiFrameTest.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FStatusPanels.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FTrayMenu.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QBuffer>
#include <algorithm>
#include <QLabel>
#include <QTreeView>

namespace {

// Builds a small message from text and adds it to the mailbox. The number goes into both the
// subject and the Message-ID, so notes with different numbers differ in both. An added entry
// counts as unread, so only a read note needs a further step.
void StoreNote(TtwMailbox* mailbox, int n, bool unread)
{
    QByteArray text = QByteArrayLiteral("From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: Note ")
                      + QByteArray::number(n) + QByteArrayLiteral("\r\nMessage-ID: <n") + QByteArray::number(n)
                      + QByteArrayLiteral("@example.org>\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHi\r\n");
    // The buffer reads from text itself and keeps no copy, so text has to stay alive and unchanged
    // until the message is loaded.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    // AddMessage may give no entry; then there is nothing to mark and the note is silently left
    // out, which the callers notice by their counts.
    if (TIndexItem* item = mailbox->AddMessage(&message, false, false); item && !unread)
        mailbox->SetEntryUnread(item, false);
}

} // namespace

using MailControllerBinding = MailUiFrameTest;

// Ten notes are shown unfiltered, then with the read ones hidden, and the status text is compared
// each time.
TEST_F(MailControllerBinding, AFolderLinkShowsItsCountsInTheStatusPanels)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        // Notes 1 to 3 are read and 4 to 10 unread, which gives the 7 and 3 expected below.
        for (int n = 1; n <= 10; ++n)
            StoreNote(in, n, n > 3);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        TMailController* controller = Bindings->Controller();
        ASSERT_EQ(controller->ShownMailbox(), in);
        TStatusPanelsBar* panels = FormUi->StatusPanels();
        ASSERT_NE(panels, nullptr);
        EXPECT_EQ(panels->Label(2)->text(), QStringLiteral("10 messages"));

        // Setting the flag does not refilter by itself: FilterView applies it to the list, and
        // UpdateStatusBar then brings the panel text up to date.
        controller->MessageList()->View.AllUnread = true;
        controller->MessageList()->FilterView(false);
        controller->UpdateStatusBar();
        EXPECT_EQ(panels->Label(2)->text(), QStringLiteral("7 messages (3 hidden)"));
        // The controller and the bar number this text differently: 5 here is the text shown by
        // label 2.
        EXPECT_EQ(controller->GetStatusMessage(5), QStringLiteral("7 messages (3 hidden)"));
        FormsTest::Screenshot(&frame, QStringLiteral("status-panels"));
    });
}

TEST_F(MailControllerBinding, MessagesMovedOutOfTheShownFolderByOtherWorkLeaveItsCountsTrue)
{
    // A filter or the send queue moves messages out of the shown folder
    // without the list's own commands: the status text follows the store.
    RunWithMailUi([&](TFrmMain& main, TFrmApp&) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TtwMailbox* trash = main.MailStore()->FindMailbox(QStringLiteral("Trash"));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(trash, nullptr);
        for (int n = 1; n <= 4; ++n)
            StoreNote(in, n, false);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        ASSERT_EQ(Bindings->Controller()->ShownMailbox(), in);
        TStatusPanelsBar* panels = FormUi->StatusPanels();
        ASSERT_NE(panels, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return panels->Label(2)->text() == u"4 messages"; }, 30000))
            << qPrintable(panels->Label(2)->text());

        // The two entries are picked into a list before the move starts, so changes to Items
        // during it cannot shift them. Four notes less two leaves the "2 messages" waited for.
        ASSERT_EQ(in->MoveMessages({in->Items.at(0), in->Items.at(1)}, trash).size(), 2);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return panels->Label(2)->text() == u"2 messages"; }, 30000))
            << qPrintable(panels->Label(2)->text());
        // A filter's delete of one message.
        const auto kept = std::find_if(in->Items.begin(), in->Items.end(), [](TIndexItem* e) { return !e->Deleted; });
        // Entries that have left the folder can stay in Items marked Deleted, so the first element
        // may be one of the moved notes; the search passes over those.
        ASSERT_NE(kept, in->Items.end());
        in->DeleteMessage(*kept);
        // CountTotal leaves such entries out: 4 stored, 2 moved and 1 deleted make 1.
        ASSERT_EQ(in->CountTotal(), 1);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return panels->Label(2)->text() == u"1 message"; }, 30000))
            << qPrintable(panels->Label(2)->text());
    });
}

TEST_F(MailControllerBinding, TrayAndLinksReachTheBoundController)
{
    RunWithMailUi([&](TFrmMain&, TFrmApp&) {
        ASSERT_NE(Bindings->Controller(), nullptr);
        EXPECT_EQ(CommandTargets(), Bindings->Controller());
        ASSERT_NE(FormUi->Tray(), nullptr);
        TTrayMenu* tray = FormUi->Tray()->PopupApp();
        ASSERT_NE(tray, nullptr);
        QAction* check = nullptr;
        for (QAction* action : tray->actions())
            if (action->text() == u"&Check Mail")
                check = action;
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isEnabled());

        // Cleared so the counts start at zero. They then add up: the link makes it 1 and the tray
        // entry 2, which shows that both end in the same service call.
        Services.Calls.clear();
        ExecuteInternalCommand(QStringLiteral("menu/checkmail"), {});
        EXPECT_EQ(Services.Count(QStringLiteral("CheckMail")), 1);
        check->trigger();
        EXPECT_EQ(Services.Count(QStringLiteral("CheckMail")), 2);
    });
    // By now RunWithMailUi has returned and the mail unit has been dropped, so no pointer to its
    // controller may be left behind.
    EXPECT_EQ(CommandTargets(), nullptr);
    // A link arriving after the unit let go runs nothing.
    Services.Calls.clear();
    ExecuteInternalCommand(QStringLiteral("menu/checkmail"), {});
    EXPECT_TRUE(Services.Calls.isEmpty());
}

// Locks do not nest: a single unlock ends two locks. The focus to give back must be the one from
// before the first lock, since disabling the frame takes the focus away and the second lock finds
// none worth keeping.
TEST_F(MailControllerBinding, LockingTwiceAndUnlockingOnceGivesTheFocusBack)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TMessageListPane* pane = nullptr;
        QWidget* other = nullptr;
        for (QWidget* w : frame.findChildren<QWidget*>()) {
            if (auto* p = dynamic_cast<TMessageListPane*>(w))
                pane = p;
            if (dynamic_cast<TFolderTreeView*>(w))
                other = w;
        }
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(other, nullptr);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.activateWindow();
        // A widget has the focus only in an active window, so the focus checks below would time
        // out without this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        pane->View()->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->hasFocus(); }));

        TMailController* controller = Bindings->Controller();
        controller->LockUI();
        controller->LockUI();
        EXPECT_TRUE(main.UILocked);
        EXPECT_FALSE(frame.isEnabled());
        controller->UnlockUI();
        EXPECT_FALSE(main.UILocked);
        EXPECT_TRUE(frame.isEnabled());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane->View()->hasFocus(); }))
            << "the list had the focus before the first lock";

        // A control focused while unlocked is the one given back next time.
        other->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return other->hasFocus(); }));
        // A fresh lock must remember the folder tree; a widget kept from the first round would
        // send the focus back to the list.
        controller->LockUI();
        controller->UnlockUI();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return other->hasFocus(); }));
    });
}
