/*
 * Checks that script text is held as separate lines and that labels in those lines are found by
 * name. ScriptText::SplitLines serves as the reference for where a line ends. The label index is
 * built from pairs of a label's line and its section's first line; until Build has run, and after
 * Clear, Find gives -1. Find is handed the lines again on each call, so they have to be the ones
 * the index was built from.
 */
#include "automation/CScriptLabels.h"
#include "automation/CScriptLines.h"
#include "automation/CScriptText.h"

#include <gtest/gtest.h>

namespace {

QByteArrayList ListOf(const TScriptLines& lines)
{
    QByteArrayList list;
    for (qsizetype i = 0; i < lines.size(); ++i)
        list.append(lines.at(i));
    return list;
}

TEST(ScriptLines, SplitAsTheFileLinesAre)
{
    // LF, CR LF and lone CR are mixed here with blank lines, an empty text and texts without a
    // last line end, where two splitters would most easily differ.
    const QByteArray texts[] = {"",         "a",           "a\n",    "a\r\nb\nc\rd\r\n", "\n\n", "a\r\r\nb",
                                "a\n\r\nb", "x\ry\r\n\r\n", "  \t\n"};
    for (const QByteArray& text : texts)
        EXPECT_EQ(ListOf(TScriptLines::FromText(text)), ScriptText::SplitLines(text)) << text.toStdString();
}

TEST(ScriptLines, ListsAndAppendsKeepEachLineWhole)
{
    TScriptLines lines(QByteArrayList{"one", "two\nhalf", "", "cr\r"});
    EXPECT_EQ(lines.size(), 4) << "a line handed in with a line end inside stays one line";
    EXPECT_EQ(lines.at(1), "two\nhalf");
    EXPECT_EQ(lines.at(3), "cr\r");

    const QByteArray text = "a\nb\n";
    TScriptLines fromText = TScriptLines::FromText(text);
    fromText.Append("c");
    fromText.Append(lines);
    EXPECT_EQ(text, "a\nb\n") << "the text the lines were made from is not written into";
    EXPECT_EQ(ListOf(fromText), (QByteArrayList{"a", "b", "c", "one", "two\nhalf", "", "cr\r"}));
    // 4 bytes of the text, 1 for "c" and 3 + 8 + 0 + 3 = 14 for the four listed lines.
    EXPECT_EQ(fromText.Bytes(), 4 + 1 + 14) << "the text held, the file's line ends too";
}

TEST(ScriptLabels, FoundByNameAndSection)
{
    const TScriptLines lines(QByteArrayList{":Start", "Set $a 1", "  :twice ", ":TWICE", ":other", ":start"});
    TScriptLabels labels;
    EXPECT_EQ(labels.Find(lines, 0, "start"), -1) << "nothing before a build";
    labels.Build(lines, {{0, 0}, {2, 0}, {3, 0}, {4, 4}, {5, 4}});
    const struct {
        int top;
        QByteArrayView name;
        int line;
        const char* why;
    } cases[] = {
        {0, "start", 0, "case is ignored"},
        {0, "START", 0, "either way"},
        {0, "twice", 2, "the first of two equal labels, blanks around it trimmed"},
        {4, "start", 5, "each section has its own labels"},
        {4, "other", 4, "a section's first line is its own label"},
        {0, "other", -1, "not in another section"},
        {0, "star", -1, "a shorter name is another label"},
        {0, ":start", -1, "the colon is not part of the name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels.Find(lines, c.top, c.name), c.line) << c.why;
    labels.Clear();
    EXPECT_EQ(labels.Find(lines, 0, "start"), -1);
}

TEST(ScriptLabels, ManyLabelsEachFound)
{
    QByteArrayList list;
    std::vector<TScriptLabels::TLabel> given;
    for (int i = 0; i < 5000; ++i) {
        given.push_back({int(list.size()), 0});
        list.append(":l" + QByteArray::number(i));
        list.append("Set $a " + QByteArray::number(i));
    }
    const TScriptLines lines(list);
    TScriptLabels labels;
    labels.Build(lines, given);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(labels.Find(lines, 0, QByteArray("L" + QByteArray::number(i))), 2 * i) << i;
    EXPECT_EQ(labels.Find(lines, 0, "l5000"), -1);
}

} // namespace
