// Rule lines: the 49 fields, the comma format, flags and keywords as a hand
// edit leaves them, the caption lookups and the chain texts.
#include "automation/CtwFilter.h"
#include "foundation/CCommaText.h"

#include <gtest/gtest.h>

namespace {

// Loads rule lines into fresh rules and checks what they become, then saves, captions, describes,
// copies and clears rules built by hand. RuleOf starts from a default TtwFilter each time, so
// whatever a line leaves out or misspells shows up as the default. A rule has six condition rows
// and six actions with five joiners between them, and the tests mostly look at slot 0.
TtwFilter RuleOf(const QString& line)
{
    TtwFilter rule;
    rule.LoadFromLine(line);
    return rule;
}

TEST(FilterRule, LinesRoundTrip)
{
    TtwFilter rule;
    // These values would break a careless comma format: a comma, quotes, a double blank, an empty
    // text, and a comma or a quote standing alone.
    rule.ConditionValues = {QStringLiteral("a, b"), QStringLiteral("say \"hi\""), QStringLiteral("two  blanks"),
                            QString(), QStringLiteral(","), QStringLiteral("\"")};
    rule.ConditionFields = {QStringLiteral("Subject"), QStringLiteral("From"), QStringLiteral("%body%"),
                            QStringLiteral("To"), QStringLiteral("Cc"), QStringLiteral("X-Odd Header")};
    // Flags, joiners and actions differ from slot to slot, so two slots swapped on saving or
    // loading would make SameRule fail.
    rule.NotFlags = {true, false, true, false, false, true};
    rule.MatchCase = {false, true, false, false, true, false};
    rule.ActionKinds = {faCopy, faScore, faStop, faAddAppt, faJunk, faDecJunk};
    rule.ActionArguments = {QStringLiteral("Work\\Sub Folder"), QStringLiteral("+5"), QString(),
                            QStringLiteral("Home"), QString(), QStringLiteral("-3")};
    rule.Joiners = {fjOr, fjAnd, fjUnless, fjOr, fjAnd};
    rule.NextActionFlags = {true, false, true, true, false};
    rule.AccountName = QStringLiteral("My Account");
    rule.WordCharsOnly = 1;
    rule.Enabled = false;
    const QString line = rule.SaveToLine();
    EXPECT_EQ(CommaTextToList(line).size(), kRuleLineFields);
    EXPECT_TRUE(RuleOf(line).SameRule(rule)) << line.toStdString();
    // Pins the order within a line, which a round trip alone cannot do: value, field, action,
    // argument, not flag, case flag, account, joiner, next-action flag.
    EXPECT_TRUE(line.startsWith(QStringLiteral("\"a, b\",Subject,copy,\"Work\\Sub Folder\",1,0,\"My Account\",or,1,")))
        << line.toStdString();
}

TEST(FilterRule, HandEditedLines)
{
    struct Row {
        const char* Line;
        bool Not, Case, Enabled, Next;
        TFilterAction Action;
        TFilterJoiner Joiner;
        const char* Value;
    };
    // Keywords are read without regard to case or outer blanks, and an unknown action or joiner
    // leaves faMove or fjNone. In the last line the unquoted blank separates fields too: "two" is
    // the value, "words" the field, "Subject" an unknown action and "copy" its argument.
    const Row rows[] = {
        {"x,Subject,move,In,no,off,,,x", false, false, true, true, faMove, fjNone, "x"},
        {"x,Subject,MOVE ,In,x,FALSE,,AND,0", true, false, true, false, faMove, fjAnd, "x"},
        {"x,Subject,nosuch,In,yes,on,,maybe,1", true, true, true, true, faMove, fjNone, "x"},
        {"two words,Subject,copy", false, false, true, false, faMove, fjNone, "two"},
    };
    for (const Row& row : rows) {
        const TtwFilter rule = RuleOf(QString::fromLatin1(row.Line));
        SCOPED_TRACE(row.Line);
        EXPECT_EQ(rule.NotFlags[0], row.Not);
        EXPECT_EQ(rule.MatchCase[0], row.Case);
        EXPECT_EQ(rule.Enabled, row.Enabled);
        EXPECT_EQ(rule.NextActionFlags[0], row.Next);
        EXPECT_EQ(rule.ActionKinds[0], row.Action);
        EXPECT_EQ(rule.Joiners[0], row.Joiner);
        EXPECT_EQ(rule.ConditionValues[0], QLatin1String(row.Value));
        EXPECT_EQ(rule.WordCharsOnly, 0);
    }
}

TEST(FilterRule, FortySevenFieldsReadEnabled)
{
    // Cuts the last two fields off a saved default rule, as in a shorter, older-looking line that
    // still has to load.
    QStringList fields = CommaTextToList(TtwFilter().SaveToLine()).mid(0, 47);
    fields[0] = QStringLiteral("x");
    TtwFilter rule;
    rule.Enabled = false;
    rule.WordCharsOnly = 1;
    // Both settings start out wrong, and Clear runs before the load. The test therefore holds for
    // the two calls in this order, not for LoadFromLine alone.
    rule.Clear();
    rule.LoadFromLine(ListToCommaText(fields));
    EXPECT_TRUE(rule.Enabled);
    EXPECT_EQ(rule.WordCharsOnly, 0);
    EXPECT_EQ(rule.ConditionValues[0], QStringLiteral("x"));
}

TEST(FilterRule, CaptionsAndKinds)
{
    TtwFilter rule;
    rule.SetFieldFromCaption(0, QStringLiteral("Account name"));
    EXPECT_EQ(rule.ConditionFields[0], QStringLiteral("X-Account"));
    // A known caption is found whatever its case and stored in its own spelling. An unknown one,
    // as in row 2, is trimmed, kept as a header name and gets kind -1.
    rule.SetFieldFromCaption(1, QStringLiteral("x-mailer"));
    EXPECT_EQ(rule.ConditionFields[1], QStringLiteral("X-Mailer"));
    EXPECT_EQ(rule.GetFieldKind(1), 17);
    rule.SetFieldFromCaption(2, QStringLiteral("  X-Spam-Flag "));
    EXPECT_EQ(rule.ConditionFields[2], QStringLiteral("X-Spam-Flag"));
    EXPECT_EQ(rule.GetFieldKind(2), -1);
    // Set directly, past the caption lookup, to show that reading the kind also ignores case and
    // outer blanks.
    rule.ConditionFields[3] = QStringLiteral(" %SIZEATMOST% ");
    EXPECT_EQ(rule.GetFieldKind(3), 27);
    EXPECT_EQ(rule.GetFieldCaption(3), QStringLiteral("Maximum size"));
    rule.SetValueFromCaption(0, QStringLiteral("last month"));
    EXPECT_EQ(rule.ConditionValues[0], QStringLiteral("%lastmonth%"));
    EXPECT_EQ(rule.GetDateRangeKind(0), 5);
    EXPECT_EQ(rule.GetValueCaption(0), QStringLiteral("Last month"));
    rule.SetActionKeyword(0, QStringLiteral(" ForwardAtt "));
    EXPECT_EQ(rule.ActionKinds[0], faForwardAtt);
    EXPECT_EQ(rule.GetActionCaption(0), QStringLiteral("forward attached to"));
    // An unknown action keyword leaves the action as it was. Joiners do the same with "xor", but
    // an empty joiner keyword resets to fjNone.
    rule.SetActionKeyword(0, QStringLiteral("nothing"));
    EXPECT_EQ(rule.ActionKinds[0], faForwardAtt);
    rule.SetJoinerKeyword(0, QStringLiteral("unless"));
    rule.SetJoinerKeyword(0, QStringLiteral("xor"));
    EXPECT_EQ(rule.Joiners[0], fjUnless);
    rule.SetJoinerKeyword(0, QString());
    EXPECT_EQ(rule.Joiners[0], fjNone);
}

TEST(FilterRule, DescriptionAndSummaryFollowTheChain)
{
    TtwFilter rule;
    rule.ConditionFields = {QStringLiteral("From"), QStringLiteral("%dateon%"), QStringLiteral("Subject"),
                            QStringLiteral("To"), {}, {}};
    rule.ConditionValues = {QStringLiteral("bob"), QStringLiteral("%today%"), QStringLiteral("hi"),
                            QStringLiteral("never"), {}, {}};
    // The empty joiner after the third row ends the chain, so "never" and the two joiners behind
    // it must not appear in either text.
    rule.Joiners = {fjOr, fjAnd, fjNone, fjOr, fjOr};
    // The description shows captions, such as "Sent on Today", while the summary keeps the stored
    // keywords.
    EXPECT_EQ(rule.GetDescription(), QStringLiteral("From bob, or Sent on Today, and Subject hi"));
    EXPECT_EQ(rule.GetSummary(), QStringLiteral("[From=bob]or[%dateon%=%today%]and[Subject=hi]"));
}

TEST(FilterRule, ClearAndAssignKeepTheOwnerAndItem)
{
    TtwFilter source;
    source.ConditionValues[0] = QStringLiteral("x");
    source.IsSearch = true;
    // The address is only a marker to compare and must not be followed. If Assign or Clear ever
    // used the owner list, this test would crash.
    TtwFilter target(reinterpret_cast<TFilterRuleList*>(0x10));
    target.Assign(source);
    EXPECT_EQ(target.OwnerList, reinterpret_cast<TFilterRuleList*>(0x10));
    EXPECT_TRUE(target.IsSearch);
    EXPECT_EQ(target.ConditionValues[0], QStringLiteral("x"));
    target.Clear();
    EXPECT_EQ(target.OwnerList, reinterpret_cast<TFilterRuleList*>(0x10));
    // True although the two owners differ, so SameRule does not compare OwnerList.
    EXPECT_TRUE(target.SameRule(TtwFilter()));
}

} // namespace
