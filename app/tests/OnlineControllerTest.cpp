// The controller's server-folder commands on the program's online folders,
// against the Dovecot peer's IMAP: the list's marks and online menu items
// reach the server, a body still on the server is fetched when the message
// is read, and the server marks of kept copies are found by Message-Id.
#include "UnitBoundController.h"

#include "PeerMaildir.h"

#include "app/mail/COnlineFolderBindings.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COnlineThread.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>

// Runs menu commands on an IMAP account's root mailbox and compares three views of the result: the
// flags on the items, the count of live items, and the files in the peer's mail directory. SetUp
// leaves the peer's account as the one in use and joins a message list to a controller of its own.
// A test then puts messages on the server, calls SyncAndShow so that items and rows exist, and
// runs commands. Server work goes on in the background, so checks on its outcome wait for Idle()
// together with the expected state.
class OnlineController : public UnitBoundController<TOnlineFolderBindings> {
protected:
    void SetUp() override
    {
        UnitBoundController::SetUp();
        // The folders of the accounts loaded so far are dropped before those accounts are replaced
        // by the peer's.
        BoundUnit.Folders.Clear();
        ASSERT_NO_FATAL_FAILURE(UsePeerImapAccountOnly(*Main));
        Account = Main->Accounts()->FindAccount(QStringLiteral("Home"));
        List = std::make_unique<TFrmIndex>(Main->MailFrame());
        List->SetLocalTree(&Main->MailStore()->LocalTree());
        Controller = std::make_unique<TMailController>(Main->MailFrame());
        Controller->SetMessageList(List.get(), nullptr);
        // Reads through Controller at each call, so it may only be called while the controller is
        // alive.
        BoundUnit.Folders.ShownMailbox = [this] { return Controller->ShownMailbox(); };
        Root = Controller->GetAccountOnlineMailbox(Account);
        ASSERT_NE(Root, nullptr);
    }
    void TearDown() override
    {
        // The controller holds a plain pointer to the list, so it is destroyed before the list.
        BoundUnit.Folders.Clear();
        Controller.reset();
        List.reset();
        UnitBoundController::TearDown();
    }
    bool Idle() const
    {
        // No folder for the account counts as not idle, so a wait cannot succeed before the folder
        // exists.
        const TtwOnlineFolder* folder = BoundUnit.Folders.FindByAccount(Account);
        // An IMAP thread stays, waiting idle, after its job.
        return folder && folder->QueuedJobs() == 0 &&
               std::none_of(folder->Threads.cbegin(), folder->Threads.cend(),
                            [](const TtwOnlineThread* t) { return t->HasActiveJob(); });
    }
    void PutMessages(int count) const
    {
        for (int n = 1; n <= count; ++n)
            Server.Put(QStringLiteral("19200%1.M1P1.onctl").arg(n),
                       QStringLiteral("From: a@example.org\r\nSubject: server %1\r\nMessage-ID: <s%1@example.org>\r\n"
                                      "Date: Mon, 14 Dec 2026 09:00:00 +0000\r\n\r\nbody of %1\r\n")
                           .arg(n)
                           .toLatin1());
    }
    // The root synchronised with the server's count, then shown in the list.
    void SyncAndShow(int count)
    {
        // This call only starts the read. The mailbox is opened once the count is right, so that
        // the list has a row for each message a test selects.
        ASSERT_TRUE(Controller->GetOnlineMailboxIndex(Root));
        ASSERT_TRUE(TestWait::WaitFor([&] { return Idle() && Live() == count; }, TestWait::kPeerMs)) << Live();
        ASSERT_TRUE(Controller->OpenMailbox(Root, false));
    }
    int Live() const
    {
        // Items marked Deleted can still be in the mailbox, so its size alone would count too
        // many.
        int n = 0;
        for (const TIndexItem* item : Root->Items)
            n += item->Deleted ? 0 : 1;
        return n;
    }
    TIndexItem* BySubject(const QString& subject) const
    {
        // Passes over deleted items, so a null result means that no live message has the subject.
        for (TIndexItem* item : Root->Items)
            if (!item->Deleted && item->Subject == subject)
                return item;
        return nullptr;
    }
    void Run(TMenuCommand command) { Controller->Main().Commands().Run(command, {}); }
    int DeletedOnServer() const
    {
        // A Maildir file name carries its flags after ":2,", and T stands for trashed. A name
        // ending in ":2,ST" yields "ST" and counts; one without the suffix yields an empty string
        // and does not.
        int n = 0;
        for (const QString& path : Server.Files())
            n += path.section(QStringLiteral(":2,"), 1).contains(u'T') ? 1 : 0;
        return n;
    }

    TPeerMaildir Server;
    TtwAccount* Account = nullptr;
    TtwMailbox* Root = nullptr;
    // Declared before Controller, so that by default too the controller is destroyed first.
    std::unique_ptr<TFrmIndex> List;
    std::unique_ptr<TMailController> Controller;
};

TEST_F(OnlineController, TheListsMarksAndOnlineItemsReachTheServer)
{
    PutMessages(3);
    ASSERT_NO_FATAL_FAILURE(SyncAndShow(3));
    TIndexItem* first = BySubject(QStringLiteral("server 1"));
    TIndexItem* second = BySubject(QStringLiteral("server 2"));
    ASSERT_TRUE(first && second);

    // Retrieve: marked, then fetched by "Retrieve Marked From Server".
    ASSERT_FALSE(first->BodyLocal);
    List->SelectOnly(RowOfItem(first));
    // This sets the mark alone; the body comes with the next command.
    Run(TMenuCommand::MenuOnlineToGetClick);
    EXPECT_TRUE(first->ServerFlags & sfDownload);
    Run(TMenuCommand::OnlineGetMarked);
    ASSERT_TRUE(TestWait::WaitFor([&] { return Idle() && first->BodyLocal; }, TestWait::kPeerMs));

    // "Mark To Leave" replaces a delete mark.
    List->SelectOnly(RowOfItem(second));
    // The selection stays on this message for the commands up to the expunge, so it is not
    // selected again.
    Run(TMenuCommand::MenuOnlineToDeleteClick);
    EXPECT_TRUE(second->ServerFlags & sfDelete);
    Run(TMenuCommand::MenuOnlineToLeaveClick);
    EXPECT_EQ(second->ServerFlags & (sfDelete | sfDownload), 0);
    EXPECT_TRUE(second->ServerFlags & sfFromCheck);

    // Delete: flagged deleted on the server, gone after the expunge.
    Run(TMenuCommand::MenuOnlineToDeleteClick);
    Run(TMenuCommand::OnlineDeleteMarked);
    // At this point the file is still there with its T flag, while the local count has already
    // dropped to 2. The expunge is what removes the file.
    ASSERT_TRUE(TestWait::WaitFor([&] { return Idle() && DeletedOnServer() == 1; }, TestWait::kPeerMs));
    EXPECT_EQ(Live(), 2);
    Run(TMenuCommand::OnlineExpunge);
    ASSERT_TRUE(TestWait::WaitFor([&] { return Idle() && Server.Files().size() == 2; }, TestWait::kPeerMs));

    // Refresh from scratch: the folder's copy dropped and read again.
    Run(TMenuCommand::OnlineRefreshFromScratch);
    ASSERT_TRUE(TestWait::WaitFor([&] { return Idle() && Live() == 2; }, TestWait::kPeerMs));
    EXPECT_EQ(BySubject(QStringLiteral("server 2")), nullptr);
    // Looked up anew, because the refresh drops the old items and the pointer in first may no
    // longer be valid.
    ASSERT_NE(BySubject(QStringLiteral("server 1")), nullptr);
    EXPECT_FALSE(BySubject(QStringLiteral("server 1"))->BodyLocal) << "the bodies went with the copy";
}

TEST_F(OnlineController, ReadingABodyStillOnTheServerFetchesIt)
{
    PutMessages(1);
    ASSERT_NO_FATAL_FAILURE(SyncAndShow(1));
    TIndexItem* item = BySubject(QStringLiteral("server 1"));
    ASSERT_NE(item, nullptr);
    QByteArray stream;
    // The failed read is also what starts the fetch: nothing else asks for the body before the
    // wait below.
    EXPECT_FALSE(Root->GetMessageStream(item, stream)) << "not here yet";
    ASSERT_TRUE(TestWait::WaitFor([&] { return Idle() && item->BodyLocal; }, TestWait::kPeerMs));
    ASSERT_TRUE(Root->GetMessageStream(item, stream));
    EXPECT_TRUE(stream.contains("body of 1"));
}

TEST_F(OnlineController, ServerMarksOfKeptCopies)
{
    PutMessages(1);
    ASSERT_NO_FATAL_FAILURE(SyncAndShow(1));
    const QString id = BySubject(QStringLiteral("server 1"))->MessageId;
    ASSERT_FALSE(id.isEmpty());
    const quint8 before = Controller->GetServerFlags(id, QStringLiteral("Home"));
    // 8 is the answer when no server copy is found, as the cases below show, so any other value
    // means the message was matched.
    EXPECT_NE(before, 8);

    // Belongs to no mailbox; the account name and the Message-Id are enough to find the server's
    // copy.
    TIndexItem local;
    local.Account = QStringLiteral("Home");
    local.MessageId = id;
    ASSERT_TRUE(Controller->MarkServerCopy(&local, sfDelete));
    EXPECT_EQ(Controller->GetServerFlags(id, QStringLiteral("Home")), before | sfDelete) << "added, not replaced";

    struct TCase {
        const char* Id;
        const char* Account;
    };
    // The misses in turn: an unknown id, an empty id, an empty account name and an account that
    // does not exist.
    for (const TCase& c : {TCase{"<none@example.org>", "Home"}, TCase{"", "Home"}, TCase{"x", ""}, TCase{"x", "Gone"}})
        EXPECT_EQ(Controller->GetServerFlags(QString::fromLatin1(c.Id), QString::fromLatin1(c.Account)), 8)
            << c.Id << " " << c.Account;
    local.Account = QStringLiteral("Gone");
    EXPECT_FALSE(Controller->MarkServerCopy(&local, sfDelete)) << "an account without a server folder";
}

TEST_F(OnlineController, ALocalFolderIsNeverRefreshedFromAServer)
{
    TtwMailbox* in = Main->MailStore()->FindMailbox(QStringLiteral("In"));
    ASSERT_NE(in, nullptr);
    // The folder borrows the IMAP account, so a refusal cannot come from its having no server
    // account. The checks are EXPECT and not ASSERT, so a failure still reaches the line that
    // gives the old account back.
    TtwAccount* const kept = std::exchange(in->Account, Account);
    EXPECT_FALSE(Controller->RefreshOnlineMailbox(in));
    EXPECT_FALSE(Controller->GetOnlineMessage(in, nullptr)) << "no online folder holds it";
    in->Account = kept;
}
