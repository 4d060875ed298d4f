// Body and attachment questions, stored-attachment references, the outgoing
// header cleaner and the small name, subject and address routines.
#include "MessageTools.h"
#include "PeerTools.h"

#include "foundation/CCommandLink.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/CWorkerThread.h"
#include "foundation/IAddressBooks.h"
#include "foundation/tests/support/TestFileBytes.h"
#include "mail/model/CMessageAnalysis.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the text by value because replace changes it in place. The input must have bare line
// feeds: an existing CRLF would come out with two carriage returns.
QByteArray Crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

std::unique_ptr<TmsMessage> Parse(const char* raw) { return ParseMessage(Crlf(raw)); }

// Ends with the empty line that closes the headers, so whatever is appended to it becomes the
// body.
const char kPlainHead[] = "From: a@example.org\nSubject: s\nContent-Type: text/plain\n\n";

struct HtmlCase {
    QByteArray raw;
    bool isHtml;
    const char* why;
};

TEST(MessageQuestions, HtmlDetection)
{
    // As a QByteArray the head can be joined to literals with +, which two character arrays do not
    // allow.
    const QByteArray plain(kPlainHead);
    // A body sent as plain text counts as HTML when a comment or tag stands in its first lines.
    // The third line is still looked at and the sixth is not; the rows leave open where between
    // them the search ends.
    const HtmlCase cases[] = {
        {"Subject: s\nContent-Type: text/html\n\n<p>x</p>\n", true, "declared HTML"},
        {plain + "one\ntwo\n<!-- comment -->\n", true, "comment on the third line"},
        {plain + "1\n2\n3\n4\n5\n<!-- comment -->\n", false, "comment on the sixth line is too late"},
        {plain + "<HTML><body>x\n", true, "tag found whatever its case"},
        {plain + "just text\n", false, "plain text"},
        {"Subject: s\nContent-Type: multipart/alternative; boundary=b\n\n--b\nContent-Type: text/plain\n\nplain\n"
         "--b\nContent-Type: text/html\n\n<b>html</b>\n--b--\n",
         true, "an alternative's HTML part is what is shown"},
        {"Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/html\n\n<b>x</b>\n"
         "--b\nContent-Type: application/pdf; name=a.pdf\nContent-Transfer-Encoding: base64\n\nJVBE\n--b--\n",
         true, "mixed with an HTML body"},
    };
    for (const HtmlCase& c : cases) {
        auto message = ParseMessage(Crlf(c.raw));
        EXPECT_EQ(IsHtmlMessage(*message), c.isHtml) << c.why;
    }
}

TEST(MessageQuestions, AttachmentsAndFiles)
{
    auto plain = Parse("Subject: s\n\nbody\n");
    EXPECT_FALSE(HasAttachments(*plain));
    EXPECT_FALSE(HasFileAttachments(*plain));

    // The message has no MIME parts, only a header naming a stored file, and both questions must
    // still answer yes.
    auto referenced = Parse("Subject: s\nX-Tavo-Attachment: /a/b.pdf\n\nbody\n");
    EXPECT_TRUE(HasAttachments(*referenced));
    EXPECT_TRUE(HasFileAttachments(*referenced)) << "without parts the references count";

    // The body of a received message is under its sender's control, so a line there must not be
    // able to name a local file as an attachment.
    auto converted = Parse("Subject: s\n\nbody\nattachment converted: \"/etc/passwd\"\n");
    EXPECT_FALSE(HasAttachments(*converted)) << "old trailing lines are no references when read";

    // The picture has a Content-ID that the HTML refers to. It therefore counts as an attachment
    // but not as a file, which is where the two questions part.
    auto embedded = Parse("Subject: s\nContent-Type: multipart/related; boundary=b\n\n--b\nContent-Type: text/html\n\n"
                          "<img src=cid:p1>\n--b\nContent-Type: image/png; name=p.png\nContent-ID: <p1>\n"
                          "Content-Transfer-Encoding: base64\n\niVBORw0K\n--b--\n");
    EXPECT_TRUE(HasAttachments(*embedded));
    EXPECT_FALSE(HasFileAttachments(*embedded)) << "an embedded picture is no file";

    auto mixed = Parse("Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nx\n"
                       "--b\nContent-Type: application/pdf; name=a.pdf\nContent-Transfer-Encoding: base64\n\nJVBE\n--b--\n");
    EXPECT_TRUE(HasFileAttachments(*mixed));
}

TEST(MessageQuestions, DisplayBody)
{
    // The same two variables serve all three calls, so each call has to replace the lines of the
    // one before: the last check reads the first line and would find old text if lines were
    // appended.
    QByteArrayList lines;
    bool isHtml = false;

    // There is no Content-Type here, so the answer rests on the comment in the second body line
    // alone.
    auto plain = Parse("Subject: s\n\nhello\n<!-- late? no: line two -->\n");
    GetDisplayBody(*plain, lines, isHtml);
    EXPECT_EQ(lines.first(), QByteArray("hello"));
    EXPECT_TRUE(isHtml) << "sniffed from the first lines";

    auto alternative = Parse("Subject: s\nContent-Type: multipart/alternative; boundary=b\n\n"
                             "--b\nContent-Type: text/plain\n\nplain words\n"
                             "--b\nContent-Type: text/html\n\n<b>rich words</b>\n--b--\n");
    GetDisplayBody(*alternative, lines, isHtml);
    EXPECT_TRUE(isHtml) << "the alternative HTML part is shown";
    EXPECT_TRUE(lines.join("\n").contains("<b>rich words</b>")) << lines.join("|").constData();

    auto html = Parse("Subject: s\nContent-Type: text/html\n\n<p>x</p>\n");
    GetDisplayBody(*html, lines, isHtml);
    EXPECT_TRUE(isHtml);
    EXPECT_EQ(lines.first(), QByteArray("<p>x</p>"));
}

TEST(StoredAttachments, HeadersListAndRemove)
{
    TmsMessage message;
    message.Headers = {"Subject: s"};
    // The second path contains a comma and is written in quotes, which keeps it one name; reading
    // the list back removes them again.
    AddAttachmentHeaders(message, {QStringLiteral("/att/a.pdf"), QStringLiteral("/att/b, c.doc")});
    EXPECT_EQ(message.Headers, TmsHeaders({"Subject: s", "X-Tavo-Attachment: /att/a.pdf",
                                           "X-Tavo-Attachment: \"/att/b, c.doc\""}));
    EXPECT_EQ(GetStoredAttachmentList(message), QStringList({"/att/a.pdf", "/att/b, c.doc"}));

    // The old form of reference at the end of the body is neither listed nor cut off, so the count
    // stays at the two from the headers.
    message.Body = {"text", "attachment converted: \"/etc/passwd\"", ""};
    EXPECT_EQ(GetStoredAttachmentList(message).size(), 2) << "trailing lines are not turned into references";
    EXPECT_EQ(message.Body.size(), 3) << "and the body is left alone";

    // The pointer is kept after Add because the list built below must refer to this very item, not
    // to a copy.
    TmsAttItem* part = new TmsAttItem;
    part->FileName = QStringLiteral("inline.png");
    message.Attachments().Add(part);
    // Stored references come first and have a null Item, then the message's own parts with theirs.
    // Code walking the list must test Item before using it.
    const QList<TAttachmentName> names = GetAttachmentList(message);
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0].Name, QString("/att/a.pdf"));
    EXPECT_EQ(names[0].Item, nullptr);
    EXPECT_EQ(names[2].Name, QString("inline.png"));
    EXPECT_EQ(names[2].Item, part);

    // The reference headers go, while Subject stays in place.
    RemoveAttachmentHeaders(message);
    EXPECT_EQ(message.Headers, TmsHeaders({"Subject: s"}));
}

TEST(StoredAttachments, LoadOnlyFromInsideTheFolder)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Attach");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFileBytes(folder + "/inside.txt", "inside data"));
    ASSERT_TRUE(WriteFileBytes(root.filePath("secret.txt"), "secret data"));
    // The link's own path lies inside the folder, but its target does not, so comparing path text
    // alone would let it through.
    ASSERT_TRUE(QFile::link(root.filePath("secret.txt"), folder + "/link.txt"));

    TmsMessage message;
    message.Headers = {"Subject: s"};
    message.Body = {"hello"};
    // Only the first of the five paths ends at a file inside the folder. The others are a path
    // outside it, the link, a way out through "..", and a file that does not exist.
    AddAttachmentHeaders(message, {folder + "/inside.txt", root.filePath("secret.txt"), folder + "/link.txt",
                                   folder + "/../secret.txt", folder + "/missing.txt"});
    // References that were not loaded are returned rather than raised as errors, so one bad path
    // does not keep the good file from being attached.
    const QStringList skipped = LoadStoredAttachments(message, folder);

    ASSERT_EQ(message.Attachments().Count(), 1);
    EXPECT_EQ(message.Attachments().Items(0)->Data, QByteArray("inside data"));
    EXPECT_EQ(skipped.size(), 4);
    // Skipped references are gone from the headers as well, so after the call the returned list is
    // what still tells of them.
    EXPECT_TRUE(GetStoredAttachmentList(message).isEmpty());
    // The text keeps its own type; it is the message as a whole that turns into multipart/mixed
    // once a body and a file stand side by side.
    EXPECT_EQ(message.GetBodyContentType(), QString("text/plain")) << "the body keeps its type beside new parts";
    EXPECT_EQ(message.ContentType(), QString("multipart/mixed"));
}

// A file kept under another name goes out under the name it came with.
TEST(StoredAttachments, LoadedUnderTheNamesTheyCameWith)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Attach");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFileBytes(folder + "/chart1.png", "second chart"));
    ASSERT_TRUE(WriteFileBytes(folder + "/notes.txt", "notes"));
    TmsMessage message;
    message.Headers = {"Subject: s"};
    message.Body = {"hello"};
    // The last argument pairs a stored name with the name the file came with. chart1.png has a
    // pair and goes out as chart.png, while notes.txt has none and keeps its stored name.
    AddAttachmentHeaders(message, {folder + "/chart1.png", folder + "/notes.txt"},
                         {{QStringLiteral("chart1.png"), QStringLiteral("chart.png")}});
    EXPECT_TRUE(LoadStoredAttachments(message, folder).isEmpty());
    ASSERT_EQ(message.Attachments().Count(), 2);
    // Only the last component is compared, so the check holds whether or not FileName carries a
    // folder.
    EXPECT_EQ(QFileInfo(message.Attachments().Items(0)->FileName).fileName(), QString("chart.png"));
    EXPECT_EQ(message.Attachments().Items(0)->ContentType, QString("image/png"));
    EXPECT_EQ(QFileInfo(message.Attachments().Items(1)->FileName).fileName(), QString("notes.txt"));
    // The headers that held the original names must go along with the references, or local details
    // would travel with the message.
    for (const QByteArray& line : message.Headers)
        EXPECT_FALSE(line.startsWith("X-Tavo-")) << line.constData();
}

TEST(OutgoingHeaders, StripInternalHeaders)
{
    TmsMessage message;
    // Names must match whole, not by their beginning: X-Tavo-Score stays while X-Tavo-Scored and
    // X-Tavo-Score-Detail go. X-Account appears three times, spread over the list, to show that
    // repeated headers are all removed.
    message.Headers = {
        "From: a@example.org", "X-Account: one", "X-SMTP: host", "Status: RO", "X-Account: two",
        "X-Tavo-Status: R", "X-Tavo-Attachment: /att/a.pdf", "Bcc: hidden@example.org", "X-Bcc: h2@example.org",
        "X-Tavo-Score: 5", "X-Tavo-Scored: 1", "X-Tavo-PGP-Key: k", "X-Account: three", "X-Tavo-Decode-Error: x",
        "X-Tavo-UID: 7", "X-NNTP: news", "X-Sig-Local: 1", "X-Attachments: a", "X-Tavo-Annotation: note",
        "X-Tavo-Score-Detail: d", "X-Tavo-PGP-ClearSign: 1", "X-Tavo-PGP-Encrypt: 1", "Subject: s",
        // Local paths and the arrival here.
        "X-Tavo-Attachment-Name: a1.pdf/a.pdf", "Delivery-Date: Mon, 14 Dec 2026 08:00:00 -0000",
        "X-Tavo-Import-From: /home/me/old.mbx", "X-Tavo-Display-CSS: Skins/x.css", "X-Tavo-Display-ControlStrip: s.htm",
    };
    StripInternalHeaders(message);
    EXPECT_EQ(message.Headers, TmsHeaders({"From: a@example.org", "X-Tavo-Score: 5", "X-Tavo-Decode-Error: x", "Subject: s"}));

    // Removal of a name ends at a first line without a value, so the filled Status line behind it
    // stays too. Other names are not affected: X-Account still goes.
    message.Headers = {"Status:", "Status: RO", "X-Account: a"};
    StripInternalHeaders(message);
    EXPECT_EQ(message.Headers, TmsHeaders({"Status:", "Status: RO"})) << "an empty first line stops that name";
}

struct TextCase {
    const char* in;
    const char* out;
    const char* why;
};

TEST(SmallRoutines, StripSubjectPrefix)
{
    // A prefix counts only if its colon stands before position 8, counting from 1. "Antwrt:" has
    // it at 7 and is cut, "Antwort:" has it at 8 and stays. This keeps ordinary words such as
    // "Question:" in the subject.
    const TextCase cases[] = {
        {"Re: Fwd: hello", "Fwd: hello", "only the first prefix"},
        {"[FWD] news", "news", "bracketed forward in any case"},
        {"(fwd)news", "news", "parenthesised forward"},
        {"Antwrt: x", "x", "colon at position 7"},
        {"Antwort: x", "Antwort: x", "colon at position 8 is not before 8"},
        {"Question: why", "Question: why", "colon at position 9 kept"},
        {"Important: x", "Important: x", "colon at position 10 kept whole"},
        {"AW:  spaced  ", "spaced", "trimmed"},
        {"no prefix ", "no prefix", "trimmed only"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(StripSubjectPrefix(c.in), QString(c.out)) << c.why;
}

TEST(SmallRoutines, MessagePartFileName)
{
    struct Case {
        const char* messageId;
        const char* suffix;
        const char* out;
        const char* why;
    };
    const Case cases[] = {
        {"<12.34.ab@mail.example.org>", ".htm", "1234ab@mailexampleorg.htm", "only the extension's dot stays"},
        {"<a@b>", "-1", "a@b-1", "no dot at all"},
        {"<x/y:z@h>", ".eml", "xyz@h.eml", "characters files cannot bear removed"},
        {"", "", "_", "nothing left names a placeholder"},
    };
    for (const Case& c : cases) {
        TmsMessage message;
        message.Headers = {QByteArray("Message-ID: ") + c.messageId};
        EXPECT_EQ(MessagePartFileName(message, c.suffix), QString(c.out)) << c.why;
    }
    TmsMessage longId;
    // Without its brackets the ID has 155 characters, and ".png" makes 159. The name is held to
    // 101 by dropping leading letters, which leaves 92 of them before "@host.png", so the
    // distinctive end and the extension survive.
    longId.Headers = {"Message-ID: <" + QByteArray(150, 'a') + "@host>"};
    const QString name = MessagePartFileName(longId, QStringLiteral(".png"));
    EXPECT_EQ(name.size(), 101);
    EXPECT_TRUE(name.endsWith("a@host.png"));
}

TEST(SmallRoutines, IsViewableFile)
{
    for (const char* name : {"a.JPG", "b.txt", "/x.y/c.Html", "d.p", "e.h", "f.eml"})
        EXPECT_TRUE(IsViewableFile(name)) << name;
    // Only the last extension of the last path component decides: "x.jpg.exe" is judged by exe,
    // and the dot in "dir.txt/c" belongs to the folder.
    for (const char* name : {"a.exe", "b", "dir.txt/c", ".", "x.jpg.exe", "y.pdf"})
        EXPECT_FALSE(IsViewableFile(name)) << name;
}

TEST(SmallRoutines, ExtractWordCharacters)
{
    // Letters and digits are kept, including those outside ASCII. When tags are skipped, a comment
    // runs to its "-->", so neither the inner "<x>" nor the lone "--" ends it, and an unclosed tag
    // swallows the rest of the text.
    const struct {
        const char* in;
        bool skipTags;
        const char* out;
    } cases[] = {
        {"Buy now, cheap!", false, "Buynowcheap"},
        {"<b>Buy</b> <!-- <x> -- still -->now", true, "Buynow"},
        {"<b>Buy</b>", false, "bBuyb"},
        {"a<unclosed tag", true, "a"},
        {"Größe 42", false, "Größe42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractWordCharacters(QString::fromUtf8(c.in), c.skipTags), QString::fromUtf8(c.out)) << c.in;
    // The result is capped at 65536 characters, however long the input is.
    EXPECT_EQ(ExtractWordCharacters(QString(70000, QLatin1Char('a')), false).size(), 65536);
}

// An address book that knows a single contact, with the id 42; the remaining methods give neutral
// answers because these tests do not depend on them.
class ContactBooks : public IAddressBooks {
public:
    int AutoCompleteOptions() const override { return 0; }
    TAddressItem* Complete(TCompletionField, QString&, bool, bool) override { return nullptr; }
    QStringList ResolveNick(const QString&) override { return {}; }
    bool HasContactAddress(const QString& address) override { return address == QLatin1String("known@example.org"); }
    QString ContactUniqueId(const QString& address) override
    {
        return address == QLatin1String("known@example.org") ? QStringLiteral("42") : QString();
    }
};

// Returns the link targets as they stand in the HTML, with entities left undecoded. The pattern
// stops at the first quote, so an unescaped quote from an address would cut the target short and
// show up in the checks.
QStringList Hrefs(const QString& html)
{
    QStringList hrefs;
    static const QRegularExpression kHref(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = kHref.globalMatch(html); it.hasNext();)
        hrefs << it.next().captured(1);
    return hrefs;
}

TEST(AddressHtml, ANameWithoutAnAddressStandsAlone)
{
    const QString html = FormatAddressHtml(TmsMailAddress("", "Walk Feed"));
    EXPECT_EQ(html, QStringLiteral("Walk Feed"));
    EXPECT_TRUE(Hrefs(html).isEmpty());
    // An address of one blank counts as none. In the name, the ampersand becomes a numeric entity,
    // while the angle brackets are dropped instead of escaped.
    const QString escaped = FormatAddressHtml(TmsMailAddress(" ", "Tom & <Jerry>"));
    EXPECT_FALSE(escaped.contains(u'<') || escaped.contains(QStringLiteral("&lt;"))) << escaped.toStdString();
    EXPECT_TRUE(escaped.startsWith(QStringLiteral("Tom &#38;")) && escaped.endsWith(QStringLiteral("Jerry")))
        << escaped.toStdString();
}

TEST(AddressHtml, EscapedAndOwnLinks)
{
    // Both parts try to break out of the markup: the address closes the attribute and opens a
    // script, the name brings its own tags and both kinds of quote.
    const QString html = FormatAddressHtml(TmsMailAddress("evil\"><script>@example.org", "Eve <b>&'\"</b>"));
    EXPECT_FALSE(html.contains("<script>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<b>")) << html.toStdString();
    const QStringList hrefs = Hrefs(html);
    // An address no book knows gets three links: mail, add and report. A known contact gets only
    // mail and view, as checked further down.
    ASSERT_EQ(hrefs.size(), 3) << html.toStdString();
    EXPECT_TRUE(hrefs[0].startsWith("mailto:"));
    // The program's own links carry a token straight after the scheme, which text arriving in a
    // message would have to know to imitate such a link.
    const QString ours = QStringLiteral("tavocommand:@") + CommandLinkToken() + QLatin1Char('/');
    EXPECT_TRUE(hrefs[1].startsWith(ours + "address/add///")) << hrefs[1].toStdString();
    EXPECT_TRUE(hrefs[2].startsWith(ours + "address/report/")) << hrefs[2].toStdString();
    EXPECT_TRUE(html.contains(">Add</a>") && html.contains(">Add To</a>"));

    ContactBooks books;
    // The lambda confines the binding to this one call, so the first half of the test ran without
    // these books.
    const QString known = [&books] {
        const TScopedBinding<SetAddressBooks> binding(&books);
        return FormatAddressHtml(TmsMailAddress("known@example.org", "Kim"));
    }();
    // The brackets are written in two ways: as numeric entities inside the mailto target, which
    // repeats the name, and as named ones in the visible text.
    EXPECT_TRUE(known.startsWith("Kim &lt;<a href=\"mailto:Kim &#60;known@example.org&#62;\">known@example.org</a>&gt; "))
        << known.toStdString();
    const QStringList knownHrefs = Hrefs(known);
    ASSERT_EQ(knownHrefs.size(), 2);
    QString text;
    // Parsing takes off the scheme and the token and leaves the bare command, in which the contact
    // appears by its id instead of its address.
    EXPECT_TRUE(ParseCommandLink(knownHrefs[1], QStringLiteral("tavocommand:"), &text));
    EXPECT_EQ(text, QString("address/view/#42"));
    EXPECT_TRUE(known.endsWith(">View</a>"));
}

// Keeps the caption for the test to read and leaves the answer itself to the recording base class.
class CaptionPrompts : public TRecordingPrompts {
public:
    QString Caption;
    bool AskPassword(const QString& caption, const QString& prompt, QString& password) override
    {
        Caption = caption;
        return TRecordingPrompts::AskPassword(caption, prompt, password);
    }
};

// Asks from its own thread and passes itself along. The results are plain fields without a lock,
// so they may be read only after the thread has ended.
class PasswordWorker : public TWorkerThread {
public:
    bool Confirmed = false;
    QString Password;

protected:
    void run() override { Confirmed = PromptServerPassword("Home", "ann", "mail.example.org", Password, this); }
};

TEST(ServerPassword, PromptsOnTheMainThread)
{
    CaptionPrompts prompts;
    const TScopedBinding<SetUiPrompts> binding(&prompts);
    // One answer is queued and the first prompt uses it up. The second finds none, which stands
    // for the user cancelling, and the function returns false.
    prompts.Passwords = {QStringLiteral("first")};
    QString password;
    EXPECT_TRUE(PromptServerPassword("Home", "ann", "mail.example.org", password));
    EXPECT_EQ(password, QString("first"));
    EXPECT_EQ(prompts.Caption, QString("Home, ann@mail.example.org"));
    EXPECT_FALSE(PromptServerPassword("Home", "ann", "mail.example.org", password)) << "cancelled";

    prompts.Passwords = {QStringLiteral("from worker")};
    PasswordWorker worker;
    worker.start();
    // The worker's prompt is answered on this thread, so events must keep running while it waits.
    // A single wait without a time limit would leave both threads waiting for each other; each
    // round here waits at most 10 milliseconds.
    while (!worker.wait(10))
        QCoreApplication::processEvents();
    EXPECT_TRUE(worker.Confirmed);
    EXPECT_EQ(worker.Password, QString("from worker"));
}

} // namespace
