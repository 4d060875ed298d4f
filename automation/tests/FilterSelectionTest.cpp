// A list run by hand over a fake selection: the junk test's reports, deletes
// in a manual list, and Escape part way through.
#include "FilterTestSupport.h"

#include "automation/CJunkScore.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CStatusHeaders.h"
#include "shell/IFilterSelection.h"

#include <gtest/gtest.h>

namespace {

// Runs filter lists over made-up index items and records what the engine asks of the selection, in
// place of a real message window. Each test puts rules into a list, gives the fake one text per
// item or one for all, starts the run and then reads the records. Selected holds pointers into
// Items, so that vector must not grow or be copied after construction.
class TFakeSelection final : public IFilterSelection {
public:
    explicit TFakeSelection(int count) : Items(count)
    {
        for (auto& item : Items)
            Selected << &item;
    }
    QList<TIndexItem*> SelectedItems() override { return Selected; }
    std::unique_ptr<TmsMessage> LoadMessage(TIndexItem* item) override
    {
        // The item's position in Items picks its text, so the pointer must come from there. An
        // item without a text of its own gets the first one, which lets a single text serve 500
        // items.
        const auto index = item - Items.data();
        return ParseMessageText(Texts.value(index, Texts.value(0)));
    }
    TtwAccount* AccountOf(TIndexItem*) override { return nullptr; }
    void DeleteItem(TIndexItem* item) override { Deleted << item; }
    void RefreshItem(TIndexItem* item, TmsMessage&) override { Refreshed << item; }
    void LockUI(bool locked) override { Events << (locked ? QStringLiteral("lock") : QStringLiteral("unlock")); }
    void BeginUpdate() override { ++Begins; }
    void EndUpdate() override { ++Ends; }
    void SetStatusText(const QString& text) override { Status << text; }
    void ShowReport(const QString& text, bool warning) override { Reports << text; Warnings << warning; }
    void SelectAfterRun(TIndexItem* kept) override { Kept = kept; }

    std::vector<TIndexItem> Items;
    QList<TIndexItem*> Selected;
    QList<QByteArray> Texts;
    QList<TIndexItem*> Deleted, Refreshed;
    QStringList Events, Status, Reports;
    QList<bool> Warnings;
    int Begins = 0, Ends = 0;
    TIndexItem* Kept = nullptr;
};

// One condition row and one action, with the rest left at defaults. The delete test takes this
// rule too and replaces its action.
std::unique_ptr<TtwFilter> ScoreRule(const char* value, const char* points)
{
    auto rule = std::make_unique<TtwFilter>();
    rule->ConditionFields[0] = QStringLiteral("Subject");
    rule->ConditionValues[0] = QString::fromLatin1(value);
    rule->ActionKinds[0] = faScore;
    rule->ActionArguments[0] = QString::fromLatin1(points);
    return rule;
}

// Brings an old score of 40 and an old detail line along, so a run that failed to set them aside
// would show it in its totals.
QByteArray WithSubject(const char* subject)
{
    return QByteArray("From: a@b.test\nSubject: ") + subject + "\nX-Tavo-Score: +40\nX-Tavo-Score-Detail: old\n\nx\n";
}

class FilterSelection : public ::testing::Test, public FilterStoreFixture {};

TEST_F(FilterSelection, JunkTestReportsEachBandAndStoresNothing)
{
    // None of the four words contains another, so each message meets exactly one rule and its
    // score is that rule's points.
    Engine.Lists.JunkList().Append(ScoreRule("nine", "+9"));
    Engine.Lists.JunkList().Append(ScoreRule("ten", "+10"));
    Engine.Lists.JunkList().Append(ScoreRule("twelve", "+12"));
    Engine.Lists.JunkList().Append(ScoreRule("fifteen", "+15"));
    TFakeSelection selection(4);
    selection.Texts = {WithSubject("nine"), WithSubject("ten"), WithSubject("twelve"), WithSubject("fifteen")};
    Engine.RunFiltersOnSelection(flkJunkTest, selection);
    ASSERT_EQ(selection.Reports.size(), 4);
    // The report says 9, not 49, and lists one detail: the score already in the message does not
    // count.
    EXPECT_EQ(selection.Reports[0], QStringLiteral("Message \"nine\"\nwould NOT be considered junk mail at any "
                                                   "sensitivity. [XPS9]\n\n+9 [SUBJECT=NINE] (Subject nine)\n"));
    EXPECT_TRUE(selection.Reports[1].contains(QStringLiteral("only at high sensitivity. [XPS10]")));
    EXPECT_TRUE(selection.Reports[2].contains(QStringLiteral("at high and medium sensitivity. [XPS12]")));
    EXPECT_TRUE(selection.Reports[3].contains(QStringLiteral("high, medium and low sensitivity. [XPS15]")));
    // The first report is no warning. A score of 10, the lowest that counts as junk at high
    // sensitivity, already is one.
    EXPECT_EQ(selection.Warnings, (QList<bool>{false, true, true, true}));
    EXPECT_TRUE(selection.Deleted.isEmpty());
    EXPECT_EQ(Program.JunkFiltered + Program.JunkUnfiltered, 0);
    EXPECT_EQ(selection.Events, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
    EXPECT_EQ(selection.Status.first(), QStringLiteral("Press ESC to abort filters..."));
    EXPECT_EQ(selection.Begins, selection.Ends);
}

TEST_F(FilterSelection, ADeleteInAManualListRemovesTheItem)
{
    auto rule = ScoreRule("gone", "");
    rule->ActionKinds[0] = faDelete;
    Engine.Lists.List(flkFilters2).Append(std::move(rule));
    TFakeSelection selection(3);
    selection.Texts = {WithSubject("keep"), WithSubject("gone"), WithSubject("keep too")};
    // This name must lead to flkFilters2, the list that holds the rule.
    Engine.RunFilters(QStringLiteral("Manual21"), selection);
    EXPECT_EQ(selection.Deleted, QList<TIndexItem*>{&selection.Items[1]});
    // The deleted item is not refreshed, and the selection moves to the one after it.
    EXPECT_EQ(selection.Refreshed, (QList<TIndexItem*>{&selection.Items[0], &selection.Items[2]}));
    EXPECT_EQ(selection.Kept, &selection.Items[2]);
}

TEST_F(FilterSelection, EscapeStopsAfterTheMessageInProgress)
{
    Engine.Lists.List(flkFilters1).Append(ScoreRule("x", "+1"));
    TFakeSelection selection(500);
    selection.Texts = {WithSubject("x")};
    // EscapePressed says yes once its count exceeds 3, which is the fourth check. That one comes
    // after the third message, so three of the 500 are handled.
    Host.Escapes = 3; // the check before the first message, then one after each
    Engine.RunFiltersOnSelection(flkFilters1, selection);
    EXPECT_EQ(selection.Refreshed.size(), 3);
    // An aborted run has to unlock the window and close its updates just as a full one does.
    EXPECT_EQ(selection.Events.last(), QStringLiteral("unlock"));
    EXPECT_EQ(selection.Begins, selection.Ends);
}

} // namespace
