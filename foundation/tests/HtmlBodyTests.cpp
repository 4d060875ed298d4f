/*
 * Checks the functions that read and edit mail HTML held as a list of lines, and the font size,
 * colour, quoting and splitting functions beside them. Each test passes small literal inputs and
 * compares the exact text returned, or the line list after an edit in place. The font check and
 * the system colour resolver are installed for the whole process, so the tests that set them clear
 * them again. The deletion test works on real files in a folder of its own.
 */
#include "foundation/CHtmlBody.h"

#include "foundation/tests/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string S(const QString& text) { return text.toStdString(); }
// Joining with a bar keeps line boundaries visible, so one string comparison checks both the text
// and how it is divided into lines.
std::string S(const QStringList& lines) { return lines.join(u'|').toStdString(); }

} // namespace

TEST(HtmlBody, BodyTagReaders) {
    struct Case { QStringList lines; const char* background; const char* bgcolor; };
    // A reader returns the attribute with the blank before it. An unquoted value followed by
    // another attribute also keeps the blank that ends it, while one ended by the closing bracket
    // does not. An attribute on a later tag, such as the table's background, is not taken for the
    // body's.
    const Case cases[] = {
        {{"<html>", "<BODY background=\"img 1.png\" bgcolor=#ffffff>"}, " background=\"img 1.png\"", " bgcolor=#ffffff"},
        {{"<body background=a.png text=red>"}, " background=a.png ", ""},
        {{"<body background=a.png>"}, " background=a.png", ""},
        {{"<body><table background=x.png>"}, "", ""},
        {{"<p>no body</p>"}, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S(GetBodyBackground(c.lines)), c.background) << S(c.lines);
        EXPECT_EQ(S(GetBodyBgColor(c.lines)), c.bgcolor) << S(c.lines);
    }
}

TEST(HtmlBody, BodyTagWriters) {
    QStringList lines{"<html>", "<body text=red>", "<body>"};
    // The low byte is red, so 0x0000FF must be written as FF0000, the red-green-blue order of
    // HTML.
    SetHtmlBodyColor(lines, 0x0000FF); // pure red in Windows order
    EXPECT_EQ(S(lines[1]), "<body bgcolor=\"FF0000\" text=red>");
    // Just the first body tag takes the colour; a second one stays as it was.
    EXPECT_EQ(S(lines[2]), "<body>");

    QStringList quoted{"<body background=\"a b.png\" text=red>"};
    RemoveBodyBackground(quoted);
    // The attribute goes together with its quoted value, blank inside the quotes included. The
    // blanks on both sides of it stay, hence two in a row.
    EXPECT_EQ(S(quoted), "<body  text=red>");
    QStringList unquoted{"<body background=a.png>"};
    RemoveBodyBackground(unquoted);
    // An unquoted value is left alone by the removal, although GetBodyBackground does read that
    // form.
    EXPECT_EQ(S(unquoted), "<body background=a.png>");
}

TEST(HtmlBody, BaseFont) {
    QStringList lines{"<basefont face=\"Liberation Sans\" size=3>"};
    SetScreenFontCheck(nullptr);
    // With no check installed the face reads as empty, even though the tag names one.
    EXPECT_EQ(S(GetBaseFontFace(lines)), "");
    const QStringList fonts{"Liberation Sans", "DejaVu Sans"};
    // The lambda holds its own copy of the list, so the installed check does not depend on the
    // local variable.
    SetScreenFontCheck([fonts](const QString& f) { return fonts.contains(f); });
    EXPECT_EQ(S(GetBaseFontFace(lines)), "Liberation Sans");
    EXPECT_EQ(S(GetBaseFontSize(lines)), "3");
    // Tag and attribute names match in capitals too; the result is empty because the check does
    // not know the font.
    EXPECT_EQ(S(GetBaseFontFace({"<BASEFONT FACE=Nowhere>"})), "");
    EXPECT_EQ(S(GetBaseFontSize({"<basefont face=x>"})), "");
    // Cleared so that no later test in this process runs with this font list.
    SetScreenFontCheck(nullptr);
}

TEST(HtmlBody, StyleBlock) {
    QStringList lines{"<head><style>", "p { x }", "..dot { y }", "</style></head>", "<body>"};
    // The returned text ends each line with CR LF, and a line that starts with two dots loses one
    // of them.
    EXPECT_EQ(S(ExtractStyleBlock(lines, true)), "p { x }\r\n.dot { y }\r\n");
    // The same call also edits the list: the block is put inside an HTML comment, and the doubled
    // dot stays in the source lines.
    EXPECT_EQ(S(lines), "<head><!-- <style>|p { x }|..dot { y }|</style> --></head>|<body>");

    QStringList oneLine{"<style type=text/css>b {}</style>"};
    // When both tags stand on one line, the text between them comes back without an added line
    // ending.
    EXPECT_EQ(S(ExtractStyleBlock(oneLine, true)), "b {}");
    EXPECT_EQ(S(oneLine), "<!-- <style type=text/css>b {}</style> -->");

    QStringList hidden{"<style>", "<!--", "a {}", "-->", "</style>"};
    EXPECT_EQ(S(ExtractStyleBlock(hidden, true)), "<!--\r\na {}\r\n-->\r\n");
    // A block whose content already carries comment marks is still returned, but its lines stay
    // unwrapped, since HTML comments cannot nest.
    EXPECT_EQ(S(hidden), "<style>|<!--|a {}|-->|</style>");

    QStringList unterminated{"<style>", "a {}", "b {}"};
    // With no closing tag the block runs to the last line.
    EXPECT_EQ(S(ExtractStyleBlock(unterminated, true)), "a {}\r\nb {}\r\n");
    QStringList none{"<p>"};
    EXPECT_EQ(S(ExtractStyleBlock(none, false)), "");
}

TEST(HtmlBody, FontSizes) {
    const int defaults[] = {5, 6, 8, 10, 12, 16, 24, 36};
    for (int step = 0; step < 8; ++step)
        EXPECT_EQ(HtmlSizeToPoints(step), defaults[step]) << step;
    // A step beyond 7 gives 10 points, the same as step 3.
    EXPECT_EQ(HtmlSizeToPoints(9), 10);
    // With 3 as second argument, steps 0 and 1 both give 4 points. The way back is therefore not
    // unique: 4 points with bias 3 reads as step 0 below.
    EXPECT_EQ(HtmlSizeToPoints(1, 3), 4);
    EXPECT_EQ(HtmlSizeToPoints(0, 3), 4);

    struct Case { int points, bias, step; };
    // The pairs sit on either side of the limits: with bias 2, 14 points is step 4 and 15 is step
    // 5, 21 and 22 divide steps 5 and 6, and 29 and 30 divide 6 and 7. A size of -1 falls back to
    // step 3, and 100 stops at step 7.
    const Case cases[] = {
        {10, 2, 3}, {100, 2, 7}, {-1, 2, 3}, {5, 2, 0}, {6, 2, 1}, {7, 2, 1}, {9, 2, 2},
        {14, 2, 4}, {15, 2, 5}, {21, 2, 5}, {22, 2, 6}, {29, 2, 6}, {30, 2, 7},
        {4, 3, 0}, {5, 3, 1}, {8, 3, 3}, {20, 3, 6}, {19, 3, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointsToHtmlSize(c.points, c.bias), c.step) << c.points << " bias " << c.bias;
}

TEST(HtmlBody, Colors) {
    EXPECT_EQ(S(ColorToHtmlHex(0x0000FF)), "FF0000");
    // The bytes swap ends: 0x123456 holds red 56, green 34 and blue 12, so the text is 563412.
    EXPECT_EQ(S(ColorToHtmlHex(0x123456)), "563412");
    // The resolver answers for index 8 alone. 0x80000008 must therefore reach it as 8, and its
    // answer 0x332211 is then written in HTML order as 112233.
    SetSystemColorResolver([](int index) { return index == 8 ? TColor(0x332211) : TColor(0); });
    EXPECT_EQ(S(ColorToHtmlHex(TColor(0x80000008))), "112233") << "system colour resolved";
    SetSystemColorResolver(nullptr);
    EXPECT_EQ(HtmlColorToColor(QStringLiteral("FF0000")), 0x0000FF);
    EXPECT_EQ(HtmlColorToColor(QStringLiteral("SiLvEr")), 0xC0C0C0);
    EXPECT_EQ(HtmlColorToColor(QStringLiteral(" navy ")), 0x800000);
    // A leading hash is not accepted, and text that is neither six hex digits nor a known name
    // gives 0, which is also the value of black.
    EXPECT_EQ(HtmlColorToColor(QStringLiteral("#FF0000")), 0);
    EXPECT_EQ(HtmlColorToColor(QStringLiteral("GGGGGG")), 0);
    EXPECT_EQ(HtmlColorToColor(QStringLiteral("nope")), 0);
}

TEST(HtmlBody, ColorQuotedHtml) {
    const TQuoteColors colors = DefaultQuoteColors(0x000000);
    QStringList html;
    ColorQuotedHtml({"plain <b>", "> > > three", ">>>>>>>>> nine", "  ", "last"}, html, ">", true, colors);
    // Five lines give six, because the closing font tag takes a line of its own.
    ASSERT_EQ(html.size(), 6) << S(html);
    // The first output line also opens the outer font element that the last line closes.
    EXPECT_EQ(S(html[0]), "<font color=\"#000000\"><i><div><font color=\"#000000\">plain &#60;b&#62;</font></div></i>");
    EXPECT_EQ(S(html[1]), "<i><div><font color=\"#800080\">&#62;&nbsp;&#62;&nbsp;&#62;&nbsp;three</font></div></i>")
        << "ColQuote3 is purple";
    EXPECT_NE(html[2].indexOf(QStringLiteral("#FF0000")), -1) << "level 9 counts as 5";
    EXPECT_EQ(S(html[3]), "<div>&nbsp;</div>");
    EXPECT_EQ(S(html[5]), "</font>");

    QStringList none;
    ColorQuotedHtml({"", ""}, none, ">", false, colors);
    // Two empty lines leave a single blank div between the outer font tags.
    EXPECT_EQ(S(none), "<font color=\"#000000\"><div>&nbsp;</div>|</font>");
}

TEST(HtmlBody, Splitters) {
    QStringList fields;
    SplitQuotedFields(QStringLiteral("a;;\"b;c\";\"d\\\"e\";f"), u';', fields);
    // The empty field between two separators is dropped. Quotes protect a separator inside them,
    // and an escaped quote does not end the field but keeps its backslash.
    EXPECT_EQ(S(fields), "a|b;c|d\\\"e|f");

    QStringList tags;
    EXPECT_EQ(S(SplitHtmlTags(QStringLiteral("a<b>c<i x=1>d<e"), tags)), "acd");
    // A tag that is never closed still counts: the final "e" goes to the tags and not to the text.
    EXPECT_EQ(S(tags), "b|i x=1|e");

    // The prefix matches in either letter case, and the rest of the line comes back untouched,
    // leading blank included.
    EXPECT_EQ(S(FindLineValueByPrefix("content-type:", {"X: 1", "Content-Type: text"})), " text");
    EXPECT_EQ(S(FindLineValueByPrefix("none", {"X: 1"})), "");
}

TEST(HtmlBody, DeleteListedTempFilesOnlyInsideTemp) {
    // A temporary folder of our own, so the test holds wherever the build runs.
    QTemporaryDir base;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    QDir().mkpath(base.filePath("tmp"));
    QDir().mkpath(base.filePath("other"));
    // TMPDIR now names the tmp subfolder, so a.tmp lies inside the temporary folder and b.tmp, in
    // the folder beside it, does not.
    qputenv("TMPDIR", base.filePath("tmp").toLocal8Bit());
    const QString inside = base.filePath("tmp/a.tmp");
    const QString outside = base.filePath("other/b.tmp");
    QFile(inside).open(QIODevice::WriteOnly);
    QFile(outside).open(QIODevice::WriteOnly);
    // The third path starts with the temporary folder's name but leads out of it to b.tmp. A plain
    // comparison of path beginnings would delete that file.
    QStringList list{inside, outside, base.filePath("tmp/../other/b.tmp")};
    DeleteListedTempFiles(list);
    qputenv("TMPDIR", savedTmp);
    // The list is emptied even though one of the listed files was kept.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_TRUE(QFile::exists(outside));
}
