// "Refresh" (F5) with a server folder in the message list, in the whole
// program against the Dovecot peer's IMAP: the frame's route asks the mail
// controller, the account's online folder reads the server's index again
// and the list shows what arrived there since.
#include "FindWidget.h"
#include "PeerMaildir.h"
#include "WholeProgramTest.h"

#include "app/mail/CMailUiBindings.h"
#include "app/mail/COnlineFolderBindings.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COnlineThread.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CViewPages.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QTreeView>

#include <algorithm>

namespace {

// The number n goes into the file name, subject, Message-ID and body, so calls with different
// numbers lay down distinct messages: n = 2 gives the file 193002.M1P1.refresh with the subject
// "refresh 2".
void PutMessage(const TPeerMaildir& server, int n)
{
    server.Put(QStringLiteral("19300%1.M1P1.refresh").arg(n),
               QStringLiteral("From: a@example.org\r\nSubject: refresh %1\r\nMessage-ID: <r%1@example.org>\r\n"
                              "Date: Mon, 14 Dec 2026 09:00:00 +0000\r\n\r\nbody of %1\r\n")
                   .arg(n)
                   .toLatin1());
}

int Live(const TtwMailbox& mailbox)
{
    // Entries flagged Deleted can still sit in Items, so the size of Items alone would count too
    // many.
    return int(std::count_if(mailbox.Items.cbegin(), mailbox.Items.cend(),
                             [](const TIndexItem* item) { return !item->Deleted; }));
}

// No job queued or running in the account's online folder (an IMAP thread
// stays, idle, after its job).
bool Idle(const TtwOnlineFolder& folder)
{
    // Both halves are needed: the queue can be empty while a thread still works on the job it
    // took.
    return folder.QueuedJobs() == 0 && std::none_of(folder.Threads.cbegin(), folder.Threads.cend(),
                                                    [](const TtwOnlineThread* t) { return t->HasActiveJob(); });
}

} // namespace

class ServerFolderRefreshRoad : public WholeProgramTest {
protected:
    // As a fixture member the peer's mail folder exists before the test body runs and outlives the
    // program run in it.
    TPeerMaildir Server;
};

TEST_F(ServerFolderRefreshRoad, RefreshReadsTheShownServerFolderAgain)
{
    // Filed before the program starts, so the first read of the index has exactly one message to
    // find.
    PutMessage(Server, 1);
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UsePeerImapAccountOnly(main));
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
        TMailController* controller = Unit<TMailUiBindings>()->Controller();
        ASSERT_NE(controller, nullptr);
        const TtwOnlineFolder* folder = Unit<TOnlineFolderBindings>()->Folders.FindByAccount(account);
        ASSERT_NE(folder, nullptr);
        TtwMailbox* root = controller->GetAccountOnlineMailbox(account);
        ASSERT_NE(root, nullptr);

        frame.resize(1000, 700);
        frame.SetView(mvMessages);
        ASSERT_TRUE(controller->GetOnlineMailboxIndex(root));
        // The read runs in the background. The count shows that its result arrived, and Idle that
        // no job is left which could pick up the second message by itself later.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*folder) && Live(*root) == 1; }, 60000)) << Live(*root);
        ASSERT_TRUE(controller->OpenMailbox(root, false));
        QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 1; }));

        // Put only once the list shows one row, so the second row has to come from a later read.
        PutMessage(Server, 2);
        QAction* refresh = frame.findChild<QAction*>(QStringLiteral("MenuRefresh"));
        ASSERT_NE(refresh, nullptr);
        // The action's state is brought up to date first, as a disabled action would not carry out
        // the trigger below.
        frame.Menus->RefreshStates();
        ASSERT_TRUE(refresh->isEnabled());
        refresh->trigger();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Idle(*folder) && Live(*root) == 2; }, 60000)) << Live(*root);
        // The mailbox and the list's model are waited for separately, so a failure tells whether
        // the read or the display fell short.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 2; })) << "the list shows it";
    });
}
