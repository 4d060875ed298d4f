// The transfer thread of an IMAP mailbox against a Dovecot of its own, one
// user per test: bodies fetched into the mailbox or handed to the controller,
// the fetch-next chain, marked deletions, uploads, folder lists, a cancel in
// the middle of a fetch and a refused login.
#include "IMAPPeers.h"
#include "NetTransferFixture.h"
#include "mail/transport/tests/support/TPeers.h"

#include "mail/model/CMailboxes.h"
#include "mail/model/IStoreRows.h"
#include "mail/transport/IMAPMessage.h"
#include "mail/transport/IMAPSession.h"
#include "tests/support/TestWait.h"

#include <QBuffer>
#include <QDir>
#include <QThread>
#include <QTimer>

namespace {

// Started at the first call and shared by the tests of this file. ServerSubjects looks at a user's
// whole INBOX, so a new test needs a user of its own in this list or it will see the messages of
// another.
TPeer& Peer()
{
    static TPeer peer = TPeers::Instance().StartPeer(
        QStringLiteral("dovecot_peer.py"), {},
        {QStringLiteral("fetch:secret"), QStringLiteral("chain:secret"), QStringLiteral("queue:secret"),
         QStringLiteral("upload:secret"), QStringLiteral("cancel:secret"), QStringLiteral("wrong:secret"),
         QStringLiteral("folders:secret"), QStringLiteral("replace:secret"), QStringLiteral("failstore:secret"),
         QStringLiteral("gone:secret"), QStringLiteral("renew:secret")});
    return peer;
}

// A flat message list: the rows in the order shown.
class TRow : public IMessageListRow {
public:
    // The item is given its row through Node, the only way from an entry to its place in the list,
    // which the fetch-next chain needs.
    TRow(TIndexItem* item, std::vector<std::unique_ptr<TRow>>& rows) : Entry(item), Rows(rows)
    {
        item->Node = static_cast<IMessageListRow*>(this);
    }
    TIndexItem* Item() const override { return Entry; }
    bool IsSelected() const override { return false; }
    bool IsHidden() const override { return false; }
    bool IsExpanded() const override { return true; }
    IMessageListRow* ParentRow() const override { return nullptr; }
    int ChildCount() const override { return 0; }
    IMessageListRow* ChildRow(int) const override { return nullptr; }
    // Searches the shared list for itself, so rows added after this one are found as well. The
    // last row has no successor, and the bound written as i + 1 also holds for an empty list.
    IMessageListRow* NextRow() const override
    {
        for (size_t i = 0; i + 1 < Rows.size(); ++i)
            if (Rows[i].get() == this)
                return Rows[i + 1].get();
        return nullptr;
    }
    void MoveChildrenUp() override {}
    // Nothing to do, as the vector owns the rows.
    void Delete() override {}
    TIndexItem* Entry;
    std::vector<std::unique_ptr<TRow>>& Rows;
};

class NetThread : public TNetTransferTest {
protected:
    void SetUp() override
    {
        // Checked before the base fixture sets up; a fatal failure here keeps the test body from
        // running without a server.
        ASSERT_TRUE(Peer().Running());
        TNetTransferTest::SetUp();
    }

    std::unique_ptr<TtwMailbox> Mailbox(const QString& user)
    {
        return TNetTransferTest::Mailbox(stIMAP, QStringLiteral("127.0.0.1:%1").arg(Peer().Port(QStringLiteral("imap"))),
                                         user, QStringLiteral("INBOX"));
    }

    // A logged-in session beside the mailbox's own transfers, with INBOX selected. The tests use
    // it to prepare the server and to look at the result independently of what the mailbox
    // believes. Callers log out themselves.
    std::unique_ptr<TIMAPSession> Admin()
    {
        auto session = std::make_unique<TIMAPSession>();
        session->Host = QStringLiteral("127.0.0.1");
        session->Port = Peer().Port(QStringLiteral("imap"));
        session->UserName = User;
        session->Password = QStringLiteral("secret");
        session->Connect();
        session->Login();
        session->Select(QStringLiteral("INBOX"));
        return session;
    }

    // The messages put on the server; answers their UIDs.
    QList<quint32> Put(const QList<QByteArray>& texts)
    {
        auto session = Admin();
        QList<quint32> uids;
        for (const QByteArray& text : texts) {
            session->Append(QStringLiteral("INBOX"), text);
            // Twelve is the length of "Message-ID: " with its blank; the ID then runs up to the
            // carriage return. A text without that field would give a wrong ID, so the texts have
            // to carry one.
            const qsizetype at = text.indexOf("Message-ID: ") + 12;
            const QByteArray id = text.mid(at, text.indexOf('\r', at) - at);
            // The append itself gives no UID here, so the message is looked up by its ID, with
            // UIDs as the answer. The last hit is taken, and no hit gives 0, which HeaderOnly
            // treats as an unknown UID.
            const QList<qint64> found = session->Search("HEADER Message-ID \"" + id + '"', true);
            uids << (found.isEmpty() ? 0 : quint32(found.last()));
        }
        session->Logout();
        return uids;
    }

    QStringList ServerSubjects()
    {
        auto session = Admin();
        QStringList subjects;
        // In an empty folder "1:*" names no message, so nothing is fetched and the list stays
        // empty.
        if (session->Model().MessageCount() > 0) {
            session->FetchItems("1:*", TIMAPSession::fiEnvelope, true);
            for (const TIMAPMessage& m : session->Model().MessagesCopy())
                subjects << m.Subject;
        }
        session->Logout();
        // Sorted, so that the expected lists do not depend on the order in which messages arrived.
        subjects.sort();
        return subjects;
    }

    // A UID of 0 leaves the entry's UID text empty, and the transfer then has to find the message
    // by its Message-ID.
    static TIndexItem* HeaderOnly(TtwMailbox& box, const QByteArray& name, quint32 uid, int kilobytes = 1)
    {
        return TNetTransferTest::HeaderOnly(box, name, uid ? QString::number(uid) : QString(), kilobytes);
    }
};

} // namespace

TEST_F(NetThread, FetchStoresTheBodyHereByUidAndByMessageId)
{
    auto box = Mailbox(QStringLiteral("fetch"));
    const QList<quint32> uids = Put({Text("byuid"), Text("byid")});
    TIndexItem* byUid = HeaderOnly(*box, "byuid", uids[0]);
    // This message has a UID on the server, but the entry is not told it, which forces the search
    // by Message-ID. The next entry has no message on the server at all.
    TIndexItem* byId = HeaderOnly(*box, "byid", 0);
    TIndexItem* missing = HeaderOnly(*box, "missing", 0);

    for (TIndexItem* entry : {byUid, byId, missing}) {
        ASSERT_TRUE(box->FetchFromServer(entry));
        // The second call comes while the first transfer still holds the mailbox, so it is refused
        // and adds no row to the task list.
        EXPECT_FALSE(box->FetchFromServer(entry)) << "one transfer at a time";
        EXPECT_TRUE(Account.Busy());
        RunTransfers(*box);
        EXPECT_FALSE(Account.Busy());
    }
    EXPECT_TRUE(byUid->BodyLocal);
    EXPECT_TRUE(byId->BodyLocal);
    EXPECT_GT(byUid->MsgNo, 0);
    EXPECT_FALSE(missing->BodyLocal) << "not on the server: nothing stored";
    EXPECT_FALSE(missing->Deleted);
    const QByteArray stored = MailboxFile();
    EXPECT_TRUE(stored.contains("Body of byuid\r\n"));
    EXPECT_TRUE(stored.contains("Body of byid\r\n"));
    EXPECT_TRUE(stored.contains("X-Account: Remote account\r\n"));
    // A single fetch stores into the mailbox's own file; the download controller is not involved.
    EXPECT_TRUE(Downloads.Subjects().isEmpty());
    // The message that was not found counts as a full transfer too: it has a row that starts and
    // ends, and nothing is logged for it.
    EXPECT_EQ(Tasks.Added, 3);
    EXPECT_EQ(Tasks.Ended, 3);
    EXPECT_TRUE(Tasks.Log.isEmpty()) << qPrintable(Tasks.Log.join('\n'));
    EXPECT_EQ(ServerSubjects(), (QStringList{"byid", "byuid"})) << "a fetch leaves the server as it was";
}

TEST_F(NetThread, FetchNextChainFetchesTheFollowingRemoteEntries)
{
    auto box = Mailbox(QStringLiteral("chain"));
    const QList<quint32> uids = Put({Text("a"), Text("b"), Text("c")});
    std::vector<std::unique_ptr<TRow>> rows;
    QList<TIndexItem*> entries;
    for (int i = 0; i < 3; ++i) {
        // Subjects "a", "b" and "c" in list order, which is the order the chain has to follow.
        entries << HeaderOnly(*box, QByteArray(1, char('a' + i)), uids[i]);
        rows.push_back(std::make_unique<TRow>(entries.back(), rows));
    }
    TIndexItem* local = HeaderOnly(*box, "d", 0);
    local->BodyLocal = true; // the chain ends before it
    rows.push_back(std::make_unique<TRow>(local, rows));

    ASSERT_TRUE(box->FetchFromServer(entries[0], true));
    // Both are needed: the last body shows that the chain got through, and the empty Thread that
    // no transfer follows it.
    TestWait::WaitFor([&] { return entries[2]->BodyLocal && !box->Thread; }, 20000);
    RunTransfers(*box);
    for (TIndexItem* entry : entries)
        EXPECT_TRUE(entry->BodyLocal) << qPrintable(entry->Subject);
    // Three and not four, because the row after "c" already has its body here and ends the chain.
    EXPECT_EQ(Tasks.Added, 3) << "one transfer per entry";
    const QByteArray stored = MailboxFile();
    // The fetches append to one file, so the positions of the bodies show the order in which they
    // ran.
    EXPECT_LT(stored.indexOf("Body of a"), stored.indexOf("Body of b"));
    EXPECT_LT(stored.indexOf("Body of b"), stored.indexOf("Body of c"));
}

TEST_F(NetThread, ServerQueueDownloadsIntoTheUsersTreeAndDeletesMarked)
{
    auto box = Mailbox(QStringLiteral("queue"));
    const QList<quint32> uids = Put({Text("keep"), Text("get"), Text("drop"), Text("dropbyid")});
    HeaderOnly(*box, "keep", uids[0]);
    TIndexItem* get = HeaderOnly(*box, "get", uids[1]);
    TIndexItem* drop = HeaderOnly(*box, "drop", uids[2]);
    TIndexItem* dropById = HeaderOnly(*box, "dropbyid", 0);
    // One entry to download and two to delete, one of those without a UID. "keep" has no mark, and
    // "get" lacks the delete mark, so both must still be on the server afterwards.
    get->ServerFlags = sfDownload;
    drop->ServerFlags = sfDelete;
    dropById->ServerFlags = sfDelete;

    ASSERT_TRUE(box->ProcessServerQueue(false));
    RunTransfers(*box);
    EXPECT_EQ(Downloads.Subjects(), QStringList{"get"}) << "without store-here the store files it into the user's tree";
    EXPECT_FALSE(get->Deleted);
    EXPECT_TRUE(drop->Deleted);
    EXPECT_TRUE(dropById->Deleted);
    EXPECT_EQ(ServerSubjects(), (QStringList{"get", "keep"}));
    EXPECT_TRUE(Tasks.Log.isEmpty()) << qPrintable(Tasks.Log.join('\n'));
}

TEST_F(NetThread, ABodyThatCouldNotBeStoredKeepsItsServerCopyAndItsEntry)
{
    struct Case {
        const char* What;
        bool Queue;
        bool StoreHere;
    };
    // The three ways a body can go: fetched singly into the mailbox, queued into the mailbox, and
    // queued to the controller. The same server user serves the three rounds, so the subjects
    // differ and the checks ask only whether the round's own subject is there.
    for (const Case& c : {Case{"fetch", false, true}, Case{"queuehere", true, true},
                          Case{"queuecontroller", true, false}}) {
        SCOPED_TRACE(c.What);
        auto box = Mailbox(QStringLiteral("failstore"));
        const QByteArray name = QByteArray("kept") + c.What;
        const QList<quint32> uids = Put({Text(name)});
        TIndexItem* entry = HeaderOnly(*box, name, uids[0]);
        // The queued cases carry both marks. Deleting must depend on the download having been
        // stored, or the only copy would be lost.
        entry->ServerFlags = c.Queue ? quint8(sfDownload | sfDelete) : quint8(0);
        // Neither the folder file (a folder stands in its place) nor the
        // controller takes the body.
        QFile::remove(Dir.filePath(QStringLiteral("Remote.mbx")));
        // A directory under the file's name cannot be opened for writing, so storing here fails
        // whatever rights the test runs with.
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Remote.mbx")));
        Downloads.Refuse = true;
        // Run twice, first against the blocked store and then with it working again. The marks are
        // not set anew in between, so they have to survive the failure.
        auto run = [&] {
            ASSERT_TRUE(c.Queue ? box->ProcessServerQueue(c.StoreHere) : box->FetchFromServer(entry));
            RunTransfers(*box);
        };
        run();

        EXPECT_FALSE(entry->BodyLocal) << "the body is on the server only";
        EXPECT_EQ(entry->ServerState, 1);
        EXPECT_FALSE(entry->Deleted);
        EXPECT_EQ(entry->Subject, QString::fromLatin1(name));
        EXPECT_EQ(box->Items, QList<TIndexItem*>{entry}) << "no placeholder left in its place";
        EXPECT_TRUE(ServerSubjects().contains(QString::fromLatin1(name))) << "the server copy stays";

        // Once the store works again, the marks that waited are carried out.
        ASSERT_TRUE(QDir(Dir.path()).rmdir(QStringLiteral("Remote.mbx")));
        Downloads.Refuse = false;
        run();
        // A plain fetch ends with the body here and the server copy kept. A queue storing here
        // ends with the body here and the server copy gone. A queue to the controller leaves
        // BodyLocal false, with the message among the downloads and gone from the server.
        EXPECT_EQ(entry->BodyLocal, c.StoreHere);
        EXPECT_EQ(ServerSubjects().contains(QString::fromLatin1(name)), !c.Queue);
        if (c.StoreHere)
            EXPECT_TRUE(MailboxFile().contains(QByteArray("Body of " + name + "\r\n")));
        else
            EXPECT_TRUE(Downloads.Subjects().contains(QString::fromLatin1(name)));
        // The mailbox goes before its files, so that it cannot write them again after they are
        // removed. The next round then starts without an old index.
        box.reset();
        QDir folder(Dir.path());
        for (const QString& file : folder.entryList({QStringLiteral("Remote.*")}, QDir::Files))
            folder.remove(file);
    }
}

TEST_F(NetThread, UploadAppendsTheMessageToTheServerFolder)
{
    auto box = Mailbox(QStringLiteral("upload"));
    TmsMessage message;
    QByteArray text = Text("uploaded", 200);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
    box->UploadMessage(&message, QStringLiteral("INBOX"));
    // UploadMessage returns nothing, so a thread in place is the sign that the transfer was
    // started.
    ASSERT_NE(box->Thread, nullptr);
    RunTransfers(*box);
    EXPECT_EQ(ServerSubjects(), QStringList{"uploaded"});
    EXPECT_TRUE(Tasks.Log.isEmpty()) << qPrintable(Tasks.Log.join('\n'));
}

TEST_F(NetThread, FolderListAddsOneChildMailboxPerServerFolder)
{
    auto box = Mailbox(QStringLiteral("folders"));
    Doveadm(Peer(), {QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), User,
                     QStringLiteral("Work"), QStringLiteral("Work/Projects"), QStringLiteral("Lists")});
    // The job is put together by hand. Job, OnFinished and the mailbox's Thread are set before
    // Resume, so that the worker starts with its task and its end finds its way back to the
    // mailbox.
    ITransferThread* thread = CreateNetThread(*box, stIMAP);
    ASSERT_NE(thread, nullptr);
    thread->Job = tjFolderList;
    thread->OnFinished = [&](ITransferThread& t) { box->OnThreadFinished(t); };
    box->Thread = thread;
    thread->Resume();
    RunTransfers(*box);

    EXPECT_TRUE(box->FolderListDone);
    ASSERT_NE(box->Children, nullptr);
    TtwMailbox* work = box->Children->FindServerFolder(&Account, QStringLiteral("Work"));
    TtwMailbox* lists = box->Children->FindServerFolder(&Account, QStringLiteral("Lists"));
    ASSERT_NE(work, nullptr);
    ASSERT_NE(lists, nullptr);
    // "Work" and "Lists" stand at the top; "Work/Projects" belongs below "Work" and is not counted
    // here.
    EXPECT_EQ(box->Children->Mailboxes.size(), 2) << "INBOX is the mailbox itself";
    ASSERT_NE(work->Children, nullptr);
    // Folders are looked up by their full server path, while the child's Name is only its last
    // part.
    TtwMailbox* projects = work->Children->FindServerFolder(&Account, QStringLiteral("Work/Projects"));
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->Name, QStringLiteral("Projects"));
    EXPECT_EQ(projects->StoreType, stIMAP);
    EXPECT_EQ(projects->Username, User);
    EXPECT_TRUE(QFile::exists(projects->GetPath(true) + QStringLiteral(".dat")));
}

TEST_F(NetThread, CanceledFetchLeavesMailboxAndIndexConsistent)
{
    auto box = Mailbox(QStringLiteral("cancel"));
    const QList<quint32> uids = Put({Text("big", 150000), Text("small")});
    // The large body and the stated 8000 kilobytes give the cancel time to arrive while the fetch
    // is still running.
    TIndexItem* big = HeaderOnly(*box, "big", uids[0], 8000);
    TIndexItem* small = HeaderOnly(*box, "small", uids[1]);
    ASSERT_TRUE(box->SaveIndex());
    // Taken after the index is saved, so that a difference later can only come from the cancelled
    // fetch.
    const QByteArray before = MailboxFile();

    ASSERT_TRUE(box->FetchFromServer(big));
    // The worker needs no main-thread call before it delivers, so this waits
    // without serving it; the delivery then never happens.
    QDeadlineTimer started(30000);
    // Progress above zero shows that the fetch is really under way; cancelling sooner might only
    // test a transfer that had not begun. The deadline ends the loop if nothing comes.
    while (box->Thread && box->Thread->Progress() <= 0 && !started.hasExpired())
        QThread::msleep(2);
    box->Thread->Cancel();
    RunTransfers(*box);

    EXPECT_FALSE(Account.Busy());
    EXPECT_FALSE(big->BodyLocal);
    EXPECT_FALSE(big->Deleted);
    EXPECT_EQ(box->Items.size(), 2);
    EXPECT_EQ(MailboxFile(), before) << "no part of the message is left in the file";
    ASSERT_TRUE(box->SaveIndex());
    {
        // A second mailbox over the same files reads what was saved, so the index on disk is
        // checked and not just the entries in memory. The block ends its life before the next
        // transfer writes.
        TtwMailbox again(&Level, stIMAP, mtUser, QStringLiteral("Remote"));
        ASSERT_TRUE(again.EnsureIndexLoaded());
        ASSERT_EQ(again.Items.size(), 2);
        EXPECT_FALSE(again.Items[0]->BodyLocal);
        EXPECT_EQ(again.Items[0]->ServerUID, QString::number(uids[0]));
    }

    // A cancel that left the busy mark or the Thread behind would have this call refused.
    ASSERT_TRUE(box->FetchFromServer(small)) << "the mailbox takes a new transfer";
    RunTransfers(*box);
    EXPECT_TRUE(small->BodyLocal);
    EXPECT_EQ(ServerSubjects(), (QStringList{"big", "small"}));
}

TEST_F(NetThread, AnUploadReplacingAFetchKeepsTheAccountBusyUntilItEnds)
{
    auto box = Mailbox(QStringLiteral("replace"));
    const QList<quint32> uids = Put({Text("long", 150000)});
    TIndexItem* entry = HeaderOnly(*box, "long", uids[0], 8000);
    TmsMessage message;
    QByteArray text = Text("replacing", 150000);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);

    ASSERT_TRUE(box->FetchFromServer(entry));
    // The mailbox has one current transfer: the upload cancels the fetch and takes its place at
    // once, while the fetch is still ending in the background.
    box->UploadMessage(&message, QStringLiteral("INBOX"));
    ITransferThread* upload = box->Thread;
    ASSERT_NE(upload, nullptr);
    // Right after the cancelled fetch has ended, the upload still holds the mark.
    QList<bool> busyAfterEnd;
    // The check is put off with a zero timer so that it runs after the end has been dealt with
    // completely. It counts only while the upload is the current transfer, since after its own end
    // the account may be free.
    Tasks.OnEnd = [&] {
        QTimer::singleShot(0, [&] {
            if (box->Thread == upload)
                busyAfterEnd << Account.Busy();
        });
    };
    RunTransfers(*box);
    // Timers still pending refer to locals of this test, so they are run off here, and the hook is
    // cleared before those locals go.
    QCoreApplication::processEvents();
    Tasks.OnEnd = nullptr;
    EXPECT_FALSE(busyAfterEnd.contains(false));
    EXPECT_FALSE(Account.Busy()) << "the upload's end clears it";
    EXPECT_FALSE(entry->BodyLocal);
    EXPECT_EQ(ServerSubjects(), (QStringList{"long", "replacing"}));
}

// A mailbox deleted while its transfer runs, or while a transfer it replaced
// is still ending, first ends them: nothing is left that could reach it.
TEST_F(NetThread, DeletingAMailboxEndsItsTransfersFirst)
{
    struct Case {
        const char* What;
        bool Replace;
    };
    for (const Case& c : {Case{"fetch", false}, Case{"replaced", true}}) {
        SCOPED_TRACE(c.What);
        // The task counters belong to the fixture and would otherwise carry the first round into
        // the second.
        Tasks.Added = Tasks.Ended = 0;
        auto box = Mailbox(QStringLiteral("gone"));
        const QByteArray name = QByteArray("gone") + c.What;
        const QList<quint32> uids = Put({Text(name, 150000)});
        ASSERT_TRUE(box->FetchFromServer(HeaderOnly(*box, name, uids[0], 8000)));
        if (c.Replace) {
            TmsMessage message;
            QByteArray text = Text(name + "up", 150000);
            QBuffer buffer(&text);
            buffer.open(QIODevice::ReadOnly);
            message.LoadFromStream(buffer);
            box->UploadMessage(&message, QStringLiteral("INBOX"));
        }
        // The replaced fetch stays in Transfers until it has ended, so two are listed although
        // only the upload is current.
        ASSERT_EQ(box->Transfers.size(), c.Replace ? 2 : 1);

        // No events are served between this and the counts below, so the destructor itself has to
        // bring the workers to their end and close their rows.
        box.reset();
        EXPECT_EQ(Tasks.Ended, Tasks.Added) << "every row ended with the mailbox";
        EXPECT_FALSE(Account.Busy());
        // What the ended workers left queued finds nothing to touch.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Tasks.Ended, Tasks.Added);
        EXPECT_TRUE(ServerSubjects().contains(QString::fromLatin1(name))) << "the server copy stays";
    }
}

TEST_F(NetThread, WrongPasswordGivesAClearErrorAndKeepsEverything)
{
    struct Case {
        const char* What;
        QString Stored;
        QString Typed;
    };
    // The wrong password comes once from the mailbox's stored setting and once from what was typed
    // at a prompt, with the other one empty.
    for (const Case& c : {Case{"stored", QStringLiteral("wrong"), QString()},
                          Case{"typed", QString(), QStringLiteral("wrong")}}) {
        SCOPED_TRACE(c.What);
        Tasks.Log.clear();
        auto box = Mailbox(QStringLiteral("wrong"));
        // Works in spite of the wrong password, because Admin logs in with the right one on its
        // own.
        const QList<quint32> uids = Put({Text(QByteArray("kept") + c.What)});
        box->SetServerPassword(c.Stored);
        box->PromptedPassword = c.Typed;
        TIndexItem* entry = HeaderOnly(*box, QByteArray("kept") + c.What, uids[0]);
        entry->ServerFlags = sfDownload | sfDelete;
        ASSERT_TRUE(box->ProcessServerQueue(true));
        RunTransfers(*box);

        ASSERT_EQ(Tasks.Log.size(), 1);
        EXPECT_TRUE(Tasks.Log[0].contains(QStringLiteral("Checking folder Remote"))) << qPrintable(Tasks.Log[0]);
        // Written without its first letter, so that the message may begin with a capital or not.
        EXPECT_TRUE(Tasks.Log[0].contains(QStringLiteral("uthentication failed"))) << qPrintable(Tasks.Log[0]);
        // The log must not show the password. The user has the same name, so this holds for the
        // user name as well.
        EXPECT_FALSE(Tasks.Log[0].contains(QStringLiteral("wrong")));
        EXPECT_FALSE(entry->Deleted);
        EXPECT_FALSE(entry->BodyLocal);
        EXPECT_EQ(entry->ServerFlags, sfDownload | sfDelete) << "the marks wait for the next run";
        // A typed password that was refused is forgotten; kept, it would fail again without the
        // user being asked.
        EXPECT_TRUE(box->PromptedPassword.isEmpty()) << "the next transfer asks again";
        EXPECT_FALSE(Account.Busy());
        EXPECT_TRUE(ServerSubjects().contains(QStringLiteral("kept") + QString::fromLatin1(c.What)));
        EXPECT_TRUE(Prompts.Passwords.isEmpty());
    }
}

// The folder made anew by another client: the entry marked for deletion is
// found by its Message-ID, not by the UID it had before.
TEST_F(NetThread, ANewUidValidityFindsTheMarkedMessageByItsMessageId)
{
    auto box = Mailbox(QStringLiteral("renew"));
    // A folder of its own rather than INBOX, which IMAP does not allow to be deleted.
    const QString name = QStringLiteral("Renewed");
    box->ServerMailbox = name;
    const QStringList folder{QStringLiteral("-u"), User, name};
    // Saves in the order given, and that order decides the UIDs, as a new folder counts from 1.
    auto save = [&](const QList<QByteArray>& names) {
        for (const QByteArray& n : names)
            Doveadm(Peer(), QStringList{QStringLiteral("save"), QStringLiteral("-u"), User, QStringLiteral("-m"), name},
                    Text(n));
    };
    Doveadm(Peer(), QStringList{QStringLiteral("mailbox"), QStringLiteral("create")} + folder);
    save({"first", "second"});
    {
        auto session = Admin();
        // Admin has INBOX selected, so the session has to switch before it can give this folder's
        // validity.
        session->Select(name);
        box->UIDValidity = session->Model().UIDValidity;
        session->Logout();
    }
    // UID 1 is right for the folder as it is now, with "first" before "second". Once the folder is
    // made anew in the opposite order, the same number belongs to "second", and deleting by UID
    // would take the wrong message.
    TIndexItem* marked = HeaderOnly(*box, "first", 1);
    Doveadm(Peer(), QStringList{QStringLiteral("mailbox"), QStringLiteral("delete")} + folder);
    Doveadm(Peer(), QStringList{QStringLiteral("mailbox"), QStringLiteral("create")} + folder);
    save({"second", "first"}); // UID 1 is "second" now
    marked->ServerFlags = sfDelete;

    ASSERT_TRUE(box->ProcessServerQueue(true));
    RunTransfers(*box);
    EXPECT_TRUE(marked->Deleted);
    auto session = Admin();
    session->Select(name);
    session->FetchItems("1:*", TIMAPSession::fiEnvelope, true);
    QStringList left;
    for (const TIMAPMessage& m : session->Model().MessagesCopy())
        left << QString::fromLatin1(m.Subject);
    // With "second" left, the deletion went by Message-ID; had it gone by the old UID, "first"
    // would be here instead.
    EXPECT_EQ(left, QStringList{"second"});
    EXPECT_EQ(box->UIDValidity, session->Model().UIDValidity) << "the new validity is kept";
    session->Logout();
}
