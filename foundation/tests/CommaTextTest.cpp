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
