// The junk-mail settings as values: the status text, the presets, the bias
// round trip and the junk rule's move between Incoming and Prefetch.
#include "automation/CJunkSettings.h"
#include "automation/tests/FilterTestSupport.h"
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Tests the junk settings as plain values first and on a live rule list last. Status makes the
// enabled base record which the text cases alter one field at a time, so fields it does not set
// keep their defaults. The preset and bias checks need only a settings object and the controls
// read from it. The JunkRuleMove test applies the same controls twice on the fixture's engine, and
// its second call relies on the state left by the first.
TJunkStatus Status(int junkTokens, int goodTokens)
{
    TJunkStatus s;
    s.Enabled = true;
    s.JunkTokens = junkTokens;
    s.GoodTokens = goodTokens;
    s.JunkRules = 7;
    return s;
}

TEST(JunkSettings, StatusText)
{
    const QString scanned = QStringLiteral("Incoming mail will automatically be scanned for junk mail.<br>");
    const QString downloaded = QStringLiteral("If junk mail is detected it will be deleted from the server, the whole "
                                              "message will be downloaded and saved to the Junk Mail folder.<br>");
    TJunkStatus off;
    TJunkStatus noRules = Status(0, 0);
    noRules.JunkRules = 0;
    // Both token counts are past the learning limit, yet BayesOn = false drops the whole learning
    // sentence. 30 filtered + 70 unfiltered make 100 messages, so the percentages can be read
    // straight off: 30 is 30%, 5 missed leaves 95.00% and 1 false positive is 1.00%.
    TJunkStatus counted = Status(1200, 5000);
    counted.BayesOn = false;
    counted.Filtered = 30;
    counted.Unfiltered = 70;
    counted.FalseNeg = 5;
    counted.FalsePos = 1;
    counted.PreFetch = true;
    struct Case {
        TJunkStatus Input;
        QString Expected;
        const char* Why;
    };
    // 999 and 1000 sit on either side of the learning limit: the limit itself is enough, but both
    // kinds must reach it, so 5000 good words do not make up for 999 junk words.
    const Case cases[] = {
        {off, QStringLiteral("Tavo will not scan for Junk Mail when checking mail.<br>"), "filtering off"},
        {noRules, scanned + QStringLiteral("Junk mail filters are missing, check your configuration!<br>"),
         "no junk rules: the warning and nothing more"},
        {Status(999, 5000),
         scanned + QStringLiteral("Bayesian learning filters are not yet active; they need to learn at least 1,000 words "
                                  "from both junk and good mail; so far they have learnt 999 junk words and 5,000 good "
                                  "words.<br>7 special filters are currently active to scan all incoming messages for "
                                  "junk mail.<br>")
             + downloaded,
         "999 and 5000 tokens: not yet active, totals 0: no statistics"},
        {Status(1000, 1000),
         scanned + QStringLiteral("Bayesian learning filters are active; so far they have learnt 1,000 junk words and "
                                  "1,000 good words.<br>7 special filters are currently active to scan all incoming "
                                  "messages for junk mail.<br>")
             + downloaded,
         "1000 of each: active"},
        {counted,
         scanned + QStringLiteral("7 special filters are currently active to scan all incoming messages for junk mail.<br>"
                                  "30% of incoming messages (30) have been filtered as junk, with 95.00% accuracy (5 "
                                  "missed) and 1.00% false positives (1 missed). <a href=\"reset\">Reset statistics.</a>"
                                  "<br>If junk mail is detected it will be deleted from the server, only the message "
                                  "headers will be downloaded and saved to the Junk Mail folder.<br>"),
         "the statistics line with its link; pre-fetch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JunkStatusText(c.Input).toStdString(), c.Expected.toStdString()) << c.Why;
}

TEST(JunkSettings, PresetsAndBias)
{
    // 12 and 13 are neighbours across a preset boundary. Preset 3 has no sensitivity of its own
    // and gives -1, so 13 does not survive the way to a preset and back.
    EXPECT_EQ(SensitivityPresetOf(12), 1);
    EXPECT_EQ(SensitivityPresetOf(13), 3);
    EXPECT_EQ(SensitivityOfPreset(3), -1);
    TProgramSettings program;
    program.JunkBayesBias = 2.301;
    TJunkControls c = JunkControlsOf(program);
    EXPECT_EQ(c.BiasBar, 23) << "the bias x 10, fraction cut off";
    StrictBayesian(c);
    EXPECT_EQ(c.GoodScore, 100);
    // Runs after StrictBayesian on purpose: the good score has to fall from 100 back to 0.
    ResetBayesDefaults(c);
    EXPECT_EQ(c.JunkScore, 20);
    EXPECT_EQ(c.GoodScore, 0);
}

class JunkRuleMove : public ::testing::Test, public FilterStoreFixture {};

TEST_F(JunkRuleMove, PreFetchMovesTheJunkRuleToTheEndOfPrefetchAndBack)
{
    // A filter already in Prefetch makes the position visible: appended, the junk rule has index
    // 1; put in front, it would have 0.
    Engine.Lists.List(flkPrefetch).Append(std::make_unique<TtwFilter>());
    Engine.Lists.EnsureJunkRule();
    TtwFilter* junk = Engine.Lists.JunkRule();
    ASSERT_EQ(junk->OwnerList, &Engine.Lists.List(flkIncoming));
    TJunkControls c = JunkControlsOf(Program);
    c.Enabled = true;
    c.PreFetch = true;
    c.BiasBar = 31;
    bool enabled = false;
    ApplyJunkControls(c, Program, Engine.Lists, [&](bool on) { enabled = on; });
    EXPECT_TRUE(enabled);
    // 31 / 10 plus a thousandth. The surplus keeps the cut-off on reading stable: 3.101 x 10 =
    // 31.01 gives 31 again.
    EXPECT_DOUBLE_EQ(Program.JunkBayesBias, 3.101);
    EXPECT_EQ(Engine.Lists.List(flkIncoming).Count(), 0);
    ASSERT_EQ(Engine.Lists.List(flkPrefetch).Count(), 2);
    EXPECT_EQ(Engine.Lists.List(flkPrefetch).Rule(1), junk) << "appended at the end";
    EXPECT_EQ(junk->OwnerList, &Engine.Lists.List(flkPrefetch));
    c.PreFetch = false;
    // The callback may be left out. Comparing pointers below shows that the rule itself moves and
    // is not made anew.
    ApplyJunkControls(c, Program, Engine.Lists, nullptr);
    EXPECT_EQ(Engine.Lists.List(flkIncoming).Rule(0), junk);
    EXPECT_EQ(Engine.Lists.JunkRule(), junk);
}

} // namespace
