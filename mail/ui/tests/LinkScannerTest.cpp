// The link scanner of the message document and the focus-term marks of its
// header lines.
#include "foundation/CCommandLink.h"
#include "mail/ui/CLinkScanner.h"

#include <gtest/gtest.h>

namespace {

// Builds the anchor expected for an address. The href comes from MakeCommandLink, the function the
// application's command links use, so these expectations follow its encoding instead of spelling
// it out. The visible text is inserted unescaped, so pass only addresses without HTML special
// characters.
QString Address(const QString& address)
{
    return QStringLiteral("<a href=\"") + MakeCommandLink(QStringLiteral("tavoaddress:"), address) + QStringLiteral("\">")
           + address + QStringLiteral("</a>");
}

// One scan: both strings are read as UTF-8, linked is the whole expected output and not a
// fragment, and why is printed when the two differ.
struct ScanCase {
    const char* text;
    const char* linked; // "{A:x}" stands for the address link of x
    const char* why;
};

// Turns the short form used in the tables into the full expected HTML. A pattern without "{A:"
// comes back unchanged, so rows with ordinary web links spell out their anchors themselves.
QString Expand(const char* pattern)
{
    QString out = QString::fromUtf8(pattern);
    // The search starts again from the front after each replacement, because the inserted anchor
    // shifts everything behind it. The loop ends when no "{A:" is left, so an address must not
    // contain that marker itself.
    for (qsizetype at = out.indexOf(QLatin1String("{A:")); at >= 0; at = out.indexOf(QLatin1String("{A:"))) {
        const qsizetype end = out.indexOf(u'}', at);
        const QString address = out.mid(at + 3, end - at - 3);
        out.replace(at, end - at + 1, Address(address));
    }
    return out;
}

// 75 characters long, so it is over the length of 60 from which a link may run on into the next
// line. Keep it above that when editing, or the rows that expect a continuation fail.
const QString kLong = QStringLiteral("http://example.org/a/very/long/path/that/goes/on/and/on/for/more/than/sixty");

// Input scanned with the default options. Note the difference between href and visible text in the
// entity row: "&amp;" is decoded and written as "&#38;" in the attribute, while the text between
// the tags keeps the spelling it came with.
const ScanCase kPlainCases[] = {
    {"see http://example.org/x.", "see <a href=\"http://example.org/x\">http://example.org/x</a>.",
     "a full stop after a link is not part of it"},
    {"go to www.example.org, then", "go to <a href=\"http://www.example.org\">www.example.org</a>, then",
     "www. names get http:// in front, the comma stays out"},
    {"(www.example.org)", "(www.example.org)", "www. only after a blank, line break or , - : ;"},
    {"mail me@example.org now", "mail {A:me@example.org} now", "an address becomes an address link"},
    {"mailto:me@example.org", "<a href=\"mailto:me@example.org\">mailto:me@example.org</a>",
     "an address in mailto: text stays a mailto: link"},
    {"x=me@example.org", "x=me@example.org", "an address preceded by = is left alone"},
    {"user@.", "user@.", "an empty domain is no address"},
    {"a https://e.org/?a=1&amp;b=2 b",
     "a <a href=\"https://e.org/?a=1&#38;b=2\">https://e.org/?a=1&amp;b=2</a> b",
     "entities are decoded in the href and escaped again"},
    {"http://e.org/&#62;x", "<a href=\"http://e.org/\">http://e.org/</a>&#62;x", "a link ends before &#62"},
    {"http://e.org/a\"onmouseover=x", "<a href=\"http://e.org/a&#34;onmouseover=x\">http://e.org/a\"onmouseover=x</a>",
     "a quote inside a link cannot leave the attribute"},
    {"callto:someone", "<a href=\"callto:someone\">callto:someone</a>", "callto: is a scheme the scanner links"},
    {"javascript:alert(1)", "javascript:alert(1)", "javascript: is not"},
    {"http://e.org/x&nbsp;y", "<a href=\"http://e.org/\">http://e.org/</a>x&nbsp;y",
     "&nbsp; ends a link one character early"},
};

TEST(LinkScanner, PlainText)
{
    // Both sides are compared as std::string so that a failure prints readable text beside the
    // reason.
    for (const ScanCase& c : kPlainCases)
        EXPECT_EQ(LinkifyText(QString::fromUtf8(c.text)).toStdString(), Expand(c.linked).toStdString()) << c.why;
}

// Input that already is HTML. Tags, comments and the text of existing anchors have to come out as
// they went in; the one row that changes markup replaces the question mark after "<" with an x and
// leaves the closing "?>" alone.
const ScanCase kHtmlCases[] = {
    {"<a href=\"http://e.org/\">http://e.org/</a>", "<a href=\"http://e.org/\">http://e.org/</a>",
     "a link already inside an href and its text are not linked again"},
    {"<!-- http://e.org/ a@b.org --> x", "<!-- http://e.org/ a@b.org --> x", "comments are skipped"},
    {"<?php x ?>", "<xphp x ?>", "processing instructions are defused"},
    {"<img src=\"cid:part1@example.org\">", "<img src=\"cid:part1@example.org\">",
     "an address after a colon (a content id) is not linked"},
    {"<img src=\"cid:&lt;p@example.org&gt;\" alt=\"see www.example.org\">x",
     "<img src=\"cid:&lt;p@example.org&gt;\" alt=\"see www.example.org\">x", "nothing inside a tag is linked"},
    {"<b>see http://e.org/</b>", "<b>see <a href=\"http://e.org/\">http://e.org/</a></b>", "text between tags is"},
};

TEST(LinkScanner, HtmlText)
{
    // One options object serves all rows. Only Html is set, so scanning runs without a progress or
    // cancel callback.
    TLinkScan scan;
    scan.Html = true;
    for (const ScanCase& c : kHtmlCases)
        EXPECT_EQ(LinkifyText(QString::fromUtf8(c.text), scan).toStdString(), Expand(c.linked).toStdString()) << c.why;
}

// One line break after kLong: next is the line that follows, and continues says whether its first
// word belongs to the link.
struct BreakCase {
    QString next;
    bool continues;
    const char* why;
};

// A link over 60 characters broken at a line end goes on unless the next line says otherwise.
TEST(LinkScanner, LineFeedRules)
{
    // The limits are counted from the start of the next line. In "a.b cd" the blank is at index 3
    // and stops the link. In "abcdefghi.jk lm" the blank is at index 12, outside the first ten
    // characters, so the link goes on and takes "abcdefghi.jk".
    const BreakCase cases[] = {
        {QStringLiteral("/rest/of/it"), true, "a plain continuation"},
        {QStringLiteral("Hello there"), false, "a capitalised word"},
        {QStringLiteral("Www.example.org"), false, "Www. (a capital then a small letter)"},
        {QStringLiteral("www.example.org"), false, "www."},
        {QStringLiteral("------"), false, "a dashed rule"},
        {QStringLiteral("======"), false, "a double rule"},
        {QStringLiteral("ab: cd"), false, "a colon in the next seven characters"},
        {QStringLiteral("ab cd"), false, "a blank in the next ten with no full stop"},
        {QStringLiteral("a.b cd"), false, "a blank in the next ten after a full stop"},
        {QStringLiteral("abcdefghi.jk lm"), true, "a full stop after the ten characters' blank... none in ten"},
        {QString(), false, "an empty line (CR after the line feed)"},
    };
    for (const BreakCase& c : cases) {
        // The third line makes sure that the line under test is not the last one of the text.
        const QStringList lines = {kLong, c.next, QStringLiteral("Thanks")};
        QStringList linked = lines;
        // LinkifyLines rewrites the list it is given, so it gets a copy.
        LinkifyLines(linked);
        // A continued link takes the next line only up to its first blank; section returns the
        // whole line when there is none.
        const QString href = c.continues ? kLong + c.next.section(u' ', 0, 0) : kLong;
        // The closing quote is part of the searched text. Without it, a link that wrongly ran on
        // would still contain kLong and the rows expecting a stop would pass.
        EXPECT_TRUE(linked.join(u'\n').contains(QStringLiteral("href=\"") + href + u'"')) << c.why << "\n"
                                                                                            << linked.join(u'\n').toStdString();
    }
    // "b" has nothing that would stop a long link, so only the length, 14 characters here, can end
    // this one at the line.
    QStringList shortLink = {QStringLiteral("http://e.org/a"), QStringLiteral("b")};
    LinkifyLines(shortLink);
    EXPECT_EQ(shortLink.first(), QStringLiteral("<a href=\"http://e.org/a\">http://e.org/a</a>"))
        << "a link under 60 characters ends at the line";
}

TEST(LinkScanner, LongTextsAreScannedAtBothEnds)
{
    // With two fillers of 40000 the text has 80047 characters: the first link starts at 0, the
    // second at 40015 and the third at 80030, close to the end.
    const QString filler(40000, u'x');
    const QString text = QStringLiteral("http://a.org/ ") + filler + QStringLiteral(" http://b.org/ ") + filler
                         + QStringLiteral(" http://c.org/ end");
    const QString linked = LinkifyText(text);
    EXPECT_TRUE(linked.contains(QLatin1String("href=\"http://a.org/\"")));
    EXPECT_FALSE(linked.contains(QLatin1String("href=\"http://b.org/\""))) << "the middle is not scanned";
    EXPECT_TRUE(linked.contains(QLatin1String("href=\"http://c.org/\"")));
    // An anchor adds 28 characters to a 13 character link. A growth of exactly 56 shows that two
    // links were made and that the unscanned middle is still in the result.
    EXPECT_EQ(linked.size(), text.size() + 2 * QStringLiteral("<a href=\"http://a.org/\"></a>").size());
}

TEST(LinkScanner, CancelAndProgress)
{
    const QString text(10000, u'a');
    QList<int> seen;
    TLinkScan scan;
    scan.Progress = [&](int percent) { seen << percent; };
    LinkifyText(text, scan);
    // There are 200 multiples of 50 below 10000 and one of them brings no report. The last value
    // is 99, so a caller must not wait for 100.
    EXPECT_EQ(seen.size(), 199) << "every 50 positions";
    EXPECT_EQ(seen.last(), 99);
    int asked = 0;
    // The first ten questions answer no and the eleventh yes. A cancelled scan gives an empty
    // string, not the part done so far. Progress is still set during this run and adds to seen,
    // which is why the counts above are checked first.
    scan.Canceled = [&] { return ++asked > 10; };
    EXPECT_TRUE(LinkifyText(text, scan).isEmpty());
    EXPECT_EQ(asked, 11) << "asked at every position, stopped at once";
}

struct HighlightCase {
    const char* line;
    const char* marked;
    const char* why;
};

TEST(HighlightTerms, WholeWordsOutsideTags)
{
    // The number in the class name is the term's position plus one. The empty term marks nothing
    // but keeps its place, so "a&b" at index 2 gets tavo_highlight3. The terms are plain text
    // while the lines are HTML, so "a&b" has to be found as "a&#38;b".
    const QStringList terms = {QStringLiteral("budget"), QString(), QStringLiteral("a&b")};
    const HighlightCase cases[] = {
        {"Subject: Budget 2027", "Subject: <font class=\"tavo_highlight1\">Budget</font> 2027", "any case"},
        {"Subject: budgets", "Subject: budgets", "not inside a word"},
        {"X: =budget", "X: =budget", "= is no boundary"},
        {"<a href=\"budget\">x</a>", "<a href=\"budget\">x</a>", "never inside a tag"},
        {"To: a&#38;b", "To: <font class=\"tavo_highlight3\">a&#38;b</font>", "terms match escaped; line 3 keeps its number"},
    };
    for (const HighlightCase& c : cases)
        EXPECT_EQ(HighlightTerms(QString::fromUtf8(c.line), terms).toStdString(), c.marked) << c.why;
}

} // namespace
