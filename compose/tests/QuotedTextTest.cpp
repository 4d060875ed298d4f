// The quoting tools' line work and the HTML that goes back into the body.
#include "compose/CQuotedText.h"

#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kBody = QStringLiteral(
    "Hello Ann,\r\n\r\nthe meeting moves to Thursday afternoon because the room we booked is taken by another "
    "team for the whole day.\r\n\r\nRegards\r\n");

} // namespace

TEST(QuoteTools, LineWork)
{
    const TQuoteToolSettings settings;
    struct TCase {
        TQuoteTool tool;
        QStringList lines;
        QStringList expected;
        const char* why;
    } cases[] = {
        {TQuoteTool::Quote, QuoteSourceLines(QString(), kBody),
         {"> Hello Ann,", "> ", "> the meeting moves to Thursday afternoon because the room we booked ",
          "> is taken by another team for the whole day.", "> ", "> Regards"},
         "the whole plain body quoted with \"> \" at width 70"},
        {TQuoteTool::Quote, QuoteSourceLines(QStringLiteral("one\u2029two"), kBody), {"> one", "> two"},
         "two selected lines"},
        {TQuoteTool::Unquote, {"> a", "b", ">c"}, {"a", "b", "c"}, "lines without the prefix stay"},
        {TQuoteTool::PasteQuoted, QuoteSourceLines(QString(), QString()), {}, "an empty clipboard"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyQuoteTool(c.tool, c.lines, settings), c.expected) << c.why;
}

TEST(QuoteTools, LongQuoteCharIsCut)
{
    TQuoteToolSettings settings;
    settings.QuoteChar = QStringLiteral("0123456789ABC");
    EXPECT_EQ(ApplyQuoteTool(TQuoteTool::Quote, {QStringLiteral("x")}, settings),
              QStringList{QStringLiteral("0123456789 x")});
}

TEST(QuoteTools, HtmlColouredOrInOneColour)
{
    TQuoteToolSettings settings;
    settings.TextColor = 0x112233;
    const QStringList lines{QStringLiteral("> a & b"), QStringLiteral("plain")};

    const QStringList coloured = QuotedTextHtml(lines, settings);
    ASSERT_FALSE(coloured.isEmpty());
    EXPECT_TRUE(coloured.first().startsWith(QStringLiteral("<html><body><font color=\"#332211\">")));
    EXPECT_EQ(coloured.last(), QStringLiteral("</body></html>"));
    EXPECT_TRUE(coloured.join(QString()).contains(ColorToHtmlHex(settings.QuoteColors[1])))
        << "a quoted line in its level's colour";

    settings.ColourQuoted = false;
    const QStringList single = QuotedTextHtml(lines, settings);
    EXPECT_EQ(single, (QStringList{
                          "<html><body><font color=\"#332211\"><font color=\"#332211\">&#62;&nbsp;a &#38;&nbsp;b</font><br>",
                          "<font color=\"#332211\">plain</font><br>", "</body></html>"}))
        << "one colour on every line, quoted or not";
    EXPECT_TRUE(QuotedTextHtml({}, settings).isEmpty()) << "no lines, no HTML";
}
