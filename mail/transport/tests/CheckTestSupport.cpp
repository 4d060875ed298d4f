/*
 * Builds the data folder, mailboxes, account and host that a mail check or a send runs over, runs
 * one worker thread to its end and reads back what reached the disk. The host holds bare pointers
 * to folders owned by the world or the test, so they are set again whenever a folder object is
 * replaced. A run takes a row from the task registry, starts the thread, waits for its finish
 * handler and joins it before the results are used. For interrupted sends, StopAt first puts
 * record and Sent back to a chosen moment, then FileAtTheNextStart lets a new queue work on them.
 */
#include "CheckTestSupport.h"

#include "mail/transport/tests/support/TPeers.h"

#include "foundation/CDataPaths.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CmsHeaders.h"
#include "mail/transport/COutgoingThread.h"
#include "mail/transport/CSendQueue.h"
#include "mail/transport/CmsConnection.h"
#include "foundation/tests/support/TestFileBytes.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

// Root falls back to Dir and Level is built from Root, so Dir, Root and Level must stay declared
// in that order.
TCheckWorld::TCheckWorld(const QString& root) : Root(root.isEmpty() ? Dir.path() : root), Level(Root)
{
    DataPaths::SetDataRoot(Root + u'/');
    Accounts = std::make_unique<TtwAccounts>(Root + QStringLiteral("/accounts.ini"));
    auto account = std::make_unique<TtwAccount>();
    account->Name = QStringLiteral("Check");
    account->Mailbox = QStringLiteral("In");
    // The list takes ownership; from here on the account is reached through Account(), which is
    // item 0.
    Accounts->Add(std::move(account));
    Host.AccountList = Accounts.get();
    ReopenMailboxes();
    Errors = std::make_unique<TFrmErrors>(Host);
}

// Members go in reverse order of declaration: Errors, made over Host, before Host, and Host before
// the folders it pointed to.
TCheckWorld::~TCheckWorld()
{
    Host.In = Host.ServerFolder = Host.NewMail = nullptr;
    Host.Tree = nullptr;
}

// The old objects are gone before new ones are made over the same folder. Mailbox pointers taken
// before the call, In included, are no longer valid after it.
void TCheckWorld::ReopenMailboxes()
{
    Host.In = Host.ServerFolder = Host.NewMail = nullptr;
    Host.Tree = nullptr;
    NewMail.reset();
    Tree.reset();
    ServerFolder.reset();
    Tree = std::make_unique<TtwMailboxes>();
    Tree->Directory = Root + u'/';
    In = Tree->AddMailbox(QStringLiteral("In"), mtIn, stLocal);
    ServerFolder = std::make_unique<TtwMailbox>(&Level, stPOP3, mtUser, QStringLiteral("Check server"));
    NewMail = std::make_unique<TtwMailbox>(&Level, stLocal, mtNewMail, QStringLiteral("New Mail"));
    Tree->NewMailList = NewMail.get();
    Host.Tree = Tree.get();
    Host.In = In;
    Host.ServerFolder = ServerFolder.get();
    Host.NewMail = NewMail.get();
}

void TCheckWorld::RunCheck(const std::function<void(TCheckThread&)>& before)
{
    const int slot = Errors->AddTask(QStringLiteral("Checking ") + Account().Name, nullptr);
    auto thread = std::make_unique<TCheckThread>(Account(), 0, slot, Host, Errors.get(), *Filters);
    bool done = false;
    // The handler writes to locals of this call, so the thread must be joined before the call
    // returns. Trace and result are copied here because the thread object goes with the call.
    thread->OnFinished = [&] {
        LastTrace = thread->TraceLines();
        LastFailed = thread->Failed();
        done = true;
    };
    // Calling an empty std::function would throw.
    if (before)
        before(*thread);
    thread->start();
    TestWait::WaitFor([&] { return done; }, 120000);
    thread->wait();
    // Stands last because a failed ASSERT returns at once, which must not happen before the join.
    ASSERT_TRUE(done) << "the check did not end";
}

QList<QByteArray> TCheckWorld::StoredMessages()
{
    QList<QByteArray> out;
    In->EnsureIndexLoaded();
    for (TIndexItem* item : In->Items) {
        if (item->Deleted)
            continue;
        QByteArray text;
        In->ReadMessage(item, text);
        // The mbox separator has a space after From, a header has a colon: a text starting with
        // "From: Sender 1" is left whole.
        if (text.startsWith("From "))
            text = text.mid(text.indexOf('\n') + 1);
        out << text;
    }
    return out;
}

void TPeerTest::SetUp()
{
    TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile());
}

// The CA file is a static setting of the connection class, so it is taken back for tests that run
// later in the same process.
void TPeerTest::TearDown()
{
    TmsConnection::SetExtraCaFile(QString());
}

// Peer is one static shared by all suites derived from this class. It serves them in turn because
// each suite deletes and clears it at its end.
void TDovecotTest::SetUpTestSuite()
{
    Peer = new TPeer(TPeers::Instance().StartPeer(QStringLiteral("dovecot_peer.py")));
}

void TDovecotTest::TearDownTestSuite()
{
    delete Peer;
    Peer = nullptr;
}

// Only files inside cur, new and tmp go. What the server keeps beside them stays, which is why a
// new message needs a file name not used before.
QString TDovecotTest::EmptyMaildir()
{
    const QString maildir =
        Peer->Value(QStringLiteral("home")) + u'/' + QString::fromLatin1(kPeerUser) + QStringLiteral("/Maildir");
    for (const char* sub : {"cur", "new", "tmp"}) {
        QDir dir(maildir + u'/' + QString::fromLatin1(sub));
        for (const QString& f : dir.entryList(QDir::Files))
            dir.remove(f);
        QDir().mkpath(dir.path());
    }
    return maildir;
}

// The sending side uses its own Host and Errors, not those in World. Host.In stays null, so
// looking up "In" finds nothing unless a test sets it.
void TOutgoingTest::SetUp()
{
    TPeerTest::SetUp();
    Sent = std::make_unique<TtwMailbox>(&World.Level, stLocal, mtSent, QStringLiteral("Sent"));
    Host.Sent = Sent.get();
    Out = std::make_unique<TtwMailbox>(&World.Level, stLocal, mtOut, QStringLiteral("Out"));
    Host.Out = Out.get();
    Host.AccountList = World.Accounts.get();
    Errors = std::make_unique<TFrmErrors>(Host);
}

TOutgoingTest::TResult TOutgoingTest::RunThread(const QString& caption,
                                                const std::function<std::unique_ptr<TOutgoingThread>(int row)>& make)
{
    TResult r;
    std::unique_ptr<TOutgoingThread> thread = make(Errors->AddTask(caption, nullptr));
    thread->OnFinished = [&](const TmsMessage&, bool done, bool stored) {
        r.finished = true;
        r.done = done;
        r.stored = stored;
    };
    thread->start();
    TestWait::WaitFor([&] { return r.finished; }, TestWait::kPeerMs);
    thread->wait();
    // Read after the join, when the thread can no longer change it. If the wait ran out before the
    // handler came, finished is still false.
    r.failed = thread->Failed();
    return r;
}

bool TRecordAtPostsend::FilterMessage(TmsMessage&, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list)
{
    QFile file(Path);
    // The list is tested first, so the file is opened for the Postsend filters alone.
    if (list == TFilterList::Postsend && file.open(QIODevice::ReadOnly))
        Record = file.readAll();
    return false;
}

// The items stay the folder's own, so the list must not outlive it. To see the disk and not an
// earlier state in memory, pass a newly made mailbox.
QList<TIndexItem*> LiveOnDisk(TtwMailbox& folder)
{
    QList<TIndexItem*> live;
    folder.EnsureIndexLoaded();
    for (TIndexItem* item : folder.Items)
        if (!item->Deleted)
            live << item;
    return live;
}

void TOutgoingTest::StopAt(const TStopPoint& stop, const QString& recordPath, const QByteArray& recordText,
                           QString* uid)
{
    ASSERT_TRUE(recordText.startsWith("sent\t")) << recordText.toStdString();
    QByteArray left = recordText;
    // The second tab-separated field ties the two lines together: "sent", "k1" and more fields
    // gain a line of "settled" and "k1".
    if (stop.Settled)
        left += "settled\t" + left.split('\t').value(1) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(recordPath, left));
    TIndexItem* copy = LiveOnDisk(*Sent).value(0);
    ASSERT_NE(copy, nullptr);
    *uid = copy->UID;
    // The UID has been handed out by now, since the later check needs it even where the copy is
    // removed.
    if (!stop.CopyInSent)
        Sent->DeleteMessage(copy);
    ASSERT_TRUE(Sent->SaveIndex());
}

void TOutgoingTest::FileAtTheNextStart(const QString& recordPath, const QString& uid, const QString& id,
                                       TmsMessage* filed)
{
    // A new queue and a second mailbox object over Sent stand in for a restarted program. One live
    // copy is expected from each stop point: a missing copy is filed, a present one is not
    // doubled.
    TSendQueue queue;
    queue.FileInterruptedSends();
    EXPECT_FALSE(QFile::exists(recordPath));
    TtwMailbox reread(&World.Level, stLocal, mtSent, QStringLiteral("Sent"));
    const QList<TIndexItem*> live = LiveOnDisk(reread);
    ASSERT_EQ(live.size(), 1);
    EXPECT_EQ(live[0]->UID, uid);
    reread.LoadMessage(live[0], filed, false);
    EXPECT_EQ(GetHeaderField(filed->Headers, QStringLiteral("Message-ID")), id);
}

void TOutgoingTest::EmptySent()
{
    // A new object, so that copies filed through other mailbox objects are found too.
    Sent = std::make_unique<TtwMailbox>(&World.Level, stLocal, mtSent, QStringLiteral("Sent"));
    Host.Sent = Sent.get();
    // LiveOnDisk returns a list of its own, so deleting does not disturb the loop.
    for (TIndexItem* item : LiveOnDisk(*Sent))
        Sent->DeleteMessage(item);
    ASSERT_TRUE(Sent->SaveIndex());
    Host.Log.clear();
}
