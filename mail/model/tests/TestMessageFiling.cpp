// Filing received and sent messages: detached attachments, content-type
// fixes, body protection, private headers, and the same over the parser's
// corpus against reformime.
#include "MessageTools.h"
#include "PeerTools.h"

#include "foundation/CDataPaths.h"
#include "foundation/tests/support/TestFileBytes.h"
#include "foundation/FProcs.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsTextLines.h"
#include "mail/model/CStoreSettings.h"
#include "SorlaTestPaths.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Expects text with bare line feeds. A text that already had CRLF would get a second carriage
// return on each line.
QByteArray Crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

// Each test gets its own data root with an Attach folder, a recording host and a set of bound
// settings. Receive plays the arrival of one message; afterwards a test looks at the message, at
// the files in the folder and at the two results kept in Scan and Detached.
class Filing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        DataPaths::SetDataRoot(Root.path());
        ASSERT_TRUE(QDir().mkpath(Root.filePath("Attach")));
        // Bound only after the data root and the attachment folder exist, which is why the binding
        // is an optional and not a plain member. TearDown resets it while Host is still alive.
        HostBinding.emplace(&Host);
        Account.Name = QStringLiteral("Home");
    }
    void TearDown() override { HostBinding.reset(); }
    // A test edits Settings and then calls this to hand the new values to the code under test.
    void ApplySettings() { BoundSettings.Set(Settings); }

    QString Folder() const { return Root.filePath("Attach"); }
    // Hidden files are included, so a forgotten temporary file or a saved name with a leading dot
    // shows up in the counts.
    QStringList SavedFiles() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Keeps the order of an arriving message: foreign private headers are renamed first, so that
    // whatever PrepareReceivedMessage then finds or adds is the program's own. The flags start as
    // false on every call, so no result is carried over from the message before. Passing false for
    // rename shows what filing alone does.
    std::unique_ptr<TmsMessage> Receive(const QByteArray& raw, bool rename = true)
    {
        auto message = ParseMessage(Crlf(raw));
        if (rename)
            RenameIncomingPrivateHeaders(*message, &Account);
        bool scan = false;
        bool detached = false;
        PrepareReceivedMessage(*message, &Account, scan, detached, QStringLiteral("exe com"));
        Scan = scan;
        Detached = detached;
        return message;
    }

    QTemporaryDir Root;
    TRecordingStoreHost Host;
    std::optional<TScopedStoreHost> HostBinding;
    TStoreSettings Settings;
    // Has to follow Settings, which its initializer reads.
    TScopedStoreSettings BoundSettings{Settings};
    TtwAccount Account;
    bool Scan = false;
    bool Detached = false;
};

// Puts a plain text body in front of the given parts. Each part has to bring its own headers,
// blank line and final newline, as FilePart does, because only the boundary lines are added here.
QByteArray Mixed(const QByteArrayList& parts)
{
    QByteArray raw = "From: a@example.org\nSubject: s\nDate: Tue, 05 Mar 2002 09:15:00 +0100\n"
                     "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nbody\n";
    for (const QByteArray& part : parts)
        raw += "--b\n" + part;
    return raw + "--b--\n";
}

// The name goes unescaped into both the type and the disposition, so hostile names reach the
// parser as they are. The data must already be base64.
QByteArray FilePart(const QByteArray& name, const QByteArray& type = "application/pdf", const QByteArray& data = "JVBERi0=")
{
    return "Content-Type: " + type + "; name=\"" + name + "\"\nContent-Disposition: attachment; filename=\"" + name
           + "\"\nContent-Transfer-Encoding: base64\n\n" + data + "\n";
}

TEST_F(Filing, MissingDateAddedEvenWhenAttachmentsStayInside)
{
    Settings.EncodeAttIn = true;
    ApplySettings();
    // Received without the renaming step, so the X-Account and Status headers are still the
    // sender's when filing sees them, and the checks below show that it leaves them alone in this
    // mode.
    auto message = Receive("From: a@example.org\nStatus: RO\nX-Account: Other\nSubject: s\n\nbody\n", false);
    const QString date = GetHeaderField(message->Headers, "Date");
    EXPECT_TRUE(date.endsWith(" -0000")) << date.toStdString();
    TDateTime parsed = 0;
    QString zone;
    ParseMailDate(date, parsed, zone);
    // A TDateTime counts days, so 2.0 / 86400 allows a difference of two seconds.
    EXPECT_NEAR(parsed, DateTimeUtil::UtcNow(), 2.0 / 86400) << "the time is UTC, as -0000 says";
    EXPECT_EQ(GetHeaderField(message->Headers, "Status"), QString("RO")) << "no Status change";
    EXPECT_EQ(GetHeaderField(message->Headers, "X-Account"), QString("Other")) << "no X-Account change here";
}

TEST_F(Filing, EmbeddedStaysFilesGoOut)
{
    // The image is referred to by the HTML through its Content-ID and has to stay in the message,
    // or the page could no longer show it. The PDF has no such link and goes to the folder.
    const QByteArray raw = "From: a@example.org\nSubject: s\nDate: Tue, 05 Mar 2002 09:15:00 +0100\n"
                           "Content-Type: multipart/related; boundary=b\n\n--b\nContent-Type: text/html\n\n"
                           "<img src=\"cid:p1\">\n--b\nContent-Type: image/png; name=p.png\nContent-ID: <p1>\n"
                           "Content-Transfer-Encoding: base64\n\niVBORw0K\n--b\n"
                           + FilePart("report.pdf") + "--b--\n";
    auto message = Receive(raw);
    ASSERT_EQ(message->Attachments().Count(), 1);
    EXPECT_EQ(message->Attachments().Items(0)->ContentID, QString("p1"));
    EXPECT_EQ(GetStoredAttachmentList(*message), QStringList(Folder() + "/report.pdf"));
    EXPECT_EQ(ReadFileBytes(Folder() + "/report.pdf"), QByteArray::fromBase64("JVBERi0="));
    EXPECT_EQ(FileModeOf(Folder() + "/report.pdf"), 0600);
    EXPECT_TRUE(Detached);
    // Receive passes "exe com" as the list of extensions to scan. A detached file alone does not
    // ask for a scan; its extension has to be listed.
    EXPECT_FALSE(Scan) << "pdf is not in the scan list";
}

// An invitation in its common shape (RFC 6047): the calendar data is the
// text alternative of the plain text, unnamed. It is kept as a file, the text
// alternative beside the plain body is not.
TEST_F(Filing, CalendarAlternativeIsKept)
{
    const QByteArray calendar = "BEGIN:VCALENDAR\nMETHOD:REQUEST\nBEGIN:VEVENT\nUID:x@example.org\n"
                                "DTSTART:20240220T080000Z\nSUMMARY:Review\nEND:VEVENT\nEND:VCALENDAR";
    const QByteArray raw = "From: a@example.org\nSubject: Invitation\nDate: Tue, 05 Mar 2002 09:15:00 +0100\n"
                           "MIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=b\n\n"
                           "--b\nContent-Type: text/plain; charset=utf-8\n\nYou are invited.\n"
                           "--b\nContent-Type: text/calendar; charset=utf-8; method=REQUEST\n\n"
                           + calendar + "\n--b\nContent-Type: text/enriched\n\nYou are <bold>invited</bold>.\n--b--\n";
    auto message = Receive(raw);
    EXPECT_EQ(message->Body.first(), QByteArray("You are invited."));
    // The unnamed part gets the name invite.ics. The list must hold this file alone, which also
    // proves that the text/enriched alternative was not saved.
    EXPECT_EQ(GetStoredAttachmentList(*message), QStringList(Folder() + "/invite.ics"));
    // The whole message was turned to CRLF before parsing, so the file has these line ends too.
    // There is none after END:VCALENDAR, since the line break before a boundary belongs to the
    // boundary.
    EXPECT_EQ(ReadFileBytes(Folder() + "/invite.ics"), Crlf(calendar));
    EXPECT_TRUE(Detached);
}

TEST_F(Filing, SameNameTwiceUniqueUnlessOverwriteAllowed)
{
    // Two parts with one name but different bytes, so the file contents tell which part ended up
    // where.
    const QByteArray raw = Mixed({FilePart("report.doc", "application/msword", "b25l"),
                                  FilePart("report.doc", "application/msword", "dHdv")});
    auto first = Receive(raw);
    EXPECT_EQ(SavedFiles(), QStringList({"report.doc", "report1.doc"}));
    // The second copy is shown under the name it came with; readers that
    // know only the paths read the same two paths.
    QStringList shown;
    for (const TAttachmentName& stored : GetAttachmentList(*first))
        shown << QFileInfo(stored.Name).fileName() + u'>' + stored.CameAs;
    EXPECT_EQ(shown, QStringList({"report.doc>report.doc", "report1.doc>report.doc"}));
    EXPECT_EQ(GetStoredAttachmentList(*first), QStringList({Folder() + "/report.doc", Folder() + "/report1.doc"}));
    // Only the renamed file needs a record, written as stored name, slash, original name. The
    // first file kept its name and has none.
    EXPECT_EQ(GetHeaderFields(first->Headers, "X-Tavo-Attachment-Name"), QStringList("report1.doc/report.doc"));
    // A message stored before the names were kept shows the file's name.
    DeleteAllHeaderFields(first->Headers, "X-Tavo-Attachment-Name");
    EXPECT_EQ(GetAttachmentList(*first).at(1).CameAs, QString("report1.doc"));

    Settings.OverwriteAttach = true;
    Settings.OverwriteExt = QStringLiteral("pdf,docx");
    ApplySettings();
    auto again = Receive(raw);
    EXPECT_EQ(GetStoredAttachmentList(*again), QStringList({Folder() + "/report.doc", Folder() + "/report.doc"}))
        << "substring match: doc is in docx";
    // No new file appears: both parts went to report.doc, the second over the first, which is why
    // it holds "two" below. The report1.doc seen here is left from the first message.
    EXPECT_EQ(SavedFiles(), QStringList({"report.doc", "report1.doc"}));
    EXPECT_EQ(ReadFileBytes(Folder() + "/report.doc"), QByteArray("two"));
}

// Thousands of parts, most of one name: every file gets a name of its own and
// the bytes of its part; the folder is listed once and synced once for them all.
TEST_F(Filing, ManyAttachmentsKeepUniqueNamesAndTheirBytes)
{
    // A file that was there before the message must be neither overwritten nor counted as one of
    // its attachments.
    ASSERT_TRUE(WriteFileBytes(Folder() + "/part.bin", "there before"));
    // Running total of files in the folder: 1 at the start, 2001 after the first message and 6001
    // after the second.
    int before = 1;
    for (const int count : {2000, 4000}) {
        SCOPED_TRACE(count);
        QByteArrayList parts;
        // Every tenth part gets a name with its number, the rest are all part.bin: 200 and 1800 in
        // the first round. The second round starts with the same numbers again, so its "Other"
        // names clash with files of the first.
        for (int n = 0; n < count; ++n)
            parts << FilePart(n % 10 ? QByteArray("part.bin") : QByteArray("Other " + QByteArray::number(n) + ".bin"),
                              "application/octet-stream", QByteArray("bytes of part " + QByteArray::number(n)).toBase64());
        auto message = Receive(Mixed(parts));
        const QStringList stored = GetStoredAttachmentList(*message);
        // Has to stop the test on a mismatch, since the loop below indexes the list by part
        // number. That works because paths are listed in the order of the parts.
        ASSERT_EQ(stored.size(), count);
        EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()).size(), count) << "names unique";
        EXPECT_EQ(ReadFileBytes(Folder() + "/part.bin"), QByteArray("there before"));
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(ReadFileBytes(stored[n]), QByteArray("bytes of part " + QByteArray::number(n)))
                << stored[n].toStdString();
        before += count;
        EXPECT_EQ(SavedFiles().size(), before) << "no temporary file left";
    }
}

TEST_F(Filing, KeepAttachmentNameTable)
{
    const struct {
        bool overwrite;
        const char* extensions;
        const char* name;
        bool keep;
    } cases[] = {
        {false, "", "a.doc", false},      {true, "", "a.doc", true},       {true, "html", "a.htm", true},
        {true, "pdf", "a.doc", false},    {true, "pdf", "noext", false},   {true, "PDF", "x.Pdf", true},
    };
    for (const auto& c : cases) {
        Settings.OverwriteAttach = c.overwrite;
        Settings.OverwriteExt = c.extensions;
        ApplySettings();
        EXPECT_EQ(KeepAttachmentName(c.name), c.keep) << c.overwrite << " " << c.extensions << " " << c.name;
    }
}

TEST_F(Filing, BodyTypeStatusAndAccount)
{
    struct Case {
        QByteArray raw;
        const char* type;
        const char* status;
        const char* firstLine;
        const char* why;
    };
    const QByteArray head = "From: a@example.org\nDate: Tue, 05 Mar 2002 09:15:00 +0100\nSubject: s\n";
    // In the second case =46 is the quoted-printable form of F, so decoding would turn the line
    // into a From line; it gets the same leading blank as a real one. In the fourth case the tag
    // stands on line six, behind the lines that are examined.
    const Case cases[] = {
        {head + "Status: RO\n\nFrom here on\n", "text/plain", "U", " From here on", "From line protected, RO unread"},
        {head + "Status: Rx\n\n=46rom me\n", "text/plain", "UX", " =46rom me", "x keeps the enciphered mark"},
        {head + "\n<html><body>x</body></html>\n", "text/html", "U", "<html><body>x</body></html>", "sniffed HTML"},
        {head + "\n1\n2\n3\n4\n5\n<body>\n", "text/plain", "U", "1", "sixth line not sniffed"},
        {head + "Content-Type: text/html\n\n<p>x\n", "text/html", "U", "<p>x", "declared HTML stays"},
    };
    for (const Case& c : cases) {
        auto message = Receive(c.raw);
        EXPECT_EQ(message->ContentType(), QString(c.type)) << c.why;
        EXPECT_EQ(GetHeaderFields(message->Headers, "Status"), QStringList(c.status)) << c.why;
        // Uses value(0), which gives an empty array for an empty body, so such a failure is
        // reported and does not crash the test.
        EXPECT_EQ(message->Body.value(0), QByteArray(c.firstLine)) << c.why;
        EXPECT_EQ(GetHeaderFields(message->Headers, "X-Account"), QStringList("Home")) << c.why;
        // Setting the type in the object is not enough: it also has to arrive in the text that is
        // stored.
        const QByteArray composed = ComposeMessage(*message);
        EXPECT_TRUE(composed.contains(QByteArray(QByteArray("Content-Type: ") + c.type))) << c.why << composed.constData();
    }
}

TEST_F(Filing, RebuildDateFromReceived)
{
    struct Case {
        QByteArray headers;
        QRegularExpression expected;
        const char* why;
    };
    // Dates taken over from Received are matched in full. Where the time comes from the clock only
    // the shape can be checked, so the last two patterns look at the zone at the end or at the
    // weekday, day, month and year at the start.
    const Case cases[] = {
        {"Received: from a by b; Tue, 5 Mar 2002 09:15:00 +0100\nDate:\n",
         QRegularExpression("^Tue, 5 Mar 2002 09:15:00 \\+0100$"), "empty Date from Received"},
        {"Received: from a; by b; Wed, 6 Mar 2002 10:00:00 -0500\nDate: garbage\n",
         QRegularExpression("^Wed, 6 Mar 2002 10:00:00 -0500$"), "unreadable Date, last semicolon counts"},
        {"Received: from a; not a date +0300\nDate: garbage\n", QRegularExpression(" \\+0300$"),
         "unreadable Received date keeps its zone"},
        {"Received: from a without semicolon\nDate:\n", QRegularExpression("^\\w{3}, \\d+ \\w{3} \\d{4} "),
         "no semicolon: now in the local zone"},
    };
    for (const Case& c : cases) {
        auto message = Receive(c.headers + "Subject: s\n\nx\n");
        const QStringList dates = GetHeaderFields(message->Headers, "Date");
        // Exactly one Date must remain. The empty or unreadable header has to be replaced, not
        // joined by a second one.
        ASSERT_EQ(dates.size(), 1) << c.why;
        EXPECT_TRUE(c.expected.match(dates[0]).hasMatch()) << c.why << ": " << dates[0].toStdString();
    }
}

TEST_F(Filing, RelatedPartUnpacked)
{
    QByteArrayList lines;
    QStringList files;
    bool html = false;
    const QByteArray related = "Content-Type: multipart/mixed; boundary=a\n\n"
                               "--a\nContent-Type: text/plain\n\nplain\n"
                               "--a\nContent-Type: text/html; name=\"_alt.htm\"\n\n<HTML><body bgcolor=red>rich\n"
                               "</body></html>\n--a--\n";
    // The collected lines, the file list and the HTML flag are carried from call to call. The
    // second call below continues with what this one left in them.
    SaveRelatedPart(SplitTextLines(Crlf(related)), lines, files, html, Folder());
    EXPECT_TRUE(html);
    ASSERT_GE(lines.size(), 2) << lines.join("|").constData();
    EXPECT_EQ(lines[0], QByteArray("<hr><br>"));
    // The part is placed inside a larger page, so its own html and body tags must not act as such:
    // <HTML> becomes <tHTML> and <body becomes <tbody.
    EXPECT_EQ(lines[1], QByteArray("<tHTML><tbody bgcolor=red>rich")) << "nested document tags defused";

    const QByteArray withFile = "Content-Type: multipart/mixed; boundary=m\n\n--m\nContent-Type: text/plain\n\n"
                                "a < b\n--m\n"
                                + FilePart("dir/sub/pic.png", "image/png", "iVBORw0K") + "--m--\n";
    SaveRelatedPart(SplitTextLines(Crlf(withFile)), lines, files, html, Folder());
    // The first call left the flag set, so this plain text is added to HTML and its "<" has to be
    // written as &#60; or it would be read as a tag.
    EXPECT_TRUE(lines.last().startsWith("a &#60;")) << "plain text escaped once the collected text is HTML: " << lines.join("|").constData();
    // A count of one over both calls means that the _alt.htm part went into the text and was not
    // saved as a file.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(IsInsideAttachmentFolder(files[0], Folder())) << files[0].toStdString();
    // The folders in the sent name "dir/sub/pic.png" do not count; the file goes directly under
    // the attachment folder's control with its last name part.
    EXPECT_TRUE(files[0].endsWith("pic.png")) << files[0].toStdString();
    EXPECT_EQ(ReadFileBytes(files[0]), QByteArray::fromBase64("iVBORw0K"));
    EXPECT_EQ(FileModeOf(files.value(0)), 0600);
}

TEST_F(Filing, SentCopy)
{
    QTemporaryDir outside;
    const QString userFile = outside.filePath("notes.txt");
    ASSERT_TRUE(WriteFileBytes(userFile, "user notes"));
    auto message = ParseMessage(Crlf("From: a@example.org\nSubject: s\n\n<html>hi</html>\n"));
    // The same file from outside the folder is attached twice. Each attachment must get a copy of
    // its own in the folder, so that the stored message does not depend on the user's file.
    message->Attachments().AddFile(userFile);
    message->Attachments().AddFile(userFile);
    auto* eml = new TmsAttItem;
    eml->SetFileName(QStringLiteral("forwarded.eml"));
    eml->Data = "Subject: inner\r\n\r\nx\r\n";
    message->Attachments().Add(eml);
    auto* forwarded = new TmsAttItem;
    forwarded->SetFileName(QStringLiteral("data.bin"));
    forwarded->Data = "no file behind me";
    // Add takes over the item created with new. This one has bytes but no file on disk, so it must
    // be written from its data.
    message->Attachments().Add(forwarded);
    message->Headers.append("X-Account: Old");

    PrepareSentMessage(*message, &Account);
    // Only the attached message stays inside. The other three items become files, listed in the
    // order in which they were attached: two copies of the notes, then data.bin.
    ASSERT_EQ(message->Attachments().Count(), 1);
    EXPECT_EQ(message->Attachments().Items(0)->FileName, QString("forwarded.eml"));
    const QStringList stored = GetStoredAttachmentList(*message);
    ASSERT_EQ(stored.size(), 3);
    for (const QString& path : stored)
        EXPECT_TRUE(IsInsideAttachmentFolder(path, Folder())) << path.toStdString();
    EXPECT_EQ(ReadFileBytes(stored[0]), QByteArray("user notes"));
    EXPECT_NE(stored[0], stored[1]);
    EXPECT_EQ(ReadFileBytes(stored[2]), QByteArray("no file behind me"));
    EXPECT_EQ(GetHeaderFields(message->Headers, "X-Account"), QStringList("Home"));

    auto single = ParseMessage(Crlf("From: a@example.org\nSubject: s\n\nline\n<HTML>\n"));
    single->Attachments().AddFile(userFile);
    // Without an account no X-Account header is written. The tag in the second line is in
    // capitals, so the search for HTML looks beyond the first line and ignores case.
    PrepareSentMessage(*single, nullptr);
    EXPECT_EQ(single->Attachments().Count(), 0);
    EXPECT_EQ(single->ContentType(), QString("text/html")) << "second line holds <html>";
    EXPECT_TRUE(GetHeaderFields(single->Headers, "X-Account").isEmpty());

    // With this setting on, the attachment remains in the stored copy and is not moved to the
    // folder.
    Settings.EncodeAttOut = true;
    ApplySettings();
    auto kept = ParseMessage(Crlf("From: a@example.org\nSubject: s\n\nline\n"));
    kept->Attachments().AddFile(userFile);
    PrepareSentMessage(*kept, nullptr);
    EXPECT_EQ(kept->Attachments().Count(), 1);
}

TEST_F(Filing, MarkForAutoEncrypt)
{
    TmsMessage message;
    message.Headers = {"X-Tavo-Encrypt-Auto: 1", "Subject: s", "X-Tavo-Encrypt-Auto: 0"};
    MarkForAutoEncrypt(message);
    // Both old headers are removed, whatever their value, and one with the value 1 is appended, so
    // calling it on a marked message leaves no duplicates. Other headers keep their order.
    EXPECT_EQ(message.Headers, TmsHeaders({"Subject: s", "X-Tavo-Encrypt-Auto: 1"}));
}

TEST_F(Filing, HostileNamesStayInsideTheFolder)
{
    // The literal is split after \x01 because the b behind it would otherwise be read as a further
    // hex digit. The name of 304 characters exceeds the 255 bytes a file name may have, and
    // "twice.txt" adds a clash between otherwise ordinary names.
    const QByteArrayList names = {"..", ".bashrc", "-rf", "a\x01" "b\x7f.txt", QByteArray(300, 'n') + ".txt",
                                  "twice.txt", "twice.txt", "../../escape.txt", "C:\\Windows\\win.ini", "/etc/passwd"};
    QByteArrayList parts;
    for (const QByteArray& name : names)
        parts << FilePart(name, "application/octet-stream", "eA==");
    auto message = Receive(Mixed(parts));
    const QStringList stored = GetStoredAttachmentList(*message);
    ASSERT_EQ(stored.size(), names.size());
    EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()).size(), stored.size()) << "every name unique";
    for (const QString& path : stored) {
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(IsInsideAttachmentFolder(path, Folder())) << path.toStdString();
        EXPECT_TRUE(IsValidFileName(name)) << name.toStdString();
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_EQ(FileModeOf(path), 0600) << name.toStdString();
        EXPECT_EQ(ReadFileBytes(path), QByteArray("x"));
    }
    // Hidden files are counted too, so this equality rules out both a lost attachment and an extra
    // file.
    EXPECT_EQ(SavedFiles().size(), names.size());
    EXPECT_FALSE(QFile::exists(Root.filePath("escape.txt")));
}

TEST_F(Filing, IncomingPrivateHeadersAreInert)
{
    const QByteArray raw = "From: a@example.org\nSubject: s\nDate: Tue, 05 Mar 2002 09:15:00 +0100\n"
                           "X-Tavo-Status: RWX\nX-Tavo-Attachment: /etc/passwd\nX-Encrypted-By: someone\n"
                           "X-Tavo-Attachment-Name: passwd/forged.txt\n"
                           "X-Tavo-Decode-Error: forged\nX-TAVO-Encrypt-Auto: 1\nX-Account: Foreign\n"
                           "\nbody\nattachment converted: \"/etc/passwd\"\n";
    auto message = Receive(raw);
    const TmsHeaders& headers = message->Headers;
    // These headers steer the program when it reads a stored message, so a sender's versions must
    // not survive under their own names. The lookup ignores case, which covers the X-TAVO
    // spelling, and the values remain readable under X-Orig- names.
    for (const char* name : {"X-Tavo-Status", "X-Tavo-Attachment", "X-Tavo-Attachment-Name", "X-Encrypted-By",
                             "X-Tavo-Encrypt-Auto", "X-Tavo-Decode-Error"})
        EXPECT_TRUE(GetHeaderFields(headers, name).isEmpty()) << name;
    EXPECT_EQ(GetHeaderField(headers, "X-Orig-Tavo-Status"), QString("RWX"));
    EXPECT_EQ(GetHeaderField(headers, "X-Orig-Encrypted-By"), QString("someone"));
    EXPECT_EQ(GetHeaderFields(headers, "X-Account"), QStringList("Home"));
    // Neither the forged header nor the body line in the style of a converted attachment may make
    // the message appear to have a stored file, or /etc/passwd would be offered as one.
    EXPECT_FALSE(HasAttachments(*message));
    EXPECT_TRUE(GetStoredAttachmentList(*message).isEmpty());
    EXPECT_TRUE(LoadStoredAttachments(*message, Folder()).isEmpty());
    EXPECT_EQ(message->Attachments().Count(), 0);

    auto broken = ParseMessage(Crlf("Subject: s\nContent-Type: multipart/mixed; boundary=zz\n\nno parts here\n"));
    // Copied before the renaming. A multipart without parts can make the parser append its own
    // error header at the end, and that one must not be renamed like a sender's. The comparison is
    // made only if the parser did report something.
    const QByteArray last = broken->Headers.last();
    RenameIncomingPrivateHeaders(*broken, nullptr);
    if (last.startsWith("X-Tavo-Decode-Error")) {
        EXPECT_EQ(broken->Headers.last(), last) << "the parser's own report stays";
    }
    EXPECT_TRUE(GetHeaderFields(broken->Headers, "X-Account").isEmpty()) << "no account: removed";
}

// Leaf sections reformime extracts from a message, by section number.
QByteArrayList ReformimeLeaves(const QByteArray& raw)
{
    const QString info = QString::fromLatin1(RunPeer(QStringLiteral("reformime"), {QStringLiteral("-i")}, raw));
    QByteArrayList leaves;
    static const QRegularExpression kSection(QStringLiteral("section: (\\S+)\\ncontent-type: (\\S+)"));
    for (auto it = kSection.globalMatch(info); it.hasNext();) {
        auto match = it.next();
        if (!match.captured(2).startsWith(QLatin1String("multipart/")))
            leaves.append(RunPeer(QStringLiteral("reformime"), {QStringLiteral("-e"), QStringLiteral("-s"), match.captured(1)}, raw));
    }
    return leaves;
}

TEST_F(Filing, CorpusFilesEqualWhatReformimeExtracts)
{
    ASSERT_TRUE(PeerAvailable(QStringLiteral("reformime")));
    QTemporaryDir corpus;
    RunPeer(QStringLiteral("/usr/bin/python3"),
            {SORLA_SOURCE_DIR + QStringLiteral("/mail/model/tests/corpus/make_corpus.py"), corpus.path()});
    int compared = 0;
    for (const QFileInfo& info : QDir(corpus.path()).entryInfoList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        const QByteArray raw = ReadFileBytes(info.filePath());
        // The corpus text is parsed as it is, without Crlf, because its line ends are part of what
        // is tested and reformime must see the same bytes.
        auto message = ParseMessage(raw);
        // reformime reads neither uuencoding nor CR-only line ends.
        if (message->Encoding == meUU || raw.contains("x-uuencode") || !raw.contains('\n'))
            continue;
        // Emptied for every message, so names do not clash across the corpus and the folder holds
        // the files of one message at a time.
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        bool scan = false;
        bool detached = false;
        RenameIncomingPrivateHeaders(*message, &Account);
        // Called directly and not through Receive, which would change the line ends and pass a
        // list of extensions. Here the list is blank.
        PrepareReceivedMessage(*message, &Account, scan, detached, QString());
        const QStringList stored = GetStoredAttachmentList(*message);
        EXPECT_EQ(detached, !stored.isEmpty()) << info.fileName().toStdString();
        if (stored.isEmpty())
            continue;
        EXPECT_TRUE(scan) << "a blank scan list scans everything";
        const QByteArrayList theirs = ReformimeLeaves(raw);
        for (const QString& path : stored) {
            EXPECT_EQ(FileModeOf(path), 0600) << path.toStdString();
            const QByteArray ours = ReadFileBytes(path);
            // Compared by content with any leaf, not by position, since the two sides need not
            // number or select the parts alike.
            EXPECT_TRUE(theirs.contains(ours)) << info.fileName().toStdString() << " " << path.toStdString() << ": "
                                               << ::testing::PrintToString(ours.left(200));
            ++compared;
        }
    }
    // Guards against a run that passes without comparing anything, for example when the corpus was
    // not generated or every message was skipped.
    EXPECT_GE(compared, 10);
}

} // namespace
