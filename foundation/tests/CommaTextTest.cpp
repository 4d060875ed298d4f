/*
 * Checks the comma-text format in both directions: splitting text into items, joining items so
 * that they split back to the same list, and appending items to existing text. The first tests fix
 * the rules with small examples. The last two place special characters at many positions and
 * lengths, because long items are handled in runs and an error could depend on where a character
 * falls.
 */
#include "foundation/CCommaText.h"

#include <gtest/gtest.h>

TEST(CommaText, Split)
{
    // Blanks and commas both separate, but only commas create empty items: "a,,b" has three items,
    // while blanks around a comma add none.
    struct { const char* text; QStringList items; const char* why; } cases[] = {
        {"", {}, "empty text, no items"},
        {"a,b,c", {"a", "b", "c"}, "plain"},
        {"a b\tc", {"a", "b", "c"}, "blanks split too"},
        {"  a , b ", {"a", "b"}, "blanks around items skipped"},
        {"a,,b", {"a", "", "b"}, "empty item between commas"},
        {"a,", {"a", ""}, "a final comma adds an empty item"},
        {"\"x y\",\"say \"\"hi\"\"\"", {"x y", "say \"hi\""}, "quoted items, doubled quotes"},
        {"\"open", {"open"}, "an unclosed quote takes the rest"},
        {"\"a\"b", {"a", "b"}, "text right after a closing quote is a new item"},
        {"\"\"", {""}, "one empty item"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommaTextToList(QString::fromUtf8(c.text)), c.items) << c.why;
}

TEST(CommaText, JoinRoundTrips)
{
    // A list of one empty item is written as a pair of quotes, since empty text would read back as
    // no items. Between other items the commas already show it, so nothing is written.
    struct { QStringList items; const char* text; } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"C:\\My Mail", "x,y", "q\"q", "plain"}, "\"C:\\My Mail\",\"x,y\",\"q\"\"q\",plain"},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListToCommaText(c.items), QString::fromUtf8(c.text));
        EXPECT_EQ(CommaTextToList(ListToCommaText(c.items)), c.items) << c.text;
    }
}

TEST(CommaText, AppendsItemsAfterTextAndFlattensLineBreaksWhenAsked)
{
    const QString items[] = {QStringLiteral("a b"), QString(), QStringLiteral("q\"\r\nz\n"), QStringLiteral("p")};
    // The views only point into items, so that array has to outlive them.
    const QStringView views[] = {items[0], items[1], items[2], items[3]};
    // In one-line form a CR becomes a blank and an LF disappears, so CR LF gives one blank and the
    // final LF nothing.
    struct { bool oneLine; const char* text; } cases[] = {
        {false, "x,\"a b\",,\"q\"\"\r\nz\n\",p"},
        {true, "x,\"a b\",,\"q\"\" z\",p"},
    };
    for (const auto& c : cases) {
        // The comma is part of the starting text because the call puts none before its first item.
        QString text = QStringLiteral("x,");
        AppendCommaTextItems(text, views, c.oneLine);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.oneLine;
    }
}

// An item is quoted for a blank, control character, comma or quote anywhere
// in it, whatever its length; any other character, wide ones too, is not.
TEST(CommaText, LongItemsAreQuotedForAnyCharacterThatNeedsIt)
{
    struct { const char16_t* item; bool quoted; } cases[] = {
        {u"abcdefgh", false},
        {u"abcdefghijklmnopq", false},
        {u"!#~\x7f\u00a0\u8000\uffff\u65e5abcdefgh", false},
        {u"abcdefg ", true},
        {u"abcdefgh\x01", true},
        {u"abcdefghij,k", true},
        {u"abc,efghijkl", true},
        {u"abcde\x1fghijklmn", true},
        {u"abcdefghi\"klmnopqrst", true},
        {u"abcdefghijklmnop\"", true},
        {u"abcdefghijklmnopqrstuvw\t", true},
    };
    for (const auto& c : cases) {
        const QString item = QString::fromUtf16(c.item);
        QString written = item;
        if (c.quoted)
            written = u'"' + written.replace(u'"', QStringLiteral("\"\"")) + u'"';
        // The item is written twice so that its end is tested before a comma as well as at the end
        // of the text.
        EXPECT_EQ(ListToCommaText({item, item}), written + u',' + written) << item.toStdString();
    }
}

// A quoted item is copied eight characters at a time between the characters
// it changes: each place of a quote, CR or LF against those runs and the
// item's end, read one line or not, writes what the rule says.
TEST(CommaText, QuotedItemsChangeEachQuoteAndLineBreakWhereverItFalls)
{
    for (const bool oneLine : {false, true}) {
        for (const char16_t special : {u'"', u'\r', u'\n'}) {
            for (int size = 1; size <= 26; ++size) {
                for (int at = 0; at < size; ++at) {
                    // The item needs quotes in every round: a single character is the special one
                    // itself, and longer items hold a blank or the special character that replaced
                    // it.
                    QString item = QStringLiteral("a b").repeated(9).left(size); // blanks: quoted
                    item[at] = special;
                    // A second quote three places on puts two changes close together, often within
                    // one run of eight.
                    if (at + 3 < size)
                        item[at + 3] = u'"';
                    QString expected = item;
                    expected.replace(u'"', QStringLiteral("\"\""));
                    if (oneLine)
                        expected.remove(u'\n').replace(u'\r', u' ');
                    QString text = QStringLiteral("x");
                    const QStringView view(item);
                    AppendCommaTextItems(text, {&view, 1}, oneLine);
                    ASSERT_EQ(text, u'x' + (u'"' + expected + u'"'))
                        << "size " << size << " at " << at << " oneLine " << oneLine;
                }
            }
        }
    }
}
