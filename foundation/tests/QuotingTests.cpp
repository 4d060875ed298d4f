/*
 * Pins down how quoted mail text is recognised, marked, wrapped, unmarked and joined again.
 * GetQuoteLevel and StripQuotePrefix look at one line, while QuoteLines, UnquoteLines and
 * ReflowQuotedText rewrite a list in place. The arguments of QuoteLines after the prefix are: join
 * short lines, wrap quoted text, the width, and the number of levels to add. Blanks at line ends
 * and empty lines are part of the expected results, since a later pass over the same text reads
 * them again.
 */
#include "foundation/CQuoting.h"

#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// The bar makes an empty line and a blank at a line's end visible in the expected text.
QString Joined(const QStringList& lines) { return lines.join(u'|'); }

// Gives count * length + count - 1 characters; the letters repeat after 26 words. The tests rely
// on these exact lengths to land on one side of a limit.
QString Words(int count, int length) {
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QString(length, QChar(u'a' + i % 26)));
    return words.join(u' ');
}

} // namespace

TEST(QuoteLevel, Table) {
    struct Case { const char* line; const char* prefix; int level; };
    // Blanks between single-character marks are skipped, and ">" counts even where the prefix is
    // "|". Marks count only at the start of the line, and an empty prefix gives level 0.
    const Case cases[] = {
        {"> > text", ">", 2}, {">>text", ">", 2}, {"text", ">", 0}, {"", ">", 0},
        {"> x", "", 0}, {"|| x", "|", 2}, {"| > x", "|", 2}, {"x | y", "|", 0},
        {"QQQ x", "Q", 3}, {"abab x", "ab", 2},
        {"ab ab x", "ab", 1}, // the prefix is looked for at level times its length
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetQuoteLevel(QString::fromUtf8(c.line), QString::fromUtf8(c.prefix)), c.level)
            << c.line << " / " << c.prefix;
}

TEST(QuoteLevel, StripAndLongPrefix) {
    // Marks of several levels go in one call, together with the blanks between them and those at
    // the end of the line.
    EXPECT_EQ(StripQuotePrefix(QStringLiteral(">> > text  "), QStringLiteral(">")), QStringLiteral("text"));
    EXPECT_EQ(StripQuotePrefix(QStringLiteral("|| text"), QStringLiteral("|")), QStringLiteral("text"));
    EXPECT_EQ(StripQuotePrefix(QStringLiteral("> "), QStringLiteral(">")), QString());
    // Only the first 10 characters of the prefix count.
    const QString longPrefix = QStringLiteral("0123456789ABC");
    EXPECT_EQ(GetQuoteLevel(QStringLiteral("0123456789 x"), longPrefix), 1);
    // Since the prefix is cut to ten characters, its last three are taken for text and stay.
    EXPECT_EQ(StripQuotePrefix(QStringLiteral("0123456789ABC x"), longPrefix), QStringLiteral("ABC x"));
}

TEST(QuoteLines, DefaultsWrapAndLevels) {
    QStringList lines{Words(20, 4)}; // 99 characters
    // The two characters of "> " count towards the 70, which leaves 68 for text. Thirteen words
    // with their blanks take 65; a fourteenth would make it 70. The remaining seven words have 34
    // characters and fit on the second line.
    QuoteLines(lines, QStringLiteral(">"), true, true, 70, 1);
    ASSERT_EQ(lines.size(), 2);
    for (const auto& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("> ")));
        EXPECT_LE(line.size() - 2, 68);
    }
    EXPECT_TRUE(lines[0].endsWith(u' ')) << "broken after a blank";

    QStringList quoted{QStringLiteral("> already quoted")};
    QuoteLines(quoted, QStringLiteral(">"), true, true, 70, 1);
    // The new mark goes directly in front of the old one, without a blank between them.
    EXPECT_EQ(quoted, QStringList{QStringLiteral(">> already quoted")});
}

TEST(QuoteLines, ParagraphsAndEmptyRuns) {
    QStringList lines{QStringLiteral("first"), QString(), QStringLiteral("second")};
    QuoteLines(lines, QStringLiteral(">"), true, true, 70, 1);
    EXPECT_EQ(Joined(lines), QStringLiteral("> first|> |> second"));

    // Inside the text a run of four empty lines shrinks to two; at the end of the text, as in the
    // next list, empty lines are dropped.
    QStringList runs{QStringLiteral("a"), QString(), QString(), QString(), QString(), QStringLiteral("b")};
    QuoteLines(runs, QStringLiteral(">"), false, false, 70, 0);
    EXPECT_EQ(Joined(runs), QStringLiteral("> a|> |> |> b"));

    QStringList trailing{QStringLiteral("a"), QString(), QString()};
    QuoteLines(trailing, QStringLiteral(">"), false, false, 70, 0);
    EXPECT_EQ(Joined(trailing), QStringLiteral("> a"));
}

// A blank quoted line between two quoted paragraphs stays, one level deeper,
// whatever the re-wrap settings; it is not merged into the text after it.
TEST(QuoteLines, QuotedBlankLinesStay) {
    const QString para = Words(6, 9); // 59 characters: joined, not short
    struct Case { QStringList in; bool reflow; const char* expected; const char* why; };
    // The width of 200 leaves room for two joined paragraphs of 59 characters, so any line break
    // in the results comes from the blank quoted lines and not from wrapping. The case with a null
    // expected text is checked below, because its result is built from para.
    const Case cases[] = {
        {{QStringLiteral(">"), QStringLiteral("> Carol")}, true, ">> |>> Carol", "blank quoted line first"},
        {{QStringLiteral(">"), QStringLiteral("> Carol")}, false, ">> |>> Carol", "the same without reflow"},
        {{QStringLiteral("> ") + para, QStringLiteral("> ") + para, QStringLiteral(">"), QStringLiteral("> Carol")},
         true, nullptr, "after a joined paragraph"},
        {{QStringLiteral("> Hi"), QStringLiteral(">"), QStringLiteral(">"), QStringLiteral("> Carol")}, false,
         ">> Hi|>> |>> |>> Carol", "two blank lines, the first ends the paragraph"},
    };
    for (const Case& c : cases) {
        QStringList lines = c.in;
        QuoteLines(lines, QStringLiteral(">"), c.reflow, true, 200, 1);
        if (c.expected) {
            EXPECT_EQ(Joined(lines), QString::fromLatin1(c.expected)) << c.why;
            continue;
        }
        EXPECT_EQ(lines, QStringList({QStringLiteral(">> ") + para + u' ' + para, QStringLiteral(">> "),
                                      QStringLiteral(">> Carol")}))
            << c.why;
    }
}

TEST(QuoteLines, ReflowJoinsAndShortLinesStop) {
    // A long reference line keeps the lines after it joined; a greeting that is
    // far shorter ends its paragraph.
    QStringList lines{QStringLiteral("Hi,"), Words(8, 7), Words(8, 7)};
    QuoteLines(lines, QStringLiteral(">"), true, true, 200, 1);
    EXPECT_EQ(lines.size(), 2) << Joined(lines).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("> Hi,"));
    EXPECT_EQ(lines[1], QStringLiteral("> ") + Words(8, 7) + u' ' + Words(8, 7));
}

TEST(QuoteLines, LongestLineOver100UsesReference70) {
    // 120 characters: the reference is 70, so 59-character lines are not short
    // and join; the long line itself is short against 70 and stands alone.
    QStringList lines{QString(120, u'x'), Words(10, 5), Words(10, 5)};
    QuoteLines(lines, QStringLiteral(">"), true, true, 500, 0);
    ASSERT_EQ(lines.size(), 2) << Joined(lines).toStdString();
    // With wrapping on and zero levels to add there is no mark, only the blank that follows it.
    // The two lines of 59 characters join to 119.
    EXPECT_EQ(lines[1], u' ' + Words(10, 5) + u' ' + Words(10, 5));
}

TEST(QuoteLines, WordsLongerThanWidthAndNoWidthEnd) {
    // Without a break character a piece is the first W characters.
    QStringList lines{QString(30, u'x') + u' ' + QString(30, u'y')};
    QuoteLines(lines, QStringLiteral(">"), false, true, 10, 1);
    // The text has 61 characters, which makes six pieces of ten and one of a single character. The
    // blank between the runs opens the fourth piece, as a piece without a break inside is cut by
    // count alone.
    EXPECT_EQ(Joined(lines).toStdString(), std::string("> xxxxxxxxxx|> xxxxxxxxxx|> xxxxxxxxxx|>  yyyyyyyyy|> yyyyyyyyyy|> yyyyyyyyyy|> y"));

    // A width of zero or less must still move forward: one character goes on each line, so the
    // seven characters of "abc def" give seven lines.
    for (int width : {0, -5}) {
        QStringList tiny{QStringLiteral("abc def")};
        QuoteLines(tiny, QStringLiteral(">"), true, true, width, 3);
        EXPECT_EQ(tiny.size(), 7) << width;
    }

    // Wrapping repeats the marks on each new line. With 5000 marks before every single x the
    // result would reach 2.5 million characters; the bound of 50 times the input, 275000, rules
    // such growth out.
    QStringList hostile{QString(5000, u'>') + QString(500, u'x')};
    QuoteLines(hostile, QStringLiteral(">"), true, true, 70, 1);
    qsizetype total = 0;
    for (const auto& line : hostile)
        total += line.size();
    EXPECT_LT(total, 50 * 5500);
}

TEST(QuoteLines, WithoutQuoteWrap) {
    // With wrapping off, a line that is already quoted gets the bare mark, another line gets the
    // mark and a blank, and the empty last line is dropped.
    QStringList lines{QStringLiteral(">x"), QStringLiteral("y"), QString()};
    QuoteLines(lines, QStringLiteral(">"), true, false, 70, 1);
    EXPECT_EQ(Joined(lines), QStringLiteral(">>x|> y"));
}

TEST(UnquoteLines, RemovesOneLevel) {
    // One mark goes, along with one blank after it, which may be a no-break space. In ">> two" the
    // next character is another mark, so nothing more is taken, and unquoted lines pass unchanged.
    QStringList lines{QStringLiteral("> word"), QStringLiteral(">> two"), QStringLiteral("plain"),
                      QStringLiteral(">\u00A0nb")};
    UnquoteLines(lines, QStringLiteral(">"));
    EXPECT_EQ(Joined(lines), QStringLiteral("word|> two|plain|nb"));
}

TEST(Reflow, JoinsRaggedLinesAndKeepsLevels) {
    QStringList lines{QStringLiteral("> one two"), QStringLiteral("> three"), QStringLiteral(">"),
                      QStringLiteral("> four"), QStringLiteral(">> deep")};
    ReflowQuotedText(lines, QStringLiteral(">"), 70);
    // Lines join only within one level and one paragraph: the blank quoted line and the deeper
    // line each end the text before them. A paragraph ended by a blank line keeps a blank after
    // its last word.
    EXPECT_EQ(Joined(lines), QStringLiteral("> one two three |> |> four|>> deep"));
}

TEST(Reflow, NarrowWidthAndLongWords) {
    // Words of 12 characters stay whole at a width of 5; unlike QuoteLines, reflowing does not cut
    // inside a word.
    QStringList lines{QStringLiteral("aaaaaaaaaaaa bbbbbbbbbbbb cccccccccccc")};
    ReflowQuotedText(lines, QStringLiteral(">"), 5);
    EXPECT_EQ(Joined(lines), QStringLiteral("|aaaaaaaaaaaa|bbbbbbbbbbbb|cccccccccccc"));

    QStringList quoted{QStringLiteral("> well-known words here")};
    // The mark counts towards the width: "> well-known" has 12 characters and " words" would make
    // it 18, over the limit of 14. The second line comes to 12 as well.
    ReflowQuotedText(quoted, QStringLiteral(">"), 14);
    EXPECT_EQ(Joined(quoted), QStringLiteral("> well-known|> words here"));
}
