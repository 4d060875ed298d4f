// The online POP3 jobs against a Dovecot of their own, and a scripted
// responder for the replies Dovecot will not give.
#include "CheckTestSupport.h"
#include "OnlineTestSupport.h"
#include "mail/transport/tests/support/TPeers.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COnlineThread.h"
#include "mail/transport/CmsPOPClient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The extra text goes in as further header lines, so a non-empty one has to end in CRLF itself.
// The CRLF written after it then makes the blank line that ends the headers.
QByteArray Message(int n, const QByteArray& extra = {})
{
    return "From: Sender <s" + QByteArray::number(n) + "@sorla.test>\r\nTo: b@sorla.test\r\nSubject: online " +
           QByteArray::number(n) + "\r\nMessage-Id: <online" + QByteArray::number(n) + "@sorla.test>\r\n" + extra +
           "\r\nbody of " + QByteArray::number(n) + "\r\n";
}

// A message of exactly size bytes.
QByteArray MessageOfSize(int n, int size)
{
    // The filler goes in behind the first blank line, so headers and subject stay those of
    // Message(n). Message(1) has 114 bytes, so a size of 1023 adds 909 times 'x'. A size below the
    // plain length adds nothing and leaves the message longer than asked.
    QByteArray text = Message(n);
    text.insert(text.indexOf("\r\n\r\n") + 4, QByteArray(size - text.size(), 'x'));
    return text;
}

// Skips entries marked Deleted, which may still sit in Items. The result is a list of its own in
// mailbox order, so a caller can delete messages while looping over it; the entries themselves are
// still the mailbox's.
QList<TIndexItem*> Live(TtwMailbox* mailbox)
{
    QList<TIndexItem*> live;
    for (TIndexItem* entry : mailbox->Items)
        if (!entry->Deleted)
            live << entry;
    return live;
}

// One step of a responder script: the text goes out as given, so each reply needs its own CRLF.
QJsonObject Send(const char* text) { return QJsonObject{{QStringLiteral("send"), QString::fromLatin1(text)}}; }
// The step that takes one client command before the next reply. A script alternates Send and
// Expect in the exact order in which the client talks.
QJsonObject Expect() { return QJsonObject{{QStringLiteral("expect"), 1}}; }

class OnlinePop : public TDovecotTest {
protected:
    void SetUp() override
    {
        TPeerTest::SetUp();
        // The Dovecot is shared by the tests of the suite, so each test begins by emptying its
        // mail folder.
        Maildir = EmptyMaildir();
        Account = &World.AddAccount(QStringLiteral("Home"), apPOP3);
        UsePort(Peer->Port(QStringLiteral("pop3")));
        Account->POPUser = QString::fromLatin1(kPeerUser);
        Account->POPPass = QString::fromLatin1(kPeerPassword);
        // Type, server and login are set before the mailboxes are built. Folder and Root can be
        // fetched from World after that step, not before.
        ASSERT_TRUE(World.Folders->InitMailboxes());
        Folder = &World.Folder(*Account);
        Root = Folder->RootMailbox;
        ASSERT_NE(Root, nullptr);
    }

    // Host and port share one string. Tests call this again after SetUp to send the next job to
    // another listener, such as a scripted responder.
    void UsePort(quint16 port) { Account->POPServer = QStringLiteral("127.0.0.1:%1").arg(port); }

    void Put(int n, const QByteArray& text)
    {
        // The serial keeps growing across tests, so no file name comes twice and names sort in the
        // order of the Put calls, which the tests expect as server numbering. A first Put(3)
        // writes 19000000010003.M1P1.sorla: five digits of serial, then four of n. RemoveOnServer
        // searches for those last four digits.
        static int serial = 0;
        QFile file(Maildir + QStringLiteral("/new/19000%1%2.M1P1.sorla").arg(++serial, 5, 10, QLatin1Char('0')).arg(n, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    void RemoveOnServer(int n)
    {
        // A Maildir server moves a message from new to cur once it has seen it and may add flags
        // to the name. So both folders are searched, and for a part of the name: n = 3 looks for
        // 0003.M1P1.
        for (const char* sub : {"cur", "new"}) {
            QDir dir(Maildir + u'/' + QString::fromLatin1(sub));
            for (const QString& f : dir.entryList(QDir::Files))
                if (f.contains(QStringLiteral("%1.M1P1").arg(n, 4, 10, QLatin1Char('0')))) {
                    EXPECT_TRUE(dir.remove(f)) << f.toStdString();
                }
        }
    }

    QMap<int, QString> ServerIds()
    {
        // Asks the real Dovecot in a session of its own, whatever port the account is set to at
        // that moment. The map goes from message number to unique id and gives the tests a view
        // that does not depend on the online job.
        TmsPOPClient pop;
        pop.SetHost(QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("pop3"))));
        pop.UserName = QString::fromLatin1(kPeerUser);
        pop.Password = QString::fromLatin1(kPeerPassword);
        pop.Login();
        const QMap<int, QString> ids = pop.Uidl();
        pop.Logout();
        return ids;
    }

    void Run(const std::function<bool()>& start)
    {
        // The start call must report that the job was accepted, and the job must then end before
        // the test looks at any result. A failed ASSERT leaves this helper alone; the test body
        // goes on.
        ASSERT_TRUE(start());
        ASSERT_TRUE(World.WaitIdle(*Folder)) << "the job did not end";
    }
    void Sync() { Run([&] { return Folder->SyncMailbox(Root); }); }

    QByteArray Stored(TIndexItem* entry)
    {
        QByteArray text;
        EXPECT_TRUE(Root->ReadMessage(entry, text));
        // Drops a leading mbox separator line. The blank in "From " matters, since a message may
        // begin with its "From:" header, which has to stay.
        return text.startsWith("From ") ? text.mid(text.indexOf('\n') + 1) : text;
    }

    QString Maildir;
    TOnlineWorld World;
    // These three point at objects that belong to World and are valid while it lives; the fixture
    // never deletes them.
    TtwAccount* Account = nullptr;
    TtwOnlineFolder* Folder = nullptr;
    TtwMailbox* Root = nullptr;
};

} // namespace

TEST_F(OnlinePop, SynchronisesTheNewestOfManyOnceWithTheirNumbersAndIds)
{
    for (int n = 1; n <= 1200; ++n)
        Put(n, Message(n));
    Sync();
    const QList<TIndexItem*> items = Live(Root);
    ASSERT_EQ(items.size(), 500);
    const QMap<int, QString> ids = ServerIds();
    for (int i = 0; i < items.size(); ++i) {
        // With 1200 messages and 500 taken, the newest are numbers 701 to 1200, oldest first.
        // Number, id and subject are checked together, so an id paired with a neighbour's headers
        // shows up.
        EXPECT_EQ(items[i]->ServerNumber, 701 + i);
        EXPECT_EQ(items[i]->ServerUID, ids.value(701 + i));
        EXPECT_EQ(items[i]->Subject, QStringLiteral("online %1").arg(701 + i));
        EXPECT_EQ(items[i]->ServerState, 1);
        // A sync brings headers and leaves the body on the server until FetchMessages asks for it.
        EXPECT_FALSE(items[i]->BodyLocal);
    }
    EXPECT_TRUE(World.Host.Statuses.contains(QStringLiteral("Checking folder Home")));
    EXPECT_TRUE(World.Host.Statuses.contains(QStringLiteral("Threads: 1")));

    Sync();
    EXPECT_EQ(Live(Root).size(), 500) << "a second sync adds none";
    EXPECT_FALSE(Account->Busy());
    // One task row for each of the two syncs, and each row must be ended exactly once.
    ASSERT_EQ(World.Tasks.Rows.size(), 2);
    for (const auto& row : World.Tasks.Rows)
        EXPECT_EQ(row.Ends, 1);
}

TEST_F(OnlinePop, SyncAmountZeroLooksAtNothing)
{
    Put(1, Message(1));
    // Zero means no messages at all, not "no limit".
    Account->SyncAmount = 0;
    Sync();
    EXPECT_TRUE(Live(Root).isEmpty());
}

TEST_F(OnlinePop, AfterAnotherClientTookAMessageFetchAndDeleteReachTheRightOnes)
{
    QList<QByteArray> sent;
    for (int n = 1; n <= 5; ++n) {
        // Message 4 arrives with headers that the program uses for its own bookkeeping. If they
        // were stored as they came, a sender could set the status or attachment of a local item.
        sent << Message(n, n == 4 ? QByteArray("X-Tavo-Status: RWX\r\nX-Tavo-Attachment: /etc/passwd\r\n") : QByteArray());
        Put(n, sent.back());
    }
    Sync();
    ASSERT_EQ(Live(Root).size(), 5);
    // Without message 3 the server numbers the old 4 and 5 as 3 and 4 in its next session. The ids
    // stay the same, so they are what ties a local item to its message.
    RemoveOnServer(3);
    Sync();
    QList<TIndexItem*> items = Live(Root);
    ASSERT_EQ(items.size(), 5) << "items whose message went stay";
    EXPECT_FALSE(items[2]->Matched);
    EXPECT_TRUE(items[3]->Matched);

    // Index 3 and 4 are messages 4 and 5. A fetch by their first numbers would get message 5 for
    // item 4 and nothing for item 5, which the subject and body checks below would catch.
    items[3]->ServerFlags |= kServerDownloadBit;
    items[4]->ServerFlags |= kServerDownloadBit;
    Run([&] { return Folder->FetchMessages(Root, nullptr); });
    items = Live(Root);
    ASSERT_EQ(items.size(), 5);
    for (int n : {4, 5}) {
        TIndexItem* entry = items[n - 1];
        EXPECT_TRUE(entry->BodyLocal) << n;
        const QByteArray stored = Stored(entry);
        EXPECT_TRUE(stored.contains(QByteArray("Subject: online ").append(QByteArray::number(n)))) << stored.constData();
        EXPECT_TRUE(stored.contains(QByteArray("body of ").append(QByteArray::number(n))));
        EXPECT_TRUE(stored.contains("X-Account: Home\r\n"));
        // The search text starts with a line feed, so it finds the header at the start of a line.
        // The same words behind some prefix are allowed.
        EXPECT_FALSE(stored.contains("\nX-Tavo-Attachment: /etc/passwd")) << "private headers from outside are inert";
        EXPECT_FALSE(stored.contains("\nX-Tavo-Status: RWX"));
        EXPECT_FALSE(entry->HasAttachment);
    }
    EXPECT_FALSE(items[0]->BodyLocal) << "only what was asked for";

    items[3]->ServerFlags |= kServerDeleteBit;
    // The id is copied before the job, which may remove the item.
    const QString deletedId = items[3]->ServerUID;
    Run([&] { return Folder->DeleteMessages(Root, QStringLiteral("Trash"), nullptr); });
    const QStringList left = ServerIds().values();
    // Five were put, one was taken by the other client and one deleted here, which leaves three on
    // the server. Locally four stay, because the item of the lost message 3 is kept.
    EXPECT_EQ(left.size(), 3);
    EXPECT_FALSE(left.contains(deletedId));
    EXPECT_EQ(Live(Root).size(), 4);
    EXPECT_TRUE(items[3]->Deleted || !Root->Items.contains(items[3]));
}

TEST_F(OnlinePop, SizeTextsCountStartedKilobytes)
{
    Put(1, MessageOfSize(1, 1023));
    Put(2, MessageOfSize(2, 1024));
    Sync();
    const QList<TIndexItem*> items = Live(Root);
    ASSERT_EQ(items.size(), 2);
    // Both values fit size / 1024 + 1 in whole numbers: 1023 gives 0 + 1 and 1024 gives 1 + 1.
    // Plain rounding up would show 1 for both.
    EXPECT_EQ(items[0]->SizeText, QStringLiteral("1"));
    EXPECT_EQ(items[1]->SizeText, QStringLiteral("2"));
}

TEST_F(OnlinePop, SecureConnections)
{
    Put(1, Message(1));
    struct Case {
        int SSLIn;
        const char* Port;
    };
    // SSLIn 2 is tried on the plain port and 1 on the port that speaks TLS from the first byte.
    for (const Case& c : {Case{2, "pop3"}, Case{1, "pop3s"}}) {
        SCOPED_TRACE(c.Port);
        Account->SSLIn = c.SSLIn;
        UsePort(Peer->Port(QString::fromLatin1(c.Port)));
        // Clears what the round before fetched, so the one item counted below must have come over
        // the new connection.
        for (TIndexItem* entry : Live(Root))
            Root->DeleteMessage(entry);
        Sync();
        EXPECT_EQ(Live(Root).size(), 1);
    }
}

TEST_F(OnlinePop, ACertificateForAnotherHostFailsTheLoginAndIsReported)
{
    // The responder shows the certificate chosen by ":wrong". Its script holds little more than a
    // greeting, as the login is not meant to get further.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{Send("+OK hi\r\n"), Expect()},
                                              {QStringLiteral("--tls"), TPeers::Instance().CertDir() + QStringLiteral(":wrong")});
    Account->SSLIn = 1;
    UsePort(peer.Port(QStringLiteral("port")));
    Sync();
    EXPECT_TRUE(World.Host.Statuses.contains(QStringLiteral("Login failed to Home")));
    ASSERT_EQ(World.Host.Refused.size(), 1);
    // Everything after the first blank of the entry is the fingerprint; "x AA:BB" gives "AA:BB".
    // The same text must be in the log.
    const QString fingerprint = World.Host.Refused.front().section(u' ', 1);
    EXPECT_FALSE(fingerprint.isEmpty());
    EXPECT_TRUE(World.Host.Log.join(QString()).contains(fingerprint));
    EXPECT_TRUE(World.Tasks.Rows.isEmpty()) << "no row for a failed login";
}

TEST_F(OnlinePop, AFailedConnectShowsTheLoginFailureAndAddsNoRow)
{
    // Nothing is expected to listen on port 1 of loopback, so the connect itself fails.
    UsePort(1);
    // Starts with more lines than the limit of 100, so the job has to trim the log and still end
    // it with its own closing line.
    World.Host.Log = QStringList(150, QStringLiteral("<li>old<br>"));
    Sync();
    EXPECT_TRUE(World.Host.Statuses.contains(QStringLiteral("Login failed to Home")));
    EXPECT_TRUE(World.Tasks.Rows.isEmpty());
    EXPECT_LE(World.Host.Log.size(), 100);
    EXPECT_EQ(World.Host.Log.back(), QStringLiteral("</ul><br>"));
    EXPECT_FALSE(Account->Busy());
}

namespace {

// Two header-only items a and b flagged for deletion; the server answers
// DELE of b with dele2 and QUIT with quit.
struct TDeleteCase {
    // Whole reply lines with their CRLF, as the responder sends them unchanged.
    const char* Dele2;
    const char* Quit;
    // Ids whose local items must be gone after the job; the others must stay.
    QStringList Removed;
    const char* Why;
};

} // namespace

TEST_F(OnlinePop, LocalItemsGoOnlyWhenTheServerCommitted)
{
    const TDeleteCase cases[] = {
        {"-ERR locked\r\n", "+OK bye\r\n", {"a"}, "an item whose DELE failed keeps its delete bit"},
        {"+OK\r\n", "-ERR not committed\r\n", {}, "after a failed QUIT nothing local goes"},
        {"+OK\r\n", "+OK bye\r\n", {"a", "b"}, "both committed"},
    };
    for (const TDeleteCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The replies answer USER, PASS, STAT, UIDL, one more command with a STAT-like reply, DELE
        // of a, DELE of b and QUIT. One command more, less or in another order shifts every later
        // reply. The blanks after "2 b" check that the id still matches "b".
        TPeer peer = TPeers::Instance().Responder(QJsonArray{
            Send("+OK hi\r\n"), Expect(), Send("+OK\r\n"), Expect(), Send("+OK\r\n"), Expect(), Send("+OK 2 200\r\n"),
            Expect(), Send("+OK\r\n1 a\r\n2 b  \r\n.\r\n"), Expect(), Send("+OK 2 200\r\n"), Expect(), Send("+OK\r\n"),
            Expect(), Send(c.Dele2), Expect(), Send(c.Quit)});
        UsePort(peer.Port(QStringLiteral("port")));
        // Items that the case before left behind would add to the count; the first case, for
        // example, leaves b.
        for (TIndexItem* entry : Live(Root))
            Root->DeleteMessage(entry);
        for (const char* id : {"a", "b"}) {
            auto* entry = new TIndexItem;
            entry->ServerUID = QString::fromLatin1(id);
            // State 1 without a local body is what a sync leaves, so the items look like
            // synchronised ones although none ran here.
            entry->ServerState = 1;
            entry->BodyLocal = false;
            entry->ServerFlags = kServerDeleteBit;
            ASSERT_TRUE(Root->AddIndexItem(entry));
        }
        Run([&] { return Folder->DeleteMessages(Root, QStringLiteral("Trash"), nullptr); });
        QStringList left;
        for (TIndexItem* entry : Live(Root)) {
            left << entry->ServerUID;
            // POP3 removes messages at QUIT, DELE just marks them. An item that stays must keep
            // its bit, so that a later job can try again.
            EXPECT_TRUE(entry->ServerFlags & kServerDeleteBit);
        }
        // The lists are compared in order. The first case takes a from a, b and expects b.
        QStringList expectedLeft{"a", "b"};
        for (const QString& gone : c.Removed)
            expectedLeft.removeOne(gone);
        EXPECT_EQ(left, expectedLeft);
    }
}
