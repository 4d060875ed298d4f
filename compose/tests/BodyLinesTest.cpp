// The line rules around the body editor's HTML and plain text.
#include "compose/CBodyLines.h"
#include "compose/CComposeText.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Checks the conversions of body text as lists of lines: stored HTML into the form the editor
// loads, the editor's HTML back into message form, plain text unwrapped and wrapped, and lines
// fitted to a charset. The functions take their lines and options as arguments, so the tests share
// no state and can run in any order. Most compare against lines written out here, many of them
// from tables whose last column is printed when a row fails. The wrapping test instead takes its
// expected result from the system's fold program, which has to be installed.
struct LinesCase {
    QStringList in;
    QStringList out;
    const char* why;
};

TEST(BodyLines, HtmlForEditor)
{
    // The trailing empty string in several rows is needed: the last line is passed through
    // unprocessed, as the first row shows, so without it the line under test would come back
    // unchanged. The charset row joins the two attributes of the META into one value, which leaves
    // no CONTENT attribute to declare a charset.
    const LinesCase cases[] = {
        {{"<p>one line</p>"}, {"<html><p>one line</p>"}, "<html> in front; the last line is not processed"},
        {{"<HTML><body>", "<p>&nbsp;</p>", "</body></html>"},
         {"<HTML><body>", "<div style=\"-qt-paragraph-type:empty;\"><br /></div>", "</body></html>"},
         "an empty paragraph is one empty line"},
        {{"<html>", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">", ""},
         {"<html>", "<META HTTP-EQUIV=\"Content-Type; text/html; charset=koi8-r\">", ""}, "own charset disabled"},
        {{"<html>", "<![if !supportLists]>&#8211;&#8220;x&#8221;&#8230;<![endif]>", ""},
         {"<html>", "<zzif !supportLists]>-\"x\"...<zzendif]>", ""}, "conditional comments and typography"},
        {{"<html>", "a&#8364;b&#8226;c", ""}, {"<html>", "a&#8364;b&#8226;c", ""}, "euro and bullet keep their characters"},
        {{"<html>", "<div style=\"margin:0\">x</div>", ""}, {"<html>", "<div :0\">x</div>", ""}, "division margins dropped"},
        {{}, {}, "empty"},
    };
    // Joined to one text so that a failure prints both sides readably, followed by the reason of
    // the row.
    for (const LinesCase& c : cases)
        EXPECT_EQ(HtmlLinesForEditor(c.in).join('\n').toStdString(), c.out.join('\n').toStdString()) << c.why;
}

TEST(BodyLines, HtmlFromEditor)
{
    // The low byte is red, so 0x0000FF has to come out as '#FF0000' in the style rule, with the
    // name and the size of 10 as Tahoma and 10pt.
    const TBodyDefaultFont font{"Tahoma", 10, 0x0000FF};  // red in the stored BGR order
    const QStringList in = {
        "<html><head><style type=\"text/css\">",
        "p, li { white-space: pre-wrap; }",
        "</style></head><body style=\" font-family:'Sans'; font-size:10pt;\">",
        "<p style=\"margin:0px;\">a\tb\u00A0c;&#160;d</p>",
        "<P>e<br /></span></p>",
        "</body></html>",
    };
    // The body rule goes in right after the line that opens the style sheet, and the body tag
    // loses its own style, which would otherwise override that rule. The tab becomes two pairs of
    // a nonbreaking space and a blank. The break at the end of a paragraph is doubled, since HTML
    // shows no empty line for a single one there.
    const QStringList out = {
        "<html><head><style type=\"text/css\">",
        "body{font-family:'Tahoma';font-size:10pt;font-color:'#FF0000';}",
        "p, li { white-space: pre-wrap; }",
        "</style></head><body>",
        "<div style=\"margin:0px;\">a&nbsp; &nbsp; b&#160;c; d</div>",
        "<div>e<br /><br /></span></div>",
        "</body></html>",
    };
    EXPECT_EQ(HtmlLinesFromEditor(in, font).join('\n').toStdString(), out.join('\n').toStdString());
}

TEST(BodyLines, SoftWrapBlank)
{
    // The lengths count the blank: 71 characters here and 72 in the next line, one below the wrap
    // width and exactly at it.
    const QString line71 = QString(70, 'x') + ' ';
    const QString line72 = QString(71, 'x') + ' ';
    // A blank at position 72 is taken for the mark of a soft wrap and removed; at 71 it is the
    // writer's own and stays. A carriage return at the end goes as well.
    EXPECT_EQ(PlainLinesForEditor({line72, line71, "a\r"}, 72), QStringList({line72.chopped(1), line71, "a"}));
    EXPECT_EQ(PlainLinesForEditor({line72}, 0), QStringList{line72}) << "no fixed length";
}

TEST(BodyLines, WrapsAsFoldDoes)
{
    // The text is ASCII, so fold's count of bytes equals the count of characters. The long word
    // has more than 72 letters, which forces a break inside a word besides the usual ones after a
    // blank.
    const QString text = "The quick brown fox jumps over the lazy dog and keeps running along the river bank "
                         "until the sun goes down behind the hills; then averyveryveryveryveryveryveryveryvery"
                         "veryveryverylongwordwithoutanyblankatallthatislongerthanaline ends it.";
    QProcess fold;
    fold.start("fold", {"-s", "-w", "72"});
    fold.write(text.toUtf8());
    // fold exits only at the end of its input; with the channel left open the wait below would run
    // into its ten seconds.
    fold.closeWriteChannel();
    ASSERT_TRUE(fold.waitForFinished(10000));
    // The input ends without a line break and so does fold's output, so the split adds no empty
    // last line.
    EXPECT_EQ(WrapParagraph(text, 72), QString::fromUtf8(fold.readAllStandardOutput()).split('\n'));
    EXPECT_EQ(WrapParagraph("short", 72), QStringList{"short"});
}

} // namespace

// The euro sign of a styled body in three charsets: byte 128 where the code
// page has it, an entity where it has none, three bytes in UTF-8.
TEST(BodyLines, TheEuroSignInEachCharset)
{
    const struct {
        const char* Charset;
        QByteArray Expected;
    } cases[] = {
        {"windows-1252", QByteArray("<p>5 \x80</p>")},
        {"iso-8859-5", QByteArray("<p>5 &#8364; \xb6</p>")},
        {"utf-8", QByteArray("<p>5 \xe2\x82\xac</p>")},
    };
    for (const auto& c : cases) {
        const QString charset = QString::fromLatin1(c.Charset);
        // The Cyrillic letter exists in iso-8859-5 as byte 0xB6. It shows that just the missing
        // character turns into an entity while its neighbour is still encoded as a single byte.
        const QString line = charset == u"iso-8859-5" ? QStringLiteral("<p>5 \u20ac \u0416</p>")
                                                       : QStringLiteral("<p>5 \u20ac</p>");
        // The order matters: characters the charset lacks must be entities before the lines are
        // encoded, and FitsCharset confirms that none is left.
        const QStringList html = HtmlLinesForCharset({line}, charset);
        EXPECT_TRUE(FitsCharset(html, charset)) << c.Charset;
        EXPECT_EQ(EncodeLines(html, charset).value(0), c.Expected) << c.Charset;
    }
}

// The head names the charset the body is encoded in, in either form of the
// declaration; what the body says is left alone.
TEST(BodyLines, TheHeadDeclaresTheCharsetOfTheBody)
{
    // The name and case of the attribute are kept, and an unquoted value gains quotes. A meta
    // without a charset is not given one.
    const struct {
        const char* Line;
        const char* Expected;
        const char* Why;
    } cases[] = {
        {R"(<html><head><meta name="qrichtext" content="1" /><meta charset="utf-8" /><style type="text/css">)",
         R"(<html><head><meta name="qrichtext" content="1" /><meta charset="iso-8859-1" /><style type="text/css">)",
         "the editor's declaration"},
        {R"(<META CHARSET=UTF-8>)", R"(<META CHARSET="iso-8859-1">)", "unquoted, upper case"},
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)",
         R"(<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">)", "the http-equiv form"},
        {R"(<meta name="qrichtext" content="1" />)", R"(<meta name="qrichtext" content="1" />)", "no charset named"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlDeclaringCharset({QString::fromLatin1(c.Line)}, QStringLiteral("iso-8859-1")).value(0),
                  QString::fromLatin1(c.Expected))
            << c.Why;
    // The first line both ends the head and opens the body, so its declaration still counts. The
    // third line holds a real meta element, not just escaped text, and has to survive because it
    // comes after the head.
    const QStringList body{QStringLiteral("<html><head><meta charset=\"utf-8\" /></head><body>"),
                           QStringLiteral("<p>Write &lt;meta charset=\"utf-8\"&gt; in the head</p>"),
                           QStringLiteral("<p><meta charset=\"utf-8\"></p>")};
    const QStringList declared = HtmlDeclaringCharset(body, QStringLiteral("windows-1252"));
    EXPECT_EQ(declared.value(0), QStringLiteral("<html><head><meta charset=\"windows-1252\" /></head><body>"));
    EXPECT_EQ(declared.mid(1), body.mid(1)) << "the body after the head is not touched";
}
