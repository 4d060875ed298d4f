/*
 * Checks both directions between plain text and HTML: escaping, entity and URL decoding,
 * conversion to plain lines and to a short preview, wrapping text as HTML, and disarming document
 * tags and active content. Most tests walk a table of input, expected result and reason, so a new
 * rule usually means a new row. Many of the functions change their argument in place, which is why
 * the loops copy the table's input before the call. Expected values are exact bytes, with line
 * lists joined into one string.
 */
#include "foundation/CCodePages.h"
#include "foundation/CHtmlText.h"

#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds the byte lines from literals. Each one is read up to its first NUL, so a NUL cannot be
// tested through this helper.
QByteArrayList Lines(std::initializer_list<const char*> lines) {
    QByteArrayList out;
    for (const char* line : lines)
        out.append(QByteArray(line));
    return out;
}

// A bar marks each line boundary in the expected strings. Where the text itself holds bars, as
// with the bar prefix below, the tests look at single lines instead.
QByteArray Joined(const QByteArrayList& lines) { return lines.join("|"); }

} // namespace

TEST(HtmlEscape, Table) {
    struct Case { const char16_t* in; const char16_t* out; const char* why; };
    // Browsers fold a run of blanks into one, so within a run plain blanks alternate with &nbsp;.
    // Three blanks become blank, &nbsp;, blank, and four end in &nbsp;. At the start of the text,
    // or after an escaped ampersand or non-breaking space, the run begins with &nbsp; instead.
    const Case cases[] = {
        {u"a& b", u"a&#38;&nbsp;b", "ampersand takes the blank after it"},
        {u"a   b", u"a &nbsp; b", "three blanks stay visible"},
        {u"a    b", u"a &nbsp; &nbsp;b", "four blanks"},
        {u" x", u"&nbsp;x", "leading blank"},
        {u"<b>", u"&#60;b&#62;", "tags"},
        {u"a\r\nb", u"a<br>b", "CR LF"},
        {u"\tx", u"&nbsp; &nbsp; &nbsp; &nbsp; x", "tab"},
        {u"\t x", u"&nbsp; &nbsp; &nbsp; &nbsp; &nbsp;x", "blank after a tab"},
        {u"a\u00A0 b", u"a&#160;&nbsp;b", "non-breaking space takes the blank"},
        {u"\x01", u"&#1;", "control character"},
        {u"", u"", "empty"},
        {u"caf\u00E9", u"caf\u00E9", "letters stay"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlEscaped(QString::fromUtf16(c.in)), QString::fromUtf16(c.out)) << c.why;
}

TEST(HtmlEscape, ToWideAndNames) {
    // In code page 1252 the byte A0 is the non-breaking space and comes out as a number reference.
    // The blank after it stays plain here, unlike in HtmlEscaped.
    EXPECT_EQ(HtmlEscapeToWide("a\xA0 b", 1252, false), QString::fromUtf16(u"a&#160; b"));
    // With -1 the bytes C2 A0 are read as UTF-8 and make one non-breaking space, which stays a
    // character; the less-than sign is still escaped.
    EXPECT_EQ(HtmlEscapeToWide("a\xC2\xA0<", -1, true), QString::fromUtf16(u"a\u00A0&#60;"));
    EXPECT_EQ(HtmlEscapeToWide("\xE9t\xE9", 1252, false), QString::fromUtf16(u"\u00E9t\u00E9"));

    QString named = QString::fromUtf16(u"\u00C6 & \u00E9<\u00A0\r");
    HtmlEscapeWithNames(named);
    // Characters with an HTML name get that name, every blank becomes &nbsp;, and the CR, which
    // has none, falls back to its number.
    EXPECT_EQ(named, QString::fromUtf16(u"&AElig;&nbsp;&amp;&nbsp;&eacute;&lt;&nbsp;&#13;"));
}

TEST(HtmlEntities, Table) {
    // The utf8 flag picks the encoding of the decoded bytes: UTF-8 when set, otherwise the
    // single-byte code page.
    struct Case { const char* in; bool utf8; const char* out; const char* why; };
    // Number 8364 is 20AC in hexadecimal, the euro: byte 80 in Windows-1252, or E2 82 AC in UTF-8.
    // Number 150 is byte 96 in Windows-1252, an en dash, hence E2 80 93. Zero, surrogates and
    // numbers that are too large give the replacement character EF BF BD. An unknown name stays as
    // written, so query strings survive.
    const Case cases[] = {
        {"&amp;", false, "&", "named"},
        {"&amp", false, "&", "without semicolon"},
        {"&#233;", false, "\xE9", "decimal below 256 in the system code page"},
        {"&#233;", true, "\xC3\xA9", "decimal as UTF-8"},
        {"&nbsp;", false, "\xA0", "nbsp"},
        {"&#8364;", false, "\x80", "euro in Windows-1252"},
        {"&#8364;", true, "\xE2\x82\xAC", "euro as UTF-8"},
        {"&#x20AC;", true, "\xE2\x82\xAC", "hexadecimal"},
        {"&#X20ac", true, "\xE2\x82\xAC", "hexadecimal, capital X, no semicolon"},
        {"&#128512;", true, "\xF0\x9F\x98\x80", "beyond 16 bits"},
        {"&#128512;", false, "?", "no such character in the code page"},
        {"&#150;", true, "\xE2\x80\x93", "C1 range read as Windows-1252"},
        {"&#0;", true, "\xEF\xBF\xBD", "zero"},
        {"&#xD800;", true, "\xEF\xBF\xBD", "surrogate"},
        {"&#99999999999999999999;", true, "\xEF\xBF\xBD", "too large"},
        {"&lsaquo;&lsqauo;", true, "\xE2\x80\xB9\xE2\x80\xB9", "both spellings"},
        {"&frac12;", false, "\xBD", "name with digits"},
        {"&sup1;", false, "\xB9", "sup1"},
        {"&oline;", true, "\xE2\x80\xBE", "overline"},
        {"AT&T", false, "AT&T", "unknown name"},
        {"?a=1&b=2", false, "?a=1&b=2", "query string"},
        {"&ampx;", false, "&ampx;", "a name is the whole run"},
        {"&Amp;", false, "&Amp;", "names are case-sensitive"},
        {"&#;&#x;", false, "&#;&#x;", "no digits"},
        {"x&", false, "x&", "ampersand at the end"},
        {"&lt;b&gt;", false, "<b>", "two references"},
    };
    for (const auto& c : cases) {
        QByteArray text(c.in);
        DecodeHtmlEntities(text, c.utf8);
        EXPECT_EQ(text, QByteArray(c.out)) << c.why;
    }
}

TEST(HtmlEntities, UrlEscapes) {
    // Decoding makes one pass: %2541 turns into %41, and the new percent sign is not read again to
    // give A. An escape with a bad or missing digit stays as it is, and hex digits may be in
    // either case.
    const char* const cases[][2] = {
        {"a%20b", "a b"}, {"%2541", "%41"}, {"%zz", "%zz"}, {"%4", "%4"}, {"%4a%4A", "JJ"},
    };
    for (const auto& c : cases) {
        QByteArray text(c[0]);
        DecodeUrlEscapes(text);
        EXPECT_EQ(text, QByteArray(c[1])) << c[0];
    }
}

TEST(HtmlToPlain, Table) {
    struct Case { QByteArrayList in; const char* out; const char* why; };
    // Empty lines at the start are dropped, so the first paragraph does not open with one, while
    // the break between two paragraphs is kept. Entities are decoded after the tags are gone;
    // otherwise &lt;b&gt; would turn into a tag and be removed.
    const Case cases[] = {
        {Lines({"<p>one<p>two"}), "one||two", "paragraphs leave an empty line"},
        {Lines({"<ul><li>item</li></ul>"}), "- item", "list item"},
        {Lines({"a<br>b<BR/>c<br />d<br class=x>e"}), "a|b|c|d|e", "line break variants"},
        {Lines({"<blockquote>x<br>y</blockquote>"}), "> x|> y|", "quoted block ends with a line break"},
        {Lines({"<html><head><title>T</title><style>p{}</style></head>", "<body>text</body></html>"}),
         "text", "head never reaches the text"},
        {Lines({"<body>a<style>", "p {color:red}", "</style>b</body>"}), "a|b", "style in body removed whole, the words kept apart"},
        {Lines({"<body>a<!-- hidden -->b</body>"}), "ab", "comment"},
        {Lines({"<body>a<!-- never closed"}), "aed", "unterminated comment keeps the last three"},
        {Lines({"<body>a<!-- never closed --"}), "a", "unterminated comment ending in hyphens"},
        {Lines({"<body>caf&eacute; &amp; &lt;b&gt;"}), "caf\xC3\xA9 & <b>", "entities after markup"},
        {Lines({"<table><tr><td>a</td><td>b</td></tr></table>"}), "a|b", "cells"},
        {Lines({"<h1>Head</h1><h2>Sub</h2>text</p>more"}), "Head|Sub|text|more", "other blocks keep words apart"},
        {Lines({"</blockquote>x<blockquote>y"}), "x|y", "block end before start: markers become line breaks"},
        {Lines({"", "   ", "<p>", "x"}), "x", "leading empty lines"},
        {Lines({"a < b"}), "a ", "a lone less-than removes to the end"},
    };
    for (const auto& c : cases) {
        // The conversion rewrites its list, so it gets a copy and the table stays constant.
        QByteArrayList lines = c.in;
        HtmlToPlainLines(lines, true);
        EXPECT_EQ(Joined(lines), QByteArray(c.out)) << c.why;
    }
}

TEST(HtmlToPlain, NestedBlocksAndPrefix) {
    QByteArrayList lines = Lines({"<blockquote>", "outer", "<blockquote>", "inner", "</blockquote>",
                                  "after", "</blockquote>", "end"});
    // The prefix is written once per open level with a blank after it, so the inner block's lines
    // start with two bars. After the inner block closes, lines go back to one bar, and after the
    // outer one to none.
    HtmlToPlainLines(lines, false, "|");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains("| | inner")) << Joined(lines).constData();
    EXPECT_TRUE(lines.contains("| outer")) << Joined(lines).constData();
    EXPECT_TRUE(lines.contains("| after")) << Joined(lines).constData();
    EXPECT_EQ(lines.last(), "end");

    QByteArrayList deep;
    // Fifty levels go in, but the prefix must stop at kMaxBlockQuoteDepth marks, which bounds the
    // length of each line however deep the quoting is.
    deep.append(QByteArray("<blockquote>").repeated(50) + "x<br>y" + QByteArray("</blockquote>").repeated(50));
    HtmlToPlainLines(deep, false);
    EXPECT_TRUE(deep.contains(QByteArray("> ").repeated(HtmlText::kMaxBlockQuoteDepth) + "y")) << Joined(deep).constData();
}

TEST(HtmlToPlain, UnicodeListAndPlainText) {
    QStringList lines{QStringLiteral("<p>gr\u00FC\u00DF &euro;")};
    // The overload for QString lines keeps the letters and decodes the euro entity to U+20AC.
    HtmlToPlainLines(lines);
    EXPECT_EQ(lines, QStringList{QString::fromUtf16(u"gr\u00FC\u00DF \u20AC")});

    const QByteArrayList html = Lines({"<b>a</b>", "b"});
    // Every line, the last one included, ends in CR LF. The input list is only read, as the next
    // check confirms.
    EXPECT_EQ(PlainTextOfLines(html), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(html, Lines({"<b>a</b>", "b"}));
}

TEST(HtmlToPreview, Table) {
    // The preview is one string in which P leaves two CRs before its text, while a CR LF pair
    // turns into a blank, as do <Br> and <bR>. "<p p p x" yields six CRs, two for each p, and no
    // text, since the tag never closes.
    const char* const cases[][2] = {
        {"<html><body><p>Hello</p><br>World &amp; more</body>", " \r\rHello\rWorld & more"},
        {"a\r\nb", "a b"},
        {"<P>x<Br>y", " \r\rx y"},
        {"<p p p x", "\r\r\r\r\r\r"},
        {"<!-- c -->t", "t"},
        // Rewritten tags leave a "<" that later tags may start from.
        {"<p <P td>x", "\r\rx"},
        {"<p <td <LI>y</div>z", "\r\ry\rz"},
        {"x<Body>a<bR>b<p\r\nq", "a b\r\r"},
        {"<BODY<p <br", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlToPreviewText(c[0]), QByteArray(c[1])) << c[0];
}

TEST(PlainToHtml, WrapAndEscape) {
    QStringList lines{QStringLiteral("a<b"), QString()};
    PlainLinesToHtml(lines, true);
    // Two lines become four because the document's opening and closing tags take their own lines.
    // An empty line still gives a <br>, so it remains visible.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("<html><body>"), QStringLiteral("a&#60;b<br>"),
                                  QStringLiteral("<br>"), QStringLiteral("</body></html>")}));
}

TEST(Defuse, DocumentTags) {
    // One letter of each tag name is overwritten with z. A browser no longer knows the tag, and
    // the text keeps its length.
    EXPECT_EQ(DefuseHtmlDocumentTags(QByteArray("x</BODY></HTML>")), QByteArray("x</zODY></zTML>"));
    EXPECT_EQ(DefuseHtmlDocumentTags(QByteArray("<html><head><meta http-equiv=refresh content=0>")),
              QByteArray("<hzml><hzad><mzta http-equiv=refresh czntent=0>"));
    // Only the first body tag is changed.
    EXPECT_EQ(DefuseHtmlDocumentTags(QByteArray("<body><body>")), QByteArray("<bzdy><body>"));
    EXPECT_EQ(DefuseHtmlDocumentTags(QStringLiteral("\u00E9</body>")), QStringLiteral("\u00E9</zody>"));
}

TEST(Sanitize, DisarmsAndIsIdempotent) {
    // One sample for each kind of content: a script in the head, a background image, remote
    // images, a comment, a script link, an event handler, a script in the body, and an image tag
    // in capitals with blanks around the equals sign.
    QByteArrayList lines = Lines({"<head><script>x()</script></head>", "<body background=\"a.png\">",
                                  "<img src=\"http://x/y.png\" srcset=\"z 2x\">", "<!-- c -->",
                                  "<a href=\"javascript:go()\" onclick=\"go()\">t</a>",
                                  "<script>alert(1)</script>", "<IMG SRC=x ONERROR = y>"});
    SanitizeHtml(lines, true, true);
    const QByteArray once = Joined(lines);
    EXPECT_FALSE(once.contains("<head")) << once.constData();
    // Names are prefixed rather than removed, so the original markup stays readable in the result.
    EXPECT_TRUE(once.contains("<body tavosanitized_background=\"a.png\">")) << once.constData();
    EXPECT_TRUE(once.contains("<tavosanitized_img tavosanitized_src=\"http://x/y.png\" tavosanitized_srcset"))
        << once.constData();
    // The prefix goes into the middle of the scheme name, so the link no longer starts with a
    // scheme that runs script.
    EXPECT_TRUE(once.contains("javatavosanitized_script:go()")) << once.constData();
    EXPECT_TRUE(once.contains("tavosanitized_onclick=")) << once.constData();
    EXPECT_TRUE(once.contains("<tavosanitized_script>alert(1)</tavosanitized_script>")) << once.constData();
    EXPECT_TRUE(once.contains("<tavosanitized_IMG tavosanitized_SRC=x tavosanitized_ONERROR = y>"))
        << once.constData();
    EXPECT_FALSE(once.contains("<!--"));

    // A second run must change nothing. This holds only if names that already carry the prefix are
    // not matched again; otherwise prefixes would pile up each time a message is cleaned.
    SanitizeHtml(lines, true, true);
    EXPECT_EQ(Joined(lines), once);
}

TEST(Sanitize, FlagsApartAndEmpty) {
    QByteArrayList lines = Lines({"<img src=a><script>"});
    // The first flag governs images and their sources, the second scripts. Each is switched on
    // alone to show that neither implies the other.
    SanitizeHtml(lines, false, true);
    EXPECT_EQ(Joined(lines), QByteArray("<img src=a><tavosanitized_script>"));
    lines = Lines({"<img src=a><script>"});
    SanitizeHtml(lines, true, false);
    EXPECT_EQ(Joined(lines), QByteArray("<tavosanitized_img tavosanitized_src=a><script>"));
    // An empty list has no first or last line to work on and must stay empty.
    QByteArrayList none;
    SanitizeHtml(none, true, true);
    EXPECT_TRUE(none.isEmpty());
}
