// The online folders as the program binds them, on a loaded controller
// against the Dovecot peer: the controller builds the POP3 account's server
// tree, and opening its root then three ticks synchronise it.
#include "UnitBoundController.h"

#include "PeerMaildir.h"

#include "app/mail/COnlineFolderBindings.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IMailTreeHost.h"
#include "shell/IMailStore.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>

class BoundOnlineFolders : public UnitBoundController<TOnlineFolderBindings> {
protected:
    void SetUp() override
    {
        UnitBoundController::SetUp();
        // The folders of the loaded accounts go with them.
        BoundUnit.Folders.Clear();
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(*Main));
        Main->InitOnlineFolders();
    }
    void TearDown() override
    {
        BoundUnit.Folders.Clear();
        UnitBoundController::TearDown();
    }
    void Tick() { Main->DoEvents(TEventTrigger::OnTime, nullptr, nullptr, nullptr); }

    TPeerMaildir Server;
};

TEST_F(BoundOnlineFolders, TheControllersStartBuildsTheTreeAndTicksSynchroniseTheOpenedRoot)
{
    for (int n = 1; n <= 3; ++n)
        Server.Put(QStringLiteral("19100%1.M1P1.online").arg(n),
                   QStringLiteral("From: a@example.org\r\nSubject: online %1\r\nMessage-ID: <o%1@example.org>\r\n\r\nbody\r\n")
                       .arg(n)
                       .toLatin1());
    ASSERT_TRUE(Main->StartOnlineFolders());
    TtwAccount* account = Main->Accounts()->FindAccount(QStringLiteral("Home"));
    TtwOnlineFolder* folder = BoundUnit.Folders.FindByAccount(account);
    ASSERT_NE(folder, nullptr);
    TtwMailbox* root = folder->RootMailbox;
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(Main->MailStore()->Collection(24)->Mailboxes.contains(root));
    EXPECT_TRUE(MailTreeHost().OnlineState(root).ServerRoot) << "the store host answers from the service";

    // Opening the root (the message list's part) sets the countdown to 3.
    Ui.Shown = root;
    folder->SyncCountdown = 3;
    Tick();
    Tick();
    EXPECT_TRUE(folder->Threads.isEmpty());
    Tick();
    ASSERT_TRUE(TestWait::WaitFor([&] { return folder->Threads.isEmpty() && root->Items.size() == 3; }, TestWait::kPeerMs));
    EXPECT_EQ(root->Items.size(), 3);
    EXPECT_EQ(root->Items.front()->Subject, QStringLiteral("online 1"));
    EXPECT_FALSE(account->Busy());
}
