// The Create Filter dialog's values without the dialog: what a rule shows,
// what the boxes offer, which rows show, what OK writes and where it opens.
#include "automation/CCreateFilter.h"
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TFilterChoices Choices()
{
    // "Work" is both an account and the second mark, so one word must be stored as a name in one
    // place and as the number 2 in the other.
    TFilterChoices c;
    c.Accounts = {QStringLiteral("Home"), QStringLiteral("Work")};
    c.MarkNames = {QStringLiteral("Important"), QStringLiteral("Work"), QStringLiteral("Personal"),
                   QStringLiteral("To do"), QStringLiteral("Later"), QStringLiteral("Six"), QStringLiteral("Seven"),
                   QStringLiteral("Eight")};
    c.Scripts = {QStringLiteral("tidy")};
    return c;
}

// Shows the rule line, lets edit change the shown values, writes back.
QString EditedLine(const QString& line, const std::function<void(TCreateFilterState&)>& edit, bool search = false)
{
    TtwFilter rule;
    rule.LoadFromLine(line);
    rule.IsSearch = search;
    // Reading and writing need the same choices, because a mark is stored by its place in
    // MarkNames. The state goes back into the rule it came from, so what the dialog can't show
    // stays in that rule.
    TCreateFilterState state = StateOfRule(rule, Choices());
    edit(state);
    WriteRule(state, Choices(), rule);
    return rule.SaveToLine();
}

TEST(CreateFilterModel, WhatOkWrites)
{
    TtwFilter fresh;
    const QString blank = fresh.SaveToLine();
    // Edit stands for the user's input and Check looks at the stored rule. Why names the case when
    // a check fails.
    struct Case {
        std::function<void(TCreateFilterState&)> Edit;
        std::function<void(const TtwFilter&)> Check;
        const char* Why;
    };
    // What is shown and what is stored differ. "Personal  <%3%>" stores the part between the angle
    // brackets, "Last week" is translated to its keyword, and a header name that isn't on the list
    // is kept without its outer blanks. As an action argument, the mark "Work" becomes a bare "2",
    // without percent signs.
    const Case cases[] = {
        {[](TCreateFilterState& s) { s.Rows[0].Field = "Marked as"; s.Rows[0].Value = "Personal  <%3%>"; },
         [](const TtwFilter& r) { EXPECT_EQ(r.ConditionFields[0], "%markedas%"); EXPECT_EQ(r.ConditionValues[0], "%3%"); },
         "the third mark stores %3%"},
        {[](TCreateFilterState& s) { s.Rows[0].Action = 2; s.Rows[0].Destination = "Work"; },
         [](const TtwFilter& r) { EXPECT_EQ(r.ActionKinds[0], faMark); EXPECT_EQ(r.ActionArguments[0], "2"); },
         "mark message as the second mark stores 2"},
        {[](TCreateFilterState& s) { s.Rows[0].Field = "  X-Spam-Flag "; },
         [](const TtwFilter& r) { EXPECT_EQ(r.ConditionFields[0], "X-Spam-Flag"); },
         "a typed header is stored trimmed"},
        {[](TCreateFilterState& s) { s.Rows[0].Value = "Known senders <%addressbooks%>"; },
         [](const TtwFilter& r) { EXPECT_EQ(r.ConditionValues[0], "%addressbooks%"); },
         "a sender list stores its keyword"},
        {[](TCreateFilterState& s) { s.Rows[0].Field = "Received on"; s.Rows[0].Value = "Last week"; },
         [](const TtwFilter& r) { EXPECT_EQ(r.ConditionValues[0], "%lastweek%"); },
         "a date range stores its keyword"},
        {[](TCreateFilterState& s) { s.Rows[0].Joiner = jeThen; s.Rows[1].Joiner = jeOr; s.Rows[2].Joiner = jeUnless;
                                     s.Rows[3].Joiner = jeAnd; },
         [](const TtwFilter& r) { EXPECT_EQ(r.Joiners[0], fjNone); EXPECT_EQ(r.Joiners[1], fjOr);
                                  EXPECT_EQ(r.Joiners[2], fjUnless); EXPECT_EQ(r.Joiners[3], fjAnd); },
         "joiners then 0, or 1, and 2, unless 3"},
        {[](TCreateFilterState& s) { s.Account = "all accounts"; },
         [](const TtwFilter& r) { EXPECT_EQ(r.AccountName, QString()); }, "all accounts stores none"},
        {[](TCreateFilterState& s) { s.Account = " Work "; },
         [](const TtwFilter& r) { EXPECT_EQ(r.AccountName, "Work"); }, "an account is stored trimmed"},
    };
    for (const Case& c : cases) {
        // The checks carry no text of their own, so the trace tells which case a failure belongs
        // to.
        SCOPED_TRACE(c.Why);
        TtwFilter rule;
        // The rule is loaded again from its line, so each case also covers saving and reading the
        // value.
        rule.LoadFromLine(EditedLine(blank, c.Edit));
        c.Check(rule);
    }
}

TEST(CreateFilterModel, WhatARuleShows)
{
    TtwFilter rule;
    rule.ConditionFields[0] = "%markedas%";
    rule.ConditionValues[0] = "%3%";
    rule.ConditionFields[1] = "X-Spam-Flag";
    rule.ConditionValues[1] = "yes";
    rule.ConditionFields[2] = "%deliveredon%";
    rule.ConditionValues[2] = "%yesterday%";
    rule.ActionKinds[0] = faMark;
    rule.ActionArguments[0] = "x";
    rule.ActionKinds[1] = faDelete;
    // The first tick opens the second action row, and the missing second tick ends the chain. The
    // last two ticks therefore count for nothing, and two rows show.
    rule.NextActionFlags = {true, false, false, true, true};
    rule.Enabled = false;
    // StateOfRule also changes the rule it is given: ticks after the first gap are cleared there.
    // A caller that needs the old flags must copy them first.
    const TCreateFilterState s = StateOfRule(rule, Choices());
    EXPECT_EQ(s.Rows[0].Field, "Marked as");
    EXPECT_EQ(s.Rows[0].Value, "Personal  <%3%>") << "the third mark reselected";
    EXPECT_EQ(s.Rows[1].Field, "X-Spam-Flag") << "a header name shown as typed";
    EXPECT_EQ(s.Rows[2].Value, "Yesterday");
    EXPECT_EQ(s.Rows[0].Destination, "Important") << "a mark that does not parse counts as 1";
    EXPECT_EQ(s.Rows[1].Destination, "this message") << "the single choice is chosen";
    EXPECT_EQ(VisibleActionRows(s), 2) << "the fourth tick without the second shows only the first";
    EXPECT_EQ(rule.NextActionFlags, (std::array<bool, 5>{true, false, false, false, false}))
        << "and cleared in the rule itself";
    EXPECT_EQ(s.Account, "all accounts");

    // Writing goes to a copy, so the rule that was read stays disabled for comparison.
    TtwFilter written = rule;
    WriteRule(s, Choices(), written);
    EXPECT_TRUE(written.Enabled) << "OK enables a disabled rule";
}

TEST(CreateFilterModel, SearchMarkerAndUnofferedActionsSurviveOk)
{
    TtwFilter rule;
    rule.IsSearch = true;
    // Neither of these two kinds has an entry of its own in the action box. Script-only is shown
    // as the entry for running a script, and the score must survive without being shown.
    rule.ActionKinds[0] = faScriptOnly;
    rule.ActionArguments[0] = "tidy";
    rule.ActionKinds[1] = faScore;
    rule.ActionArguments[1] = "+5";
    TCreateFilterState s = StateOfRule(rule, Choices());
    EXPECT_EQ(s.Rows[0].Action, 4) << "scriptonly shown as run script";
    // The row still holds the entry it was read with, so the stored kind stays. Writing the kind
    // of entry 4 instead would turn a script-only action into an ordinary script action.
    WriteRule(s, Choices(), rule);
    EXPECT_TRUE(rule.IsSearch) << "a search stays a search";
    EXPECT_EQ(rule.ActionKinds[0], faScriptOnly);
    EXPECT_EQ(rule.ActionKinds[1], faScore);
    EXPECT_EQ(rule.ActionArguments[1], "+5");
    s.Rows[0].Action = 0;
    WriteRule(s, Choices(), rule);
    EXPECT_EQ(rule.ActionKinds[0], faCopy) << "another entry chosen replaces it";
}

TEST(CreateFilterModel, Choices)
{
    TFilterChoices c = Choices();
    // Without a selected message a sender field offers just the four address lists, each with the
    // keyword that will be stored.
    EXPECT_EQ(SearchValueChoices("From", c).Items,
              QStringList({"Known senders <%addressbooks%>", "Allowed senders <%exceptsenders%>",
                           "Allowed recipients <%exceptreceivers%>", "Banned senders <%junksenders%>"}));
    // With a selection, its addresses come before the lists. "X-Envelope-To" gets the two
    // addresses without the lists, and "Organization" gets nothing.
    c.HasSelection = true;
    c.SelectedSender = "a@x.org";
    c.SelectedRecipient = "b@y.org";
    c.SelectedSubject = "Hello";
    EXPECT_EQ(SearchValueChoices("Cc", c).Items.mid(0, 2), QStringList({"a@x.org", "b@y.org"}));
    EXPECT_EQ(SearchValueChoices("subject", c).Items, QStringList({"Banned subjects <%junksubjects%>"}));
    EXPECT_EQ(SearchValueChoices("X-Envelope-To", c).Items, QStringList({"a@x.org", "b@y.org"}));
    EXPECT_EQ(SearchValueChoices("Organization", c).Items, QStringList());
    // A field is recognised by its stored keyword as well as by its caption, in any case.
    EXPECT_EQ(SearchValueChoices("%SIZEATMOST%", c).Items.size(), 8);
    const TBoxChoices marked = SearchValueChoices("Marked", c);
    EXPECT_FALSE(marked.Enabled);
    const TBoxChoices dates = SearchValueChoices("Sent on", c);
    EXPECT_FALSE(dates.Editable);
    EXPECT_EQ(dates.Items.size(), 9);
    EXPECT_EQ(dates.Selected, 0);
    // Indexes start at 0 and mark numbers at 1, so item 7 is mark 8.
    EXPECT_EQ(SearchValueChoices("Marked as", c).Items.value(7), "Eight  <%8%>");

    EXPECT_TRUE(DestinationChoices(1, c).MailboxPicker);
    EXPECT_EQ(DestinationChoices(14, c).Items, QStringList({"High", "Normal", "Low"}));
    EXPECT_TRUE(DestinationChoices(23, c).Editable);
    EXPECT_EQ(DestinationChoices(23, c).Items.size(), 13);
    // These numbers are positions in the action box, so inserting an entry shifts those behind it.
    // Kinds without an entry give -1.
    EXPECT_EQ(ActionKindOfEntry(5), faDelete);
    EXPECT_EQ(ActionKindOfEntry(16), faCharset);
    EXPECT_EQ(ActionKindOfEntry(28), faAddAppt);
    for (TFilterAction hidden : {faScriptOnly, faScore, faJunk})
        EXPECT_EQ(ActionEntryOfKind(hidden), -1);
}

TEST(CreateFilterModel, RowsAndHeight)
{
    TCreateFilterState s;
    for (auto& row : s.Rows) {
        row.Field = "From";
        row.Destination = "In";
    }
    // A fresh state shows one condition row. The height is 54 plus 70 for each row: 124 for one,
    // 194 for two and 474 for six.
    EXPECT_EQ(CreateFilterClientHeight(VisibleConditionRows(s)), 124);
    s.Rows[0].Joiner = jeOr;
    EXPECT_EQ(VisibleConditionRows(s), 2);
    EXPECT_EQ(CreateFilterClientHeight(2), 194);
    s.Rows[1].Joiner = jeAnd;
    s.Rows[2].Joiner = jeUnless;
    EXPECT_EQ(VisibleConditionRows(s), 4);
    // Rows 1 and 2 keep their joiners, but the count stops at the first "then", so they have no
    // effect.
    s.Rows[0].Joiner = jeThen;
    EXPECT_EQ(VisibleConditionRows(s), 1) << "then hides every row below at once";
    EXPECT_EQ(CreateFilterClientHeight(6), 474);

    EXPECT_FALSE(RequiredFieldBlank(s));
    // Row 3 is hidden by the "then" in row 0, so its empty field doesn't block OK.
    s.Rows[3].Field.clear();
    EXPECT_FALSE(RequiredFieldBlank(s)) << "a hidden row is not required";
    // Blanks alone count as empty.
    s.Rows[0].Destination = "  ";
    EXPECT_TRUE(RequiredFieldBlank(s));
    EXPECT_FALSE(RequiredFieldBlank(s, true)) << "a search requires no destination";
}

TEST(CreateFilterModel, Placement)
{
    const QRect work(0, 0, 1000, 700);
    const QRect dialog(0, 0, 400, 300);
    const QRect main(100, 100, 600, 400);
    // Centred on the main window: 100 + (600 - 400) / 2 gives 200 across, and 100 + (400 - 300) /
    // 2 gives 150 down.
    EXPECT_EQ(CreateFilterPosition(dialog, 280, std::nullopt, main, work).topLeft(), QPoint(200, 150));
    // Centring would give 750 and 560. The left edge is held at 1000 - 400 = 600 and the top at
    // 700 - 158 = 542.
    EXPECT_EQ(CreateFilterPosition(dialog, 280, std::nullopt, QRect(900, 690, 100, 40), work).topLeft(),
              QPoint(600, 542)) << "kept inside on the right, top within 158 of the bottom";
    // When the optional rectangle is given, it decides the place instead of the main window, which
    // alone would give a top of 150.
    EXPECT_EQ(CreateFilterPosition(dialog, 280, QRect(0, -400, 100, 100), main, work).top(), 0)
        << "moved down to the work area's top";
    EXPECT_EQ(CreateFilterPosition(dialog, 280, QRect(0, 640, 100, 100), main, work).top(), 400)
        << "its client area ends at the work area's bottom";
    // From 500 a height of 474 would end at 974, so the top moves up to 700 - 474 = 226. For a
    // height of 900 that would be -200, and the top stops at 0.
    EXPECT_EQ(KeepAboveWorkAreaBottom(QRect(0, 500, 400, 474), work).top(), 226);
    EXPECT_EQ(KeepAboveWorkAreaBottom(QRect(0, 0, 400, 900), work).top(), 0) << "taller than the work area";
    // The window keeps its top and height. Across, it fills the target with 4 left free on each
    // side: 200 + 4 and 400 - 8.
    EXPECT_EQ(FitWindowInto(QRect(5, 60, 100, 80), QRect(200, 10, 400, 300)), QRect(204, 60, 392, 80));
}

} // namespace
