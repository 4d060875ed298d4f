// The online folders' server trees and their job scheduling, with a test
// thread that blocks until the test lets it go.
#include "OnlineTestSupport.h"

#include "foundation/CWorkerThread.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/transport/COnlineThread.h"
#include "shell/CServerRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <mutex>

#include <gtest/gtest.h>

namespace {

// One line for a mailbox, so that a whole tree can be compared as text. The group is not stored in
// the mailbox: it is found by looking for the pointer in the three collections, and "-" stands for
// none.
QString Describe(const TtwMailbox& m, TMailboxTreeStore& store)
{
    QString group;
    for (int type : {23, 24, 26})
        if (store.Collection(type)->Mailboxes.contains(const_cast<TtwMailbox*>(&m)))
            group = QString::number(type);
    // The last three strings go into one arg call, which fills them in together. In separate calls
    // a "%5" inside a server or account name would be replaced by the group.
    return QStringLiteral("%1 store=%2 server=%3 account=%4 group=%5")
        .arg(m.Name)
        .arg(m.StoreType)
        .arg(m.ServerMailbox, m.Account ? m.Account->Name : QStringLiteral("-"), group.isEmpty() ? QStringLiteral("-") : group);
}

// Lists each account's root and, indented, its direct children, in the order of the accounts.
// Deeper levels are left out, and a folder without a root gives no line.
QStringList TreeText(TOnlineWorld& world)
{
    QStringList lines;
    for (int i = 0; i < world.Folders->Count(); ++i) {
        TtwOnlineFolder* folder = world.Folders->Items(i);
        if (!folder->RootMailbox)
            continue;
        lines << Describe(*folder->RootMailbox, *world.Store);
        if (folder->RootMailbox->Children)
            for (TtwMailbox* child : folder->RootMailbox->Children->Mailboxes)
                lines << QStringLiteral("  ") + Describe(*child, *world.Store);
    }
    return lines;
}

// The parent of every account root. Its child count shows whether a root was made twice.
TtwMailbox* AccountsFolder(TOnlineWorld& world) { return world.Store->SystemMailbox(mtOnlineFolders); }

} // namespace

TEST(OnlineTrees, RootsChildrenStoreTypesAndGroups)
{
    TOnlineWorld world;
    TtwAccount& imap = world.AddAccount(QStringLiteral("Work/IMAP"), apIMAP4);
    imap.POPServer = QStringLiteral("imap.example.org:143");
    TtwAccount& news = world.AddAccount(QStringLiteral("News"), apNNTP);
    // Quotes keep a name with a space together: this text gives the two groups "a.b" and "c d".
    news.Newsgroup = QStringLiteral("a.b,\"c d\"");
    TtwAccount& feed = world.AddAccount(QStringLiteral("Feeds"), apRSS);
    feed.POPServer = QStringLiteral("http://127.0.0.1/feed.xml");
    feed.Newsgroup = QStringLiteral("Planet");
    TtwAccount& pop = world.AddAccount(QStringLiteral("Home"), apAPOP);
    ASSERT_TRUE(world.Folders->InitMailboxes());

    // The server folders a listing left behind, found again at the next start.
    TtwMailbox* imapRoot = world.Folder(imap).RootMailbox;
    ASSERT_NE(imapRoot, nullptr);
    QDir().mkpath(imapRoot->GetPath());
    // Added in reverse order of name, while the tree read after the restart is expected to have
    // Archive first.
    for (const QString& name : {QStringLiteral("Lists"), QStringLiteral("Archive")}) {
        TtwMailbox::AddServerFolder(imapRoot, imapRoot, QStringLiteral("INBOX.") + name, name);
        QFile mbx(imapRoot->GetPath() + u'/' + name + QStringLiteral(".mbx"));
        ASSERT_TRUE(mbx.open(QIODevice::WriteOnly));
    }
    // The accounts go on after the restart, and pop is used again below. Mailboxes are looked up
    // anew from here on, and imapRoot is not touched again.
    world.Restart();
    ASSERT_TRUE(world.Folders->InitMailboxes());

    // The slash is dropped from the mailbox name but kept in the account name. Only roots belong
    // to a group: 24 for IMAP and POP, 23 for news, 26 for feeds.
    const QStringList expected = {
        "WorkIMAP store=3 server=Inbox account=Work/IMAP group=24",
        "  Archive store=3 server=INBOX.Archive account=Work/IMAP group=-",
        "  Lists store=3 server=INBOX.Lists account=Work/IMAP group=-",
        "News store=4 server= account=News group=23",
        "  a.b store=4 server=a.b account=News group=-",
        "  c d store=4 server=c d account=News group=-",
        "Feeds store=5 server= account=Feeds group=26",
        "  Planet store=5 server=Planet account=Feeds group=-",
        "Home store=2 server= account=Home group=24",
    };
    EXPECT_EQ(TreeText(world).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(AccountsFolder(world)->Children->Mailboxes.size(), 4);
    EXPECT_TRUE(world.Folder(pop).RootMailbox->AccountRoot);
    EXPECT_FALSE(world.Folder(pop).RootMailbox->Virtual) << "the root holds the server's items";
}

// Detach takes the root out of its group but keeps the pointer, so InitMailbox and Rebuild can put
// the same mailbox back. A new one would leave two roots for the account.
TEST(OnlineTrees, DetachThenInitReusesTheRoot)
{
    TOnlineWorld world;
    TtwAccount& pop = world.AddAccount(QStringLiteral("Home"), apPOP3);
    ASSERT_TRUE(world.Folders->InitMailboxes());
    TtwOnlineFolder& folder = world.Folder(pop);
    TtwMailbox* root = folder.RootMailbox;
    TtwMailboxesCollection* group = world.Store->Collection(24);
    ASSERT_TRUE(group->Mailboxes.contains(root));

    folder.Detach();
    EXPECT_EQ(folder.RootMailbox, root);
    EXPECT_FALSE(group->Mailboxes.contains(root));
    ASSERT_TRUE(folder.InitMailbox());
    EXPECT_EQ(folder.RootMailbox, root);
    // The count, not just contains, shows that the root was not entered a second time.
    EXPECT_EQ(group->Mailboxes.count(root), 1);
    EXPECT_TRUE(folder.Rebuild());
    EXPECT_EQ(folder.RootMailbox, root);
    EXPECT_EQ(AccountsFolder(world)->Children->Mailboxes.size(), 1);
}

TEST(OnlineTrees, TheRootOfAnEarlierCheckIsFoundWithoutItsPassword)
{
    TOnlineWorld world;
    TtwAccount& pop = world.AddAccount(QStringLiteral("Home"), apPOP3);
    pop.POPPass = QStringLiteral("s3cret-pass");
    // Binding the root before InitMailboxes puts the tree in the state an account check leaves.
    // InitMailboxes must take this root over and add none beside it.
    TtwMailbox* checkRoot = BindServerRoot(*world.Store, pop);
    ASSERT_NE(checkRoot, nullptr);
    ASSERT_TRUE(world.Folders->InitMailboxes());
    EXPECT_EQ(world.Folder(pop).RootMailbox, checkRoot);
    EXPECT_EQ(AccountsFolder(world)->Children->Mailboxes.size(), 1);

    // Two roots bound to one account: the last wins.
    TtwMailbox* second = AccountsFolder(world)->Children->AddMailbox(QStringLiteral("Other"), mtUser, stPOP3);
    second->Account = &pop;
    ASSERT_TRUE(world.Folder(pop).InitMailbox());
    EXPECT_EQ(world.Folder(pop).RootMailbox, second);

    // Saved first, so that the file read next holds what the account's root writes now, with the
    // password still set in the account.
    ASSERT_TRUE(checkRoot->SaveSettings());
    QFile dat(checkRoot->GetPath() + QStringLiteral(".dat"));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    EXPECT_FALSE(dat.readAll().contains("s3cret-pass"));
    // The pattern would also find a second file whose name merely begins with "Home".
    const QStringList dats = QDir(AccountsFolder(world)->Children->GetDirectory()).entryList({"Home*.dat"});
    EXPECT_EQ(dats, QStringList{"Home.dat"}) << "one settings file";
}

// --- scheduling ---

namespace {

// What the test threads did, and the latch that holds them. The threads poll
// it: a wait on a condition could not see the thread's stop.
struct TLatch {
    // Guards the fields below: job threads write Started and read the releases while the test
    // thread does the opposite.
    std::mutex Lock;
    QStringList Started;           // "mailbox:kind:work items"
    QSet<QString> Released;
    bool ReleaseAll = false;

    void Start(const QString& what)
    {
        std::lock_guard guard(Lock);
        Started << what;
    }
    // A release stays in force for later jobs of that mailbox. After "g1" is released once, a
    // second job on g1 passes without waiting, which several tests use.
    void Release(const QString& name)
    {
        std::lock_guard guard(Lock);
        Released.insert(name);
    }
    // Lets go of every thread, including those that start later, whatever their mailbox.
    void Open()
    {
        std::lock_guard guard(Lock);
        ReleaseAll = true;
    }
    bool IsReleased(const QString& name)
    {
        std::lock_guard guard(Lock);
        return ReleaseAll || Released.contains(name);
    }
    // A copy of its own: a shared one would let the next Start grow the
    // array in place once this thread's copy is dropped, an order the race
    // checker does not see in Qt's reference counting.
    QStringList StartedCopy()
    {
        std::lock_guard guard(Lock);
        return QStringList(Started.cbegin(), Started.cend());
    }
};

// Stands in for a protocol thread without a server. The scheduling in the base class is the real
// one, and only the work is replaced by noting the job and waiting at the latch.
class TTestThread final : public TtwOnlineThread {
public:
    TTestThread(TtwOnlineFolder& folder, TLatch& latch, bool goIdle)
        : TtwOnlineThread(folder), FLatch(latch), FGoIdle(goIdle)
    {
    }

protected:
    // Notes the job as mailbox, kind and number of work items: "g1:0:1" is a fetch of one message,
    // "g7:1:0" a synchronise, "g1:6:2" an upload of two. Then it holds the thread until its
    // mailbox is released or the thread is stopped.
    bool RunJob(int kind) override
    {
        FLatch.Start(QStringLiteral("%1:%2:%3").arg(FMailboxName).arg(kind).arg(FJob.WorkItems.size()));
        // The thread now counts as idle for the scheduler, although it is still held here. That
        // makes it one that may be stopped to make room.
        if (FGoIdle)
            SetJobKind(ojIdle);
        // Both conditions are needed: without IsActive a stopped thread would stay until its
        // release, and the tests of stopping would time out.
        while (IsActive() && !FLatch.IsReleased(FMailboxName))
            QThread::msleep(5);
        return true;
    }
    void Connect(const TCheckConnection&) override {}
    bool Connected() const override { return false; }
    bool Logout() override { return true; }

private:
    TLatch& FLatch;
    bool FGoIdle;
};

// Seven newsgroups on one account, one more than the six threads a folder runs at a time, so a
// test can go just past the limit.
class OnlineScheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        TtwAccount& news = World.AddAccount(QStringLiteral("News"), apNNTP);
        news.Newsgroup = QStringLiteral("g1,g2,g3,g4,g5,g6,g7");
        Account = &news;
        ASSERT_TRUE(World.Folders->InitMailboxes());
        Folder = &World.Folder(news);
        // Must be set before the first job. GoIdle is read when a thread is made, so a test may
        // still change it at its start.
        Folder->MakeThread = [this](TtwOnlineFolder& f) { return new TTestThread(f, Latch, GoIdle); };
        for (TtwMailbox* child : Folder->RootMailbox->Children->Mailboxes)
            Groups.insert(child->Name, child);
    }
    // The latch opens first, or held threads would never end and the wait would fail. The wait
    // must be over before the fixture goes, since the threads hold a reference to Latch.
    void TearDown() override
    {
        Latch.Open();
        EXPECT_TRUE(World.WaitIdle(*Folder));
    }
    // Counts the jobs begun since the start of the test, not those running now, so the number only
    // grows.
    bool WaitStarted(int count)
    {
        return TOnlineWorld::RunUntil([&] { return Latch.StartedCopy().size() >= count; }, 10000);
    }
    // Adds an entry directly, with no message behind it. The index is marked as loaded because the
    // list is filled by hand, and the entry needs its UID and mailbox before it can become a work
    // item.
    TIndexItem* AddItem(TtwMailbox* mailbox, quint8 flags)
    {
        auto* entry = new TIndexItem;
        entry->ServerFlags = flags;
        entry->EnsureUID();
        mailbox->IndexLoaded = true;
        mailbox->Items.append(entry);
        entry->Mailbox = mailbox;
        return entry;
    }

    TOnlineWorld World;
    TLatch Latch;
    bool GoIdle = false;
    TtwAccount* Account = nullptr;
    TtwOnlineFolder* Folder = nullptr;
    QHash<QString, TtwMailbox*> Groups;
};

} // namespace

TEST_F(OnlineScheduler, NoJobDuringTheAccountsCheck)
{
    // Two separate reasons to refuse: the Checking mark, and an account held busy by something
    // other than its online threads. Each is tried alone, and only then must a job start.
    Account->Checking = true;
    EXPECT_FALSE(Folder->SyncMailbox(Groups["g1"]));
    Account->Checking = false;
    Account->SetBusy(true); // a check holds the account while no online thread does
    EXPECT_FALSE(Folder->SyncMailbox(Groups["g1"]));
    Account->SetBusy(false);
    EXPECT_TRUE(Folder->Threads.isEmpty());
    EXPECT_TRUE(Folder->SyncMailbox(Groups["g1"]));
    EXPECT_TRUE(Account->Busy()) << "busy while the thread lives";
}

TEST_F(OnlineScheduler, ASecondJobForABusyMailboxWaitsAndRunsAfterTheFirst)
{
    TtwMailbox* g1 = Groups["g1"];
    ASSERT_TRUE(Folder->FetchMessages(g1, AddItem(g1, kServerDownloadBit)));
    ASSERT_TRUE(WaitStarted(1));
    // Another message of the same mailbox, so this is new work and not a repeat. It must wait,
    // because a mailbox has one thread at a time.
    ASSERT_TRUE(Folder->FetchMessages(g1, AddItem(g1, kServerDownloadBit)));
    EXPECT_EQ(Folder->QueuedJobs(), 1);
    EXPECT_EQ(Folder->Threads.size(), 1);
    EXPECT_EQ(World.Folders->OnlineState(g1).ThreadOnMailbox, true);
    // Waiting jobs are reported at the account's root, although this one is for g1.
    EXPECT_EQ(World.Folders->OnlineState(Folder->RootMailbox).QueuedJobs, 1);
    EXPECT_TRUE(World.Folders->OnlineState(Folder->RootMailbox).ServerRoot);

    Latch.Release(QStringLiteral("g1"));
    ASSERT_TRUE(WaitStarted(2));
    // Two jobs with one item each: the waiting one was neither lost nor joined to the first.
    EXPECT_EQ(Latch.StartedCopy(), (QStringList{"g1:0:1", "g1:0:1"}));
    EXPECT_EQ(Folder->QueuedJobs(), 0);
}

// A body read again while it is being fetched is not fetched twice; once
// the thread ended without it, a read asks again.
TEST_F(OnlineScheduler, AMessageOnItsWayIsNotFetchedAgain)
{
    TtwMailbox* g1 = Groups["g1"];
    TIndexItem* entry = AddItem(g1, kServerDownloadBit);
    ASSERT_TRUE(Folder->FetchMessages(g1, entry));
    ASSERT_TRUE(WaitStarted(1));
    // The call succeeds without adding a job, so the caller can go on waiting for the body.
    EXPECT_TRUE(Folder->FetchMessages(g1, entry)) << "on its way counts as asked";
    EXPECT_EQ(Folder->QueuedJobs(), 0);

    Latch.Release(QStringLiteral("g1"));
    ASSERT_TRUE(World.WaitIdle(*Folder));
    // The test thread ended without bringing the body, so the entry must no longer count as on its
    // way. The earlier release still holds and lets this job pass.
    ASSERT_TRUE(Folder->FetchMessages(g1, entry));
    ASSERT_TRUE(WaitStarted(2));
    EXPECT_EQ(Latch.StartedCopy(), (QStringList{"g1:0:1", "g1:0:1"}));
}

// "Retrieve marked" asks only for the bodies still on the server: one read
// meanwhile is not fetched again, and its mark is done all the same.
TEST_F(OnlineScheduler, RetrievingTheMarkedLeavesOutBodiesHeldHere)
{
    TtwMailbox* g1 = Groups["g1"];
    TIndexItem* held = AddItem(g1, kServerDownloadBit);
    ASSERT_TRUE(held->BodyLocal);
    // Null stands for every marked entry. The only one has its body here, so no job starts, yet
    // the mark must go or it would be looked at each time.
    EXPECT_FALSE(Folder->FetchMessages(g1, nullptr)) << "nothing to fetch";
    EXPECT_EQ(held->ServerFlags & kServerDownloadBit, 0);
    EXPECT_TRUE(Folder->Threads.isEmpty());

    held->ServerFlags = kServerDownloadBit;
    TIndexItem* remote = AddItem(g1, kServerDownloadBit);
    // Two entries are marked and one lacks its body, so the job below carries one item, not two.
    remote->BodyLocal = false;
    ASSERT_TRUE(Folder->FetchMessages(g1, nullptr));
    ASSERT_TRUE(WaitStarted(1));
    EXPECT_EQ(Latch.StartedCopy(), QStringList{"g1:0:1"});
    EXPECT_EQ((held->ServerFlags | remote->ServerFlags) & kServerDownloadBit, 0);
}

TEST_F(OnlineScheduler, ASeventhMailboxStopsTheLeastRecentlyActiveIdleThread)
{
    // Idle threads keep their place among the six, so the seventh mailbox can be served only by
    // ending one of them. The g1 thread was active first and is the one to go.
    GoIdle = true;
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(Folder->SyncMailbox(Groups[QStringLiteral("g%1").arg(n)]));
        ASSERT_TRUE(WaitStarted(n));
        QThread::msleep(3); // distinct activity times
    }
    TtwOnlineThread* oldest = Folder->FindThread(Groups["g1"]);
    ASSERT_EQ(Folder->OldestThread(), oldest);
    ASSERT_TRUE(Folder->SyncMailbox(Groups["g7"]));
    // The stop is asked for inside SyncMailbox, so it shows at once. The thread itself ends later,
    // which is why its removal from the list is waited for.
    EXPECT_FALSE(oldest->IsActive());
    ASSERT_TRUE(WaitStarted(7));
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Folder->Threads.size() == 6; }));
    EXPECT_EQ(Folder->FindThread(Groups["g1"]), nullptr);
}

// Without GoIdle no thread may be stopped for the new job. It waits at the folder and takes the
// place that g3 leaves, so the number of threads stays at six.
TEST_F(OnlineScheduler, SevenBusyThreadsWaitForOneToEnd)
{
    for (int n = 1; n <= 6; ++n)
        ASSERT_TRUE(Folder->SyncMailbox(Groups[QStringLiteral("g%1").arg(n)]));
    ASSERT_TRUE(WaitStarted(6));
    EXPECT_TRUE(Folder->SyncMailbox(Groups["g7"])) << "the job waits at the folder";
    EXPECT_EQ(Folder->Threads.size(), 6);
    EXPECT_EQ(Folder->QueuedJobs(), 1);
    Latch.Release(QStringLiteral("g3"));
    ASSERT_TRUE(WaitStarted(7));
    EXPECT_EQ(Latch.StartedCopy().back(), QStringLiteral("g7:1:0"));
    EXPECT_EQ(Folder->Threads.size(), 6);
}

// The close stops every thread it finds and then frees the mailboxes: a job
// still waiting must not start a thread after that, which nothing would stop.
TEST_F(OnlineScheduler, AWaitingJobStartsNoThreadOnceTheProgramCloses)
{
    TtwMailbox* g1 = Groups["g1"];
    ASSERT_TRUE(Folder->SyncMailbox(g1));
    ASSERT_TRUE(WaitStarted(1));
    ASSERT_TRUE(Folder->FetchMessages(g1, AddItem(g1, kServerDownloadBit)));
    ASSERT_EQ(Folder->QueuedJobs(), 1);

    // Set before the threads are stopped: their last steps look for a waiting job, and the fetch
    // queued above would otherwise start a new thread.
    World.Host.IsClosing = true;
    // Gives back the names of threads still running after five seconds, so an empty list means
    // that all have ended.
    EXPECT_EQ(TWorkerThread::CancelAllAndWait(5000), QStringList());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); // the ended threads' last steps, as the close runs them
    EXPECT_TRUE(Folder->Threads.isEmpty());
    EXPECT_EQ(Folder->QueuedJobs(), 0);
    EXPECT_FALSE(Folder->SyncMailbox(Groups["g2"]));
    EXPECT_EQ(Latch.StartedCopy(), QStringList{"g1:1:0"}) << "only the job that ran before the close";
}

TEST_F(OnlineScheduler, ListingsAndWhatTheyRefuse)
{
    // A world of its own, held by the fixture's latch. It goes at the end of this test, before
    // TearDown, so its threads must be waited for here.
    TOnlineWorld other;
    TtwAccount& imap = other.AddAccount(QStringLiteral("Mail"), apIMAP4);
    TtwOnlineFolder& folder = other.Folder(imap);
    EXPECT_FALSE(folder.ListFolders()) << "no root yet";
    ASSERT_TRUE(folder.InitMailbox());
    folder.MakeThread = [this](TtwOnlineFolder& f) { return new TTestThread(f, Latch, false); };
    ASSERT_TRUE(folder.ListFolders());
    ASSERT_TRUE(WaitStarted(1));
    // A listing may change the whole tree, so while it runs the folder takes no other job, not
    // even one for the root.
    EXPECT_FALSE(folder.ListFolders()) << "beside a listing";
    EXPECT_FALSE(folder.SyncMailbox(folder.RootMailbox));
    EXPECT_FALSE(folder.Expunge(folder.RootMailbox));
    EXPECT_FALSE(Folder->Expunge(Groups["g1"])) << "expunging is for IMAP accounts";
    Latch.Release(folder.RootMailbox->GetDisplayName());
    ASSERT_TRUE(other.WaitIdle(folder));
    EXPECT_TRUE(folder.Expunge(folder.RootMailbox));
    Latch.Release(folder.RootMailbox->GetDisplayName());
    ASSERT_TRUE(other.WaitIdle(folder));
}

TEST_F(OnlineScheduler, UploadsTakeEveryFlaggedItemAndClearTheirBit)
{
    TtwMailbox* source = Groups["g2"];
    TIndexItem* plain = AddItem(source, 0);
    TIndexItem* a = AddItem(source, kServerUploadBit);
    TIndexItem* b = AddItem(source, kServerUploadBit | kServerDeleteBit);
    // The job belongs to the target g1, while its items come from g2. The entry passed in carries
    // no mark and is left out: the two items are a and b.
    ASSERT_TRUE(Folder->UploadMessages(source, Groups["g1"], plain));
    ASSERT_TRUE(WaitStarted(1));
    EXPECT_EQ(Latch.StartedCopy().front(), QStringLiteral("g1:6:2"));
    EXPECT_EQ(a->ServerFlags, 0);
    // Only the upload bit is cleared, so b keeps its delete mark for a later job.
    EXPECT_EQ(b->ServerFlags, kServerDeleteBit);

    // The delete bit stays for the job's result.
    QList<TOnlineWorkItem> list;
    // Finds b alone and leaves its bit set: if the delete fails, the mark is still there.
    EXPECT_TRUE(TtwOnlineFolder::CollectItems(source, nullptr, list, kServerDeleteBit));
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(b->ServerFlags, kServerDeleteBit);
    EXPECT_FALSE(Folder->DeleteMessages(Groups["g3"], QStringLiteral("Trash"), nullptr)) << "nothing flagged";
}

TEST_F(OnlineScheduler, AFetchingThreadKeepsTheCountdownOff)
{
    TtwMailbox* g1 = Groups["g1"];
    ASSERT_TRUE(Folder->FetchMessages(g1, AddItem(g1, kServerDownloadBit)));
    ASSERT_TRUE(WaitStarted(1));
    // The fetch is reported for its own mailbox only, since g2 of the same account has no thread.
    EXPECT_TRUE(World.Folders->IsSyncing(0, g1));
    EXPECT_FALSE(World.Folders->IsSyncing(0, Groups["g2"]));
}
