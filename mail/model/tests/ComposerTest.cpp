// The composer's output for messages built in code, and what a store cycle
// keeps of them.
#include "MessageTools.h"

#include "mail/model/CMessageToArticle.h"
#include "mail/model/CmsCharsets.h"
#include "mail/model/CmsTextLines.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Splits at LF only, so each line keeps its CR and callers compare with text ending in "\r"; the
// final CRLF leaves an empty last entry.
QByteArrayList OutputLines(const QByteArray& composed) { return composed.split('\n'); }

// Looks for the line from its first column to its CRLF: "Subject: Hello" is not found in
// "X-Subject: Hello" or "Subject: Hello Bob". The startsWith test covers the very first line,
// which has no line feed before it.
bool HasLine(const QByteArray& composed, const QByteArray& line)
{
    const QByteArray whole = line + "\r\n";
    return composed.contains(QByteArray("\n" + whole)) || composed.startsWith(whole);
}

// Body entries are lines without their line ends. Character set, encoding and DoQP keep their
// defaults until a test changes them.
std::unique_ptr<TmsMessage> Plain(const QByteArrayList& body)
{
    auto message = std::make_unique<TmsMessage>();
    message->Sender = TmsMailAddress(QStringLiteral("ann@example.org"), QStringLiteral("Ann Example"));
    message->Recipients.AddAddress(QStringLiteral("bob@example.net"), QStringLiteral("Bob"));
    message->Subject = QStringLiteral("Hello");
    message->Body = body;
    return message;
}

// The name can decide how the composer uses the item: "_alt.htm" and "_htmbody.htm" are written as
// message text. The item is handed to the message's list and not deleted here.
TmsAttItem* AddAttachment(TmsMessage& message, const QString& name, const QByteArray& data, const QString& id = {})
{
    auto* item = new TmsAttItem;
    item->SetFileName(name);
    item->Data = data;
    item->ContentID = id;
    message.Attachments().Add(item);
    return item;
}

TEST(Composer, PlainMessageWithDefaultSettings)
{
    // The empty last entry stands for the closing line break: the two entries are written as
    // "caf=E9" and CRLF, and parsing gives both back.
    auto message = Plain({"caf\xe9", ""});
    const QByteArray out = ComposeMessage(*message);
    EXPECT_TRUE(out.startsWith("From:     Ann Example <ann@example.org>\r\nTo:       Bob <bob@example.net>\r\n"));
    EXPECT_TRUE(HasLine(out, "Subject: Hello"));
    EXPECT_TRUE(HasLine(out, "Mime-Version: 1.0"));
    EXPECT_TRUE(HasLine(out, "Content-Type: text/plain; charset=\"iso-8859-1\""));
    EXPECT_TRUE(HasLine(out, "Content-Transfer-Encoding: quoted-printable"));
    EXPECT_TRUE(out.endsWith("\r\n\r\ncaf=E9\r\n"));
    auto back = ParseMessage(out);
    EXPECT_EQ(back->Body, message->Body);
}

TEST(Composer, TransferLabelsMatchTheBytes)
{
    // With DoQP left at its default the UTF-8 body still goes out as 8bit, while the Latin-1 body
    // of the test above became quoted-printable.
    auto utf8 = Plain({"gr\xc3\xbc\xc3\x9f"});
    utf8->SetRealCharSet(QStringLiteral("utf-8"));
    EXPECT_TRUE(HasLine(ComposeMessage(*utf8), "Content-Transfer-Encoding: 8bit"));
    auto latin = Plain({"gr\xfc\xdf"});
    // Without quoted-printable the label depends on the bytes: 0xFC and 0xDF need 8bit, while the
    // pure ASCII body below gets 7bit.
    latin->DoQP = false;
    EXPECT_TRUE(HasLine(ComposeMessage(*latin), "Content-Transfer-Encoding: 8bit"));
    auto ascii = Plain({"plain"});
    ascii->DoQP = false;
    EXPECT_TRUE(HasLine(ComposeMessage(*ascii), "Content-Transfer-Encoding: 7bit"));
}

TEST(Composer, DotsAndFromLinesSurviveEveryCycle)
{
    // Lines of dots and a line starting with "From " are what SMTP dot stuffing and mbox quoting
    // alter. An escape added on writing but not removed on reading would show here as an extra
    // character.
    auto message = Plain({".", "..", "...", "....", ".....", "From here", "."});
    message->DoQP = false;
    for (int cycle = 0; cycle < 3; ++cycle) {
        auto back = ParseMessage(ComposeMessage(*message));
        EXPECT_EQ(back->Body, message->Body) << cycle;
        // The next cycle starts from the message just read, so it also writes whatever fields the
        // parser filled in.
        message = std::move(back);
    }
    auto html = Plain({"<html>", ".", "</html>"});
    html->SetContentType(QStringLiteral("text/html"));
    html->BodyContentType = QStringLiteral("text/html");
    auto back = ParseMessage(ComposeMessage(*html));
    EXPECT_EQ(back->Body, html->Body);
}

TEST(Composer, AddressHeaders)
{
    auto message = Plain({"x"});
    // The comma forces quotes around the name; bare, it would read as the end of one address and
    // the start of another.
    message->Recipients.AddAddress(QStringLiteral("jane@example.net"), QStringLiteral("Doe, Jane"));
    message->BCC.AddAddress(QStringLiteral("hidden@example.net"), QStringLiteral("Hidden"));
    // Double quotes inside a name become single ones, and the composer writes that change back
    // into the message, as the check of Sender.Name after composing shows.
    message->Sender.Name = QStringLiteral("Ann \"the\" Example");
    const QByteArray out = ComposeMessage(*message);
    EXPECT_TRUE(out.contains("To:       Bob <bob@example.net>,\r\n          \"Doe, Jane\" <jane@example.net>\r\n"));
    // Blind copies must stay out of the text, since the other recipients would see them.
    EXPECT_FALSE(out.contains("hidden@example.net"));
    EXPECT_TRUE(out.startsWith("From:     Ann 'the' Example <ann@example.org>\r\n"));
    EXPECT_EQ(message->Sender.Name, QStringLiteral("Ann 'the' Example"));
    auto back = ParseMessage(out);
    ASSERT_EQ(back->Recipients.Count(), 2);
    EXPECT_EQ(back->Recipients[1]->Name, QStringLiteral("Doe, Jane"));

    // An address without a name follows the padded label without a second blank.
    auto nameless = Plain({"x"});
    nameless->Sender.Name.clear();
    nameless->Recipients.Clear();
    nameless->Recipients.AddAddress(QStringLiteral("bob@example.net"), QString());
    nameless->CC.AddAddress(QStringLiteral("carol@example.net"), QString());
    nameless->CC.AddAddress(QStringLiteral("dave@example.net"), QString());
    const QByteArray bare = ComposeMessage(*nameless);
    EXPECT_TRUE(bare.startsWith("From:     <ann@example.org>\r\nTo:       <bob@example.net>\r\n"
                                "CC:       <carol@example.net>,\r\n          <dave@example.net>\r\n"))
        << bare.toStdString();
    EXPECT_EQ(back->Recipients[1]->Address, QStringLiteral("jane@example.net"));
}

TEST(Composer, NonAsciiHeaderTextIsEncoded)
{
    auto message = Plain({"x"});
    // ISO-8859-1 has no en dash, so the subject needs a wider charset. The recipient's name mixes
    // a non-ASCII letter with a comma, which must not split the address once decoded.
    message->Subject = QStringLiteral("\u00dcbersicht \u2013 Bericht");
    message->Recipients[0]->Name = QStringLiteral("B\u00f6b, Jr.");
    const QByteArray out = ComposeMessage(*message);
    // Cut at the first blank line, so only the header has to be free of 8-bit bytes.
    EXPECT_FALSE(HasEightBitBytes(out.left(out.indexOf("\r\n\r\n"))));
    auto back = ParseMessage(out);
    EXPECT_EQ(back->Subject, message->Subject);
    EXPECT_EQ(back->Recipients[0]->Name, QStringLiteral("B\u00f6b, Jr."));
}

// Bytes 0x80-0x9F are control codes in ISO-8859-1: text that needs them
// (the en dash, the euro sign) goes out labelled windows-1252, in the
// subject and in the body alike.
struct LabelCase {
    const char* charset;
    const char* subject;
    // Bytes as they stand in the message, already in the charset that bodyCharset names, even
    // where charset says something else.
    QByteArray body;
    const char* subjectLine;
    const char* bodyCharset;
    const char* why;
};

TEST(Composer, TextIsLabelledWithTheCharsetThatHoldsIt)
{
    // In the second row the en dash is byte 0x96 of windows-1252, so the subject is written as
    // "a_=96_b", the underscore standing for a blank in Q encoding. Under UTF-8 the same dash
    // takes three bytes, E2 80 93, and the label stays.
    const LabelCase cases[] = {
        {"iso-8859-1", "Caf\u00e9", "caf\xe9", "Subject: =?ISO-8859-1?Q?Caf=E9?=", "iso-8859-1", "Latin-1 text stays Latin-1"},
        {"iso-8859-1", "a \u2013 b", "a \x96 b", "Subject: =?WINDOWS-1252?Q?a_=96_b?=", "windows-1252", "en dash"},
        {"latin1", "\u20ac 5", "\x80 5", "Subject: =?WINDOWS-1252?Q?=80_5?=", "windows-1252", "euro sign, alias name"},
        {"windows-1252", "a \u2013 b", "a \x96 b", "Subject: =?WINDOWS-1252?Q?a_=96_b?=", "windows-1252", "already right"},
        {"utf-8", "a \u2013 b", "a \xe2\x80\x93 b", "Subject: =?UTF-8?Q?a_=E2=80=93_b?=", "utf-8", "UTF-8 holds it"},
    };
    for (const LabelCase& c : cases) {
        auto message = Plain({c.body});
        message->SetRealCharSet(QString::fromLatin1(c.charset));
        message->Subject = QString::fromUtf8(c.subject);
        const QByteArray out = ComposeMessage(*message);
        EXPECT_TRUE(HasLine(out, c.subjectLine)) << c.why << "\n" << out.toStdString();
        EXPECT_TRUE(HasLine(out, "Content-Type: text/plain; charset=\"" + QByteArray(c.bodyCharset) + '"'))
            << c.why << "\n" << out.toStdString();
        EXPECT_EQ(ParseMessage(out)->Subject, message->Subject) << c.why;
    }
}

TEST(Composer, MixedMessageWithAlternativeAndPicture)
{
    auto message = Plain({"plain body"});
    // The name turns this item into the HTML half of a multipart/alternative next to the plain
    // body. Read back, the HTML is the Body and only the other two items count as attachments.
    AddAttachment(*message, QStringLiteral("_alt.htm"), "<html>alt</html>");
    AddAttachment(*message, QStringLiteral("pic.png"), QByteArray(100, '\x89'), QStringLiteral("pic@x"));
    AddAttachment(*message, QStringLiteral("notes.txt"), "line\r\n.\r\nlast");
    const QByteArray out = ComposeMessage(*message);
    EXPECT_TRUE(out.contains("Content-Type:  multipart/alternative; boundary=\""));
    EXPECT_TRUE(out.contains("Content-Disposition: inline\r\nContent-ID: <pic@x>\r\n"));
    EXPECT_TRUE(out.contains("Content-Disposition: attachment; filename=\"notes.txt\""));
    // The nested alternative closes before the picture's part.
    QRegularExpression closing(QStringLiteral("\r\n--(\\d{8}-TAVO-\\d{8})--\r\n"));
    // fromLatin1 gives one character per byte, so capturedStart can be compared with the byte
    // offset from out.indexOf. The first match has to be the inner closing line, as the outer one
    // comes after all parts.
    auto match = closing.match(QString::fromLatin1(out));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_LT(match.capturedStart(), out.indexOf("Content-ID: <pic@x>"));
    auto back = ParseMessage(out);
    EXPECT_EQ(back->Body, QByteArrayList {"<html>alt</html>"});
    ASSERT_EQ(back->Attachments().Count(), 2);
    EXPECT_EQ(back->Attachments()[0]->ContentID, QStringLiteral("pic@x"));
    EXPECT_EQ(back->Attachments()[1]->Data, "line\r\n.\r\nlast");
}

TEST(Composer, EmptyBodyWithOnlyHtmlBodyFile)
{
    // With no body lines the "_htmbody.htm" item becomes the message's own text: a single
    // text/html part without a Content-Disposition.
    auto message = Plain({});
    AddAttachment(*message, QStringLiteral("_htmbody.htm"), "<html><body>only</body></html>\r\n");
    const QByteArray out = ComposeMessage(*message);
    EXPECT_TRUE(HasLine(out, "Content-Type: text/html"));
    EXPECT_FALSE(out.contains("Content-Disposition"));
    auto back = ParseMessage(out);
    EXPECT_EQ(back->Body.join("\r\n"), "<html><body>only</body></html>\r\n");
    EXPECT_EQ(back->ContentType(), QStringLiteral("text/html"));
}

TEST(Composer, UuencodedBody)
{
    auto message = Plain({"see below"});
    message->Encoding = meUU;
    // 45 bytes fill one uuencoded line exactly: 45 / 3 * 4 = 60 characters. Only the last piece of
    // the path may appear in the begin line.
    AddAttachment(*message, QStringLiteral("/tmp/x/data45.bin"), QByteArray(45, 'Q'));
    const QByteArray out = ComposeMessage(*message);
    EXPECT_FALSE(out.contains("Mime-Version"));
    const QByteArrayList lines = OutputLines(out);
    const qsizetype begin = lines.indexOf("begin 600 data45.bin\r");
    ASSERT_GE(begin, 0);
    EXPECT_EQ(lines[begin + 1].size(), 62); // count character, 60 characters, CR
    EXPECT_TRUE(lines[begin + 2].startsWith('`')); // the empty rest: count 0
    EXPECT_EQ(lines[begin + 3], "`\r");
    EXPECT_EQ(lines[begin + 4], "end\r");
    auto back = ParseMessage(out);
    EXPECT_EQ(back->Encoding, meUU);
    EXPECT_EQ(back->Body, message->Body);
    EXPECT_EQ(back->Attachments()[0]->Data, QByteArray(45, 'Q'));
}

TEST(Composer, Koi8rMessageIsLabelledToMatchItsBytesEachTime)
{
    const QString text = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
    // The body is encoded at run time because EncodeCharsetText writes into a buffer passed to it;
    // it goes in as raw KOI8-R bytes under an 8bit label.
    auto message = ParseMessage("From: a@b.c\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=koi8-r\r\n"
                                "Content-Transfer-Encoding: 8bit\r\n\r\n"
                                + [&] { QByteArray b; EncodeCharsetText(text, QStringLiteral("koi8-r"), b); return b; }()
                                + "\r\n");
    // The same object is composed twice, since the first save converts its body in memory from
    // KOI8-R to Windows-1251. A label left at koi8-r would make the second output decode to wrong
    // letters.
    for (int save = 0; save < 2; ++save) {
        const QByteArray out = ComposeMessage(*message);
        auto back = ParseMessage(out);
        EXPECT_EQ(DecodeCharsetText(back->Body.front(), back->RealCharSet()), text) << save;
    }
}

TEST(Composer, SinglePartCalendarKeepsEncodingCharsetAndMethod)
{
    const QByteArray ical = "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nEND:VCALENDAR\r\n";
    auto message = ParseMessage("From: a@b.c\r\nMIME-Version: 1.0\r\nContent-Type: text/calendar; charset=\"utf-8\"; "
                                "method=REQUEST\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                                + ical.toBase64() + "\r\n");
    EXPECT_EQ(message->Body.join("\r\n"), ical);
    const QByteArray out = ComposeMessage(*message);
    EXPECT_TRUE(HasLine(out, "Content-Type: text/calendar; charset=\"utf-8\"; method=REQUEST"));
    EXPECT_TRUE(HasLine(out, "Content-Transfer-Encoding: base64"));
    EXPECT_EQ(ParseMessage(out)->Body.join("\r\n"), ical);
}

TEST(Composer, HeadersOnlyAndExtraHeaders)
{
    auto message = ParseMessage("From a@b.c Tue Mar  5 09:15:00 2002\r\nFrom: a@b.c\r\nDate: Tue, 5 Mar 2002 09:15:00 +0000\r\n"
                                "X-Custom: kept\r\n\tfolded\r\nContent-Type: text/plain\r\n\r\nbody\r\n");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EncodeMessageHeaders(*message, buffer);
    const QByteArray headers = buffer.data();
    EXPECT_TRUE(headers.contains("X-Custom: kept\r\n\tfolded\r\n"));
    EXPECT_TRUE(headers.contains("Date: Tue, 5 Mar 2002"));
    EXPECT_FALSE(headers.contains("From a@b.c"));
    EXPECT_FALSE(headers.contains("body"));
}

TEST(Composer, MessageToArticleKeepsAReducedHeader)
{
    auto message = ParseMessage("From: Ann <ann@example.org>\r\nTo: bob@example.net\r\nNewsgroups: comp.mail.misc\r\n"
                                "Message-Id: <1@x>\r\nDate: Tue, 5 Mar 2002 09:15:00 +0000\r\nX-Private: gone\r\n"
                                "Subject: post\r\n\r\ntext\r\n");
    TmsArticle article;
    MessageToArticle(*message, article);
    EXPECT_EQ(article.NewsGroups, QStringLiteral("comp.mail.misc"));
    // Only Message-Id, Date and the added X-Newsreader remain here: Newsgroups has moved to its
    // own field, and X-Private is dropped.
    EXPECT_EQ(article.Headers.size(), 3);
    EXPECT_EQ(article.Headers[0], "Message-Id: <1@x>");
    EXPECT_EQ(article.Headers[1], "Date: Tue, 5 Mar 2002 09:15:00 +0000");
    EXPECT_TRUE(article.Headers[2].startsWith("X-Newsreader: Sorla/"));
    EXPECT_EQ(article.Body, message->Body);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    article.SaveToStream(buffer);
    const QByteArray out = buffer.data();
    // The groups are written from NewsGroups; a copy left in Headers would give two lines.
    EXPECT_EQ(out.count("Newsgroups:"), 1);
    // The article writer pads this label to ten columns, unlike the message composer's "Subject:
    // Hello".
    EXPECT_TRUE(out.contains("Subject:  post\r\n"));
}

} // namespace

// Repeated headers the composer writes itself: every copy is replaced, so the
// message read back after a store is the one that was stored.
TEST(Composer, RepeatedGeneratedHeadersAreReplaced)
{
    // The first copy wins on reading: "first" is the subject, and quoted-printable turns "x=3Dy"
    // into "x=y", where base64 would not. To is the exception, its copies adding up to two
    // recipients.
    const QByteArray raw = "Subject: first\r\nSubject: second\r\nContent-Type: text/plain\r\nContent-Type: image/png\r\n"
                           "Content-Transfer-Encoding: quoted-printable\r\nContent-Transfer-Encoding: base64\r\n"
                           "MIME-Version: 1.0\r\nTo: a@b.c\r\nTo: d@e.f\r\n\r\nx=3Dy\r\n";
    auto message = ParseMessage(raw);
    const QByteArray composed = ComposeMessage(*message);
    // Ignores case, because the input has "MIME-Version" and the composer writes "Mime-Version";
    // if both lines were left standing, they would count as two.
    const auto count = [&](const char* name) {
        int n = 0;
        for (const QByteArray& line : OutputLines(composed))
            n += line.toLower().startsWith(QByteArray(name).toLower()) ? 1 : 0;
        return n;
    };
    for (const char* name : {"Subject:", "Content-Type:", "Content-Transfer-Encoding:", "Mime-Version:"})
        EXPECT_EQ(count(name), 1) << name;
    auto stored = ParseMessage(composed);
    EXPECT_EQ(stored->Subject, QStringLiteral("first"));
    EXPECT_EQ(stored->Body, message->Body);
    EXPECT_EQ(stored->Body, QByteArrayList({"x=y", ""}));
    EXPECT_EQ(stored->Recipients.Count(), 2) << "both To headers were read, both are written";
}
