#include "foundation/CCommaText.h"

#include <gtest/gtest.h>

TEST(CommaText, Split)
{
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
    const QStringView views[] = {items[0], items[1], items[2], items[3]};
    struct { bool oneLine; const char* text; } cases[] = {
        {false, "x,\"a b\",,\"q\"\"\r\nz\n\",p"},
        {true, "x,\"a b\",,\"q\"\" z\",p"},
    };
    for (const auto& c : cases) {
        QString text = QStringLiteral("x,");
        AppendCommaTextItems(text, views, c.oneLine);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.oneLine;
    }
}
