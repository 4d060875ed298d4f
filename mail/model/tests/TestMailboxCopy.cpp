// Copies, moves, links, deletion and lookups between mailboxes.
#include "FakeRows.h"
#include "MailboxFixture.h"
#include "foundation/CDateTime.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Drives real mailboxes in a temporary directory through copying, moving, linking, deleting,
// emptying and searching, then checks both the in-memory entries and the bytes on disk. Make
// creates a mailbox of a given type, Add stores a numbered sample message in it, and Range cuts an
// entry's bytes out of the mailbox file, so that a test can compare source and target byte for
// byte. Tests with list rows attach them by hand, because deletion and selection work on an entry
// and its row together. The last test needs no mailbox and checks thread keys alone.
class MailboxCopyTest : public TMailboxFixture {
protected:
    // The two flags follow from the type. With EmlStore set, each message lands in an .eml file of
    // its own in a folder named after the mailbox; with Virtual set, the mailbox takes links to
    // entries that live elsewhere.
    std::unique_ptr<TtwMailbox> Make(const QString& name, int type = mtUser)
    {
        auto box = std::make_unique<TtwMailbox>(Level.get(), 0, quint8(type), name);
        box->EmlStore = type == mtDraft || type == mtOut;
        box->Virtual = type == mtSearch || type == mtNewMail;
        return box;
    }
    // The sample message dies when this returns, so the entry handed back has to stand without it.
    // The result is null when the append failed.
    TIndexItem* Add(TtwMailbox& box, int n, const QByteArray& headers = {})
    {
        auto message = SampleMessage(n, headers);
        return box.AddMessage(message.get(), false, false);
    }
    // The file is read afresh on each call, so the result reflects what is on disk now. After a
    // compaction the entry's Offset must be the updated one, or the wrong bytes are cut out.
    QByteArray Range(const QString& file, const TIndexItem* entry) const
    {
        return ReadAll(Dir.filePath(file)).mid(entry->Offset, entry->Length);
    }
    // A failed script is recorded with EXPECT, since ASSERT can't be used in a function that
    // returns a value. The caller still gets the output and goes on to its own comparison.
    QByteArray Python(const QString& script, const QStringList& args)
    {
        bool ok = false;
        const QByteArray out = RunPython(script, args, &ok);
        EXPECT_TRUE(ok) << out.constData();
        return out;
    }
};

} // namespace

// Message 1 travels from a mailbox file to an .eml file, back into a mailbox file and on into a
// second one. Its bytes must be the same at each stop.
TEST_F(MailboxCopyTest, CopiesKeepTheBytesThroughEveryStore)
{
    auto in = Make(QStringLiteral("In"), mtIn);
    auto draft = Make(QStringLiteral("Draft"), mtDraft);
    auto folder = Make(QStringLiteral("Folder"));
    auto other = Make(QStringLiteral("Other"));
    TIndexItem* original = Add(*in, 1, "X-Test: 1\r\n");
    // A second message behind the first makes a wrong Length visible: a range that is too long
    // would run into it.
    Add(*in, 2);
    ASSERT_NE(original, nullptr);
    const QByteArray source = Range(QStringLiteral("In.mbx"), original);

    TIndexItem* inDraft = draft->CopyMessage(original, in.get(), false, false);
    ASSERT_NE(inDraft, nullptr);
    const QString eml = Dir.filePath(QStringLiteral("Draft/")) + inDraft->GetFileId() + QStringLiteral(".eml");
    EXPECT_EQ(ReadAll(eml), source);

    // A composed draft gets a separator line; one copied from a mailbox file
    // has its own already.
    TIndexItem* composed = Add(*draft, 5);
    // The composed message's file has no separator line of its own, so the expected text below is
    // "From ", the sender, a line break and then the file's content.
    const QString composedFile =
        Dir.filePath(QStringLiteral("Draft/")) + composed->GetFileId() + QStringLiteral(".eml");
    TIndexItem* fromComposed = folder->CopyMessage(composed, draft.get(), false, false);
    ASSERT_NE(fromComposed, nullptr);
    EXPECT_EQ(Range(QStringLiteral("Folder.mbx"), fromComposed),
              "From " + composed->From.toUtf8() + "\r\n" + ReadAll(composedFile));
    // Folder was empty, so its first message gets number 1. It has no file id, because its bytes
    // lie in Folder.mbx and not in an .eml file.
    EXPECT_EQ(fromComposed->MsgNo, 1);
    EXPECT_TRUE(fromComposed->GetFileId().isEmpty());
    TIndexItem* inFolder = folder->CopyMessage(inDraft, draft.get(), false, false);
    ASSERT_NE(inFolder, nullptr);
    // Equality with the original bytes proves that no second separator line was put in front on
    // the way back.
    EXPECT_EQ(Range(QStringLiteral("Folder.mbx"), inFolder), source);

    Add(*folder, 3);
    TIndexItem* inOther = other->CopyMessage(inFolder, folder.get(), false, false);
    ASSERT_NE(inOther, nullptr);
    EXPECT_EQ(Range(QStringLiteral("Other.mbx"), inOther), Range(QStringLiteral("Folder.mbx"), inFolder));
    // The bytes are identical but the copy gets a UID of its own, so the two entries can be told
    // apart.
    EXPECT_NE(inOther->UID, inFolder->UID);

    // Python's mbox reader finds message boundaries by itself from the separator lines, without
    // our index. A missing or doubled separator would change the count or the subjects.
    const QByteArray out = Python(QStringLiteral(R"(
import mailbox, sys
for path in sys.argv[1:]:
    box = mailbox.mbox(path)
    print(len(box), '|'.join(m['Subject'] for m in box))
)"),
                                  {Dir.filePath(QStringLiteral("Folder.mbx")), Dir.filePath(QStringLiteral("Other.mbx"))});
    // Subjects come in the order of appending: the composed message 5 first, then 1 by way of the
    // draft, then 3.
    EXPECT_EQ(out, "3 Message 5|Message 1|Message 3\n1 Message 1\n");
}

// Each refusal shows up as a null result, and the target must be left with neither bytes nor an
// entry.
TEST_F(MailboxCopyTest, RefusedCopies)
{
    auto box = Make(QStringLiteral("Box"));
    auto target = Make(QStringLiteral("Target"));
    TIndexItem* entry = Add(*box, 1);
    EXPECT_EQ(box->CopyMessage(entry, box.get(), false, true), nullptr) << "into its own mailbox";
    EXPECT_EQ(box->CopyMessageTo(entry, box.get()), nullptr);
    // Setting the flag by hand puts the target in the state of a running compaction, during which
    // it accepts no copies.
    target->Compressing = true;
    EXPECT_EQ(target->CopyMessage(entry, box.get(), false, true), nullptr);
    target->Compressing = false;
    // The entry stays in memory with its offset and length, but the bytes they point to are gone.
    QFile::remove(Dir.filePath(QStringLiteral("Box.mbx")));
    EXPECT_EQ(target->CopyMessage(entry, box.get(), false, true), nullptr) << "source file gone";
    EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("Target.mbx"))), QByteArray()) << "nothing half-copied";
    EXPECT_TRUE(target->Items.isEmpty());
}

// A copy killed half-way leaves the target file cut inside a line; the next
// copy must start on a line of its own or compaction glues it to the cut one.
TEST_F(MailboxCopyTest, MovesAfterAnInterruptedCopySurviveCompaction)
{
    auto source = Make(QStringLiteral("Source"));
    for (int n = 1; n <= 3; ++n)
        Add(*source, n);
    {
        // The inner scope closes this mailbox before the file is changed behind its back. The
        // saved index knows message 8 and nothing of the tail added below.
        auto target = Make(QStringLiteral("Target"));
        Add(*target, 8);
        ASSERT_TRUE(target->SaveIndex());
    }
    const QString targetFile = Dir.filePath(QStringLiteral("Target.mbx"));
    const QByteArray cut = SampleMessageText(9).left(120);
    // The test means nothing unless the tail really stops inside a line, so that is checked first.
    ASSERT_FALSE(cut.endsWith('\n'));
    ASSERT_TRUE(WriteAll(targetFile, ReadAll(targetFile) + "From x@y Sat Jan  1 00:00:00 2000\r\n" + cut));
    auto target = Make(QStringLiteral("Target"));
    // Loading has to succeed although the file is now longer than the saved index describes.
    ASSERT_TRUE(target->EnsureIndexLoaded());
    const QList<TIndexItem*> moved = source->MoveMessages(source->Items, target.get());
    ASSERT_EQ(moved.size(), 3);
    ASSERT_TRUE(source->SaveIndex());
    ASSERT_TRUE(target->RunCompress()) << qPrintable(target->LastError);
    // Compaction moves messages within the file, so the bytes are read after it, to match the
    // entries' new offsets.
    const QByteArray file = ReadAll(targetFile);
    // Collects the subjects of intact messages. An entry with two Subject lines holds two messages
    // glued together and is left out, so a moved message that was glued on is missed in the final
    // check. The 10 is the length of "\nSubject: ", so "\nSubject: Message 2\r\n" yields "Message
    // 2".
    QByteArrayList whole;
    for (TIndexItem* entry : std::as_const(target->Items)) {
        const QByteArray text = file.mid(entry->Offset, entry->Length);
        if (!entry->Deleted && text.count("\nSubject: ") == 1)
            whole << text.mid(text.indexOf("\nSubject: ") + 10).split('\r').first();
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(whole.contains("Message " + QByteArray::number(n))) << n << ": " << whole.join('|').constData();
}

TEST_F(MailboxCopyTest, HeaderOnlyEntriesCopyAsIndexEntries)
{
    auto box = Make(QStringLiteral("Pop"));
    auto target = Make(QStringLiteral("Target"));
    // The entry is owned here until AddIndexItem succeeds and is released after that. A failure
    // frees it, and success leaves it to the mailbox without a second delete.
    auto entry = std::make_unique<TIndexItem>();
    entry->Subject = QStringLiteral("on the server");
    entry->BodyLocal = false;
    ASSERT_TRUE(box->AddIndexItem(entry.get()));
    TIndexItem* headerOnly = entry.release();
    // A negative number marks an entry that has no message text in the mailbox file.
    EXPECT_LT(headerOnly->MsgNo, 0);
    TIndexItem* copy = target->CopyMessage(headerOnly, box.get(), false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Subject, QStringLiteral("on the server"));
    // The size is 0 for an empty file and for one that was never created; either way no text was
    // written.
    EXPECT_EQ(QFileInfo(Dir.filePath(QStringLiteral("Target.mbx"))).size(), 0);
}

TEST_F(MailboxCopyTest, LinksReachTheirSourceAndMoveItOut)
{
    auto in = Make(QStringLiteral("In"), mtIn);
    auto search = Make(QStringLiteral("Search"), mtSearch);
    auto archive = Make(QStringLiteral("Archive"));
    TIndexItem* entry = Add(*in, 1);
    ASSERT_TRUE(entry->Unread);
    // The virtual folder stores no text. Its entry remembers the mailbox it came from, and changes
    // or moves made through it are carried out there.
    TIndexItem* link = search->CopyMessage(entry, in.get(), false, true);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->SourceMailbox, static_cast<IIndexOwner*>(in.get()));
    EXPECT_EQ(search->CopyMessage(link, in.get(), false, true), nullptr) << "a virtual folder's own entry";
    search->SetEntryUnread(link, false);
    EXPECT_FALSE(entry->Unread) << "the change reached the source";

    // Moving a link moves the real message: the text goes from In to Archive, then both the source
    // entry and the link are marked deleted.
    TIndexItem* moved = search->MoveMessage(link, archive.get());
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(entry->Deleted);
    EXPECT_TRUE(link->Deleted);
    EXPECT_EQ(archive->Items.size(), 1);
    // The old bytes can still be compared because deletion only sets a mark; the text remains in
    // In.mbx.
    EXPECT_EQ(Range(QStringLiteral("Archive.mbx"), moved), Range(QStringLiteral("In.mbx"), entry));

    TIndexItem* linked = search->AddLinkedItem(in->Items.first(), in.get());
    // Links are numbered by the negated list size after the add, so one that brings the list to
    // two entries gets -2.
    EXPECT_EQ(linked->MsgNo, -qint32(search->Items.size()));
}

// Rows start as root with two replies, then other. Deleting the root must lift the replies into
// its place, ahead of other and in their old order, with their level going from 1 to 0.
TEST_F(MailboxCopyTest, DeletingAThreadRootKeepsItsRepliesVisible)
{
    auto box = Make(QStringLiteral("Box"));
    TIndexItem* root = Add(*box, 1);
    TIndexItem* reply1 = Add(*box, 2);
    TIndexItem* reply2 = Add(*box, 3);
    TIndexItem* other = Add(*box, 4);
    TFakeList list;
    TFakeListRow* rootRow = list.Add(root);
    rootRow->AddChild(reply1);
    rootRow->AddChild(reply2);
    list.Add(other);
    reply1->ThreadLevel = reply2->ThreadLevel = 1;

    box->DeleteMessage(root);
    EXPECT_TRUE(root->Deleted);
    // The row is gone from the list, so the entry must not keep a pointer to it.
    EXPECT_EQ(root->Node, nullptr);
    ASSERT_EQ(list.Rows.size(), 3u);
    EXPECT_EQ(list.Rows[0]->Item(), reply1);
    EXPECT_EQ(list.Rows[1]->Item(), reply2);
    EXPECT_EQ(list.Rows[2]->Item(), other);
    EXPECT_EQ(reply1->ThreadLevel, 0);
    // DeleteMessage leaves the index to be saved later, unlike DeleteOlderThan, which saves it
    // itself.
    EXPECT_FALSE(box->IndexSaved);

    // RemoveItem takes the row with its subtree; its entries forget their rows.
    TFakeListRow* row = list.Rows[2].get();
    TIndexItem* child = Add(*box, 5);
    row->AddChild(child);
    // Here the child is not lifted up as the replies were. Its row goes with the parent's, leaving
    // the two reply rows.
    box->RemoveItem(other);
    EXPECT_EQ(child->Node, nullptr);
    EXPECT_EQ(list.Rows.size(), 2u);
}

TEST_F(MailboxCopyTest, DeleteOlderThanKeepsUnknownDates)
{
    auto box = Make(QStringLiteral("Box"));
    auto trash = Make(QStringLiteral("Trash"), mtTrash);
    TIndexItem* unknown = Add(*box, 1);
    TIndexItem* recent = Add(*box, 2);
    TIndexItem* old = Add(*box, 3);
    TIndexItem* future = Add(*box, 4);
    // One reading of the clock serves all four entries, so their distances in days are exact
    // relative to each other.
    const TDateTime now = DateTimeUtil::Now();
    // Zero stands for an unknown date. Taken as a real date it would be far older than 30 days and
    // the message would be lost.
    unknown->DeliveryDate = 0;
    recent->DeliveryDate = now - 10;
    old->DeliveryDate = now - 40;
    future->DeliveryDate = now + 40;
    // With a limit of 30 days, a distance of 10 is kept and 40 is deleted, whether it lies in the
    // past or the future. Without a trash mailbox the entries are just marked.
    box->DeleteOlderThan(nullptr, 30);
    EXPECT_FALSE(unknown->Deleted);
    EXPECT_FALSE(recent->Deleted);
    EXPECT_TRUE(old->Deleted);
    EXPECT_TRUE(future->Deleted) << "either direction";
    EXPECT_TRUE(box->IndexSaved);

    recent->DeliveryDate = now - 31;
    // The sign of the limit doesn't matter: -30 works as 30, and a distance of 31 exceeds it. The
    // trash ends up with one message, so those deleted by the first call are not copied again.
    box->DeleteOlderThan(trash.get(), -30);
    EXPECT_TRUE(recent->Deleted);
    EXPECT_EQ(trash->CountTotal(), 1);
}

TEST_F(MailboxCopyTest, EmptyMailboxKeepsABackupAndRefusesToLoseMessages)
{
    auto box = Make(QStringLiteral("Box"));
    auto trash = Make(QStringLiteral("Trash"), mtTrash);
    Add(*box, 1);
    Add(*box, 2);
    const QByteArray before = ReadAll(Dir.filePath(QStringLiteral("Box.mbx")));

    trash->Compressing = true; // copies refused
    // If the messages can't reach the trash, emptying has to give up before it touches the file.
    EXPECT_FALSE(box->EmptyMailbox(trash.get()));
    EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("Box.mbx"))), before);
    EXPECT_EQ(box->CountTotal(), 2);
    trash->Compressing = false;

    ASSERT_TRUE(box->EmptyMailbox(trash.get()));
    EXPECT_EQ(trash->CountTotal(), 2);
    EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("Box.mbx"))), QByteArray());
    // The backup holds the complete file as it was before emptying.
    EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("Box.~mbx"))), before);
    EXPECT_TRUE(box->Items.isEmpty());
    // An emptied mailbox counts as loaded: its empty list is the true content and need not be read
    // from disk.
    EXPECT_TRUE(box->IndexLoaded);

    Settings.BackupOnCompress = false;
    ApplySettings();
    // Any earlier backup is removed first, so that one found afterwards could only come from the
    // call below. BackupOnCompress thus governs emptying as well as compaction.
    QFile::remove(Dir.filePath(QStringLiteral("Trash.~mbx")));
    ASSERT_TRUE(trash->EmptyMailbox());
    EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("Trash.mbx"))), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("Trash.~mbx"))));
    EXPECT_EQ(trash->CountTotal(), 0);
}

TEST_F(MailboxCopyTest, DeleteIntoTrashKeepsAMessageWhoseCopyFailed)
{
    auto box = Make(QStringLiteral("Box"));
    auto trash = Make(QStringLiteral("Trash"), mtTrash);
    TIndexItem* entry = Add(*box, 1);
    trash->Compressing = true; // copies refused
    // The copy comes before the mark. As the trash refuses it, the entry stays live, and the same
    // call works once the trash accepts copies again.
    box->DeleteMessage(entry, trash.get());
    EXPECT_FALSE(entry->Deleted);
    EXPECT_EQ(box->CountTotal(), 1);
    trash->Compressing = false;
    box->DeleteMessage(entry, trash.get());
    EXPECT_TRUE(entry->Deleted);
    EXPECT_EQ(trash->CountTotal(), 1);
}

TEST_F(MailboxCopyTest, Lookups)
{
    auto box = Make(QStringLiteral("Box"));
    // Sample number and list index agree, so items[5] is message 5. Message 7 is a reply to
    // message 3, for GetReplies below.
    for (int i = 0; i < 120; ++i)
        Add(*box, i, i == 7 ? QByteArray("In-Reply-To: <m3@example.org>\r\n") : QByteArray());
    TIndexItems& items = box->Items;
    const QString key30 = items[40]->GetThreadKey();
    // The second argument is a hint where to start looking. Entries near it are found in a first
    // pass, others by a search of the whole list.
    EXPECT_EQ(box->FindByThreadKey(key30, items[10]), items[40]) << "30 away, inside the window";
    EXPECT_EQ(box->FindByThreadKey(items[90]->GetThreadKey(), items[10]), items[90]) << "80 away, whole list";
    items[90]->Deleted = true;
    EXPECT_EQ(box->FindByThreadKey(items[90]->GetThreadKey(), items[10]), nullptr) << "live entries only";
    EXPECT_EQ(box->FindMatchingItem(*items[90], false), items[90]) << "deleted ones included";
    items[90]->Matched = true;
    // With true as second argument, entries already marked Matched are passed over, so one entry
    // can't be paired twice.
    EXPECT_EQ(box->FindMatchingItem(*items[90], true), nullptr);
    EXPECT_EQ(box->FindItem(*items[90]), items[90]);
    box->Protected = true;
    EXPECT_EQ(box->FindMatchingItem(*items[5], false), nullptr);
    box->Protected = false;

    EXPECT_EQ(box->FindByMessageId(QStringLiteral("<m5@example.org>")), items[5]);
    EXPECT_EQ(box->FindByMessageIdOf(*items[6]), items[6]);
    items[9]->ServerUID = QStringLiteral("uid9");
    EXPECT_EQ(box->FindByServerUID(QStringLiteral("uid9")), items[9]);
    // Any offset inside a message finds its entry, not just the exact start.
    EXPECT_EQ(box->FindByOffset(items[3]->Offset + 5), items[3]);
    EXPECT_EQ(box->FindByOffset(-1), nullptr);
    QStringList replies;
    box->GetReplies(QStringLiteral("<m3@example.org>"), replies);
    // Replies are reported by their thread keys, not by their message ids.
    EXPECT_EQ(replies, QStringList{items[7]->GetThreadKey()});
    EXPECT_EQ(box->FirstItem(), items[0]);
    items[1]->Deleted = true;
    // Stepping through the list skips deleted entries, so the one after 0 is 2.
    EXPECT_EQ(box->NextItem(items[0]), items[2]);
}

TEST_F(MailboxCopyTest, MarkingAndSelection)
{
    auto box = Make(QStringLiteral("Box"));
    for (int i = 0; i < 4; ++i)
        Add(*box, i);
    box->Items[0]->Account = QStringLiteral("Work");
    for (TIndexItem* e : std::as_const(box->Items))
        e->IsNew = true;
    TtwAccount work;
    work.Name = QStringLiteral("Work");
    // Entries belong to an account by name: the one marked Work loses its mark, the others keep
    // theirs.
    box->ClearNewMarks(&work);
    EXPECT_FALSE(box->Items[0]->IsNew);
    EXPECT_TRUE(box->Items[1]->IsNew);
    box->MarkAllRead();
    EXPECT_EQ(box->CountUnread(), 0);
    EXPECT_TRUE(box->IndexSaved);

    TFakeList list;
    TFakeListRow* parent = list.Add(box->Items[0]);
    parent->AddChild(box->Items[1]);
    list.Add(box->Items[2]);
    parent->Selected = true;
    parent->Expanded = false;
    EXPECT_EQ(box->FirstSelectedItem(false), box->Items[0]);
    EXPECT_EQ(box->NextSelectedItem(box->Items[0]), nullptr);
    // Called for its effect on the next line: the argument given here decides whether
    // NextSelectedItem also visits rows hidden under a collapsed selected one. The walk therefore
    // has to begin with FirstSelectedItem.
    box->FirstSelectedItem(true);
    EXPECT_EQ(box->NextSelectedItem(box->Items[0]), box->Items[1]) << "under a collapsed selected row";
    // Before the rows are let go, their selection is carried over into the entries, so
    // CountSelected still works without a list.
    box->DetachListNodes(true, false);
    EXPECT_EQ(box->Items[0]->Node, nullptr);
    EXPECT_TRUE(box->Items[0]->Selected);
    EXPECT_FALSE(box->Items[1]->Selected) << "its own row was not selected";
    EXPECT_EQ(box->CountSelected(), 1);
}

// Checks all 15 pairs of id and UID, empty and very short ones included: the comparison must
// accept the key that GetThreadKey builds and reject near misses.
TEST(ThreadKey, HasThreadKeyAgreesWithGetThreadKey)
{
    const char* ids[] = {"", "<a>", "<m1@example.org>", "ab", "<x.y@z>"};
    const char* uids[] = {"", "12345678", "1"};
    for (const char* id : ids)
        for (const char* uid : uids) {
            TIndexItem item;
            item.MessageId = QString::fromLatin1(id);
            item.UID = QString::fromLatin1(uid);
            const QString key = item.GetThreadKey();
            EXPECT_TRUE(item.HasThreadKey(key)) << id << " " << uid;
            // The near misses are one character longer, one shorter, or fixed strings. A candidate
            // can turn out to be the real key and is then skipped; for instance, left(-1) on an
            // empty key returns the whole string.
            for (const QString& other : QStringList{key + u'x', key.left(key.size() - 1), QStringLiteral("<m1@example.org"),
                                         QStringLiteral("<12345678.m1@example.org>")})
                if (other != key) {
                    EXPECT_FALSE(item.HasThreadKey(other)) << id << " " << uid << " " << other.toStdString();
                }
        }
}
