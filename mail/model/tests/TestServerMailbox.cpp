// Server-backed mailboxes driven by a transfer thread that delivers fixture
// streams from a real worker thread through Synchronize.
#include "FakeRows.h"
#include "MailboxFixture.h"
#include "foundation/CIniFile32.h"
#include "foundation/CWorkerThread.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/ITransferThread.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QHash>

#include <atomic>

namespace {

// Answers per entry from a script keyed by subject: a stream, or gone.
class TFakeTransfer : public TWorkerThread, public ITransferThread {
public:
    QHash<QString, QByteArray> Streams; // subject -> message text; missing: gone
    // Atomic, as is Stopped, because the worker thread writes it while the mailbox's thread may
    // read it through Progress.
    std::atomic<int> Percent{-1};
    std::atomic<bool> Stopped{false};
    bool Done = false;

    void Resume() override { start(); }
    // Only asks the worker to end and returns at once; CancelAndWait also joins it. Stopped is set
    // first, so IsActive is already false while the worker is still leaving its loop.
    void Cancel() override
    {
        Stopped = true;
        TWorkerThread::Cancel();
    }
    void CancelAndWait() override
    {
        Stopped = true;
        CancelAndJoin();
    }
    bool IsActive() const override { return !Stopped; }
    bool WasCanceled() const override { return Stopped; }
    int Progress() const override { return Percent; }

protected:
    // Handles the entries one by one on the worker thread and hands each step that touches mailbox
    // data to Synchronize. A false return from Synchronize ends the run at once, without
    // OnFinished.
    void run() override
    {
        for (int i = 0; i < Entries.size() && !Stopped; ++i) {
            TIndexItem* entry = Entries[i];
            QString subject;
            // The entry belongs to the mailbox's thread, so even its subject is read there. The
            // reference capture relies on Synchronize returning only after the call has run.
            if (!Synchronize([&] { subject = entry->Subject; }))
                return;
            // Counts the entries already finished, so three entries report 0, 33 and 66; 100 is
            // not reached.
            Percent = (i * 100) / int(Entries.size());
            Synchronize([this] { OnProgress(*this); });
            // Presence is looked up apart from the value, so that a scripted empty stream still
            // counts as received and only a missing subject as gone.
            const bool known = Streams.contains(subject);
            const QByteArray stream = Streams.value(subject);
            if (!Synchronize([&] { OnMessage(entry, known ? trReceived : trGone, stream); }))
                return;
        }
        if (!Stopped)
            Synchronize([this] {
                Done = true;
                if (OnFinished)
                    OnFinished(*this);
            });
    }
};

// Builds a message whose Message-ID is the subject plus @x, the same form that HeaderOnly gives
// its entries. Lines passed in extra must each end with CRLF, because the blank line that closes
// the headers follows them directly.
QByteArray Text(const QString& subject, const QByteArray& extra = {})
{
    return "From: Server <s@example.org>\r\nSubject: " + subject.toUtf8() + "\r\nMessage-ID: <" + subject.toUtf8()
           + "@x>\r\nDate: Mon, 2 Mar 2026 10:00:00 +0100\r\n" + extra + "\r\nBody of " + subject.toUtf8() + "\r\n";
}

class ServerMailboxTest : public TMailboxFixture {
protected:
    void SetUp() override
    {
        TMailboxFixture::SetUp();
        Account.Name = QStringLiteral("Pop");
        // Runs each time a mailbox starts a transfer. The script is copied into the new thread
        // here, so a test must fill Streams and set StoreHere before it fetches; later changes do
        // not reach a running transfer. Threads keeps ownership and the mailbox gets only a raw
        // pointer, which lets tests inspect a transfer after it has ended.
        Transfers.emplace([this](TtwMailbox&, int storeType) -> ITransferThread* {
            auto* thread = new TFakeTransfer;
            thread->Streams = Streams;
            thread->StoreHere = StoreHere;
            Types << storeType;
            Threads.push_back(std::unique_ptr<TFakeTransfer>(thread));
            return thread;
        });
    }
    void TearDown() override
    {
        // The workers must be joined before the factory binding and the fixture's members go, or a
        // test that stopped early could leave one running.
        for (auto& t : Threads)
            t->CancelAndJoin();
        Transfers.reset();
    }

    // Optional, so that the binding can be made in SetUp, after the base fixture is ready, and
    // undone in TearDown before it is taken down.
    std::optional<TScopedBinding<SetTransferThreadFactory>> Transfers;

    std::unique_ptr<TtwMailbox> Make(const QString& name, int storeType)
    {
        auto box = std::make_unique<TtwMailbox>(Level.get(), quint8(storeType), mtUser, name);
        box->Account = &Account;
        return box;
    }
    // Adds an entry as a server listing would leave it: known by its headers, with no body here.
    // The caller's pointer stays usable after the mailbox has fetched the body, because the same
    // object is kept.
    TIndexItem* HeaderOnly(TtwMailbox& box, const QString& subject)
    {
        auto* entry = new TIndexItem;
        entry->Subject = subject;
        entry->MessageId = QStringLiteral("<") + subject + QStringLiteral("@x>");
        entry->BodyLocal = false;
        entry->ServerState = 1;
        entry->Account = Account.Name;
        EXPECT_TRUE(box.AddIndexItem(entry));
        return entry;
    }
    // Serves the worker's calls until every transfer has ended.
    void RunTransfers(TtwMailbox& box)
    {
        // Both conditions are needed. The mailbox lets go of its transfer in a call made by the
        // worker, which at that moment has not yet left run, and a chained fetch may put a new
        // transfer in its place.
        TestWait::WaitFor([&] { return !box.Thread && AllDone(); });
        for (auto& t : Threads)
            t->wait(5000);
        // Delivers what the workers queued just before they ended.
        QCoreApplication::processEvents();
    }
    bool AllDone() const
    {
        for (const auto& t : Threads)
            if (!t->isFinished())
                return false;
        return true;
    }

    TtwAccount Account;
    QHash<QString, QByteArray> Streams;
    // Copied into each new transfer. True keeps a fetched body in the server mailbox itself, false
    // sends it to the user's tree.
    bool StoreHere = true;
    QList<int> Types;
    std::vector<std::unique_ptr<TFakeTransfer>> Threads;
};

} // namespace

TEST_F(ServerMailboxTest, FetchStoresTheBodyHereAndLeavesAPlaceholder)
{
    auto box = Make(QStringLiteral("Pop"), stPOP3);
    TIndexItem* entry = HeaderOnly(*box, QStringLiteral("one"));
    HeaderOnly(*box, QStringLiteral("two"));
    entry->Unread = false;
    // The stream brings a status and an account of its own. Neither may take effect here, since
    // anyone who sends a message can write such headers.
    Streams.insert(QStringLiteral("one"), Text(QStringLiteral("one"), "X-Tavo-Status: RWX\r\nX-Account: Other\r\n"));

    ASSERT_TRUE(box->FetchFromServer(entry));
    // The first transfer cannot finish before RunTransfers serves its calls, so the mailbox is
    // certain to be busy for these two attempts.
    EXPECT_FALSE(box->FetchFromServer(box->Items[1])) << "one transfer at a time";
    EXPECT_FALSE(box->ProcessServerQueue(true));
    RunTransfers(*box);

    EXPECT_EQ(box->Thread, nullptr);
    // The list goes from one, two to placeholder, two, one: the new record takes the old place and
    // the entry moves to the end, in step with its body's place in the file.
    ASSERT_EQ(box->Items.size(), 3);
    EXPECT_TRUE(box->Items[0]->Deleted) << "header-only placeholder for compaction";
    EXPECT_EQ(box->Items[0]->Subject, QStringLiteral("one"));
    EXPECT_EQ(box->Items[2], entry) << "the entry itself, appended with its body";
    EXPECT_TRUE(entry->BodyLocal);
    EXPECT_GT(entry->MsgNo, 0);
    EXPECT_FALSE(entry->Unread);
    const QByteArray stored = ReadAll(Dir.filePath(QStringLiteral("Pop.mbx")));
    EXPECT_TRUE(stored.contains("Body of one"));
    EXPECT_TRUE(stored.contains("X-Account: Pop\r\n")) << "the entry's account, not the message's";
    EXPECT_FALSE(stored.contains("X-Account: Other"));
    EXPECT_TRUE(stored.contains("X-Orig-Tavo-Status: RWX\r\n")) << "the message's own status is inert";
    EXPECT_TRUE(stored.contains("X-Tavo-Status: R\r\n")) << "read on the server, read here";
    EXPECT_FALSE(entry->Flags & ifEncrypted);
    EXPECT_EQ(Types, QList<int>{stPOP3});
    EXPECT_TRUE(TreeHost.Log.contains(QStringLiteral("repaint")));
}

TEST_F(ServerMailboxTest, FetchWithoutStoreHereFilesIntoIn)
{
    TtwMailboxes tree;
    tree.Directory = Dir.path() + u'/';
    TtwMailbox* in = tree.AddMailbox(QStringLiteral("In"), mtIn, stLocal);
    // Gives the host the tree that downloaded messages are filed into.
    TreeHost.DownloadTo = &tree;
    StoreHere = false;
    auto box = Make(QStringLiteral("Pop"), stPOP3);
    TIndexItem* entry = HeaderOnly(*box, QStringLiteral("one"));
    Streams.insert(QStringLiteral("one"), Text(QStringLiteral("one")));
    ASSERT_TRUE(box->FetchFromServer(entry));
    RunTransfers(*box);
    // The body went elsewhere, so the server mailbox gets no placeholder and its entry stays live.
    EXPECT_EQ(box->Items.size(), 1);
    EXPECT_FALSE(entry->Deleted);
    EXPECT_EQ(in->CountTotal(), 1) << "the mailbox filed it into the user's tree itself";
    ASSERT_EQ(in->Items.size(), 1);
    EXPECT_EQ(in->Items[0]->Subject, QStringLiteral("one"));
}

TEST_F(ServerMailboxTest, GoneMessageIsDeletedAndTheChainFetchesTheNext)
{
    auto box = Make(QStringLiteral("Pop"), stPOP3);
    TIndexItem* a = HeaderOnly(*box, QStringLiteral("a"));
    TIndexItem* b = HeaderOnly(*box, QStringLiteral("b"));
    TIndexItem* c = HeaderOnly(*box, QStringLiteral("c"));
    TIndexItem* d = HeaderOnly(*box, QStringLiteral("d"));
    d->BodyLocal = true; // the chain stops before it
    TFakeList list;
    for (TIndexItem* e : {a, b, c, d})
        list.Add(e);
    // There is no stream for b, so the fake reports it as gone. There is none for d either: a
    // chain that ran on too far would show up as a fourth transfer.
    Streams.insert(QStringLiteral("a"), Text(QStringLiteral("a")));
    Streams.insert(QStringLiteral("c"), Text(QStringLiteral("c")));
    // The second argument asks for the chain: when one fetch ends, the mailbox starts another
    // transfer for the next entry without a body. A gone message must not break it.
    ASSERT_TRUE(box->FetchFromServer(a, true));
    RunTransfers(*box);
    EXPECT_EQ(Threads.size(), 3u) << "a, then b, then c";
    EXPECT_TRUE(a->BodyLocal);
    EXPECT_TRUE(b->Deleted) << "gone from the server";
    EXPECT_TRUE(c->BodyLocal);
    EXPECT_EQ(box->NextRemoteItem(c), nullptr);
}

TEST_F(ServerMailboxTest, ProcessServerQueueTakesOnlyLiveMarkedEntries)
{
    auto box = Make(QStringLiteral("Pop"), stPOP3);
    TIndexItem* marked = HeaderOnly(*box, QStringLiteral("m"));
    marked->ServerFlags = sfDownload;
    // The download mark stays on the entry, so the queue has to check Deleted as well as the
    // flags.
    marked->Deleted = true;
    EXPECT_FALSE(box->ProcessServerQueue(true)) << "its only marked entry is deleted";
    EXPECT_TRUE(Threads.empty());

    TIndexItem* live = HeaderOnly(*box, QStringLiteral("l"));
    live->ServerFlags = sfDelete;
    Account.SetBusy(true);
    EXPECT_FALSE(box->ProcessServerQueue(true)) << "account busy";
    Account.SetBusy(false);
    ASSERT_TRUE(box->ProcessServerQueue(false));
    ASSERT_EQ(Threads.size(), 1u);
    EXPECT_EQ(Threads[0]->Job, tjServerOperations);
    // The deleted entry still carries its mark but is not handed over.
    EXPECT_EQ(Threads[0]->Entries, QList<TIndexItem*>{live});
    // The factory set this to true from the fixture, so the false comes from the mailbox when it
    // prepared the queue.
    EXPECT_FALSE(Threads[0]->StoreHere);
    RunTransfers(*box);
}

TEST_F(ServerMailboxTest, FeedItemsAndServerMarks)
{
    auto feed = Make(QStringLiteral("Feed"), stFeed);
    // A null entry is refused, whereas OnMessageReceived below takes null to mean a new item that
    // has no entry yet.
    EXPECT_TRUE(feed->FetchFromServer(nullptr) == false);
    feed->OnMessageReceived(nullptr, Text(QStringLiteral("item"), "X-Tavo-ServerUID: guid-42\r\n"));
    ASSERT_EQ(feed->CountTotal(), 1);
    // The UID comes from the X-Tavo-ServerUID header in the delivered text.
    EXPECT_EQ(feed->Items.last()->ServerUID, QStringLiteral("guid-42"));

    TIndexItem* gone = HeaderOnly(*feed, QStringLiteral("gone"));
    TIndexItem* moved = HeaderOnly(*feed, QStringLiteral("moved"));
    gone->ServerFlags = sfDelete;
    moved->ServerFlags = sfMove;
    // Takes only the entries marked for deletion. Those marked for a move wait for
    // DeleteMoveMarked, so that the two steps can be run apart.
    feed->DeleteServerMarked();
    EXPECT_TRUE(gone->Deleted);
    EXPECT_FALSE(moved->Deleted);
    feed->DeleteMoveMarked();
    EXPECT_TRUE(moved->Deleted);
    // True here means there is nothing to wait for, not that a transfer began: no thread was made.
    EXPECT_TRUE(feed->FetchFromServer(feed->Items.first())) << "feeds have no per-mailbox transfer";
    EXPECT_TRUE(Threads.empty());
}

TEST_F(ServerMailboxTest, CopyIntoAnImapFolderUploads)
{
    auto local = Make(QStringLiteral("Local"), stLocal);
    auto imap = Make(QStringLiteral("Imap"), stIMAP);
    imap->ServerMailbox = QStringLiteral("INBOX/Archive");
    auto message = SampleMessage(1);
    TIndexItem* entry = local->AddMessage(message.get(), false, false);
    // Null is not a failure in this case. The upload has started, and the folder gets its entry
    // from the server later.
    EXPECT_EQ(imap->CopyMessage(entry, local.get(), false, true), nullptr) << "added when the folder syncs";
    ASSERT_EQ(Threads.size(), 1u);
    EXPECT_EQ(Threads[0]->Job, tjUpload);
    EXPECT_EQ(Threads[0]->UploadFolder, QStringLiteral("INBOX/Archive"));
    EXPECT_TRUE(Threads[0]->UploadStream.contains("Subject: Message 1"));
    EXPECT_TRUE(Threads[0]->RunAtLowestPriority);
    RunTransfers(*imap);
    EXPECT_EQ(imap->Thread, nullptr);
}

TEST_F(ServerMailboxTest, ServerFolderNamesBecomeSafeDistinctFiles)
{
    TtwMailboxes tree;
    tree.Directory = Dir.path();
    TtwMailbox* root = tree.AddMailbox(QStringLiteral("Imap"), mtUser, stIMAP);
    root->Account = &Account;
    root->Server = QStringLiteral("imap.example.org");
    TFakeFolderRow top;
    // The root needs its row before sub-folders are added, since their rows go under it. At the
    // end top has one child, the root's row, and that row has six.
    root->AttachNode(&top);
    QStringList names;
    // The names cover a step up the path, a slash, a system-like name, a leading dash, and two
    // that differ only by case. The file name may change for each, but ServerMailbox must keep the
    // server's spelling, or the folder could not be addressed there.
    for (const char* server : {"../x", "a/b", "<System>", "-rf", "Work", "work"}) {
        TtwMailbox* child = TtwMailbox::AddServerFolder(root, root, QString::fromLatin1(server), QString::fromLatin1(server));
        ASSERT_NE(child, nullptr) << server;
        EXPECT_EQ(child->ServerMailbox, QString::fromLatin1(server));
        EXPECT_EQ(child->Account, &Account);
        EXPECT_EQ(child->StoreType, stIMAP);
        EXPECT_FALSE(child->Movable);
        EXPECT_EQ(child->Server, QStringLiteral("imap.example.org"));
        EXPECT_TRUE(QFileInfo::exists(child->GetPath(true) + QStringLiteral(".dat"))) << server;
        // Even the name that begins with ../ has to end up inside the root's own folder.
        EXPECT_TRUE(child->GetPath(true).startsWith(Dir.path() + QStringLiteral("/Imap/"))) << server;
        EXPECT_FALSE(child->Name.startsWith(u'-'));
        EXPECT_FALSE(child->Name.contains(u'/'));
        EXPECT_FALSE(child->Name.endsWith(QStringLiteral(".tavosys")));
        names << child->Name.toLower();
    }
    // The names were lower-cased before this, so six remain only if no two differ by case alone.
    // On a file system that ignores case, such a pair would share one file.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 6) << names.join(u',').toStdString();
    EXPECT_EQ(root->Children->Mailboxes.size(), 6);
    EXPECT_TRUE(root->Expanded);
    EXPECT_EQ(top.ChildCount(), 1);
    EXPECT_EQ(root->FolderNode->ChildCount(), 6);
}

// A server folder's root outside any tree takes its sub-folders with it: each
// goes as a mailbox does, its changed settings written.
TEST_F(ServerMailboxTest, ARootOutsideATreeSavesItsSubFoldersWhenItGoes)
{
    auto root = std::make_unique<TtwMailbox>(Level.get(), stIMAP, mtUser, QStringLiteral("Imap"));
    TtwMailbox* child = TtwMailbox::AddServerFolder(root.get(), root.get(), QStringLiteral("Work"), QStringLiteral("Work"));
    ASSERT_NE(child, nullptr);
    // Taken now because the child is destroyed together with the root, after which its pointer
    // must not be used.
    const QString settings = child->GetPath(true) + QStringLiteral(".dat");
    child->SetSortCol(7);
    root.reset();
    TIniFile32 ini(settings);
    // The default of -1 tells a setting that was not written from the 7 set above.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("State"), QStringLiteral("SortCol"), -1), 7) << qPrintable(settings);
}

namespace {

// The plain count that the batch's running number has to match: one more than the entries with a
// positive MsgNo. Header-only entries have a negative number and do not count.
int CountedNextIndex(const TtwMailbox& box)
{
    return 1 + int(std::count_if(box.Items.cbegin(), box.Items.cend(), [](const TIndexItem* i) { return i->MsgNo > 0; }));
}

} // namespace

// A batch counts the numbered entries once and goes on from its own appends;
// whatever else changes the list's size is counted again.
TEST_F(ServerMailboxTest, ABatchNumbersAsACountWouldAndWritesEveryBody)
{
    auto box = Make(QStringLiteral("Imap"), stIMAP);
    QList<TIndexItem*> entries;
    for (const char* subject : {"one", "two", "three", "four"})
        entries << HeaderOnly(*box, QString::fromLatin1(subject));
    box->BeginAppendBatch();
    const auto receive = [&](int i) { box->OnMessageReceived(entries[i], Text(entries[i]->Subject)); };
    // Puts an entry into the list behind the mailbox's back. Its number of 40 shows that the next
    // index comes from how many entries are numbered, not from the highest number: it adds one,
    // like any other.
    const auto addNumbered = [&] {
        auto* numbered = new TIndexItem;
        numbered->MsgNo = 40;
        box->Items.append(numbered);
    };
    // Changes the list's size but not the count of numbered entries, so a recount must give the
    // same next index as before.
    const auto addHeaderOnly = [&] { HeaderOnly(*box, QStringLiteral("late")); };
    // Outside changes fall between the appends. The next index after each step is 2, 3, 4, 5, 5
    // and 6, and so the last body gets number 5.
    const std::vector<std::function<void()>> steps = {[&] { receive(0); }, [&] { receive(1); }, addNumbered,
                                                      [&] { receive(2); }, addHeaderOnly, [&] { receive(3); }};
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        EXPECT_EQ(box->GetNextIndex(), CountedNextIndex(*box)) << "after step " << i;
    }
    EXPECT_TRUE(box->EndAppendBatch());
    EXPECT_EQ(box->GetNextIndex(), CountedNextIndex(*box));
    const QByteArray stored = ReadAll(Dir.filePath(QStringLiteral("Imap.mbx")));
    for (TIndexItem* entry : entries) {
        EXPECT_TRUE(entry->BodyLocal) << qPrintable(entry->Subject);
        EXPECT_TRUE(stored.contains(QByteArray(QByteArray("Body of ") + entry->Subject.toUtf8())));
    }
    EXPECT_EQ(entries[3]->MsgNo, 5) << "after three bodies and the numbered entry";
}

// A body fetched twice (read in the preview, then retrieved with the marked
// ones) is stored once: the entry keeps its place in the file. The second
// fetch may have been asked by the UID of the header-only record the first
// left behind, deleted: that record takes no body either.
TEST_F(ServerMailboxTest, ABodyHeldHereIsNotStoredAgain)
{
    auto box = Make(QStringLiteral("Imap"), stIMAP);
    TIndexItem* entry = HeaderOnly(*box, QStringLiteral("one"));
    // Noted before the first fetch, to find afterwards the record that the fetch left in the
    // entry's old place.
    const QString askedBy = entry->UID;
    box->OnMessageReceived(entry, Text(entry->Subject));
    ASSERT_TRUE(entry->BodyLocal);
    const QList<TIndexItem*> listed = box->Items;
    const qint32 offset = entry->Offset;
    const QByteArray stored = ReadAll(Dir.filePath(QStringLiteral("Imap.mbx")));
    const auto asked = std::find_if(listed.cbegin(), listed.cend(), [&](const TIndexItem* e) { return e->UID == askedBy; });
    ASSERT_NE(asked, listed.cend());
    TIndexItem* record = *asked;
    ASSERT_TRUE(record && record != entry && record->Deleted);

    box->BeginAppendBatch();
    // The first pass offers the body to the entry that already has it, the second to the deleted
    // record. The list, the offset and the file's bytes must all stay as they were.
    for (TIndexItem* again : {entry, record})
        box->OnMessageReceived(again, Text(entry->Subject));
    EXPECT_TRUE(box->EndAppendBatch());
    EXPECT_EQ(box->Items, listed);
    EXPECT_EQ(entry->Offset, offset);
    EXPECT_FALSE(record->BodyLocal);
    EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("Imap.mbx"))), stored);
}

// A batch whose bodies could not be brought to the disk takes them out of the
// file again: each entry is its header-only record, to be fetched once more,
// and no index is saved that lists them.
TEST_F(ServerMailboxTest, ABatchThatCannotReachTheDiskLeavesHeaderOnlyRecords)
{
    auto box = Make(QStringLiteral("Imap"), stIMAP);
    const QString file = Dir.filePath(QStringLiteral("Imap.mbx"));
    // Stored outside the batch, so undoing the batch must leave this entry and its placeholder in
    // the list.
    box->OnMessageReceived(HeaderOnly(*box, QStringLiteral("kept")), Text(QStringLiteral("kept")));
    QList<TIndexItem*> entries{HeaderOnly(*box, QStringLiteral("one")), HeaderOnly(*box, QStringLiteral("two"))};
    // Four entries: the placeholder of kept, kept itself, one and two. The batch adds two more,
    // and a failed end must bring back exactly these pointers in this order.
    const QList<TIndexItem*> listed = box->Items;
    box->BeginAppendBatch();
    for (TIndexItem* entry : entries)
        box->OnMessageReceived(entry, Text(entry->Subject));
    ASSERT_EQ(box->Items.size(), listed.size() + 2);
    // A folder in the file's place: it cannot be opened to be flushed.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Imap.mbx")));
    // Refused while the batch is still open, before EndAppendBatch has found out whether the
    // bodies reached the disk.
    EXPECT_FALSE(box->SaveIndex()) << "no index lists bodies that may not be on the disk";
    EXPECT_FALSE(box->EndAppendBatch());
    EXPECT_FALSE(box->LastError.isEmpty());
    EXPECT_EQ(box->Items, listed) << "the entries are back in their places";
    for (TIndexItem* entry : entries) {
        // Without a local body, not deleted and with a negative number, the entry is again one
        // that a later fetch will pick up.
        EXPECT_FALSE(entry->BodyLocal) << qPrintable(entry->Subject);
        EXPECT_FALSE(entry->Deleted);
        EXPECT_LT(entry->MsgNo, 0);
    }
}
