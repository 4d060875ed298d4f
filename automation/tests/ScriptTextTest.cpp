/*
 * Checks the text layer beneath the script interpreter by calling free functions on fixed input;
 * no script is run and the tests share no state. GetTokens cuts a line into tokens and leaves the
 * opening quote on a string as its mark; ProcessString takes that mark off and resolves the
 * escapes, so the first two tables describe two steps of one path. The rest covers numbers and
 * booleans, decoding a script file into lines, tidying blanks, and the fixed keyword numbers.
 */
#include "automation/CScriptKeywords.h"
#include "automation/CScriptText.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
    const char* line;
    QByteArrayList tokens;
    const char* why;
};

TEST(ScriptTokens, Lines)
{
    const TokenCase cases[] = {
        {"Set $a abc{x}", {"Set", "$a", "abc{x}"}, "a brace inside a word belongs to it"},
        {"Set $a abc {x}", {"Set", "$a", "abc"}, "a brace where a token begins opens a comment"},
        {"If #a<=#b then x", {"If", "#a", "<", "=", "#b", "then", "x"}, "two operators are two tokens"},
        {"\"x\\\"q\\\"y\" z", {"\"x\\\"q\\\"y", "z"}, "escaped quotes stay, the closing quote goes"},
        {"\"ab\\\" cd", {"\"ab\\\" cd"}, "a backslash before the closing quote: the string runs to the end"},
        {"\"a\\\\\" b", {"\"a\\\\\" b"}, "the quote after two backslashes still counts as escaped"},
        {"{c}{d} e", {"{d}", "e"}, "a brace right after a comment starts a word"},
        {"  {only a comment}  ", {}, "a line of blanks and comments has no tokens"},
        {"{open comment to the end", {}, "a comment without its brace runs to the end"},
        {"a\"b c", {"a\"b", "c"}, "a quote inside a word belongs to it"},
        {"\"\" x", {"\"", "x"}, "an empty string keeps its opening quote"},
        {"\"abc\"def", {"\"abc", "def"}, "a word may follow a string directly"},
        {"caf\xC3\xA9\x7F\x01x", {"caf\xC3\xA9", "x"}, "bytes above 0x7F are text, 0x7F and controls blanks"},
    };
    for (const TokenCase& c : cases) {
        QByteArrayList tokens;
        GetTokens(c.line, tokens);
        EXPECT_EQ(tokens, c.tokens) << c.why;
    }
}

TEST(ScriptTokens, Literals)
{
    const struct {
        const char* token;
        const char* value;
        const char* why;
    } cases[] = {
        {"\"x\\\"q\\\"y", "x\"q\"y", "escaped quotes"},
        {"\"a\\nb\\Nc", "a\r\nb\r\nc", "\\n in either case is CR LF"},
        {"\"a\\\\b", "a\\b", "two backslashes give one"},
        {"\"a\\tb", "a\\tb", "other pairs stay as written"},
        {"\"a\\", "a\\", "a backslash at the very end stays"},
        {"\"\\\\n", "\\n", "an escaped backslash does not start \\n"},
        {"plain", "plain", "a word is itself"},
        {"\"", "", "the empty string"},
    };
    for (const auto& c : cases) {
        QByteArray text = c.token;
        ProcessString(text);
        EXPECT_EQ(text, QByteArray(c.value)) << c.why;
    }
}

TEST(ScriptTokens, IntegersAndBooleans)
{
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so its
    // negation would not have that type either. The rows mark the edge of the range: 2147483647 is
    // read, 2147483648 is refused.
    const struct {
        const char* text;
        bool ok;
        int value;
    } integers[] = {
        {"007", true, 7},        {" -12 ", true, -12},         {"+3", true, 3},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"12abc", false, 0},          {"", false, 0},
        {"-", false, 0},          {"$FF", false, 0},            {"1 2", false, 0},
    };
    for (const auto& c : integers) {
        int value = 0;
        EXPECT_EQ(ReadScriptInteger(c.text, &value), c.ok) << c.text;
        // For refused text the table promises nothing about value, so it is not compared.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    for (const char* no : {"0", "false", "OFF", "No"})
        EXPECT_FALSE(StringToBool(no)) << no;
    // What is not one of the false words counts as true, the empty string and 00 included; nope
    // shows that the whole word is compared.
    for (const char* yes : {"", "1", "yes", "nope", "00"})
        EXPECT_TRUE(StringToBool(yes)) << yes;
    EXPECT_EQ(BoolToStr(true), "1");
    EXPECT_EQ(TokensToStr({"If", "&a", "then", "x"}), "If &a then x ");
}

TEST(ScriptTokens, FileLines)
{
    EXPECT_EQ(ScriptText::DecodeScriptFile("a\r\nb\nc\rd\r\n"), (QByteArrayList{"a", "b", "c", "d"}));
    // A lone E9 is not valid UTF-8, so the file is taken as Windows-1252 and the byte becomes C3
    // A9. The next case is valid already and must stay: converting it again would make four bytes
    // of those two.
    EXPECT_EQ(ScriptText::DecodeScriptFile("Set $a caf\xE9"), QByteArrayList{"Set $a caf\xC3\xA9"})
        << "a Windows-1252 file is converted to UTF-8 once";
    EXPECT_EQ(ScriptText::DecodeScriptFile("Set $a caf\xC3\xA9"), QByteArrayList{"Set $a caf\xC3\xA9"});
}

TEST(ScriptTokens, CondenseAndBlankLines)
{
    QByteArrayList lines{"  Set   $a  \"x   y\"  ", "", "\tIf a = b then c", "", ""};
    CondenseSpaces(lines);
    EXPECT_EQ(lines, (QByteArrayList{"Set $a \"x   y\"", "", "If a = b then c", "", ""}));
    RemoveBlankLines(lines);
    // Of the three empty lines, the one in the middle goes and the two at the end leave one.
    EXPECT_EQ(lines, (QByteArrayList{"Set $a \"x   y\"", "If a = b then c", ""}));
}

TEST(ScriptKeywords, FixedOrder)
{
    EXPECT_STREQ(KeywordName(0), "set");
    EXPECT_STREQ(KeywordName(3), "suggestusage");
    EXPECT_STREQ(KeywordName(58), "readfullname");
    EXPECT_STREQ(KeywordName(60), "readpopserver");
    EXPECT_STREQ(KeywordName(137), "wait");
    EXPECT_STREQ(KeywordName(148), "exit");
    // The round trip also proves the names distinct: if two numbers shared a name, GetKeyword
    // could give back just one of them.
    for (int k = 0; k < kKeywordCount; ++k)
        EXPECT_EQ(GetKeyword(KeywordName(k)), k) << KeywordName(k);
    EXPECT_EQ(GetKeyword("SendMessage"), 21);
    EXPECT_EQ(GetKeyword(" SENDMESSAGE "), 21);
    EXPECT_EQ(GetKeyword("sendmessagex"), kNoKeyword);
    EXPECT_EQ(GetKeyword(":done"), kNoKeyword);
    EXPECT_EQ(GetKeyword(""), kNoKeyword);
}

} // namespace
