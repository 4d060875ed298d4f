// The message document: header block, body preparation, attachment list,
// inline parts, and what hostile messages cannot do to it.
#include "foundation/CCommandLink.h"
#include "foundation/CHtmlText.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMessageDocument.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Renders mail messages to HTML and looks for fragments in the page. Parse() turns a literal text
// into a message, InputFor() fills in the sender and recipients, and Render() joins the resulting
// lines into one string. Tests change settings through a callback that runs just before rendering.
// The InlineParts fixture adds attachments that exist as real files in a temporary folder. Most
// expectations match exact markup, so a changed attribute or blank in the page breaks them.
std::unique_ptr<TmsMessage> Parse(const QByteArray& text)
{
    QByteArray data = text;
    // Test texts are written with bare "\n"; one that already had "\r\n" would end up with a
    // doubled carriage return.
    data.replace("\n", "\r\n");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

// Covers only the address lines; everything else keeps its default unless a test changes it.
// Without a sender FromHtml stays empty.
TDocumentInput InputFor(TmsMessage& message)
{
    TDocumentInput in;
    if (!message.Sender.IsEmpty())
        in.FromHtml = FormatAddressHtml(message.Sender);
    for (int i = 0; i < message.Recipients.Count(); ++i)
        in.ToHtml << FormatAddressHtml(*message.Recipients.Items(i));
    return in;
}

QString Render(TmsMessage& message, const TDocumentInput& in)
{
    return TMessageDocument(in, message, {}).RenderMessage().Lines.join(u'\n');
}

// The callback runs after the addresses are filled in, so it can override them. An empty
// std::function would throw if called, hence the check.
QString Render(const QByteArray& text, const std::function<void(TDocumentInput&)>& adjust = {})
{
    auto message = Parse(text);
    TDocumentInput in = InputFor(*message);
    if (adjust)
        adjust(in);
    return Render(*message, in);
}

// Ends with the blank line that closes the headers. A test that adds a header cuts off the last
// character first, otherwise its line would fall into the body.
const QByteArray kPlain = "From: Ann <ann@example.org>\nTo: bob@example.org\nSubject: Hello\n"
                          "Date: Mon, 14 Dec 2026 08:00:00 +0000\n\n";

// Every link of a program scheme that the page holds.
QStringList ProgramLinks(const QString& html)
{
    QStringList links;
    // Looks at action as well as href, because the invitation buttons are forms. Only values in
    // double quotes are found.
    static const QRegularExpression href(QStringLiteral("(?:href|action)=\"((?:tavocommand|tavoaddress|tavodecrypt|tavomessagepart):[^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = href.globalMatch(html); it.hasNext();)
        links << it.next().captured(1);
    return links;
}

// The scheme is cut from the link with its colon: "tavocommand:perform/reply" gives
// "tavocommand:". The parse succeeds only for links that carry the program's token.
bool Tokened(const QString& link)
{
    const QString scheme = link.section(u':', 0, 0) + u':';
    QString text;
    return ParseCommandLink(link, scheme, &text);
}

TEST(MessageDocument, PlainBodyInQuoteColours)
{
    const QString html = Render(kPlain + "top\n> one\n> > two\n>>> three\n>>>>>>> seven\n");
    EXPECT_TRUE(html.contains(QLatin1String("top<br>")));
    // Builds the expected line the way the page should hold it, with the quote marks escaped
    // inside the font element.
    const auto coloured = [](const char* colour, const char* line) {
        return QStringLiteral("<font color=\"%1\">%2</font><br>").arg(QLatin1String(colour), HtmlEscaped(QLatin1String(line)));
    };
    EXPECT_TRUE(html.contains(coloured("000080", "> one"))) << "level 1: navy";
    // Blanks between the marks do not matter: "> > two" is level 2, just as ">>> three" is level
    // 3.
    EXPECT_TRUE(html.contains(coloured("800000", "> > two"))) << "level 2: maroon";
    EXPECT_TRUE(html.contains(coloured("800080", ">>> three")));
    EXPECT_TRUE(html.contains(coloured("FF0000", ">>>>>>> seven"))) << "deeper than five: colour 5";
    EXPECT_TRUE(html.startsWith(QLatin1String("<html><head>")));
    EXPECT_TRUE(html.endsWith(QLatin1String("</body></html>")));
}

TEST(MessageDocument, JapaneseMailReadsInItsOwnCharacters)
{
    // Dropping the last character of kPlain keeps the header open for the Content-Type line. The
    // body is plain ASCII bytes with escape sequences, so it reads as Japanese only if the charset
    // is applied.
    const QString html = Render(kPlain.left(kPlain.size() - 1) + "Content-Type: text/plain; charset=iso-2022-jp\n\n"
                                + "\x1b$BF|K\\8l$N%a!<%k\x1b(B\n");
    EXPECT_TRUE(html.contains(QStringLiteral("日本語のメール"))) << html.toStdString();
}

// Calls the document directly, because Render() returns only the text and the Monospace flag would
// be lost.
TEST(MessageDocument, MonospaceAndRawBodiesArePreformatted)
{
    auto message = Parse(kPlain + "a < b\n");
    TDocumentInput in = InputFor(*message);
    in.RawView = true;
    const TDocumentResult result = TMessageDocument(in, *message, {}).RenderMessage();
    const QString html = result.Lines.join(u'\n');
    EXPECT_TRUE(result.Monospace);
    // Inside <pre> the lines end in a newline and not in <br>, and the text is still escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("<pre>\n") + HtmlEscaped(QStringLiteral("a < b")) + QStringLiteral("\n")))
        << html.toStdString();
}

// Both header tables are in the page in either mode, and the mode decides which one starts with
// display: none. The toggle link can then switch them without a new rendering.
TEST(MessageDocument, HeaderModes)
{
    const QString shortMode = Render(kPlain + "x\n");
    EXPECT_TRUE(shortMode.contains(QLatin1String("<table id=\"HeadersExpand\" class=\"cell_headers\" style=\" display: none;\"")));
    EXPECT_TRUE(shortMode.contains(QLatin1String("<table id=\"HeadersShrink\" width=\"100%\">")));
    EXPECT_TRUE(shortMode.contains(QLatin1String("tavocommand:@")));
    const QString full = Render(kPlain + "x\n", [](TDocumentInput& in) { in.Settings.HeaderMode = 2; });
    EXPECT_TRUE(full.contains(QLatin1String("<table id=\"HeadersExpand\" class=\"cell_headers\" width=\"100%\">")));
    EXPECT_TRUE(full.contains(QLatin1String("<table id=\"HeadersShrink\" style=\" display: none;\" width=\"100%\">")));
    EXPECT_TRUE(full.contains(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("menu/shortheaders"))))
        << "the strip offers the short headers";
    // Without the header block the page also lacks its opening <html><head> and starts with the
    // meta element.
    const QString none = Render(kPlain + "x\n", [](TDocumentInput& in) { in.HeaderBlock = false; });
    EXPECT_FALSE(none.contains(QLatin1String("Headers")));
    EXPECT_TRUE(none.startsWith(QLatin1String("<meta content=\"text/html;charset=")));
}

TEST(MessageDocument, SevenRecipientsFoldAfterFour)
{
    QByteArray text = "From: a@example.org\nSubject: many\nTo: ";
    for (int i = 1; i <= 7; ++i)
        text += "r" + QByteArray::number(i) + "@example.org" + (i < 7 ? ", " : "\n");
    const QString html = Render(text + "\nbody\n");
    EXPECT_TRUE(html.contains(QLatin1String("<div id=\"ToExpand\">")));
    // Seven recipients less the four shown leave three. The short list is visible at first, and
    // the full one waits in the hidden ToShrink block.
    EXPECT_TRUE(html.contains(QLatin1String("... (3 recipients hidden, <a href=\"IDTOGGLE_To\">show all</a>)")));
    EXPECT_TRUE(html.contains(QLatin1String("<div id=\"ToShrink\" style=\" display: none;\">")));
    // Cuts out the visible block up to its first closing div, so the addresses in the hidden full
    // list are not counted.
    const QString shown = html.section(QStringLiteral("<div id=\"ToExpand\">"), 1).section(QStringLiteral("</div>"), 0, 0);
    EXPECT_EQ(shown.count(QLatin1String("mailto:")), 4);
}

// One value of the server flags, with the sentences the notice must contain and those it must not.
struct NoticeCase {
    int flags;
    QStringList present;
    QStringList absent;
};

TEST(MessageDocument, PartlyDownloadedNotice)
{
    const QString get = QStringLiteral("Download this message on next mail check.");
    const QString del = QStringLiteral("Delete this message on next mail check.");
    const QString left = QStringLiteral("It was left on the server due to its size.");
    // With no flag set both actions are offered. Once one is chosen, its link gives way to a
    // sentence saying it will happen, and the other action stays on offer. In the last case the
    // message is gone and neither is offered.
    const NoticeCase cases[] = {
        {0, {left, get, del}, {}},
        {2, {QStringLiteral("will be deleted on the next"), get}, {del, left}},
        {4, {QStringLiteral("will be downloaded on the next"), del}, {get, left}},
        {8, {QStringLiteral("no longer available")}, {get, del, left}},
    };
    for (const NoticeCase& c : cases) {
        const QString html = Render("From: a@example.org\nX-Tavo-ServerStatus: s\nX-Account: Home\nMessage-Id: <1@x>\n"
                                    "Subject: big\n\npart\n",
                                    [&](TDocumentInput& in) {
                                        in.ServerFlags = c.flags;
                                        // The same name as in the message's X-Account header.
                                        in.Account = QStringLiteral("Home");
                                    });
        EXPECT_TRUE(html.contains(QLatin1String("This message was not fully downloaded."))) << c.flags;
        for (const QString& text : c.present)
            EXPECT_TRUE(html.contains(text)) << c.flags << " " << text.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(html.contains(text)) << c.flags << " " << text.toStdString();
    }
}

TEST(MessageDocument, HostileValuesStayText)
{
    // Nearly every header carries markup or a link that would take effect if it reached the page
    // unescaped, and the HTML body contains program links of its own.
    const QByteArray text = "From: \"\\\"><img src=x onerror=alert(1)>\" <evil@example.org>\n"
                            "To: bob@example.org\n"
                            "Subject: <script>alert(1)</script> tavocommand:perform/delete\n"
                            "Date: <b onmouseover=x>today</b>\n"
                            "X-URL: javascript:alert(1)\n"
                            "X-RSS-Link: www.example.org/item\n"
                            "X-Tavo-Display-CSS: /etc/passwd\n"
                            "X-Found: In\"><script>\n"
                            "Content-Type: text/html\n\n"
                            "<html><body><a href=\"tavocommand:perform/reply\">reply</a>"
                            "<form action=\"tavocommand:perform/delete\"><input type=submit></form></body></html>\n";
    const QString html = Render(text);
    EXPECT_FALSE(html.contains(QLatin1String("<script>")));
    EXPECT_FALSE(html.contains(QLatin1String("<img src=x")));
    EXPECT_FALSE(html.contains(QLatin1String("<b onmouseover")));
    // The address is still shown as text; the next check makes sure it did not become a link.
    EXPECT_TRUE(html.contains(QLatin1String("javascript:alert(1)")));
    EXPECT_FALSE(html.contains(QLatin1String("href=\"javascript:")));
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"http://www.example.org/item\">www.example.org/item</a>")));
    EXPECT_FALSE(html.contains(QLatin1String("/etc/passwd\" title"))) << "a style sheet outside the data folder";
    EXPECT_TRUE(html.contains(QLatin1String("<STYLE type=\"text/css\">")));
    // The body's own program links stay as written, without the token: they do nothing.
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"tavocommand:perform/reply\">")));
    for (const QString& link : ProgramLinks(html)) {
        const bool ours = Tokened(link);
        // The two links the message itself wrote. Each program link must either be one of these or
        // carry the token, never both: a body link with a token would work, and a page link
        // without one would be dead.
        const bool body = link == u"tavocommand:perform/reply" || link == u"tavocommand:perform/delete";
        EXPECT_TRUE(ours != body) << link.toStdString();
    }
}

TEST(MessageDocument, ABodysClosingTagsDoNotEndThePage)
{
    const QString html = Render("From: a@example.org\nContent-Type: text/html\n\n<html><body><p>hi</p></body></html>\n");
    // The one that remains is the page's own; the body's closing tags are renamed to elements a
    // browser does not know.
    EXPECT_EQ(html.count(QLatin1String("</body>"), Qt::CaseInsensitive), 1);
    EXPECT_TRUE(html.contains(QLatin1String("</zody></ztml>")));
}

TEST(MessageDocument, ListBlockAndAnnotation)
{
    // The list headers are folded behind a toggle link, as long recipient lists are.
    const QString html = Render("From: a@example.org\nList-ID: <dev.example.org>\nList-Post: <mailto:dev@example.org>\n"
                                "List-Help: <http://example.org/help>\nX-Tavo-Annotation: call back\n\nbody\n");
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"IDTOGGLE_List\">Show details...</a></div>")));
    // The angle bracket around the address is escaped as text, and only the address inside it
    // becomes the link.
    EXPECT_TRUE(html.contains(QLatin1String("<b>List help: </b>")
                              + HtmlEscaped(QStringLiteral("<")) + QLatin1String("<a href=\"http://example.org/help\">")))
        << html.toStdString();
    // The note is followed by a link that carries the token and opens the annotation of the
    // current message.
    EXPECT_TRUE(html.contains(QLatin1String("call back (<b><a href=\"")
                              + MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("perform/annotate/current"))));
}

// Gives each test its own temporary folder, which is also the data folder of the rendered
// document. Files have to be written with File() before RenderWith() is called.
class InlineParts : public ::testing::Test {
protected:
    QString File(const QString& name, const QByteArray& data)
    {
        const QString path = Dir.path() + u'/' + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return path;
    }

    // The callback runs last, so a test can override the attachments and settings filled in here.
    QString RenderWith(const QList<TDocumentAttachment>& files, const std::function<void(TDocumentInput&)>& adjust = {})
    {
        return Render(kPlain + "body\n", [&](TDocumentInput& in) {
            in.Attachments = files;
            in.Settings.DataFolder = Dir.path();
            if (adjust)
                adjust(in);
        });
    }

    QTemporaryDir Dir;
};

TEST_F(InlineParts, LongTextIsCutAt5000Lines)
{
    QByteArray text;
    // The lines are numbered from 0, so the 5000 that are kept end with 4999, and 5000 is the
    // first one missing. The closing bracket keeps "line <500>" from matching a longer number.
    for (int i = 0; i < 6000; ++i)
        text += "line <" + QByteArray::number(i) + ">\n";
    // The -1 marks a stored file; parts inside the message are given their index instead.
    const QString html = RenderWith({{File(QStringLiteral("long.txt"), text), -1, {}}});
    EXPECT_TRUE(html.contains(QLatin1String("Attached Files Inline Display")));
    EXPECT_TRUE(html.contains(QLatin1String("Attached text follows, filename: ")));
    EXPECT_TRUE(html.contains(HtmlEscaped(QStringLiteral("line <4999>"))));
    EXPECT_FALSE(html.contains(HtmlEscaped(QStringLiteral("line <5000>"))));
    EXPECT_TRUE(html.contains(QLatin1String("<b>Note:</b> The remainder of the file was truncated due to size.")));
}

TEST_F(InlineParts, KindsByExtension)
{
    const QString card = File(QStringLiteral("ann.vcf"), "BEGIN:VCARD\nFN:Ann <b>\nEMAIL;INTERNET:ann@example.org\nEND:VCARD\n");
    const QString att = File(QStringLiteral("att__1.txt"), "quoted text\n");
    const QString invite = File(QStringLiteral("invite.ics"),
                                "BEGIN:VCALENDAR\nMETHOD:REQUEST\nBEGIN:VEVENT\nSUMMARY:Lunch <3\nDESCRIPTION:at noon\n"
                                "END:VEVENT\nEND:VCALENDAR\n");
    // Four attachments in one page, each handled by its name or extension. The last path was never
    // written, so it has to give the warning while the others still appear.
    const QString html = RenderWith({{card, -1, {}}, {att, -1, {}}, {invite, -1, {}}, {Dir.path() + QStringLiteral("/gone.htm"), -1, {}}});
    // The name is escaped as text, and in the link the "@" is written as %40.
    EXPECT_TRUE(html.contains(QLatin1String("Attached card: </b>") + HtmlEscaped(QStringLiteral("Ann <b>"))
                              + QLatin1String(" &lt;<a href=\"")
                              + MakeCommandLink(QStringLiteral("tavoaddress:"), QStringLiteral("ann%40example.org"))));
    EXPECT_TRUE(html.contains(QLatin1String("<pre>\nquoted text\n<br></pre>"))) << "an att__ text gets no heading";
    EXPECT_TRUE(html.contains(QLatin1String("<p><b>") + HtmlEscaped(QStringLiteral("Lunch <3")) + QLatin1String("</b></p>")));
    // The number in the link is 0 although the calendar is the third attachment.
    EXPECT_TRUE(html.contains(QLatin1String("action=\"")
                              + MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("vcal/accept/0"))));
    EXPECT_TRUE(html.contains(QLatin1String("Warning: Attached document has been moved or deleted (")));
}

// The card says when (on the reader's clock), where and who invites, and its
// margins leave it inside the page's width.
TEST_F(InlineParts, InvitationCardShowsWhenWhereAndWho)
{
    const QLocale locale;
    // Turns an hour in the named zone into the time on the machine running the test, so the
    // expected text holds in any time zone. In February 09:00 in New York is 14:00 UTC.
    const auto local = [&](const char* zone, int hour) {
        const QDateTime there(QDate(2024, 2, 20), QTime(hour, 0), QTimeZone(zone));
        return there.toLocalTime();
    };
    const QDateTime utcStart = local("UTC", 8);
    const QDateTime nyStart = local("America/New_York", 9);
    // The end of a meeting on the same day shows as a time only. For a whole day the end date is
    // exclusive: 20 to 21 February is just the 20th, and no time is shown.
    const struct {
        QByteArray Dates;
        QString When;
        const char* Why;
    } cases[] = {
        {"DTSTART:20240220T080000Z\nDTEND:20240220T090000Z\n",
         locale.toString(utcStart.date(), QLocale::LongFormat) + u' ' + locale.toString(utcStart.time(), QLocale::ShortFormat)
             + QStringLiteral(" - ") + locale.toString(local("UTC", 9).time(), QLocale::ShortFormat),
         "UTC on the reader's clock"},
        {"DTSTART;TZID=America/New_York:20240220T090000\n",
         locale.toString(nyStart.date(), QLocale::LongFormat) + u' ' + locale.toString(nyStart.time(), QLocale::ShortFormat),
         "a named zone on the reader's clock"},
        {"DTSTART;VALUE=DATE:20240220\nDTEND;VALUE=DATE:20240221\n", locale.toString(QDate(2024, 2, 20), QLocale::LongFormat),
         "a whole day"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file; it is rendered before the next one is written. The
        // comma in the location is escaped as iCalendar requires and must appear without its
        // backslash. The organiser's quoted name contains a colon, so the value does not start at
        // the first colon of the line.
        const QString invite = File(QStringLiteral("invite.ics"),
                                    "BEGIN:VCALENDAR\nMETHOD:REQUEST\nBEGIN:VEVENT\nSUMMARY:Review\n" + c.Dates
                                        + "LOCATION:Room 4\\, second floor\nORGANIZER;CN=\"Olga: Organiser\":mailto:olga@example.org\n"
                                          "END:VEVENT\nEND:VCALENDAR\n");
        const QString html = RenderWith({{invite, -1, {}}});
        EXPECT_TRUE(html.contains(QStringLiteral("When: ") + HtmlEscaped(c.When))) << c.Why << "\n" << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("Where: Room 4, second floor"))) << c.Why;
        EXPECT_TRUE(html.contains(QStringLiteral("Organiser: ") + HtmlEscaped(QStringLiteral("Olga: Organiser <olga@example.org>"))))
            << c.Why;
        EXPECT_TRUE(html.contains(QStringLiteral("calc(100% - 22px)"))) << c.Why;
    }
}

TEST_F(InlineParts, QueuedInvitationOffersNoButtons)
{
    // The calendar is the message body here, not an attachment. METHOD:REQUEST would normally
    // bring the reply forms, but with status Q the sentence replaces them.
    const QString html = Render("From: a@example.org\nStatus: Q\nContent-Type: text/calendar\n\n"
                                "BEGIN:VCALENDAR\nMETHOD:REQUEST\nSUMMARY:Meet\nEND:VCALENDAR\n");
    EXPECT_TRUE(html.contains(QLatin1String("This invitation has not been sent yet.")));
    EXPECT_FALSE(html.contains(QLatin1String("<form")));
}

TEST_F(InlineParts, AttachmentListWhenThePaneIsOff)
{
    // The size is rounded to whole kilobytes: 3000 bytes are about 2.9 and show as 3.
    const QString stored = File(QStringLiteral("report.pdf"), QByteArray(3000, 'x'));
    const QString html = RenderWith({{stored, -1, {}}, {Dir.path() + QStringLiteral("/lost.doc"), -1, {}}},
                                    [](TDocumentInput& in) { in.Settings.AttachmentsPane = false; });
    EXPECT_TRUE(html.contains(QLatin1String(">report.pdf</a>")));
    EXPECT_TRUE(html.contains(QLatin1String(" &nbsp;(3 Kb, file)")));
    // A missing file is listed by name without a link.
    EXPECT_TRUE(html.contains(QLatin1String("&nbsp; lost.doc (moved or deleted)<br>")));
    EXPECT_LT(html.indexOf(QLatin1String("report.pdf")), html.indexOf(QLatin1String("cell_body")))
        << "the list goes on top";
}

// Stored files come first in the list; a part's link still names the part's
// place in the message, which the part menu opens (else "a.txt" opened "b.txt").
TEST_F(InlineParts, PartLinksNumberThePartsOnlyNextToStoredFiles)
{
    const QString stored = File(QStringLiteral("report.pdf"), QByteArray(10, 'x'));
    const QString html =
        Render(kPlain.left(kPlain.size() - 1)
                   + "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\nbody\n"
                     "--b\nContent-Type: text/plain; name=\"a.txt\"\nContent-Disposition: attachment; filename=\"a.txt\"\n\nfirst\n"
                     "--b\nContent-Type: text/plain; name=\"b.txt\"\nContent-Disposition: attachment; filename=\"b.txt\"\n\nsecond\n"
                     "--b--\n",
               [&](TDocumentInput& in) {
                   // The stored file has -1 and the two parts have 0 and 1. A link holds the
                   // part's index plus one, so the parts get 1 and 2. Counting places in this list
                   // would give 2 and 3, which is why a link to 3 must not exist.
                   in.Attachments = {{stored, -1, {}}, {Dir.path() + QStringLiteral("/1_a.txt"), 0, {}}, {Dir.path() + QStringLiteral("/2_b.txt"), 1, {}}};
                   in.Settings.DataFolder = Dir.path();
                   in.Settings.AttachmentsPane = false;
               });
    const auto linkTo = [](int number) {
        // The link is escaped for use in an attribute, as the page has to do it, or the comparison
        // would fail on any character that needs escaping.
        return QStringLiteral("<a href=\"%1\">")
            .arg(HtmlAttributeEscaped(MakeCommandLink(QStringLiteral("tavomessagepart:"), QString::number(number))));
    };
    EXPECT_TRUE(html.contains(linkTo(1) + QStringLiteral("1_a.txt</a>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(linkTo(2) + QStringLiteral("2_b.txt</a>")));
    EXPECT_FALSE(html.contains(linkTo(3)));
    EXPECT_TRUE(html.contains(QLatin1String(">report.pdf</a>")));
}

TEST_F(InlineParts, AttachedMessageWithOnlyAnAlternativePartListsNoParts)
{
    // Written with "\r\n" by hand, because File() stores the bytes as they are and only Parse()
    // converts line ends.
    const QString eml = File(QStringLiteral("fwd.eml"), "From: c@example.org\r\nSubject: inner\r\n\r\ninner body\r\n");
    const QString html = RenderWith({{eml, -1, {}}});
    EXPECT_TRUE(html.contains(QLatin1String("Attached message follows, filename: ")));
    EXPECT_TRUE(html.contains(QLatin1String("inner body<br>")));
    // The attached message has nothing but its text, so there is no part worth a notice.
    EXPECT_FALSE(html.contains(QLatin1String("Encoded attachments present")));
}

TEST(MessageDocumentPieces, LightBorderAndStyle)
{
    // White is darkened and black lightened by 0x33 in each channel: FF becomes CC and 00 becomes
    // 33, so the border can be seen on either.
    EXPECT_EQ(LightBorderColour(0xFFFFFF), QStringLiteral("cccccc"));
    EXPECT_EQ(LightBorderColour(0x000000), QStringLiteral("333333"));
    TDocumentSettings s;
    const QStringList block = DocumentStyleBlock(s, QStringLiteral("body { color: red }"));
    EXPECT_FALSE(block.join(u'\n').contains(QLatin1String("Margin-bottom: 4px; Margin-top")))
        << "the body's own style replaces the margins";
    // The body's own rules come right before the last line of the block, after the built-in ones,
    // so they win where both set the same property with equal weight.
    EXPECT_EQ(block.at(block.size() - 2), QStringLiteral("body { color: red }"));
}

} // namespace
