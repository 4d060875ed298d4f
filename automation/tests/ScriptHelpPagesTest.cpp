// The script help pages made from the keyword table: every keyword has its
// text, its anchor and its place in the index; its messages come from the
// interpreter.
#include "ScriptTestSupport.h"

#include "automation/CScriptHelpPages.h"
#include "automation/CScriptKeywords.h"

namespace {

// Looks up a made page by its file name and gives an empty text if there is none, so a missing
// page shows up as failed content checks. One test walks the whole keyword table through the made
// pages; the other takes messages from a live parser and makes pages from a single handmade entry.
QString PageOf(const QList<QPair<QString, QString>>& pages, const char* name)
{
    for (const auto& [file, text] : pages)
        if (file == QLatin1String(name))
            return text;
    return {};
}

} // namespace

TEST(ScriptHelpPages, EveryKeywordHasItsTextAnchorAndIndexEntry)
{
    const QList<TKeywordHelp> keywords = ScriptHelp::ReadKeywordHelp();
    // Has to stop the test on a mismatch, since the loop below indexes the list up to
    // kKeywordCount.
    ASSERT_EQ(keywords.size(), kKeywordCount);
    const auto pages = ScriptHelp::MakePages(keywords);
    const QString reference = PageOf(pages, "tavoscript.html");
    const QString index = PageOf(pages, "keywords.html");
    EXPECT_TRUE(PageOf(pages, "tavoscriptindex.html").contains(QStringLiteral("href=\"keywords.html\"")));
    for (int k = 0; k < kKeywordCount; ++k) {
        const TKeywordHelp& help = keywords.at(k);
        EXPECT_EQ(help.Keyword, QLatin1String(KeywordName(k)));
        // Relies on an entry without text keeping the bare keyword as its name. A described one
        // differs at least in case, as Inc does from inc.
        EXPECT_NE(help.Name, help.Keyword) << "no text for " << KeywordName(k);
        EXPECT_FALSE(help.Description.isEmpty()) << KeywordName(k);
        // Exactly one anchor: with none the index link would lead nowhere, with two its target
        // would be ambiguous.
        EXPECT_EQ(reference.count(QStringLiteral("<a name=\"%1\">").arg(help.Keyword)), 1) << KeywordName(k);
        EXPECT_TRUE(index.contains(QStringLiteral("href=\"tavoscript.html#%1\"").arg(help.Keyword))) << KeywordName(k);
    }
}

TEST_F(ScriptTest, HelpPagesTakeTheStatementsMessagesFromTheInterpreter)
{
    TFrmParser parser(Host);
    const QStringList input = ScriptHelp::FormMessages(parser, QStringLiteral("inputbox"));
    EXPECT_TRUE(input.contains(QStringLiteral("InputBox needs at least 2, and at most 3 parameters")));
    EXPECT_TRUE(input.contains(QStringLiteral("First parameter for InputBox has to be a string variable ($var)")));
    EXPECT_EQ(ScriptHelp::FormMessages(parser, QStringLiteral("beep")), QStringList()) << "Beep takes anything";

    // The angle brackets in the description are there to show the escaping.
    QList<TKeywordHelp> keywords{{QStringLiteral("inc"), QStringLiteral("Inc"), QStringLiteral("#v"),
                                  QStringLiteral("adds <1>"), {QStringLiteral("Inc needs 1 parameter")}}};
    const QString reference = PageOf(ScriptHelp::MakePages(keywords), "tavoscript.html");
    EXPECT_TRUE(reference.contains(QStringLiteral("adds &lt;1&gt;"))) << "texts are escaped";
    EXPECT_TRUE(reference.contains(QStringLiteral("<li>Inc needs 1 parameter</li>")));
}
