// The online IMAP thread against a Dovecot of its own: the synchronise of
// the newest messages, the idle wait that sees another client's message, a
// job handed over while idle, moves and deletes by UID, and a reconnect
// after the server dropped the connection.
#include "CheckTestSupport.h"
#include "IMAPPeers.h"
#include "OnlineTestSupport.h"
#include "TResponderScript.h"
#include "mail/transport/tests/support/TPeers.h"

#include "foundation/CRandom.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxSyncKey.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/transport/COnlineIMAPThread.h"
#include "mail/transport/COnlineSyncState.h"
#include "mail/transport/IMAPSession.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The number appears in every part, so a message can be told by subject, Message-Id or body. The
// same number gives the same bytes, which lets a test save a message again and have it recognised.
QByteArray Message(int n)
{
    return "From: Sender <s" + QByteArray::number(n) + "@sorla.test>\r\nTo: b@sorla.test\r\nSubject: imap " +
           QByteArray::number(n) + "\r\nMessage-Id: <imap" + QByteArray::number(n) + "@sorla.test>\r\n\r\nbody of " +
           QByteArray::number(n) + "\r\n";
}

// Items without those marked deleted, in index order. The pointers still belong to the mailbox.
QList<TIndexItem*> Live(TtwMailbox* mailbox)
{
    QList<TIndexItem*> live;
    for (TIndexItem* entry : mailbox->Items)
        if (!entry->Deleted)
            live << entry;
    return live;
}

// A header the server sent (one FETCH response line each).
constexpr const char* kHeaderRead = "BODY[HEADER] {";

// The session lines of every thread, as they went.
class TTrace {
public:
    // Called on the online threads while the test thread counts, hence the lock in each method.
    // Trimming removes the CR LF, so a line can be compared at its end.
    void Add(bool client, const QByteArray& line)
    {
        QMutexLocker lock(&Lock);
        Lines << (client ? "C: " : "S: ") + line.trimmed();
    }
    // Counts lines, not occurrences: a line that holds the part twice counts once.
    int Count(const QByteArray& part)
    {
        QMutexLocker lock(&Lock);
        return int(std::count_if(Lines.cbegin(), Lines.cend(), [&](const QByteArray& l) { return l.contains(part); }));
    }
    // IDLE commands sent.
    int Idles()
    {
        QMutexLocker lock(&Lock);
        // Both ends are checked because the server names IDLE in its capability lines too.
        return int(std::count_if(Lines.cbegin(), Lines.cend(),
                                 [](const QByteArray& l) { return l.startsWith("C: ") && l.endsWith(" IDLE"); }));
    }
    std::string Text()
    {
        QMutexLocker lock(&Lock);
        return Lines.join('\n').toStdString();
    }
    // This also sets the count of Idles back to 0, so IdleSeen must be read after a Clear. Sync
    // does so itself.
    void Clear()
    {
        QMutexLocker lock(&Lock);
        Lines.clear();
    }

private:
    QMutex Lock;
    QByteArrayList Lines;
};

class OnlineImap : public TDovecotTest {
protected:
    void SetUp() override
    {
        TPeerTest::SetUp();
        // The server is shared by the tests of a suite, so messages of an earlier test are removed
        // before the account first connects. The mailboxes themselves stay.
        Doveadm(*Peer, {QStringLiteral("expunge"), QStringLiteral("-u"), User(), QStringLiteral("mailbox"),
                        QStringLiteral("*"), QStringLiteral("all")});
        Account = &World.AddAccount(QStringLiteral("Office"), apIMAP4);
        Account->POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("imap")));
        Account->POPUser = User();
        Account->POPPass = QString::fromLatin1(kPeerPassword);
        ASSERT_TRUE(World.Folders->InitMailboxes());
        Folder = &World.Folder(*Account);
        ASSERT_NE(Folder->RootMailbox, nullptr);
        // NoopMs is read when a thread is made. A test that changes it must do so before the first
        // job, or stop the thread and start another.
        Folder->MakeThread = [this](TtwOnlineFolder& folder) {
            auto* thread = new TtwOnlineIMAPThread(folder);
            thread->OnTrace = [this](bool client, const QByteArray& line) { Trace.Add(client, line); };
            thread->NoopIntervalMs = NoopMs;
            return thread;
        };
        Inbox = ServerFolder(QStringLiteral("INBOX"), QStringLiteral("Inbox"));
    }

    // A thread in the idle wait does not end by itself, so it is stopped first. The wait also
    // keeps its trace callback from reaching Trace after the fixture is gone.
    void TearDown() override
    {
        Folder->StopThreads();
        EXPECT_TRUE(World.WaitIdle(*Folder));
        for (const auto& row : World.Tasks.Rows)
            EXPECT_EQ(row.Ends, 1) << "every row ends once";
    }

    static QString User() { return QString::fromLatin1(kPeerUser); }

    TtwMailbox* ServerFolder(const QString& server, const QString& name)
    {
        return TtwMailbox::AddServerFolder(Folder->RootMailbox, Folder->RootMailbox, server, name);
    }

    // Messages saved through Dovecot, which tells idling sessions.
    void Save(const QString& folder, const QList<int>& numbers)
    {
        // One call for each message, so the server numbers them in the order given: {2, 1} gives
        // "imap 2" the lower UID.
        for (int n : numbers)
            Doveadm(*Peer, {QStringLiteral("save"), QStringLiteral("-u"), User(), QStringLiteral("-m"), folder},
                    Message(n));
    }

    // Many messages at once, written into the Maildir; deleted ones flagged.
    void Write(int count, const QList<int>& deleted = {})
    {
        const QString maildir = Peer->Value(QStringLiteral("home")) + u'/' + User() + QStringLiteral("/Maildir/cur/");
        QDir().mkpath(maildir);
        // Names of their own: the server remembers those of earlier tests.
        static int written = 0;
        ++written;
        // The first call names message 7 "1900100007.M1P1.sorla:2,". Padding keeps the names in
        // the order of the numbers, so message n also has sequence number n. The Maildir flag T is
        // what IMAP shows as \Deleted.
        for (int n = 1; n <= count; ++n) {
            QFile file(maildir + QStringLiteral("19%1%2.M1P1.sorla:2,%3")
                                     .arg(written, 3, 10, QLatin1Char('0'))
                                     .arg(n, 5, 10, QLatin1Char('0'))
                                     .arg(deleted.contains(n) ? QStringLiteral("T") : QString()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(Message(n));
        }
    }

    // The cast holds because this fixture's MakeThread makes no other kind of thread. The result
    // is null when the mailbox has none.
    TtwOnlineIMAPThread* Thread(TtwMailbox* mailbox)
    {
        return static_cast<TtwOnlineIMAPThread*>(Folder->FindThread(mailbox));
    }

    // Until the mailbox's thread waits idle with no job left.
    bool WaitIdling(TtwMailbox* mailbox)
    {
        // The idle job kind alone is not enough, since the thread may still show it from before
        // the new job. An IDLE sent since IdleSeen proves that the job was taken and finished, so
        // IdleSeen must be read before the action.
        return TOnlineWorld::RunUntil([&] {
            TtwOnlineIMAPThread* thread = Thread(mailbox);
            return thread && thread->Job() == ojIdle && Folder->QueuedJobs() == 0 && Trace.Idles() > IdleSeen;
        }, 30000);
    }

    // The thread stays connected and idle afterwards, so a test that needs a new connection must
    // stop it first.
    void Sync(TtwMailbox* mailbox)
    {
        IdleSeen = Trace.Idles();
        ASSERT_TRUE(Folder->SyncMailbox(mailbox));
        ASSERT_TRUE(WaitIdling(mailbox)) << "the synchronise did not end in the idle wait";
    }

    // Asks the server over a connection of its own, so the answer does not depend on what the
    // tested thread believes. Subjects are sorted, and a star marks a message flagged deleted but
    // not expunged.
    QStringList ServerSubjects(const QString& folder)
    {
        TIMAPSession session;
        session.Host = QStringLiteral("127.0.0.1");
        session.Port = Peer->Port(QStringLiteral("imap"));
        session.UserName = User();
        session.Password = QString::fromLatin1(kPeerPassword);
        session.Connect();
        session.Login();
        session.Select(folder);
        QStringList subjects;
        // In an empty mailbox "1:*" names no message, so nothing is fetched and the list stays
        // empty.
        if (session.Model().MessageCount() > 0) {
            session.FetchItems("1:*", TIMAPSession::fiEnvelope | TIMAPSession::fiFlags, true);
            for (const TIMAPMessage& m : session.Model().MessagesCopy())
                subjects << QString::fromLatin1(m.Subject) + ((m.FlagBits & TIMAPMessage::kDeleted) ? "*" : "");
        }
        session.Logout();
        subjects.sort();
        return subjects;
    }

    TOnlineWorld World;
    TTrace Trace;
    TtwAccount* Account = nullptr;
    TtwOnlineFolder* Folder = nullptr;
    TtwMailbox* Inbox = nullptr;
    int IdleSeen = 0;
    // 25 minutes, so that no NOOP falls into a test that does not ask for it.
    int NoopMs = 25 * 60 * 1000;
};

} // namespace

TEST_F(OnlineImap, SynchronisesTheNewestSyncAmountAndFetchesNoKnownHeaderAgain)
{
    // With 60 messages and an amount of 25 the window starts at 60 - 25 + 1 = 36. Message 50 lies
    // inside and is flagged deleted, which leaves 24.
    Write(60, {50});
    Account->SyncAmount = 25;
    Sync(Inbox);
    const QList<TIndexItem*> items = Live(Inbox);
    ASSERT_EQ(items.size(), 24) << "36 to 60 without the deleted 50";
    for (TIndexItem* entry : items) {
        // Takes what follows the first space: "imap 42" gives 42.
        const int n = entry->Subject.section(u' ', 1).toInt();
        EXPECT_GE(n, 36);
        EXPECT_NE(n, 50);
        EXPECT_EQ(entry->ServerNumber, n);
        EXPECT_FALSE(entry->ServerUID.isEmpty());
        EXPECT_FALSE(entry->BodyLocal);
    }
    // The server answers with one header line for each message, but the client asked with a single
    // command. 24 round trips would give the same items far more slowly.
    EXPECT_EQ(Trace.Count(kHeaderRead), 24);
    EXPECT_EQ(Trace.Count("BODY.PEEK[HEADER]"), 1) << "one command for the headers";

    Trace.Clear();
    Sync(Inbox);
    EXPECT_EQ(Live(Inbox).size(), 24);
    EXPECT_EQ(Trace.Count(kHeaderRead), 0) << "known messages are not read again";
    EXPECT_EQ(Trace.Count(" LOGIN \""), 0) << "the connection stayed";
    EXPECT_EQ(Trace.Count("C: DONE"), 1) << "the second job left the idle wait\n" << Trace.Text();
}

// Local UIDs are random: a new header entry drawing one an older item holds
// took that item's body on a fetch and stayed header-only itself.
TEST_F(OnlineImap, NewEntriesGetFreeUidsAndAFetchFillsEveryOne)
{
    Save(QStringLiteral("INBOX"), {1, 2, 3});
    // A fixed seed makes the clash certain. With the generator left alone, new UIDs would hardly
    // ever meet old ones.
    const uint32_t seed = 20261215;
    SorlaRandom::RandSeed() = seed;
    QSet<QString> held;
    for (int i = 0; i < 12; ++i) {
        auto* old = new TIndexItem;
        TIndexItem::NewUID(old->UID);
        // Deleted entries are not listed but still hold their UIDs. A search for a free UID that
        // skipped them would go wrong here.
        old->Deleted = true;
        held.insert(old->UID);
        ASSERT_TRUE(Inbox->AddIndexItem(old));
    }
    SorlaRandom::RandSeed() = seed; // the new entries draw the same UIDs first
    Sync(Inbox);
    const QList<TIndexItem*> items = Live(Inbox);
    ASSERT_EQ(items.size(), 3);
    for (TIndexItem* entry : items) {
        // Started from the same seed, the new entries first meet UIDs that are taken and must go
        // on drawing until one is free.
        EXPECT_FALSE(held.contains(entry->UID)) << qPrintable(entry->Subject);
        entry->ServerFlags |= kServerDownloadBit;
    }
    ASSERT_TRUE(Folder->FetchMessages(Inbox, nullptr));
    // Bodies are stored by UID, so two entries sharing one would leave the second without a body
    // and this wait would time out.
    EXPECT_TRUE(TOnlineWorld::RunUntil([&] {
        return std::all_of(items.cbegin(), items.cend(), [](const TIndexItem* e) { return e->BodyLocal; });
    }, 30000)) << "every new entry gets its own body";
}

TEST_F(OnlineImap, IdleSeesAnotherClientsMessageAndAJobLeavesTheWait)
{
    Save(QStringLiteral("INBOX"), {1, 2});
    Sync(Inbox);
    ASSERT_EQ(Live(Inbox).size(), 2);
    // Clears the count from the first synchronise, so that the single arrival below can be told
    // apart.
    Inbox->SetNewMail(false);

    // Read before the save, since the thread may see the message and be idle again before the next
    // line runs.
    IdleSeen = Trace.Idles();
    Save(QStringLiteral("INBOX"), {3});
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Live(Inbox).size() == 3; }, 30000)) << "the change was not seen";
    EXPECT_EQ(Inbox->NewMailCount, 1) << "one arrival counts once";
    ASSERT_TRUE(WaitIdling(Inbox));

    // A delete handed over while idle runs at once on the same connection.
    TIndexItem* first = Live(Inbox).first();
    first->ServerFlags |= kServerDeleteBit;
    const int logins = Trace.Count(" LOGIN \"");
    IdleSeen = Trace.Idles();
    ASSERT_TRUE(Folder->DeleteMessages(Inbox, QString(), nullptr));
    // Far shorter than the NOOP interval, so the job must itself have ended the wait.
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return first->Deleted; }, 5000));
    EXPECT_EQ(Trace.Count(" LOGIN \""), logins);
    // One DONE for the synchronise after the arrival, and one for the delete.
    EXPECT_GE(Trace.Count("C: DONE"), 2);
    // The star shows that the delete only flagged the message: it is still in the mailbox until an
    // expunge.
    EXPECT_EQ(ServerSubjects(QStringLiteral("INBOX")), (QStringList{"imap 1*", "imap 2", "imap 3"}));
    EXPECT_EQ(Inbox->NewMailCount, 1) << "our own delete is no new mail";
}

// The reconnect synchronises (what came meanwhile is found) and shows no
// row of its own: one row per synchronise.
TEST_F(OnlineImap, AKickedConnectionIsOpenedAgainWithoutARowOfItsOwn)
{
    Save(QStringLiteral("INBOX"), {1});
    Sync(Inbox);
    const int logins = Trace.Count(" LOGIN \"");
    IdleSeen = Trace.Idles();
    Doveadm(*Peer, {QStringLiteral("kick"), User()});
    // May arrive before or after the thread is back. Either way it must be found, by the
    // synchronise on reconnecting or by the new idle wait.
    Save(QStringLiteral("INBOX"), {2});
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Live(Inbox).size() == 2; }, 30000)) << Trace.Text();
    ASSERT_TRUE(WaitIdling(Inbox));
    EXPECT_EQ(Trace.Count(" LOGIN \""), logins + 1);
    // The trace is not cleared in this test, so it holds each synchronise from the start. An extra
    // row for the reconnect would make the numbers differ.
    EXPECT_EQ(int(World.Tasks.Rows.size()), Trace.Count("(UID FLAGS RFC822.SIZE)"));
}

TEST_F(OnlineImap, AMoveGoesByUidAndTheTargetSeesItsOwnChange)
{
    Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), User(),
                    QStringLiteral("Archive")});
    TtwMailbox* archive = ServerFolder(QStringLiteral("Archive"), QStringLiteral("Archive"));
    Save(QStringLiteral("INBOX"), {1, 2});
    Sync(Inbox);
    // Both mailboxes now have a thread in the idle wait, so the target can notice the move while
    // the source carries it out.
    Sync(archive);
    archive->SetNewMail(false);
    TIndexItem* moved = Live(Inbox).first();
    moved->ServerFlags |= kServerMoveBit;
    // Taken after both synchronises, so that just the header of the moved message comes on top.
    const int archiveSyncs = Trace.Count(kHeaderRead);

    ASSERT_TRUE(Folder->MoveMessages(Inbox, archive, moved));
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return moved->Deleted && Live(archive).size() == 1; }, 30000));
    EXPECT_GE(Trace.Count("UID MOVE"), 1);
    EXPECT_EQ(Trace.Count(kHeaderRead), archiveSyncs + 1) << "the target synchronised";
    // The target can learn of the message from its idle wait and from our own move, yet it must
    // count it once.
    EXPECT_EQ(archive->NewMailCount, 1) << "a move of ours: counted by its new entry only";
    EXPECT_EQ(ServerSubjects(QStringLiteral("Archive")), QStringList{"imap 1"});
    EXPECT_EQ(ServerSubjects(QStringLiteral("INBOX")), QStringList{"imap 2"});
}

// The folder deleted and made again by another client numbers its messages
// anew: the stored UIDs are dropped before the delete uses them, the items
// are found by Message-Id and take their new UIDs, none is added twice.
TEST_F(OnlineImap, ANewUidValidityDropsTheStoredUidsBeforeADelete)
{
    const QString name = QStringLiteral("Renewed");
    auto create = [&] {
        Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), User(), name});
    };
    create();
    TtwMailbox* renewed = ServerFolder(name, name);
    Save(name, {1, 2});
    Sync(renewed);
    // The new connection has to select the mailbox again, and that is where the changed
    // UIDVALIDITY shows.
    Folder->StopThreads();
    ASSERT_TRUE(World.WaitIdle(*Folder));
    TIndexItem* first = Live(renewed).first();
    const QString oldUid = first->ServerUID;
    ASSERT_EQ(first->Subject, QStringLiteral("imap 1"));

    Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("delete"), QStringLiteral("-u"), User(), name});
    create();
    Save(name, {2, 1}); // UID 1 is "imap 2" now
    first->ServerFlags |= kServerDeleteBit;
    ASSERT_TRUE(Folder->DeleteMessages(renewed, QString(), first));
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return first->Deleted; }, 30000));
    // Message 1 had UID 1 before, and that UID now belongs to "imap 2". A delete by the stored UID
    // would have flagged the wrong message.
    EXPECT_EQ(ServerSubjects(name), (QStringList{"imap 1*", "imap 2"})) << "the marked message, not the one with its old UID";

    Sync(renewed);
    const QList<TIndexItem*> items = Live(renewed);
    // The first item is deleted here, which leaves the second. Two would mean that a message known
    // by its Message-Id was added again.
    ASSERT_EQ(items.size(), 1) << "no item added twice";
    EXPECT_EQ(items[0]->Subject, QStringLiteral("imap 2"));
    EXPECT_EQ(items[0]->ServerUID, QStringLiteral("1")) << "the item took its new UID";
    EXPECT_NE(renewed->UIDValidity, 0u);
}

TEST(OnlineSyncState, ATextReadsBackAndAnythingElseIsNoState)
{
    TOnlineSyncState state;
    state.Validity = 1765000000;
    // Larger than 32 bits can hold, so a value cut short on the way through the text would not
    // compare equal.
    state.ModSeq = 9000000000ull;
    state.First = 15;
    state.Held = {24, 660};
    EXPECT_EQ(TOnlineSyncState::Parse(state.Text()), state);
    // A readable text has exactly five whole numbers with one space between them. Zero is refused
    // in each of the first three places, and a negative number in the last two.
    for (const char* text : {"", "garbled", "1 2 3 4", "1 2 3 4 5 6", "1 x 3 4 5", "0 2 3 4 5", "1 0 3 4 5",
                             "1 2 0 4 5", "1 2 3 -4 5", "1 2 3 4 -5", "1  2 3 4 5", "-1 2 3 4 5"})
        EXPECT_FALSE(TOnlineSyncState::Parse(QString::fromLatin1(text))) << text;
}

namespace {

// What another client (or the user here) changes between two synchronises,
// each on a connection of its own.
enum TChange {
    // In the first four cases the stored state still serves. In the others it must be given up and
    // the whole window read.
    chNothing, chSeenElsewhere, chUndeletedElsewhere, chArrived, chExpungedInWindow, chExpungedBelow,
    chNewUidValidity, chGarbledState, chDeletedHere, chLargerWindow,
};

// Sets the change and what the second synchronise must show: how it asked, how many flag lines
// came back and what is listed afterwards.
struct TChangeCase {
    const char* Name;
    TChange Change;
    bool SinceOnly;    // asked only for changes since the last synchronise
    int FlagLines;     // messages whose flags the server sent
    int Live;
    const char* Shown; // a subject now listed
};

// The start is 40 messages with 38 flagged deleted and a window of 16 to 40: 25 flag lines, 24
// items. Without message 30 the window reaches down to 15, and the local item for 30 stays, hence
// 25 live. With an amount of 30 it begins at 11: 30 lines, and 29 items without 38.
const TChangeCase kChangeCases[] = {
    {"Nothing", chNothing, true, 0, 24, "imap 40"},
    {"SeenElsewhere", chSeenElsewhere, true, 1, 24, "imap 20"},
    {"UndeletedElsewhere", chUndeletedElsewhere, true, 1, 25, "imap 38"},
    {"Arrived", chArrived, true, 1, 25, "imap 41"},
    {"ExpungedInWindow", chExpungedInWindow, false, 25, 25, "imap 15"},
    {"ExpungedBelowTheWindow", chExpungedBelow, false, 25, 24, "imap 16"},
    {"NewUidValidity", chNewUidValidity, false, 25, 24, "imap 16"},
    {"GarbledState", chGarbledState, false, 25, 24, "imap 16"},
    {"DeletedHere", chDeletedHere, false, 25, 24, "imap 16"},
    {"LargerWindow", chLargerWindow, false, 30, 29, "imap 11"},
};

class OnlineImapChanges : public OnlineImap, public ::testing::WithParamInterface<TChangeCase> {
protected:
    // "doveadm <command words> -u <user> <args>".
    void Doveadm(const QStringList& command, const QStringList& args)
    {
        ::Doveadm(*Peer, command + QStringList{QStringLiteral("-u"), User()} + args);
    }
    // Must be called while no thread runs. An idling one would see the change at once, and the
    // second synchronise would find nothing left to do.
    void Change(TChange change)
    {
        const QString inbox = QStringLiteral("INBOX");
        switch (change) {
        case chNothing: break;
        case chSeenElsewhere:
            Doveadm({QStringLiteral("flags"), QStringLiteral("add")},
                    {QStringLiteral("\\Seen"), QStringLiteral("mailbox"), inbox, QStringLiteral("subject"),
                     QStringLiteral("imap 20")});
            break;
        case chUndeletedElsewhere:
            Doveadm({QStringLiteral("flags"), QStringLiteral("remove")},
                    {QStringLiteral("\\Deleted"), QStringLiteral("mailbox"), inbox, QStringLiteral("subject"),
                     QStringLiteral("imap 38")});
            break;
        case chArrived: Save(inbox, {41}); break;
        case chExpungedInWindow:
        case chExpungedBelow:
            Doveadm({QStringLiteral("expunge")},
                    {QStringLiteral("mailbox"), inbox, QStringLiteral("subject"),
                     change == chExpungedBelow ? QStringLiteral("imap 10") : QStringLiteral("imap 30")});
            break;
        case chNewUidValidity:
            // One more than the value kept here is sure to differ from it, while the messages stay
            // as they were.
            Doveadm({QStringLiteral("mailbox"), QStringLiteral("update")},
                    {QStringLiteral("--uid-validity"), QString::number(Inbox->UIDValidity + 1), inbox});
            break;
        // Three fields, one of them no number: Parse gives no state, and the synchronise must fall
        // back to reading the window.
        case chGarbledState: ASSERT_TRUE(WriteServerSyncState(*Inbox, QStringLiteral("7 x 40"))); break;
        case chDeletedHere:
            // The change is local and the server knows nothing of it, so asking for changes would
            // not bring the message back. Only a full reading lists it again.
            for (TIndexItem* entry : Live(Inbox))
                if (entry->Subject == QStringLiteral("imap 16"))
                    entry->Deleted = true;
            break;
        case chLargerWindow: Account->SyncAmount = 30; break;
        }
    }
};

} // namespace

// Whatever changed, the second synchronise lists what a full one would (local
// items stay when their message left the server); it asks only for the
// changes when nothing says its stored state is out of date.
TEST_P(OnlineImapChanges, TheNextSynchroniseSeesTheChangeAndNoMore)
{
    const TChangeCase& c = GetParam();
    Write(40, {38});
    Account->SyncAmount = 25;
    Sync(Inbox);
    ASSERT_EQ(Live(Inbox).size(), 24);
    // Without a stored state each case would read everything, and those that expect a short answer
    // would fail for the wrong reason.
    ASSERT_FALSE(ReadServerSyncState(*Inbox).isEmpty()) << "the server keeps modification sequences";
    Folder->StopThreads();
    ASSERT_TRUE(World.WaitIdle(*Folder));

    Change(c.Change);
    // Cleared after the change, so the counts below belong to the second synchronise alone.
    Trace.Clear();
    Sync(Inbox);
    EXPECT_EQ(Trace.Count("(CHANGEDSINCE ") > 0, c.SinceOnly) << Trace.Text();
    // The space at the end matches replies, where a size follows. In the command the word is
    // followed by a bracket, so it is not counted.
    EXPECT_EQ(Trace.Count("RFC822.SIZE "), c.FlagLines) << Trace.Text();
    QStringList subjects;
    for (const TIndexItem* entry : Live(Inbox))
        subjects << entry->Subject;
    EXPECT_EQ(subjects.size(), c.Live) << subjects.join(u',').toStdString();
    // The size is checked first because this call also removes what it finds.
    EXPECT_EQ(subjects.removeDuplicates(), 0) << "no message twice";
    EXPECT_TRUE(subjects.contains(QString::fromLatin1(c.Shown))) << subjects.join(u',').toStdString();
    EXPECT_TRUE(TOnlineSyncState::Parse(ReadServerSyncState(*Inbox))) << "the new state kept";
}

INSTANTIATE_TEST_SUITE_P(Changes, OnlineImapChanges, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A synchronise on a new connection that the server reports no change to
// changes nothing here: the index is not marked for writing (a large
// folder's would be written whole) and the settings file keeps its bytes.
TEST_F(OnlineImap, NothingChangedOnTheServerWritesNothingHere)
{
    // The amount is left at its default here, and the window takes in all 40 messages: 39 are
    // listed without the deleted one.
    Write(40, {38});
    Sync(Inbox);
    Folder->StopThreads();
    ASSERT_TRUE(World.WaitIdle(*Folder));
    // Saving sets the mark that is checked at the end, so a change made by the second synchronise
    // would show in it.
    ASSERT_TRUE(Inbox->SaveIndex());
    QFile settings(Inbox->GetPath(true) + QStringLiteral(".dat"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();

    Trace.Clear();
    Sync(Inbox);
    // Shows that the server was really asked, and that the quiet result does not come from a
    // synchronise that never ran.
    EXPECT_EQ(Trace.Count("(CHANGEDSINCE "), 1) << Trace.Text();
    EXPECT_EQ(Live(Inbox).size(), 39);
    EXPECT_TRUE(Inbox->IndexSaved) << "the index marked changed";
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), before);
}

TEST_F(OnlineImap, ListingPlacesFoldersUnderTheRootByTheirLevels)
{
    for (const char* name : {"Work", "Work/Projects", "Entw\xc3\xbc" "rfe"})
        Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), User(),
                        QString::fromUtf8(name)});
    ASSERT_TRUE(Folder->ListFolders());
    ASSERT_TRUE(World.WaitIdle(*Folder));
    TtwMailboxes* top = Folder->RootMailbox->Children;
    ASSERT_NE(top, nullptr);
    // The search goes through all levels: "Work/Projects" is found from the top although it lies
    // inside Work.
    TtwMailbox* work = top->FindServerFolder(Account, QStringLiteral("Work"));
    TtwMailbox* projects = top->FindServerFolder(Account, QStringLiteral("Work/Projects"));
    TtwMailbox* drafts = top->FindServerFolder(Account, QString::fromUtf8("Entw\xc3\xbc" "rfe"));
    ASSERT_NE(work, nullptr);
    ASSERT_NE(projects, nullptr);
    ASSERT_NE(drafts, nullptr) << "the name is decoded from modified UTF-7";
    EXPECT_TRUE(work->Children && work->Children->Mailboxes.contains(projects));
    EXPECT_EQ(projects->GetDisplayName(), QStringLiteral("Projects"));
    EXPECT_EQ(top->FindServerFolder(Account, QStringLiteral("INBOX")), Inbox) << "the bound inbox is not made twice";

    // Under a root of "Mail", only its folders count, and an inbox is made.
    Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), User(),
                    QStringLiteral("Mail/Lists")});
    // The same tree is listed again under the new root, so the folders from the first listing are
    // still there.
    Account->IMAPRoot = QStringLiteral("Mail");
    ASSERT_TRUE(Folder->ListFolders());
    ASSERT_TRUE(World.WaitIdle(*Folder));
    TtwMailbox* lists = top->FindServerFolder(Account, QStringLiteral("Mail/Lists"));
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->GetDisplayName(), QStringLiteral("Lists"));
    EXPECT_TRUE(top->Mailboxes.contains(lists)) << "placed by its name below the root";
    EXPECT_NE(top->FindServerFolder(Account, QStringLiteral("Inbox")), nullptr);
}

namespace {

// Gathers every level, a parent before its children. A mailbox without children has a null level,
// which ends the descent.
void CollectTree(const TtwMailboxes* level, QList<const TtwMailbox*>& all)
{
    if (!level)
        return;
    for (const TtwMailbox* child : level->Mailboxes) {
        all << child;
        CollectTree(child->Children, all);
    }
}

} // namespace

// Names as a hostile or broken server lists them reach the disk only as safe
// names inside the account's folder, each bound to its full server name; a
// literal name with CR LF and a NIL separator included.
TEST_F(OnlineImap, AScriptedListingGivesSafeFolderNames)
{
    // The replies bear the client's tags C1 to C5 in order, so an added or dropped command would
    // break the script. The literal announces 4 bytes: A, CR, LF and B. "&APw-" is modified UTF-7
    // for a u with two dots.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{
        Say("* OK hi\r\n"), Hear(), Say("* CAPABILITY IMAP4rev1\r\nC1 OK done\r\n"), Hear(), Say("C2 OK in\r\n"),
        Hear(), Say("* CAPABILITY IMAP4rev1\r\nC3 OK done\r\n"), Hear(),
        Say("* LIST () \"/\" \"../x\"\r\n* LIST () \"/\" \"a/../b\"\r\n* LIST () \"/\" {4}\r\nA\r\nB\r\n"
            "* LIST () \"/\" \"Entw&APw-rfe\"\r\n* LIST (\\Noselect) NIL \"Flat\"\r\nC4 OK listed\r\n"),
        Hear(), Say("* BYE\r\nC5 OK bye\r\n"), HearAll()});
    Account->POPServer = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
    ASSERT_TRUE(Folder->ListFolders());
    ASSERT_TRUE(World.WaitIdle(*Folder));
    EXPECT_TRUE(ClientBytes(peer).contains("C4 LIST \"\" \"*\"\r\n"));
    EXPECT_TRUE(World.Host.Log.join(QString()).contains(QStringLiteral("Found <b>5</b> folder(s)")));

    QList<const TtwMailbox*> all;
    CollectTree(Folder->RootMailbox->Children, all);
    // The slash at the end matters: without it a neighbouring directory whose name begins like the
    // root's would pass as inside.
    const QString inside = QFileInfo(Folder->RootMailbox->GetPath(true)).absoluteFilePath() + u'/';
    QStringList bound;
    for (const TtwMailbox* child : all) {
        bound << child->ServerMailbox;
        const QString path = QFileInfo(child->GetPath(true)).absoluteFilePath();
        EXPECT_TRUE(path.startsWith(inside)) << path.toStdString();
        const QString file = QFileInfo(path).fileName();
        EXPECT_FALSE(file == QStringLiteral("..") || file.contains(u'\r') || file.contains(u'\n')) << file.toStdString();
    }
    // Cleaning the file name must not change the name sent to the server, or the folder could not
    // be selected later.
    for (const char* name : {"../x", "a/../b", "A\r\nB", "Entw\xc3\xbcrfe", "Flat"})
        EXPECT_TRUE(bound.contains(QString::fromUtf8(name))) << "bound to its full server name: " << name;
}

namespace {

// A server that does not offer IDLE.
class OnlineImapWithoutIdle : public OnlineImap {
protected:
    // Replaces the suite's server with one whose capability list lacks IDLE and CONDSTORE. The
    // client goes by that list, so it waits and synchronises in its other way.
    static void SetUpTestSuite()
    {
        Peer = new TPeer(TPeers::Instance().StartPeer(
            QStringLiteral("dovecot_peer.py"),
            {QStringLiteral("--imap-capability"), QStringLiteral("IMAP4rev1 LITERAL+ UIDPLUS MOVE NAMESPACE")}));
    }
};

} // namespace

// The wait is on the job queue: NOOP at its interval keeps the line, and a
// job runs as soon as it is handed over.
TEST_F(OnlineImapWithoutIdle, WaitsOnTheJobQueueWithNoop)
{
    // Set before the first job, because the thread takes the interval when it is made.
    NoopMs = 300;
    Save(QStringLiteral("INBOX"), {1, 2});
    // The Sync helper cannot be used with this server: it waits for an IDLE command, which never
    // comes.
    ASSERT_TRUE(Folder->SyncMailbox(Inbox));
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Trace.Count("C: C") > 0 && Trace.Count(" NOOP") >= 3; }, 30000))
        << Trace.Text();
    EXPECT_EQ(Trace.Idles(), 0);
    ASSERT_EQ(Live(Inbox).size(), 2);

    // With NOOP ten minutes away, a job handed over still runs.
    Folder->StopThreads();
    ASSERT_TRUE(World.WaitIdle(*Folder));
    // Needs the new thread made below. The 30 seconds allowed for the delete are far less than
    // this interval, so a job that waited for the NOOP would fail the test.
    NoopMs = 10 * 60 * 1000;
    ASSERT_TRUE(Folder->SyncMailbox(Inbox));
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Thread(Inbox) && Thread(Inbox)->Job() == ojIdle; }, 30000));
    TIndexItem* first = Live(Inbox).first();
    first->ServerFlags |= kServerDeleteBit;
    ASSERT_TRUE(Folder->DeleteMessages(Inbox, QString(), first));
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return first->Deleted; }, 30000)) << "the job waited for the NOOP";
    EXPECT_EQ(ServerSubjects(QStringLiteral("INBOX")), (QStringList{"imap 1*", "imap 2"}));
}

// Without modification sequences every synchronise reads the whole window
// and keeps no state for the next.
TEST_F(OnlineImapWithoutIdle, WithoutModificationSequencesEachSynchroniseReadsAll)
{
    Save(QStringLiteral("INBOX"), {1, 2});
    // Each pass has a connection of its own. The second must read both messages again and still
    // recognise them, so that two items remain and not four.
    for (int pass = 0; pass < 2; ++pass) {
        Trace.Clear();
        ASSERT_TRUE(Folder->SyncMailbox(Inbox));
        ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Thread(Inbox) && Thread(Inbox)->Job() == ojIdle; }, 30000));
        EXPECT_EQ(Trace.Count("RFC822.SIZE "), 2) << Trace.Text();
        EXPECT_EQ(Trace.Count("CONDSTORE") + Trace.Count("CHANGEDSINCE"), 0) << Trace.Text();
        EXPECT_TRUE(ReadServerSyncState(*Inbox).isEmpty());
        Folder->StopThreads();
        ASSERT_TRUE(World.WaitIdle(*Folder));
    }
    EXPECT_EQ(Live(Inbox).size(), 2);
}

// Stored messages go up as stored: a mailbox file's "From " line is left
// out, an ".eml" message (a draft) goes whole; the target is synchronised.
TEST_F(OnlineImap, UploadSendsStoredMessagesAsStoredAndSynchronisesTheTarget)
{
    QTemporaryDir dir;
    TPlainFolderLevel level(dir.path());
    TtwMailbox source(&level, stLocal, mtUser, QStringLiteral("Local"));
    QList<TIndexItem*> entries;
    // The first three go into the mailbox file and the fourth is stored as an ".eml", so both ways
    // of storing take part in one upload.
    for (int n = 1; n <= 4; ++n) {
        QByteArray text = Message(n);
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        TIndexItem* entry = n == 4 ? source.StoreAsEml(&message, nullptr, false, false)
                                   : source.AddMessage(&message, false, false);
        ASSERT_NE(entry, nullptr);
        entry->ServerFlags |= kServerUploadBit;
        entries << entry;
    }
    QByteArrayList expected;
    for (TIndexItem* entry : entries) {
        QByteArray stored;
        ASSERT_TRUE(source.ReadMessage(entry, stored));
        // The separator is "From" with a space. The header "From:" does not match, so a message
        // stored without a separator keeps its first line.
        expected << (stored.startsWith("From ") ? stored.mid(stored.indexOf('\n') + 1) : stored);
    }
    // Makes sure that both kinds are present, since otherwise the comparison below would not cover
    // a message sent whole.
    ASSERT_FALSE(expected[3].startsWith("From ")) << "the draft is stored without a separator line";

    ASSERT_TRUE(Folder->UploadMessages(&source, Inbox, nullptr));
    // The items appear only when the target is synchronised after the last upload.
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Live(Inbox).size() == 4; }, 30000)) << Trace.Text();

    TIMAPSession session;
    session.Host = QStringLiteral("127.0.0.1");
    session.Port = Peer->Port(QStringLiteral("imap"));
    session.UserName = User();
    session.Password = QString::fromLatin1(kPeerPassword);
    session.Connect();
    session.Login();
    session.Select(QStringLiteral("INBOX"));
    QByteArrayList onServer;
    // Search gives UIDs here, in ascending order and so in the order of upload. PEEK reads the
    // messages without setting \Seen.
    for (qint64 uid : session.Search("ALL", true))
        onServer << session.FetchBytes(quint32(uid), "BODY.PEEK[]");
    session.Logout();
    EXPECT_EQ(onServer, expected);
    for (TIndexItem* entry : entries)
        EXPECT_EQ(entry->ServerFlags & kServerUploadBit, 0);
}

// A job asked for while an upload of 50 messages runs waits for it: every
// message arrives, and the job runs after the last APPEND.
TEST_F(OnlineImap, AJobDuringAnUploadWaitsAndEveryMessageArrives)
{
    QTemporaryDir dir;
    TPlainFolderLevel level(dir.path());
    TtwMailbox source(&level, stLocal, mtUser, QStringLiteral("Local"));
    // Enough messages that the job asked for after the first APPEND comes while the others are
    // still to be sent.
    constexpr int kCount = 50;
    for (int n = 1; n <= kCount; ++n) {
        QByteArray text = Message(n);
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        TIndexItem* entry = source.AddMessage(&message, false, false);
        ASSERT_NE(entry, nullptr);
        entry->ServerFlags |= kServerUploadBit;
    }
    ASSERT_TRUE(Folder->UploadMessages(&source, Inbox, nullptr));
    // Without this wait the synchronise might be asked for before the upload began, and nothing
    // would be interrupted.
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Trace.Count(" APPEND ") > 0; }, 30000)) << Trace.Text();
    ASSERT_TRUE(Folder->SyncMailbox(Inbox)) << "the job is taken, to run later";
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Live(Inbox).size() == kCount; }, 60000)) << Trace.Text();
    // Fewer would mean messages lost, more would mean that the upload was started over.
    EXPECT_EQ(Trace.Count(" APPEND "), kCount) << "no upload broken off";
    TIMAPSession session;
    session.Host = QStringLiteral("127.0.0.1");
    session.Port = Peer->Port(QStringLiteral("imap"));
    session.UserName = User();
    session.Password = QString::fromLatin1(kPeerPassword);
    session.Connect();
    session.Login();
    session.Select(QStringLiteral("INBOX"));
    EXPECT_EQ(session.Search("ALL", true).size(), kCount);
    session.Logout();
    // A stop takes the waiting jobs with it: no thread starts after it.
    Folder->StopThreads();
    ASSERT_TRUE(World.WaitIdle(*Folder));
    // The condition is never true, so this just runs the event loop for 200 ms and gives a job
    // left over the chance to start a thread.
    TOnlineWorld::RunUntil([] { return false; }, 200);
    EXPECT_TRUE(Folder->Threads.isEmpty());
}

namespace {

// A server that says "Still here" every second while a client idles.
class OnlineImapNotifying : public OnlineImap {
protected:
    // Starts the suite's server with a short keep-alive, so that several of these lines arrive
    // within seconds.
    static void SetUpTestSuite()
    {
        Peer = new TPeer(TPeers::Instance().StartPeer(QStringLiteral("dovecot_peer.py"),
                                                      {QStringLiteral("--idle-interval"), QStringLiteral("1 secs")}));
    }
};

} // namespace

// The server's keep-alive text during the wait is no change: nothing is
// counted as new mail and nothing is synchronised.
TEST_F(OnlineImapNotifying, KeepAliveTextIsNoChange)
{
    Save(QStringLiteral("INBOX"), {1, 2});
    Sync(Inbox);
    Inbox->SetNewMail(false);
    // Both counts are taken once the thread is idle, so anything added later was caused by the
    // keep-alive lines.
    const int headers = Trace.Count(kHeaderRead);
    const int syncs = Trace.Count("(UID FLAGS RFC822.SIZE)");
    // Three lines, so that the wait has gone on after the first and not merely outlasted one.
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return Trace.Count("Still here") >= 3; }, 15000)) << Trace.Text();
    EXPECT_EQ(Inbox->NewMailCount, 0);
    EXPECT_EQ(Trace.Count(kHeaderRead), headers);
    EXPECT_EQ(Trace.Count("(UID FLAGS RFC822.SIZE)"), syncs) << "no synchronise\n" << Trace.Text();
    EXPECT_EQ(Live(Inbox).size(), 2);
}
