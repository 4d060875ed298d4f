// The time-block editor's working copy: showing, storing and its refusals,
// Add, Delete, Reset, OK against Cancel and the block's own rule.
#include "TestSupport.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdTimeBlockEditor.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

// Takes dates as yyyy-MM-dd text and returns the start of that day.
TDateTime Day(const char* iso)
{
    return DateTimeOfDate(QDate::fromString(QLatin1String(iso), Qt::ISODate));
}

// The recurrence editor ends with OK on a weekly rule at new times.
class TRuleDialogs : public TRecordingDialogs {
public:
    int EditRecurrence(TvdRecurrence& rule, const TvdRecurrenceEditorSetup& setup) override
    {
        // The base class runs first so that its log entry is still written. The start date is
        // noted before the rule is filled in, because it is what the editor was opened with.
        TRecordingDialogs::EditRecurrence(rule, setup);
        Starts.append(setup.StartDate);
        rule.SetRule(rrWeekly);
        rule.SetModifier(QStringLiteral("MO"));
        rule.SetInterval(1);
        rule.StartTimeText = QStringLiteral("7:00 AM");
        rule.EndTimeText = QStringLiteral("8:30 AM");
        rule.EditorOutcome = eoOK;
        return eoOK;
    }
    QList<TDateTime> Starts;
};

// Sets up three blocks from noon to one on weekdays, with the clock at noon on Monday 6 May 2024.
// The US profile matters: the expected and entered times are written with AM and PM.
struct TimeBlockEditorTest : ::testing::Test {
    TFixedClock Clock{Day("2024-05-06") + 0.5};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRuleDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TvdTimeBlocks Blocks;

    TimeBlockEditorTest()
    {
        for (const char* caption : {"Lunch", "Gym", "Review"}) {
            TvdTimeBlock* block = Blocks.Add();
            block->SetCaption(QLatin1String(caption));
            // Times are fractions of a day, so noon is 12 / 24 = 0.5.
            block->StartTime = 12.0 / 24;
            block->EndTime = 13.0 / 24;
            block->SetRecurPattern(jrpWeekDays);
        }
    }
};

TEST_F(TimeBlockEditorTest, ShowsTheFirstBlockAndAddsAnEverydayBlock)
{
    TTimeBlockEditorModel m(Blocks);
    EXPECT_EQ(m.Lines, QStringList({"Lunch", "Gym", "Review"}));
    EXPECT_EQ(m.Selected, 0);
    EXPECT_EQ(m.StartTime, QStringLiteral("12:00 PM"));
    EXPECT_EQ(m.Pattern, tbcWeekdays);
    EXPECT_EQ(m.DurationText, QStringLiteral("1 hour"));
    m.Add();
    // The new block goes to the end, at index 3, and becomes the selection. The caption change
    // that follows therefore lands in the last line at once.
    EXPECT_EQ(m.Selected, 3);
    EXPECT_EQ(m.Pattern, tbcEveryday);
    EXPECT_EQ(m.FocusRequest, QStringLiteral("txtCaption"));
    m.CaptionChange(QStringLiteral("Standup"));
    EXPECT_EQ(m.Lines.last(), QStringLiteral("Standup"));

    // With no blocks there is nothing to edit, so the details are off and the focus goes to the
    // add button.
    TvdTimeBlocks none;
    EXPECT_EQ(TTimeBlockEditorModel(none).FocusRequest, QStringLiteral("btnAdd"));
    EXPECT_FALSE(TTimeBlockEditorModel(none).DetailsEnabled);
}

TEST_F(TimeBlockEditorTest, RefusedStoresKeepTheSelection)
{
    TTimeBlockEditorModel m(Blocks);
    m.EndTimeChanged(QStringLiteral("11:00 AM"));
    // Moving to another line first stores the current one. An end at 11:00 AM lies before the
    // start at 12:00 PM, so the store is refused with one message and one beep.
    EXPECT_FALSE(m.Select(1));
    EXPECT_EQ(m.Selected, 0);
    EXPECT_EQ(Dialogs.Boxes, QStringList({"Starting date cannot be after ending date!"}));
    EXPECT_EQ(Dialogs.Beeps, 1);

    m.EndTimeChanged(QStringLiteral("2:00 PM"));
    m.PatternChange(tbcNone);
    EXPECT_EQ(m.BlockDate, Day("2024-05-06")) << "an empty date becomes today";
    EXPECT_EQ(m.FocusRequest, QStringLiteral("dtTimeBlockDate"));
    // Takes away the date that a block without a pattern needs. The store is refused before
    // anything is written, so the new caption does not reach the block either.
    m.BlockDate = 0;
    m.Caption = QStringLiteral("Changed");
    EXPECT_FALSE(m.Select(1));
    EXPECT_EQ(m.Working().GetItem(0)->Caption(), QStringLiteral("Lunch")) << "nothing written";
    m.BlockDate = Day("2024-05-09");
    EXPECT_TRUE(m.Select(1));
    const TvdTimeBlock* stored = m.Working().GetItem(0);
    EXPECT_EQ(stored->RecurPattern(), jrpNone);
    // Without a pattern the block occurs on its one date only, so the next day must not match.
    EXPECT_TRUE(stored->OccursOn(Day("2024-05-09")));
    EXPECT_FALSE(stored->OccursOn(Day("2024-05-10")));
}

TEST_F(TimeBlockEditorTest, DeleteSelectsThePreviousLine)
{
    TTimeBlockEditorModel m(Blocks);
    ASSERT_TRUE(m.Select(2));
    // Starting from the last line, each deletion selects the line before it; -1 means that no line
    // is left.
    const int expected[] = {1, 0, -1};
    for (int selected : expected) {
        m.Delete();
        EXPECT_EQ(m.Selected, selected);
    }
    EXPECT_TRUE(m.Lines.isEmpty());
    EXPECT_FALSE(m.DetailsEnabled);
    EXPECT_EQ(Blocks.Count(), 3) << "the edited blocks wait for OK";
    // Reset fills the working copy again from the edited blocks, which the deletions never
    // touched.
    m.Reset();
    EXPECT_EQ(m.Lines.size(), 3);
}

TEST_F(TimeBlockEditorTest, OkCopiesTheWorkingBlocksAndCancelLeavesThem)
{
    {
        // The model goes out of scope without OkClick, which has the effect of Cancel.
        TTimeBlockEditorModel cancelled(Blocks);
        cancelled.CaptionChange(QStringLiteral("Never"));
        cancelled.Delete();
    }
    EXPECT_EQ(Blocks.GetItem(0)->Caption(), QStringLiteral("Lunch"));
    EXPECT_EQ(Blocks.Count(), 3);

    TTimeBlockEditorModel m(Blocks);
    m.CaptionChange(QStringLiteral("Long lunch"));
    m.DurationChanged(7);
    // The end follows from the start and the chosen duration: 12:00 PM plus two hours. The start
    // itself does not move.
    EXPECT_EQ(m.EndTime, QStringLiteral("2:00 PM"));
    m.PatternChange(tbcEveryday);
    ASSERT_TRUE(m.OkClick());
    EXPECT_EQ(Blocks.GetItem(0)->Caption(), QStringLiteral("Long lunch"));
    // Compared with a tolerance because the minutes are worked out from fractions of a day and may
    // be off by a rounding error.
    EXPECT_NEAR(Blocks.GetItem(0)->Duration(), 120, 1e-6);
    EXPECT_EQ(Blocks.GetItem(0)->RecurPattern(), jrpDaily);
}

TEST_F(TimeBlockEditorTest, DefineOpensTheBlocksOwnRule)
{
    TTimeBlockEditorModel m(Blocks);
    m.PatternChange(tbcDefine);
    EXPECT_TRUE(m.DefineEnabled);
    m.DefineClick();
    EXPECT_EQ(Dialogs.Log, QStringList({"recurrence editor: Timeblock Time"}));
    EXPECT_EQ(std::trunc(Dialogs.Starts.value(0)), Day("2024-05-06")) << "a new rule starts today";
    EXPECT_EQ(m.StartTime, QStringLiteral("7:00 AM"));
    EXPECT_EQ(m.DurationText, QStringLiteral("1 hours  30 minutes"));
    TvdRecurrence* rule = m.Working().GetItem(0)->Recurrence();
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->RecurEndType(), retCount);

    // Again on the rule that has dates: it opens at the rule's own start.
    rule->SetStartDate(Day("2024-04-01"));
    m.DefineClick();
    EXPECT_EQ(std::trunc(Dialogs.Starts.value(1)), Day("2024-04-01"));
    // Opening the editor a second time works on the same rule and adds no other.
    EXPECT_EQ(m.Working().Recurrences().Count(), 1);

    ASSERT_TRUE(m.OkClick());
    const TvdTimeBlock* block = Blocks.GetItem(0);
    EXPECT_EQ(block->RecurPattern(), jrpDialog);
    EXPECT_GT(block->Dates.Count(), 0) << "the rule's dates are the block's";
    // 8 April 2024 is the Monday one week after the rule's new start, so the weekly Monday rule
    // has to reach it.
    EXPECT_TRUE(block->OccursOn(Day("2024-04-08")));
}

} // namespace
