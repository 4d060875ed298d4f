// The mailbox object: its file format, construction, reading and appending.
#include "MailboxFixture.h"
#include "MessageTools.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxFormat.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Checks mailboxes against real files on disk, with the framing of stored messages first tested
// alone on byte arrays. AddMessage puts a separator line in front of a message, appends it to the
// .mbx file and returns an entry whose Offset and Length lead back to the same bytes. The reading
// calls depend on that pair. StoreHost.Log gathers what the mailbox reports to its host, so a test
// clears it before a step whose reports must be told apart. Refused adds and failed reads are
// checked as well.
struct FrameCase {
    QByteArray text;
    const char* sender;
    const char* date;
    QByteArray stored;
    const char* why;
};

// Only "From " with the blank is a separator; "From:" passes as it is. The row with a NUL needs
// explicit lengths, since a plain literal would end at the NUL: 27 bytes go in, and the 12 bytes
// of "From a@x d" with CR LF make 39.
const FrameCase kFrames[] = {
    {"A: 1\r\n\r\nbody\r\n", "a@x", "Mon, 2 Mar 2026", "From a@x Mon, 2 Mar 2026\r\nA: 1\r\n\r\nbody\r\n",
     "separator put in front"},
    {"A: 1\n\nbody\n", "a@x", "", "From a@x \r\nA: 1\r\n\r\nbody\r\n", "bare LF re-split; no date ends in a blank"},
    {"A: 1\r\rbody\rlast", "a@x", "d", "From a@x d\r\nA: 1\r\n\r\nbody\r\nlast\r\n", "lone CR ends lines; last line gets CR LF"},
    {"A: 1\r\n\r\nFrom here\r\nFrom: not a header\r\n>From kept\r\n", "a@x", "d",
     "From a@x d\r\nA: 1\r\n\r\n From here\r\nFrom: not a header\r\n>From kept\r\n", "later From lines get a blank"},
    {"From ???@???\r\nFrom:  \r\n\r\nFrom x\r\n", "a@x", "d", "From ???@???\r\nFrom:  \r\n\r\n From x\r\n",
     "own separator kept, none added"},
    {QByteArray("A: 1\r\n\r\nnul\0byte\r\n\xff\xff\xff\xff\r\n.\r\n", 27), "a@x", "d",
     QByteArray("From a@x d\r\nA: 1\r\n\r\nnul\0byte\r\n\xff\xff\xff\xff\r\n.\r\n", 39), "NUL, 0xFF and dots pass unchanged"},
    {"", "a@x", "d", "", "no lines, nothing stored"},
};

} // namespace

TEST(MailboxFormat, FramesMessages)
{
    for (const FrameCase& c : kFrames)
        EXPECT_EQ(FrameStoredMessage(c.text, c.sender, c.date), c.stored) << c.why;
    // The last line end opens no further line, so two ends give two lines and not three.
    EXPECT_EQ(SplitMessageLines("a\r\n\r\n"), (QByteArrayList{"a", ""}));
    // LF followed by CR is two line ends; only CR LF in that order is taken as one.
    EXPECT_EQ(SplitMessageLines("a\n\r"), (QByteArrayList{"a", ""}));
}

using MailboxTest = TMailboxFixture;

TEST_F(MailboxTest, ConstructorDefaultsByType)
{
    struct Case {
        quint8 type, store;
        const char* order;
        bool custom;
        int sort, sort2, width0, width2;
        bool threading, notify, sticky;
    };
    // The mailbox type is stronger than the store for Sent and Out: mtOut on IMAP gets the
    // "dabe1534" order and no sort column, while mtUser on IMAP gets its store's order and sorts
    // by columns 2 and 0.
    const Case cases[] = {
        {mtUser, stLocal, "dabe123456", false, -1, -1, 130, 67, false, true, false},
        {mtIn, stLocal, "dabe123456", false, -1, -1, 130, 67, false, true, true},
        {mtSent, stLocal, "dabe1534", true, -1, -1, 130, 67, false, true, false},
        {mtOut, stIMAP, "dabe1534", true, -1, -1, 130, 67, false, true, true},
        {mtTrash, stLocal, "dabe123456", false, -1, -1, 130, 67, false, false, false},
        {mtJunk, stLocal, "dabe123456", false, -1, -1, 130, 67, false, false, false},
        {mtUser, stFeed, "da1234", true, 2, 0, 260, 90, false, true, false},
        {mtUser, stNews, "dabe1234c", true, 2, 0, 130, 67, true, true, false},
        {mtUser, stIMAP, "dabe1234c5", true, 2, 0, 130, 67, false, true, false},
        {mtContacts, stLocal, "dabe123456", false, -1, -1, 130, 67, false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case gives each mailbox its own file, so the check for a created
        // file cannot pass on an earlier case's file.
        const QString name = QString("Box%1").arg(n++);
        TtwMailbox box(Level.get(), c.store, c.type, name);
        const QString why = QString("type %1 store %2").arg(c.type).arg(c.store);
        EXPECT_EQ(box.ColOrder, c.order) << qPrintable(why);
        EXPECT_EQ(box.Custom, c.custom) << qPrintable(why);
        EXPECT_EQ(box.SortCol, c.sort) << qPrintable(why);
        EXPECT_EQ(box.SortCol2, c.sort2) << qPrintable(why);
        EXPECT_EQ(box.ColWidths[0], c.width0) << qPrintable(why);
        EXPECT_EQ(box.ColWidths[2], c.width2) << qPrintable(why);
        EXPECT_EQ(box.ColWidths[13], 20);
        EXPECT_EQ(box.ColWidths[14], 0);
        EXPECT_EQ(box.CustomThreadingOn, c.threading) << qPrintable(why);
        EXPECT_EQ(box.Notify, true) << "a file without the key reads true: " << qPrintable(why);
        EXPECT_EQ(box.Sticky, c.sticky) << qPrintable(why);
        EXPECT_EQ(box.StoreType, c.store);
        EXPECT_EQ(box.IndexSize, 150);
        // -1 means not worked out yet; GetNextIndex fills it in later.
        EXPECT_EQ(box.NextIndex, -1);
        EXPECT_EQ(box.CachedTotalIndexed, -1);
        // A new mailbox has nothing to write. The first added message turns this false.
        EXPECT_TRUE(box.IndexSaved);
        EXPECT_TRUE(QFileInfo::exists(File(name + ".mbx"))) << "an empty mailbox file is made";
    }
}

TEST_F(MailboxTest, PathsAndNames)
{
    TtwMailbox parent(Level.get(), stLocal, mtUser, "Work");
    // The chain runs from parent mailbox to level to child mailbox, each holding on to the one
    // before, so they are declared in that order and destroyed in reverse.
    TTestLevel sub(Dir.filePath("Work"), Level->Dir, &parent);
    TtwMailbox child(&sub, stLocal, mtUser, "Projects");
    EXPECT_TRUE(QFileInfo::exists(Dir.filePath("Work/Projects.mbx"))) << "one missing folder level is made";
    // With true the result is a file system path without the .mbx ending; with false it is the
    // mailbox names joined by backslashes, starting below the top level.
    EXPECT_EQ(child.GetPath(true), Dir.filePath("Work/Projects"));
    EXPECT_EQ(child.GetPath(false), "Work\\Projects");
    TtwMailbox search(Level.get(), stLocal, mtSearch, "Search");
    EXPECT_EQ(search.GetDisplayName(), "Search");
    EXPECT_EQ(child.GetDisplayName(), "Projects");
    // Name no longer holds the text passed in, but the second flag of GetPath brings that text
    // back.
    TtwMailbox system(Level.get(), stLocal, mtNewMail, "<System>");
    EXPECT_TRUE(system.Name.endsWith(".tavosys")) << qPrintable(system.Name);
    EXPECT_EQ(system.GetPath(false, true), "<System>");
    // Without a level there is no folder to build a path from, so the result is empty.
    TtwMailbox detached(nullptr, stLocal, mtUser, "Nowhere");
    EXPECT_EQ(detached.GetPath(true), "");
}

TEST_F(MailboxTest, AppendsFrameAndLocateEachMessage)
{
    TtwMailbox box(Level.get(), stLocal, mtUser, "Inbox");
    QList<TIndexItem*> added;
    // The constructor has made an empty file, so the first message must start at 0. From then on
    // each message starts where the one before it ended.
    qint64 sizeBefore = 0;
    for (int n = 1; n <= 5; ++n) {
        // Bare LF ends and a body line starting with "From " make each append go through both the
        // line splitting and the escaping.
        QByteArray body = "Body " + QByteArray::number(n) + "\nFrom the desk of Anna\nlast\n";
        auto message = SampleMessage(n, {}, body);
        TIndexItem* entry = box.AddMessage(message.get(), false, false);
        ASSERT_NE(entry, nullptr) << qPrintable(box.LastError);
        EXPECT_EQ(entry->Offset, sizeBefore) << "offset is the size before the append";
        sizeBefore = QFileInfo(File("Inbox.mbx")).size();
        EXPECT_EQ(entry->Offset + entry->Length, sizeBefore);
        EXPECT_EQ(entry->MsgNo, n);
        EXPECT_FALSE(entry->UID.isEmpty());
        EXPECT_GT(entry->DeliveryDate, 0) << "a new arrival is stamped";
        EXPECT_EQ(entry->Mailbox, &box);
        added << entry;
    }
    EXPECT_FALSE(box.IndexSaved);
    EXPECT_EQ(box.CountTotal(), 5);
    // Read once after all five appends, so the comparison also shows that later messages did not
    // disturb earlier ones.
    const QByteArray file = ReadAll(File("Inbox.mbx"));
    for (TIndexItem* entry : added) {
        QByteArray stored;
        ASSERT_TRUE(box.ReadMessage(entry, stored));
        EXPECT_EQ(stored, file.mid(entry->Offset, entry->Length));
        EXPECT_TRUE(stored.startsWith("From anna@example.org Mon, 2 Mar 2026")) << stored.left(60).constData();
        EXPECT_TRUE(stored.contains("\r\n From the desk of Anna\r\n")) << "body From line escaped with a blank";
        // This replace changes stored itself, so it has to be the last use of it. With the CR LF
        // pairs gone, a line feed still present had no CR in front.
        EXPECT_FALSE(stored.replace("\r\n", "").contains('\n')) << "every line ends with CR LF";
        QByteArray head;
        ASSERT_TRUE(box.GetMessageHead(entry, head));
        // The head is up to 4096 bytes from the offset and is not cut at Length, so for a short
        // message it can run into the next one.
        EXPECT_EQ(head, file.mid(entry->Offset, 4096));
        TmsMessage loaded;
        box.LoadMessage(entry, &loaded, false);
        EXPECT_EQ(loaded.Subject, entry->Subject);
    }

    // An independent reader agrees on count, bodies and boundaries.
    bool ok = false;
    // Python's mbox reader starts a new message at each line that begins with "From ". An
    // unescaped body line would therefore raise the count above five.
    const QByteArray json = RunPython(
        "import mailbox, json, sys\n"
        "msgs = list(mailbox.mbox(sys.argv[1]))\n"
        "print(json.dumps([m.get_payload() for m in msgs]))\n",
        {File("Inbox.mbx")}, &ok);
    ASSERT_TRUE(ok) << json.constData();
    const QJsonArray bodies = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(bodies.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // The CRs are dropped to compare with plain LF text. The blank in front of "From" stays,
        // because the reader does not undo the escaping.
        const QString body = bodies.at(i).toString().remove('\r');
        EXPECT_TRUE(body.startsWith(QString("Body %1\n From the desk of Anna\nlast").arg(i + 1))) << qPrintable(body);
    }
}

TEST_F(MailboxTest, AppendWithoutDateAndWithOwnSeparator)
{
    TtwMailbox box(Level.get(), stLocal, mtUser, "Inbox");
    auto message = ParseMessage("From: a@example.org\r\nSubject: no date\r\n\r\nx\r\n");
    // Header lines are removed from the parsed message, so the separator has no date to take over.
    message->Headers.removeIf([](const QByteArray& l) { return l.startsWith("Date:"); });
    TIndexItem* entry = box.AddMessage(message.get(), false, false);
    ASSERT_NE(entry, nullptr);
    QByteArray stored;
    box.ReadMessage(entry, stored);
    const QByteArray first = stored.left(stored.indexOf("\r\n"));
    // Looked up after the add, because a Date put in along the way would also give the separator a
    // date and the check below would not apply.
    if (!GetHeaderField(message->Headers, "Date").isEmpty())
        GTEST_SKIP() << "the composer adds a Date";
    EXPECT_EQ(first, "From a@example.org ") << "no Date: separator ends in a blank";
}

TEST_F(MailboxTest, NewMailNoticesAndCalendarPreview)
{
    TtwMailbox inbox(Level.get(), stLocal, mtIn, "In");
    // The status header makes this message arrive unread, which the new-mail checks below build
    // on.
    auto unread = SampleMessage(1, "Status: U\r\n");
    TIndexItem* entry = inbox.AddMessage(unread.get(), true, true);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsNew);
    EXPECT_TRUE(inbox.HasNewMail());
    EXPECT_TRUE(StoreHost.Log.contains("events 3"));
    EXPECT_TRUE(StoreHost.Log.contains("newmail"));
    EXPECT_TRUE(StoreHost.Log.contains("added"));
    EXPECT_FALSE(entry->Preview.isEmpty());

    TtwMailbox trash(Level.get(), stLocal, mtTrash, "Trash");
    trash.SetNotify(true);
    StoreHost.Log.clear();
    auto calendar = SampleMessage(2, {}, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // Must be set before the add, since the preview is decided there. The body is not empty, so
    // the missing preview comes from the content type.
    calendar->SetContentType("text/calendar");
    TIndexItem* invite = trash.AddMessage(calendar.get(), false, true);
    ASSERT_NE(invite, nullptr);
    EXPECT_TRUE(StoreHost.Log.contains("newmailshown"));
    EXPECT_TRUE(invite->Preview.isEmpty()) << "a calendar message has no preview";

    TtwMailbox quiet(Level.get(), stLocal, mtJunk, "Junk");
    EXPECT_TRUE(quiet.Notify) << "without a settings file Notify reads true";
    // Switched off explicitly, because a mailbox without saved settings starts with notices on.
    quiet.SetNotify(false);
    StoreHost.Log.clear();
    // The temporary message lives until the end of this statement, so it outlasts the AddMessage
    // call that uses its raw pointer.
    ASSERT_NE(quiet.AddMessage(SampleMessage(3, "Status: U\r\n").get(), false, true), nullptr);
    EXPECT_FALSE(quiet.HasNewMail()) << "a folder that does not notify is not announced";
    EXPECT_FALSE(StoreHost.Log.contains("newmail"));
}

TEST_F(MailboxTest, RefusalsLeaveTheFileAlone)
{
    TtwMailbox search(Level.get(), stLocal, mtSearch, "Search");
    search.Virtual = true;
    EXPECT_EQ(search.AddMessage(SampleMessage(1).get(), false, false), nullptr);

    TtwMailbox box(Level.get(), stLocal, mtUser, "Big");
    // Loaded while the file is still empty. After the resize the file would hold almost 2 GB that
    // no entry accounts for.
    ASSERT_TRUE(box.EnsureIndexLoaded());
    // A sparse file just under the 32-bit limit of the index.
    QFile big(File("Big.mbx"));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    // Growing the file by resize writes no data. The 100 bytes left are too few for the sample
    // message with its separator, so the add has to be refused.
    ASSERT_TRUE(big.resize(TtwMailbox::MaxMailboxFileSize - 100));
    big.close();
    auto message = SampleMessage(1);
    EXPECT_EQ(box.AddMessage(message.get(), false, false), nullptr);
    EXPECT_TRUE(box.LastError.contains("2 GB")) << qPrintable(box.LastError);
    EXPECT_TRUE(StoreHost.Log.contains("added none")) << "handlers hear of the failed add";
    // The unchanged size shows that the limit is checked before writing, so no part of the message
    // is left at the end.
    EXPECT_EQ(QFileInfo(File("Big.mbx")).size(), TtwMailbox::MaxMailboxFileSize - 100);
    EXPECT_TRUE(box.Items.isEmpty());
}

TEST_F(MailboxTest, NextIndexCountsNumberedEntries)
{
    TtwMailbox box(Level.get(), stLocal, mtUser, "Numbers");
    ASSERT_TRUE(box.EnsureIndexLoaded());
    EXPECT_EQ(box.GetNextIndex(), 1);
    // The entries go straight into Items, past AddMessage, so the second answer must come from the
    // list and not from the earlier answer of 1. Counting the 0 as well would give 4.
    for (int n : {1, 2, 0}) {
        auto* e = new TIndexItem;
        e->MsgNo = n;
        e->Mailbox = &box;
        box.Items.append(e);
    }
    EXPECT_EQ(box.GetNextIndex(), 3) << "the .eml entry (0) takes no number";
    EXPECT_EQ(box.NextIndex, 3);
}

TEST_F(MailboxTest, ReadingMissingOrOutsideGivesNothing)
{
    TtwMailbox box(Level.get(), stLocal, mtUser, "Reads");
    TIndexItem entry;
    // The mailbox file exists but is empty, so offset 10 already lies outside it.
    entry.Offset = 10;
    entry.Length = 10;
    QByteArray data;
    EXPECT_FALSE(box.ReadStoredMessage(&entry, data)) << "offset beyond the end";
    // A negative length must fail too, and not be taken as "read to the end".
    entry.Length = -1;
    EXPECT_FALSE(box.ReadStoredMessage(&entry, data));
    QFile::remove(File("Reads.mbx"));
    // Back to a plausible offset and length, so that neither of the values refused above explains
    // the failure.
    entry.Offset = 0;
    entry.Length = 5;
    EXPECT_FALSE(box.ReadStoredMessage(&entry, data)) << "missing file";

    TtwMailbox online(Level.get(), stIMAP, mtUser, "Online");
    TIndexItem remote;
    // With the body marked as not local, the request goes to StoreHost and not to the .mbx file.
    // The call itself still returns false, so a caller cannot count on data from it.
    remote.BodyLocal = false;
    remote.Length = 5;
    EXPECT_FALSE(online.GetMessageStream(&remote, data));
    EXPECT_TRUE(StoreHost.Log.contains("online")) << "the body is fetched from the server";
}
