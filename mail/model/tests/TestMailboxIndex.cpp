// Loading, saving and compacting a mailbox's index, and taking back a mailbox
// whose last compaction or index save was cut short.
#include "MailboxFixture.h"
#include "MessageTools.h"
#include "foundation/CRandom.h"
#include "mail/model/CIndexFile.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace {

// Header lines compaction writes from the entry's state.
const QByteArrayList kStateHeaders = {"x-priority:", "x-tavo-uid:", "delivery-date:", "x-mark:", "subject:",
                                      "x-tavo-status:", "x-account:", "x-tavo-annotation:"};

// Compaction rewrites these header lines from the entry, so a message can be compared before and
// after it only without them. Lines are judged one by one by their lower-cased start, and the kept
// ones are joined with CRLF whatever line end they had. A message with no blank line is treated as
// headers from end to end.
QByteArray WithoutStateHeaders(const QByteArray& message)
{
    // The index points at the CRLF that ends the last header line, so the head carries no final
    // line break and the tail added back below brings both the break and the blank line.
    const int split = int(message.indexOf("\r\n\r\n"));
    const QByteArray head = split < 0 ? message : message.left(split);
    QByteArrayList kept;
    for (QByteArray line : head.split('\n')) {
        // Splitting at LF leaves the CR on each line but the last; it has to go, or the join would
        // double it.
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray lower = line.toLower();
        bool state = false;
        for (const QByteArray& name : kStateHeaders)
            state = state || lower.startsWith(name);
        if (!state)
            kept << line;
    }
    return kept.join("\r\n") + (split < 0 ? QByteArray() : message.mid(split));
}

// The inode tells a file that was left alone from one that was replaced by another with the same
// bytes, which comparing contents cannot show. A failed stat gives 0.
ino_t FileNode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Mailbox texts a lost index is rebuilt from: ones in the form compaction
// writes (indexed without writing them) and ones compaction must rewrite.
struct TRebuildCase {
    const char* Name;
    QByteArray Text;
    // True when the rebuild must leave both the bytes and the inode of the file as they were;
    // false when the text has to be rewritten by a compaction.
    bool InPlace;
};

// The texts in form use CRLF throughout, begin with a separator and end with a line break. Each
// case that must be rewritten breaks one of these: lone CR or LF, LF line ends, junk in front, or
// a missing last break.
std::vector<TRebuildCase> RebuildCases()
{
    // Four shapes sit side by side here: full headers with stored state, a multipart body, a
    // message of headers alone, and a separator followed at once by another, which is a message
    // with nothing in it. The last message ends in lines of blanks only.
    const QByteArray odd =
        "From a@x d\r\nFrom: \"Ann\" <a@x>\r\nMessage-ID: <o1@x>\r\nSubject: =?utf-8?q?caf=C3=A9?=\r\nX-Mark: 3\r\n"
        "X-Tavo-Status: RW\r\n\r\nattachment converted: \"C:\\a.txt\"\r\n"
        "From a@x d\r\nMessage-ID: <o2@x>\r\nSubject: two\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
        "preamble\r\n--b1\r\nContent-Type: text/html\r\n\r\n<p>the <b>text</b> &amp; more</p>\r\n--b1--\r\n"
        "From a@x d\r\nSubject: no body, no blank line\r\n"
        "From a@x d\r\nFrom a@x d\r\nSubject: after an empty message\r\n\r\n"
        + QByteArray(3000, 'x') + "\r\n \r\n\t\r\n";
    // Bodies the preview reads apart: 8-bit text in UTF-8 and in the system
    // code page, HTML over several lines, a calendar; folded and encoded
    // fields; a UID of its own between messages that are given one.
    const QByteArray bodies =
        "From a@x d\r\nFrom: =?iso-8859-1?q?J=F6rg?= <j@x>\r\nSubject: folded\r\n  over two lines\r\n"
        "X-Priority: 1 (Highest)\r\nStatus: RO\r\nTo: \"B, C\" <b@x>, d@x\r\n\r\ncaf\xc3\xa9 =\r\nA0 au lait\r\n"
        "From a@x d\r\nSubject: latin\r\nX-Tavo-UID: 12345678\r\n\r\ncaf\xe9\tcr\xe8me\r\n"
        "From a@x d\r\nContent-Type: text/html\r\n\r\n<html><head><style>p{}</style></head>\r\n"
        "<BODY><p>one<br\r\n>two &amp; three</p>\r\n<div>four</div><td>five\r\n"
        "From a@x d\r\nSubject: invitation\r\n\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    // Past the preview's first kilobyte the lines are only looked at for
    // their ends, separators and converted attachments: lines of every
    // length, so that line ends fall anywhere in a block of bytes.
    QByteArray lines;
    // Line lengths run from 0 to 36 and start over, so the 160 lines come to 2730 letters and 320
    // bytes of line ends, 3050 bytes in all. One such block in front is enough to put what follows
    // it past the first kilobyte.
    for (int n = 0; n < 160; ++n)
        lines += QByteArray(n % 37, char('a' + n % 26)) + "\r\n";
    // The converted attachment line and the next separator both come after at least 3050 bytes of
    // body, so they are found only if the scan goes on beyond the part the preview reads.
    const QByteArray longer = "From a@x d\r\nSubject: long\r\n\r\n" + lines + "attachment converted: \"C:\\b.txt\"\r\n"
                              + lines + "From a@x d\r\nSubject: after\r\n\r\n" + lines + lines;
    // Large files whose entries keep their texts in one shared arena, and
    // one whose previews take more than the arena holds.
    const auto withBodies = [](int count, int lineCount) {
        // The body starts with the header line it will replace, so the headers stay intact and the
        // new lines come right after the blank line. Lines are 60 to 72 letters long: 14 of them
        // with their ends make 946 bytes, just under a kilobyte of text for each preview, and 60
        // make 4060 bytes.
        QByteArray body = "Content-Type: text/plain\r\n\r\n";
        for (int n = 0; n < lineCount; ++n)
            body += QByteArray(60 + n % 13, char('a' + n % 26)) + "\r\n";
        return GeneratedMailbox(count).replace("Content-Type: text/plain\r\n\r\n", body);
    };
    // The inserted lone breaks must not land beside an existing CR or LF, where they could pair up
    // with it. 300 bytes before the end is 3 letters into a line of 31, and 20 bytes before the
    // attachment line is 5 letters into a line of 10. Changing the line lengths above moves both
    // places.
    return {
        {"generated", GeneratedMailbox(40), true},
        {"texts in an arena", withBodies(2500, 60), true},
        {"more previews than the arena holds", withBodies(8000, 14), true},
        {"past the preview", longer, true},
        {"a lone LF past the preview", QByteArray(longer).insert(longer.size() - 300, '\n'), false},
        {"a lone CR past the preview", QByteArray(longer).insert(longer.indexOf("attachment") - 20, '\r'), false},
        {"8-bit, HTML and calendar bodies", bodies, true},
        {"odd but in form", odd, true},
        {"in several pieces", GeneratedMailbox(6000), true},
        {"empty", QByteArray(), true},
        {"LF line breaks", QByteArray(odd).replace("\r\n", "\n"), false},
        {"a lone CR", QByteArray(odd).replace("Subject: two\r\n", "Subject: t\rwo\r\n"), false},
        {"a lone LF", QByteArray(odd).replace("preamble\r\n", "pre\namble\r\n"), false},
        {"junk first", "junk\r\n" + odd, false},
        {"no last line break", odd.chopped(2), false},
    };
}

class MailboxIndexTest : public TMailboxFixture {
protected:
    // A new object on the same folder stands for a fresh start of the program: it has only what is
    // on disk. Constructing it already takes back files of an interrupted compaction; the entries
    // come with EnsureIndexLoaded or the first operation that needs them.
    std::unique_ptr<TtwMailbox> Open(const QString& name = "Box", quint8 type = mtUser)
    {
        return std::make_unique<TtwMailbox>(Level.get(), stLocal, type, name);
    }
    // Numbers run from first to first + count - 1, so (box, 2, 4) adds messages 4 and 5. The
    // number decides the subject, which later checks use to tell which message an entry belongs
    // to.
    void AddMessages(TtwMailbox& box, int count, int first = 1)
    {
        for (int n = first; n < first + count; ++n)
            ASSERT_NE(box.AddMessage(SampleMessage(n).get(), false, false), nullptr) << qPrintable(box.LastError);
    }

};

} // namespace

// Follows one change through each state of the index: saved, changed again, saved by the unload,
// and read back by a second mailbox object.
TEST_F(MailboxIndexTest, SaveLoadAndUnload)
{
    auto box = Open();
    AddMessages(*box, 3);
    box->SetEntryTagged(box->Items.at(1), true);
    ASSERT_TRUE(box->SaveIndex());
    EXPECT_TRUE(box->IndexSaved);
    // The old files are put there after the first save, so it must be a later save that removes
    // the backup. The mark set next leaves the index unsaved, which makes the unload write it.
    WriteAll(File("Box.idx"), "old");
    WriteAll(File("Box.~idx"), "old");
    box->SetEntryMark(box->Items.at(0), 4);
    ASSERT_TRUE(box->UnloadIndex()) << "an unsaved index is saved first";
    EXPECT_FALSE(box->IndexLoaded);
    EXPECT_TRUE(box->Items.isEmpty());
    EXPECT_EQ(box->LastAccess, 0);
    EXPECT_EQ(box->CountTotal(), 3) << "counters come from the settings cache";
    EXPECT_EQ(box->CountUnread(), 3);
    // With nothing loaded there is nothing to unload, and the call reports that by returning
    // false.
    EXPECT_FALSE(box->UnloadIndex());

    auto again = Open();
    ASSERT_TRUE(again->EnsureIndexLoaded());
    ASSERT_EQ(again->Items.size(), 3);
    EXPECT_TRUE(again->Items.at(1)->Tagged);
    EXPECT_EQ(again->Items.at(0)->Mark, 4);
    // The link from an entry to its mailbox is a pointer in memory, so loading has to set it to
    // the new object.
    EXPECT_EQ(again->Items.at(2)->Mailbox, again.get());
    EXPECT_TRUE(again->IndexSaved);
    EXPECT_FALSE(QFileInfo::exists(File("Box.~idx"))) << "saving the index drops the old backups";
}

// A loaded index owns what its entries show: previews asked for after the
// mailbox's files were renamed, and others written in their place, still
// answer as they were saved.
TEST_F(MailboxIndexTest, PreviewsAnswerAfterTheFilesAreRenamed)
{
    auto box = Open();
    AddMessages(*box, 3);
    QStringList previews;
    // The texts are copied out before the unload, which empties the list and with it the entries
    // they came from.
    for (const TIndexItem* item : std::as_const(box->Items))
        previews << item->Preview.Text();
    ASSERT_FALSE(previews.first().isEmpty());
    ASSERT_TRUE(box->UnloadIndex());
    auto again = Open();
    ASSERT_TRUE(again->EnsureIndexLoaded());
    // After the swap the old names lead to 100 bytes of filler. A preview that went back to the
    // files by name would give something other than the saved text.
    for (const char* ext : {".mbx", ".idb"}) {
        ASSERT_TRUE(QFile::rename(File(QStringLiteral("Box") + ext), File(QStringLiteral("Moved") + ext)));
        WriteAll(File(QStringLiteral("Box") + ext), QByteArray(100, 'x'));
    }
    ASSERT_EQ(again->Items.size(), previews.size());
    for (qsizetype i = 0; i < previews.size(); ++i)
        EXPECT_EQ(again->Items.at(i)->Preview.Text(), previews.at(i)) << i;
}

// The expected bytes come from the writer itself, given an empty list, so the test holds no copy
// of the format and only requires that saving an empty mailbox adds nothing to it.
TEST_F(MailboxIndexTest, EmptyIndexIsTheFramingAlone)
{
    auto box = Open();
    ASSERT_TRUE(box->EnsureIndexLoaded()) << "a missing index is rebuilt from the (empty) file";
    EXPECT_TRUE(box->Items.isEmpty());
    ASSERT_TRUE(box->SaveIndex());
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteIndexFile(expected, TIndexItems()));
    EXPECT_EQ(ReadAll(File("Box.idb")), expected.data());
}

// An index file that is valid but has no entries, beside a mailbox file with messages, must not be
// taken as an empty folder when an older text index can still supply the entries.
TEST_F(MailboxIndexTest, EmptyIdbFallsBackToIdx)
{
    {
        auto box = Open();
        AddMessages(*box, 2);
        QByteArray idx = "46000.5,2,0\r\n";
        for (TIndexItem* e : box->Items)
            idx += e->WriteLegacyIndexLine().toUtf8() + "\r\n";
        WriteAll(File("Box.idx"), idx);
        // The entries are deleted by hand because the list holds plain pointers. Setting both
        // flags then leaves the mailbox nothing to save when it goes, so the empty index written
        // below is what the next one finds.
        qDeleteAll(box->Items); // forget without saving
        box->Items.clear();
        box->IndexLoaded = false;
        box->IndexSaved = true;
    }
    ASSERT_TRUE(SaveIndexFile(File("Box.idb"), TIndexItems()));
    auto box = Open();
    ASSERT_TRUE(box->EnsureIndexLoaded());
    ASSERT_EQ(box->Items.size(), 2);
    EXPECT_EQ(box->Items.at(1)->Subject, "Message 2");
    // Reading the message proves that the position taken from the text index is right, not just
    // the subject.
    QByteArray text;
    ASSERT_TRUE(box->ReadMessage(box->Items.at(1), text));
    EXPECT_TRUE(text.contains("Subject: Message 2"));
}

// Appending is what sets off the compaction, and the limit lies above half: with 6 of 10 deleted
// the file is compacted and ends with 4 + 1 = 5 entries, with 5 of 10 it is left alone and ends
// with 11.
TEST_F(MailboxIndexTest, WasteAboveHalfCompactsOnAppend)
{
    struct Case {
        int deleted;
        bool compacts;
    };
    for (const Case c : {Case{6, true}, Case{5, false}}) {
        const QString name = QString("Waste%1").arg(c.deleted);
        {
            auto box = Open(name);
            AddMessages(*box, 10);
            for (int i = 0; i < c.deleted; ++i)
                box->Items.at(i)->Deleted = true;
            // The deleted marks are set on the entries directly and must reach the disk here,
            // since the append below works on a mailbox opened anew.
            ASSERT_TRUE(box->UnloadIndex());
        }
        const qint64 before = QFileInfo(File(name + ".mbx")).size();
        auto box = Open(name);
        ASSERT_NE(box->AddMessage(SampleMessage(11).get(), false, false), nullptr);
        const qint64 after = QFileInfo(File(name + ".mbx")).size();
        // Dropping six messages and adding one makes the file smaller, while a plain append can
        // only make it larger, so the size alone shows which of the two happened.
        EXPECT_EQ(after < before, c.compacts) << c.deleted << " deleted of 10";
        EXPECT_EQ(box->Items.size(), c.compacts ? 10 - c.deleted + 1 : 11);
        EXPECT_EQ(box->Items.last()->MsgNo, c.compacts ? 10 - c.deleted + 1 : 11);
    }
}

// The rebuild has only the mailbox file to go by. The read state and mark 3 survive because the
// compaction beforehand put them into the headers of the third message; without that step they
// would be lost with the index.
TEST_F(MailboxIndexTest, DamagedIndexIsRebuiltWithFlagsFromHeaders)
{
    {
        auto box = Open();
        AddMessages(*box, 4);
        box->SetEntryUnread(box->Items.at(2), false);
        box->SetEntryMark(box->Items.at(2), 3);
        ASSERT_TRUE(box->RunCompress()) << "writes the state into the headers";
        ASSERT_TRUE(box->UnloadIndex());
    }
    QByteArray idb = ReadAll(File("Box.idb"));
    WriteAll(File("Box.idb"), idb.left(idb.size() / 2));
    auto box = Open();
    ASSERT_TRUE(box->EnsureIndexLoaded()) << qPrintable(box->LastError);
    ASSERT_EQ(box->Items.size(), 4);
    EXPECT_FALSE(box->Items.at(2)->Unread);
    EXPECT_EQ(box->Items.at(2)->Mark, 3);
    EXPECT_TRUE(box->Items.at(0)->Unread);
    EXPECT_GT(ReadAll(File("Box.idb")).size(), idb.size() / 2) << "the rebuilt index is saved";
}

// A lost index is rebuilt with the entries compaction would make (the same
// index, byte for byte, the same UIDs drawn), without writing the file when
// it is already as compaction writes it.
TEST_F(MailboxIndexTest, RebuildIndexesAsCompactionWithoutWritingTheFile)
{
    for (const TRebuildCase& c : RebuildCases()) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(WriteAll(File("Slow.mbx"), c.Text));
        ASSERT_TRUE(WriteAll(File("Slow.compress"), "")); // the marker makes the load compact
        ASSERT_TRUE(WriteAll(File("Fast.mbx"), c.Text));
        const ino_t before = FileNode(File("Fast.mbx"));
        // UIDs are drawn from this generator. It is set to the same value right before each of the
        // two loads, since a draw left over from the first would give the second other UIDs and
        // the index files would differ.
        SorlaRandom::RandSeed() = 2727;
        auto slow = Open("Slow");
        ASSERT_TRUE(slow->EnsureIndexLoaded()) << qPrintable(slow->LastError);
        SorlaRandom::RandSeed() = 2727;
        auto fast = Open("Fast");
        ASSERT_TRUE(fast->EnsureIndexLoaded()) << qPrintable(fast->LastError);
        ASSERT_EQ(fast->Items.size(), slow->Items.size());
        EXPECT_EQ(ReadAll(File("Fast.idb")), ReadAll(File("Slow.idb")));
        EXPECT_EQ(ReadAll(File("Fast.mbx")), ReadAll(File("Slow.mbx")));
        EXPECT_EQ(ReadAll(File("Fast.mbx")) == c.Text, c.InPlace);
        // A rewrite that gives the same bytes would pass the content check above; the inode shows
        // whether the file was replaced at all.
        EXPECT_EQ(FileNode(File("Fast.mbx")) == before, c.InPlace) << "replaced only by a compaction";
        EXPECT_FALSE(QFileInfo::exists(File("Fast.compress")));
        // Both mailboxes are closed before their files are removed, so that an object still open
        // cannot touch the files of the next case.
        slow.reset();
        fast.reset();
        for (const char* name : {"Slow", "Fast"})
            for (const QString& file : QDir(Dir.path()).entryList({QString::fromLatin1(name) + ".*"}))
                QFile::remove(File(file));
    }
}

// Whatever became of a saved index, opening gives every message its entry:
// an index cut anywhere is rebuilt from the unchanged file, and one garbled
// anywhere never crashes the load or loses a message.
TEST_F(MailboxIndexTest, DamagedIndexFallsBackToARebuild)
{
    const QByteArray text = GeneratedMailbox(12);
    ASSERT_TRUE(WriteAll(File("Box.mbx"), text));
    {
        auto box = Open();
        ASSERT_TRUE(box->EnsureIndexLoaded());
    }
    const QByteArray good = ReadAll(File("Box.idb"));
    ASSERT_GT(good.size(), 1000);
    // Cuts start at 0, an index file with no bytes, and go on in steps of 97, always short of the
    // whole. Each must be recognised as damaged and lead to the 12 entries with their subjects,
    // while the mailbox file stays as it was.
    for (qsizetype cut = 0; cut < good.size(); cut += 97) {
        ASSERT_TRUE(WriteAll(File("Box.idb"), good.left(cut)));
        auto box = Open();
        ASSERT_TRUE(box->EnsureIndexLoaded()) << cut;
        ASSERT_EQ(box->Items.size(), 12) << cut;
        for (int n = 0; n < 12; ++n)
            ASSERT_EQ(box->Items.at(n)->Subject, QString("Generated %1").arg(n + 1)) << cut;
        ASSERT_EQ(ReadAll(File("Box.mbx")), text) << cut;
    }
    // One byte in 37 is inverted, one at a time. Such a change may fall inside a text and leave an
    // index that still loads, so the result of the load and the entries are not compared; what
    // counts is that the 12 messages are still in the file.
    for (qsizetype at = 0; at < good.size(); at += 37) {
        QByteArray garbled = good;
        garbled[at] = char(~garbled[at]);
        ASSERT_TRUE(WriteAll(File("Box.idb"), garbled));
        {
            auto box = Open();
            box->EnsureIndexLoaded();
        }
        ASSERT_EQ(ReadAll(File("Box.mbx")).count("\r\nMessage-ID: <g"), 12) << at;
        // A load that found damage may have rewritten the file, so the next round starts again
        // from the known text. The mailbox was closed by the scope above before this write.
        ASSERT_TRUE(WriteAll(File("Box.mbx"), text));
    }
}

// The saved index knows 3 messages and the file holds 5. The load keeps the 3 and indexes what
// lies after the last of them, so the new entries must carry on the numbering with 4 and 5.
TEST_F(MailboxIndexTest, MessagesAppendedAfterTheLastSaveAreIndexed)
{
    QByteArrayList stored;
    {
        auto box = Open();
        AddMessages(*box, 3);
        ASSERT_TRUE(box->SaveIndex());
        AddMessages(*box, 2, 4);
        for (TIndexItem* e : box->Items) {
            QByteArray text;
            box->ReadMessage(e, text);
            stored << text;
        }
        // Gone without saving, as in a crash.
        box->IndexSaved = true;
    }
    auto box = Open();
    ASSERT_TRUE(box->EnsureIndexLoaded());
    ASSERT_EQ(box->Items.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QByteArray text;
        ASSERT_TRUE(box->ReadMessage(box->Items.at(i), text));
        EXPECT_EQ(text, stored.at(i)) << i;
        EXPECT_EQ(box->Items.at(i)->MsgNo, i + 1);
    }
    EXPECT_EQ(box->Items.at(3)->Subject, "Message 4");
    EXPECT_EQ(box->Items.at(4)->DeliveryDate, 0) << "no Delivery-Date header: unknown, never made up";
    // The two added entries are not on disk yet, so the index has to count as changed or they
    // would have to be found again at each start.
    EXPECT_FALSE(box->IndexSaved);
}

// Runs the compaction twice on the same entries, first cancelled and then to the end, so the
// second run also shows that the first left the entries usable.
TEST_F(MailboxIndexTest, CompactionKeepsStateAndLeavesOldContentWhenCancelled)
{
    auto box = Open();
    AddMessages(*box, 6);
    box->Items.at(0)->Deleted = true;
    box->Items.at(3)->Deleted = true;
    box->SetEntryTagged(box->Items.at(4), true);
    box->SetEntryAnnotation(box->Items.at(4), "keep me");
    const QByteArray before = ReadAll(File("Box.mbx"));

    // The host is asked at each progress step and cancels from 30 percent on, when work has begun
    // but the new file has not yet taken the place of the old.
    StoreHost.CancelAt = [](int percent) { return percent >= 30; };
    EXPECT_FALSE(box->RunCompress());
    EXPECT_EQ(ReadAll(File("Box.mbx")), before);
    EXPECT_FALSE(QFileInfo::exists(File("Box.tmp")));
    EXPECT_FALSE(QFileInfo::exists(File("Box.compress")));
    EXPECT_EQ(box->Items.size(), 6);
    EXPECT_FALSE(box->Compressing);

    StoreHost.CancelAt = nullptr;
    WriteAll(File("Box.~mbx"), "older backup");
    ASSERT_TRUE(box->RunCompress()) << qPrintable(box->LastError);
    EXPECT_EQ(ReadAll(File("Box.~mbx")), before) << "the previous file is the backup";
    ASSERT_EQ(box->Items.size(), 4);
    // With messages 1 and 4 dropped the list is 2, 3, 5, 6, so index 2 is message 5, the one that
    // was at index 4 when it was tagged and annotated.
    EXPECT_EQ(box->Items.at(2)->Subject, "Message 5");
    EXPECT_TRUE(box->Items.at(2)->Tagged);
    EXPECT_EQ(box->Items.at(2)->GetAnnotation(), "keep me");
    EXPECT_TRUE(box->IndexSaved);
    QByteArray text;
    ASSERT_TRUE(box->ReadMessage(box->Items.at(2), text));
    EXPECT_TRUE(text.contains("X-Tavo-Annotation: keep me\r\n"));
    EXPECT_TRUE(text.contains(QByteArray(QByteArray("X-Tavo-UID: ") + box->Items.at(2)->UID.toLatin1())));
    const QStringList status = StoreHost.Log.filter("status");
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.first(), "status Compressing Box folder...");
    EXPECT_TRUE(StoreHost.Online) << "the online state comes back";
    EXPECT_TRUE(StoreHost.Log.contains("online 0"));
    EXPECT_EQ(StoreHost.Progress.last(), 100);

    Settings.BackupOnCompress = false;
    ApplySettings();
    // The backup of the run before has to go first, or it could not be told from one made with the
    // setting off.
    QFile::remove(File("Box.~mbx"));
    ASSERT_TRUE(box->RunCompress());
    EXPECT_FALSE(QFileInfo::exists(File("Box.~mbx")));
}

// The three messages differ only in their subjects, so neither the id nor a UID can tell which
// entry belongs to which. The entry's message number has to decide it, and the list comes out in
// file order.
TEST_F(MailboxIndexTest, MatchingByPositionAndOutOfOrder)
{
    // Two copies of one message (same Message-Id, no UID header).
    QByteArray file;
    for (int n = 0; n < 3; ++n)
        file += "From a@x d\r\nMessage-ID: <same@x>\r\nSubject: copy " + QByteArray::number(n) + "\r\n\r\nbody\r\n";
    WriteAll(File("Same.mbx"), file);
    auto box = Open("Same");
    // Marking the empty list as loaded keeps the mailbox from building its own entries from the
    // file, so compaction works with the ones made by hand here.
    box->Items.clear();
    box->IndexLoaded = true;
    QList<TIndexItem*> entries;
    for (int n = 0; n < 3; ++n) {
        auto* e = new TIndexItem;
        e->MsgNo = n + 1;
        e->MessageId = "<same@x>";
        e->Subject = QString("copy %1").arg(n);
        e->Mark = qint8(n + 1);
        e->Mailbox = box.get();
        entries << e;
    }
    // Out of file order in the list; each still matches its own message.
    box->Items << entries.at(2) << entries.at(0) << entries.at(1);
    ASSERT_TRUE(box->RunCompress()) << qPrintable(box->LastError);
    ASSERT_EQ(box->Items.size(), 3);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(box->Items.at(n)->Subject, QString("copy %1").arg(n));
        EXPECT_EQ(box->Items.at(n)->Mark, n + 1) << "each copy keeps its own flags";
    }

    // The same search is asked three times with entries of one id. It gives first the entry with
    // an empty UID, then the one whose UID is that of the header, then the one left. Matched is
    // set by hand between the calls, because an entry not yet marked could be returned again.
    TmsHeaders headers{"Message-ID: <same@x>", "X-Tavo-UID: 12345678"};
    for (TIndexItem* e : box->Items)
        e->Matched = false;
    box->Items.at(0)->UID = "12345678";
    box->Items.at(1)->UID.clear();
    EXPECT_EQ(box->MatchCompressItem(headers, 3), box->Items.at(1)) << "the last id match with an empty UID";
    box->Items.at(1)->Matched = true;
    EXPECT_EQ(box->MatchCompressItem(headers, 3), box->Items.at(0));
    box->Items.at(0)->Matched = true;
    EXPECT_EQ(box->MatchCompressItem(headers, 3), box->Items.at(2)) << "at last any entry with the id";
    box->Items.at(2)->Matched = true;
    EXPECT_EQ(box->MatchCompressItem(headers, 3), nullptr) << "a matched entry is never returned";
}

// Entries are made by hand so that the list and the file disagree: one entry fits the first
// message, one has no message in the file, and the second message has no entry. The result is the
// carried-over entry, then one for each message.
TEST_F(MailboxIndexTest, CompactionOddities)
{
    // Junk before the first message; a message no entry knows; a deleted
    // header-only entry of a server mailbox.
    QByteArray file = "junk line\r\nmore junk\r\n";
    file += "From a@x d\r\nMessage-ID: <one@x>\r\nSubject: one\r\n\r\nbody one\r\n";
    file += "From a@x d\r\nMessage-ID: <two@x>\r\nSubject: two\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
            "preamble\r\n--b1\r\nContent-Type: text/plain\r\n\r\nthe text\r\n--b1--\r\n";
    WriteAll(File("Odd.mbx"), file);
    auto box = Open("Odd");
    box->Items.clear();
    box->IndexLoaded = true;
    auto* known = new TIndexItem;
    known->MsgNo = 1;
    known->MessageId = "<one@x>";
    known->Mailbox = box.get();
    auto* remote = new TIndexItem;
    // A negative number says that the file holds no message for this entry, so compaction has
    // nothing to drop for it and keeps the entry although it is marked deleted.
    remote->MsgNo = -1;
    remote->Deleted = true;
    remote->Subject = "on the server";
    remote->Mailbox = box.get();
    box->Items << known << remote;
    ASSERT_TRUE(box->RunCompress());
    ASSERT_EQ(box->Items.size(), 3);
    EXPECT_EQ(box->Items.at(0)->Subject, "on the server") << "carried over first, deleted or not";
    EXPECT_EQ(box->Items.at(1)->MsgNo, 1);
    EXPECT_EQ(box->Items.at(2)->MsgNo, 2) << "the unknown message is numbered by its place";
    EXPECT_EQ(box->Items.at(2)->Subject, "two");
    EXPECT_TRUE(box->Items.at(2)->HasAttachment);
    EXPECT_EQ(box->Items.at(2)->Preview, "the text --") << "cut at the boundary text itself, as it always was";
    EXPECT_FALSE(ReadAll(File("Odd.mbx")).contains("junk")) << "lines before the first message are dropped";
}

// The marker forces a compaction, yet the file must come out byte for byte the same, with its
// different time zone forms, the message lacking id and date, and the quoted line right after the
// headers.
TEST_F(MailboxIndexTest, IngestorFileIsIndexedAndCompacted)
{
    QByteArray file;
    file += "From ???@??? Thu Mar  5 10:00:00 2026 +0100\r\nFrom: a@x\r\nSubject: first\r\nMessage-ID: <i1@x>\r\n\r\n"
            ">From the start\r\nline\r\n";
    file += "From ???@??? Thu Mar  5 10:00:01 2026 GMT\r\nFrom: b@x\r\nSubject: second\r\n\r\nno id, no date\r\n";
    file += "From ???@??? Thu Mar  5 10:00:02 2026 -0500\r\nFrom: c@x\r\nSubject: third\r\nDate: Thu, 5 Mar 2026 "
            "10:00:00 +0000\r\nMessage-ID: <i3@x>\r\nStatus: RO\r\n\r\nlast\r\n";
    WriteAll(File("Import.mbx"), file);
    WriteAll(File("Import.compress"), "");
    auto box = Open("Import");
    ASSERT_TRUE(box->EnsureIndexLoaded());
    EXPECT_FALSE(QFileInfo::exists(File("Import.compress")));
    ASSERT_EQ(box->Items.size(), 3);
    EXPECT_EQ(ReadAll(File("Import.mbx")), file) << "new entries write nothing into the messages";
    EXPECT_EQ(box->Items.at(1)->Subject, "second");
    EXPECT_EQ(box->Items.at(1)->DeliveryDate, 0);
    EXPECT_FALSE(box->Items.at(2)->Unread);
    QByteArray text;
    ASSERT_TRUE(box->ReadMessage(box->Items.at(0), text));
    EXPECT_TRUE(text.contains("\r\n>From the start\r\n")) << "escapes stay";
    EXPECT_TRUE(text.startsWith("From ???@??? Thu Mar  5"));
}

// Checks a compacted file of real size in three ways: by the positions in the entries, by a reader
// that shares no code with the mailbox, and by loading the saved index again.
TEST_F(MailboxIndexTest, TenThousandMessagesSixtyPercentDeleted)
{
    const int total = 10000;
    const QByteArray original = GeneratedMailbox(total);
    WriteAll(File("Big.mbx"), original);
    auto box = Open("Big");
    ASSERT_TRUE(box->EnsureIndexLoaded()) << "no index: built by compaction";
    ASSERT_EQ(box->Items.size(), total);
    const QByteArrayList originals = CutMessages(ReadAll(File("Big.mbx")));
    ASSERT_EQ(originals.size(), total);

    // The fixed start value makes the same messages be deleted on each run. Numbers 0 to 59 of 0
    // to 99 delete, which gives about 60 percent.
    QRandomGenerator random(20260302);
    QList<int> survivors;
    QHash<QString, int> marks;
    for (int i = 0; i < total; ++i) {
        TIndexItem* e = box->Items.at(i);
        if (random.bounded(100) < 60) {
            e->Deleted = true;
            continue;
        }
        survivors << i;
        // Marks run from 1 to 8, so a 0 found later always means no mark; message index 14, for
        // example, gets 14 % 8 + 1 = 7. They are noted by message id because the positions change
        // with the compaction.
        if (i % 7 == 0) {
            box->SetEntryMark(e, i % 8 + 1);
            marks[e->MessageId] = i % 8 + 1;
        }
    }
    ASSERT_TRUE(box->RunCompress()) << qPrintable(box->LastError);
    ASSERT_EQ(box->Items.size(), survivors.size());
    const QByteArray compacted = ReadAll(File("Big.mbx"));
    for (int k = 0; k < survivors.size(); ++k) {
        const TIndexItem* e = box->Items.at(k);
        // The text is cut straight from the file by the entry's offset and length, so a wrong
        // position shows here even if the entry's other fields are right.
        const QByteArray text = compacted.mid(e->Offset, e->Length);
        ASSERT_EQ(WithoutStateHeaders(text), WithoutStateHeaders(originals.at(survivors.at(k)))) << k;
        EXPECT_EQ(e->MsgNo, k + 1);
        EXPECT_EQ(e->Mark, marks.value(e->MessageId, 0));
    }

    // Python's own mailbox module splits the file by its separators and must find the same
    // messages in the same order. Ids count from 1 and the survivor list from 0, hence the + 1
    // below.
    bool ok = false;
    const QByteArray json = RunPython("import mailbox, json, sys\n"
                                      "print(json.dumps([m['Message-ID'] for m in mailbox.mbox(sys.argv[1])]))\n",
                                      {File("Big.mbx")}, &ok);
    ASSERT_TRUE(ok) << json.constData();
    const QJsonArray ids = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(ids.size(), survivors.size());
    for (int k = 0; k < survivors.size(); ++k)
        ASSERT_EQ(ids.at(k).toString(), QString("<g%1@example.org>").arg(survivors.at(k) + 1)) << k;

    auto reopened = Open("Big");
    ASSERT_TRUE(reopened->EnsureIndexLoaded());
    ASSERT_EQ(reopened->Items.size(), survivors.size());
    EXPECT_EQ(reopened->Items.last()->Mark, marks.value(reopened->Items.last()->MessageId, 0));
}

// Each part leaves the folder as an interruption at another point would, and then opens it. Which
// file is taken depends on what is there: a finished or backup copy if the mailbox file is
// missing, otherwise the mailbox file itself.
TEST_F(MailboxIndexTest, OpeningTakesBackInterruptedCompactions)
{
    const QByteArray content = GeneratedMailbox(3);
    // An older program deleted ".mbx" before renaming ".tmp".
    WriteAll(File("Lost.tmp"), content);
    {
        // The check comes before the index is loaded, so the renaming has to be done by the
        // constructor.
        auto box = Open("Lost");
        EXPECT_EQ(ReadAll(File("Lost.mbx")), content);
        ASSERT_TRUE(box->EnsureIndexLoaded());
        EXPECT_EQ(box->Items.size(), 3);
        EXPECT_FALSE(QFileInfo::exists(File("Lost.compress")));
    }
    WriteAll(File("Backup.~mbx"), content);
    {
        auto box = Open("Backup");
        ASSERT_TRUE(box->EnsureIndexLoaded());
        EXPECT_EQ(box->Items.size(), 3);
    }
    // A ".tmp" that never reached its marker is a half-written one.
    WriteAll(File("Half.mbx"), content);
    WriteAll(File("Half.tmp"), content.left(50));
    {
        auto box = Open("Half");
        EXPECT_FALSE(QFileInfo::exists(File("Half.tmp")));
        EXPECT_EQ(ReadAll(File("Half.mbx")), content);
    }
    // With the marker the load compacts again, re-matching the old entries.
    {
        auto box = Open("Marked");
        AddMessages(*box, 3);
        // The mark is saved in the index only and no compaction has put it into the headers, so
        // finding it after the forced one proves that the old entries were matched to their
        // messages.
        box->SetEntryMark(box->Items.at(1), 6);
        ASSERT_TRUE(box->SaveIndex());
    }
    WriteAll(File("Marked.compress"), "");
    {
        auto box = Open("Marked");
        ASSERT_TRUE(box->EnsureIndexLoaded());
        ASSERT_EQ(box->Items.size(), 3);
        EXPECT_EQ(box->Items.at(1)->Mark, 6);
        EXPECT_FALSE(QFileInfo::exists(File("Marked.compress")));
    }
}

// Of three entries two are deleted, but only the one without a message in the file may go.
// Dropping the other would leave a message with no entry, and the deletion would be forgotten.
TEST_F(MailboxIndexTest, PurgeKeepsEntriesOfStoredMessages)
{
    auto box = Open();
    AddMessages(*box, 2);
    box->Items.at(0)->Deleted = true;
    auto* remote = new TIndexItem;
    remote->MsgNo = -1;
    remote->Deleted = true;
    remote->Mailbox = box.get();
    box->Items << remote;
    EXPECT_TRUE(box->PurgeDeleted());
    EXPECT_EQ(box->Items.size(), 2) << "the deleted message in the file keeps its entry until compaction";
    EXPECT_EQ(StoreHost.Freed, 1);
}

// Nine ids are shared by 30 messages each (269 / 30 is 8), and the last 30 messages have none, so
// the id narrows the search to 30 entries at best. With the list reversed, the marks come out
// right only if each message finds its own entry by number.
TEST_F(MailboxIndexTest, ManyMessagesSharingIdsOutOfOrder)
{
    // 300 messages, ids shared by groups of 30, the last group without an id;
    // the entries listed backwards.
    QByteArray file;
    for (int n = 0; n < 300; ++n) {
        file += "From a@x d\r\n";
        if (n < 270)
            file += "Message-ID: <group" + QByteArray::number(n / 30) + "@x>\r\n";
        file += "Subject: m" + QByteArray::number(n) + "\r\n\r\nbody\r\n";
    }
    WriteAll(File("Shared.mbx"), file);
    auto box = Open("Shared");
    ASSERT_TRUE(box->EnsureIndexLoaded());
    ASSERT_EQ(box->Items.size(), 300);
    for (int n = 0; n < 300; ++n)
        box->Items.at(n)->Mark = qint8(n % 8 + 1);
    std::reverse(box->Items.begin(), box->Items.end());
    ASSERT_TRUE(box->RunCompress());
    ASSERT_EQ(box->Items.size(), 300);
    for (int n = 0; n < 300; ++n) {
        ASSERT_EQ(box->Items.at(n)->Subject, QString("m%1").arg(n));
        EXPECT_EQ(box->Items.at(n)->Mark, n % 8 + 1) << n;
    }
}

TEST_F(MailboxIndexTest, DebugTraceLines)
{
    // The setting has to be applied before the mailbox is opened, as the trace list is there from
    // construction or not at all.
    Settings.DebugLog = true;
    ApplySettings();
    auto box = Open("Traced");
    ASSERT_TRUE(box->DebugLog);
    AddMessages(*box, 2);
    ASSERT_TRUE(box->RunCompress());
    QStringList tails;
    // Keeps each line from its third colon on, so that "a:b:c: Compressing" becomes ":
    // Compressing" and the changing front part does not enter the comparison.
    for (const QString& line : *box->DebugLog)
        tails << line.mid(line.indexOf(u':', line.indexOf(u':', line.indexOf(u':') + 1) + 1));
    EXPECT_TRUE(tails.contains(": Load index for Traced ---")) << qPrintable(tails.join('\n'));
    EXPECT_TRUE(tails.contains(": Compressing Traced ---"));
    EXPECT_TRUE(tails.contains(":  Start compressing mailbox"));
    EXPECT_TRUE(tails.contains(":  Items: 2"));
    EXPECT_TRUE(tails.contains(":  Done ---"));
    Settings.DebugLog = false;
    ApplySettings();
    EXPECT_FALSE(Open("Quiet")->DebugLog) << "without /debug no trace list exists";
}

// Compaction has to keep the one entry that is neither deleted nor cut. With id and UID the same
// in three messages, a match to the wrong entry would either drop the live copy or keep the half
// one in its place.
TEST_F(MailboxIndexTest, CompactionKeepsTheLiveCopyAmongCutAndDeletedOnes)
{
    // A message moved away and back, then a copy of it cut short by a crash
    // and deleted: all three carry the same id and the same UID header.
    auto box = Open();
    auto other = Open("Other");
    ASSERT_NE(box->AddMessage(SampleMessage(1, {}, QByteArray(3000, 'b') + "\r\n").get(), false, false), nullptr);
    ASSERT_TRUE(box->RunCompress()) << "writes the entry's UID into the message";
    // A move leaves the message in the source file with its entry marked deleted. After the way
    // there and back the mailbox holds the deleted original at index 0 and the live copy at index
    // 1.
    ASSERT_EQ(box->MoveMessages({box->Items.at(0)}, other.get()).size(), 1);
    ASSERT_EQ(other->MoveMessages({other->Items.at(0)}, box.get()).size(), 1);
    QByteArray full;
    ASSERT_TRUE(box->ReadMessage(box->Items.at(1), full));
    ASSERT_TRUE(box->SaveIndex());
    // The mailbox is closed before the file is written to directly, and its index was saved with
    // two entries, so the bytes appended next lie beyond what that index describes.
    box.reset();
    QFile mbx(File("Box.mbx"));
    ASSERT_TRUE(mbx.open(QIODevice::Append));
    // The body alone is 3000 bytes, so the first half still has the separator and the headers with
    // id and UID, and the load indexes it as a third message.
    mbx.write(full.left(full.size() / 2));
    mbx.close();

    box = Open();
    ASSERT_TRUE(box->EnsureIndexLoaded());
    ASSERT_EQ(box->Items.size(), 3);
    box->Items.at(2)->Deleted = true;
    ASSERT_TRUE(box->RunCompress()) << qPrintable(box->LastError);
    ASSERT_EQ(box->Items.size(), 1);
    QByteArray kept;
    ASSERT_TRUE(box->ReadMessage(box->Items.at(0), kept));
    // The texts are compared inside EXPECT_TRUE with only the sizes printed, so a failure reports
    // which copy was kept and not thousands of bytes.
    EXPECT_TRUE(WithoutStateHeaders(kept) == WithoutStateHeaders(full))
        << "kept " << kept.size() << " bytes of the " << full.size() << " of the live copy";
}
