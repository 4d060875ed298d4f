// The recurrence editor's working state: proposals, gathering, reopening,
// outcomes and the custom date list.
#include "TestSupport.h"
#include "calendar/model/CvdRecurrenceEditor.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdUtils.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Midnight of the given day. Times are added as fractions of a day, so + 9.0 / 24 is 9:00 AM.
TDateTime Day(const char* iso)
{
    return DateTimeOfDate(QDate::fromString(QLatin1String(iso), Qt::ISODate));
}

// Binding refers to Clock, so Clock has to stay declared before it. The US profile fixes the date
// and time texts the tests compare, such as 3/4/2024 and 9:00 AM.
struct RecurrenceEditorTest : ::testing::Test {
    TFixedClock Clock{Day("2024-01-01") + 0.5};
    TCalendarClockBinding Binding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TvdRecurrences Rules{nullptr, mcCustomEvent};

    // Rules run from 9:00 AM on the start day to 10:00 AM on 2024-12-31, the same times Setup
    // gives. Tests use the returned pointer without deleting it.
    TvdRecurrence* NewRule(int rule, const char* start)
    {
        TvdRecurrence* r = Rules.AddRecurrence(nullptr, TvdRecurrenceRule(rule));
        r->SetStartDate(Day(start) + 9.0 / 24);
        r->SetEndDate(Day("2024-12-31") + 10.0 / 24);
        return r;
    }

    // Tests without a stored rule pass the start and the rule here; those that open a stored rule
    // mostly keep the defaults.
    static TvdRecurrenceEditorSetup Setup(TDateTime start = 0, int rule = rrNone)
    {
        TvdRecurrenceEditorSetup s;
        s.StartTime = QStringLiteral("9:00 AM");
        s.EndTime = QStringLiteral("10:00 AM");
        s.StartDate = start;
        s.Rule = rule;
        return s;
    }
};

TEST_F(RecurrenceEditorTest, ProposalsFromTheStartDate)
{
    // Positions count from 0, and 4 means last, which wins over fourth. 2024-05-24 is the fourth
    // Friday but the 31st follows, so it gives 3; 2024-05-25 is the fourth and last Saturday, so
    // it gives 4. February 2024 shows the same with Friday the 23rd and Thursday the 22nd, which
    // the 29th follows.
    struct Row {
        const char* start;
        int position;
    } rows[] = {{"2024-05-07", 0}, {"2024-05-14", 1}, {"2024-05-15", 2}, {"2024-05-24", 3},
                {"2024-05-25", 4}, {"2024-05-31", 4}, {"2024-02-23", 4}, {"2024-02-22", 3}};
    for (const Row& row : rows) {
        TRecurrenceEditorModel m(nullptr, Setup(Day(row.start), rrMonthly));
        SCOPED_TRACE(row.start);
        EXPECT_EQ(m.MonthDay, DateOfDateTime(Day(row.start)).day());
        EXPECT_EQ(m.MonthPosition, row.position);
        // Compares the day code, so the test does not depend on how MonthPositionDay numbers its
        // choices.
        EXPECT_EQ(RecurDayCode(m.MonthPositionDay), QStringList({"SU", "MO", "TU", "WE", "TH", "FR", "SA"})
                                                        .at(DayOfWeek(Day(row.start)) - 1));
    }
    // A Wednesday start on the weekly rule ticks Wednesday alone.
    TRecurrenceEditorModel weekly(nullptr, Setup(Day("2024-05-15"), rrWeekly));
    // Index 0 is Sunday, so Wednesday is index 3.
    EXPECT_EQ(weekly.WeekDays, (std::array<bool, 7>{false, false, false, true, false, false, false}));
    EXPECT_FALSE(weekly.WeekEndEnabled);
    // Switching the rule keeps the proposals taken from the start date, 15 May.
    weekly.SelectRule(rrYearly);
    EXPECT_EQ(weekly.YearMonth, 5);
    EXPECT_EQ(weekly.YearDayMonth, 5);
    EXPECT_EQ(weekly.YearMonthDay, 15);
    weekly.SelectRule(rrCustom);
    EXPECT_FALSE(weekly.WeekEndVisible);
}

TEST_F(RecurrenceEditorTest, StoredRulesReopenAsChosen)
{
    // Every weekday: stored without an interval, reopened as such.
    TvdRecurrence* daily = NewRule(rrDaily, "2024-03-04");
    {
        // The inner scope ends the first model before the rule is read, so what follows sees only
        // what OkClick stored.
        TRecurrenceEditorModel m(daily, Setup());
        m.DailyEveryWeekday = true;
        m.OkClick();
    }
    // Interval 0 together with the five day codes is the stored form of every weekday.
    EXPECT_EQ(daily->Interval(), 0);
    EXPECT_EQ(daily->Modifier(), QStringLiteral("MO TU WE TH FR"));
    EXPECT_TRUE(TRecurrenceEditorModel(daily, Setup()).DailyEveryWeekday);

    // The last Friday: "1-", reopened as last.
    TvdRecurrence* monthly = NewRule(rrMonthly, "2024-03-29");
    {
        TRecurrenceEditorModel m(monthly, Setup());
        m.MonthByPosition = true;
        // 2024-03-29 is the fifth and last Friday of March, so the model proposes last by itself;
        // the test only switches to the position form.
        EXPECT_EQ(m.MonthPosition, 4);
        m.OkClick();
    }
    EXPECT_EQ(monthly->OccurSpecifier(), QStringLiteral("1-"));
    EXPECT_EQ(monthly->Modifier(), QStringLiteral("FR"));
    TRecurrenceEditorModel reopened(monthly, Setup());
    EXPECT_TRUE(reopened.MonthByPosition);
    EXPECT_EQ(reopened.MonthPosition, 4);
    EXPECT_EQ(RecurDayCode(reopened.MonthPositionDay), QStringLiteral("FR"));
}

TEST_F(RecurrenceEditorTest, RangeChoicesAreStored)
{
    // Only an end by count stores a duration; the other three end types store -1.
    struct Row {
        int endType;
        int duration;
    } rows[] = {{retCount, 5}, {retEndDate, -1}, {retPeriod, -1}, {retNever, -1}};
    for (const Row& row : rows) {
        TvdRecurrence* r = NewRule(rrDaily, "2024-03-04");
        TRecurrenceEditorModel m(r, Setup());
        m.FormShow();
        // Typing a number selects the end by count as a side effect, so this branch needs no
        // SetEndType.
        if (row.endType == retCount)
            m.OccurrencesTyped(5);
        else
            m.SetEndType(row.endType);
        // Taken before OkClick so the stored end is checked against what the editor showed. EndBy
        // is a whole day, while the stored end carries a time, hence the trunc below.
        const TDateTime shownEnd = m.EndBy;
        m.OkClick();
        SCOPED_TRACE(row.endType);
        EXPECT_EQ(r->RecurEndType(), row.endType);
        EXPECT_EQ(r->Duration(), row.duration);
        EXPECT_EQ(std::trunc(r->EndDate()), shownEnd);
        EXPECT_EQ(r->EditorOutcome, eoOK);
    }
    // Typing the count chooses End after and the end date follows the fifth day.
    TRecurrenceEditorModel m(NewRule(rrDaily, "2024-03-04"), Setup());
    m.FormShow();
    m.OccurrencesTyped(5);
    EXPECT_EQ(m.EndType, retCount);
    EXPECT_EQ(m.PreviewDates.Count(), 5);
    // Five daily dates from 4 March are the 4th to the 8th, which replaces the rule's own end of
    // 31 December.
    EXPECT_EQ(m.EndBy, Day("2024-03-08"));
    EXPECT_EQ(m.Description, QStringLiteral("Occurs every day effective 3/4/2024 until 3/8/2024 from 9:00 AM to "
                                            "10:00 AM."));
}

TEST_F(RecurrenceEditorTest, OutcomesOfCancelAndRemove)
{
    // This rule was never accepted, so cancelling it reports eoCancelled.
    TvdRecurrence* fresh = NewRule(rrDaily, "2024-03-04");
    TRecurrenceEditorModel m(fresh, Setup());
    m.FormShow();
    EXPECT_TRUE(m.RemoveEnabled);
    m.CancelClick();
    EXPECT_EQ(m.Close(), eoCancelled);

    TvdRecurrence* accepted = NewRule(rrDaily, "2024-03-04");
    // For a rule accepted earlier, cancelling a later visit leaves it accepted: Close answers
    // eoOK, not eoCancelled.
    accepted->EditorOutcome = eoOK;
    TRecurrenceEditorModel again(accepted, Setup());
    again.CancelClick();
    EXPECT_EQ(again.Close(), eoOK);
    // Removing after the cancel still counts; Close then reports the removal.
    again.RemoveClick();
    EXPECT_EQ(again.Close(), eoRemoveRecurrence);

    // A rule already marked as removed cannot be removed again from the editor.
    accepted->EditorOutcome = eoRemoveRecurrence;
    TRecurrenceEditorModel removed(accepted, Setup());
    removed.FormShow();
    EXPECT_FALSE(removed.RemoveEnabled);
}

TEST_F(RecurrenceEditorTest, WeekDaysAndCustomDates)
{
    // The Wednesday start ticks index 3 by itself, which is why one tick and one untick leave
    // Monday alone.
    TRecurrenceEditorModel m(nullptr, Setup(Day("2024-05-15"), rrWeekly));
    EXPECT_TRUE(m.WeekDayClick(1, true));
    EXPECT_TRUE(m.WeekDayClick(3, false));
    // Clearing the last ticked day is refused: the call answers false and Monday stays ticked, so
    // a weekly rule always keeps a day.
    EXPECT_FALSE(m.WeekDayClick(1, false));
    EXPECT_TRUE(m.WeekDays[1]);

    m.SelectRule(rrCustom);
    m.AddCustomDate(Day("2024-06-01"));
    // The fraction is there to show that a custom date is kept as a whole day. The repeated 1 June
    // below adds nothing, which leaves two entries.
    m.AddCustomDate(Day("2024-05-20") + 0.3);
    m.AddCustomDate(Day("2024-06-01"));
    ASSERT_EQ(m.CustomDates.size(), 2);
    // The list keeps the order of adding: 20 May was added second and stays at index 1.
    EXPECT_EQ(m.CustomDateText(1), QStringLiteral("5/20/2024"));
    // The start is the earliest custom date, not the first in the list, with the start time of
    // 9:00 AM added.
    EXPECT_EQ(m.Gather().StartDate, Day("2024-05-20") + 9.0 / 24);
    // The answer is the index to select next, or -1 once the list is empty.
    EXPECT_EQ(m.DeleteCustomDate(1), 0);
    EXPECT_EQ(m.DeleteCustomDate(0), -1);
    EXPECT_TRUE(m.CustomDates.isEmpty());
    EXPECT_EQ(m.PreviewDates.Count(), 0);
    // With no custom date left, the start falls back to the day given in the setup.
    EXPECT_EQ(m.Gather().StartDate, Day("2024-05-15") + 9.0 / 24);
}

TEST_F(RecurrenceEditorTest, TimesAndDuration)
{
    TRecurrenceEditorModel m(nullptr, Setup(Day("2024-05-15"), rrDaily));
    m.FormShow();
    EXPECT_EQ(m.DurationText, QStringLiteral("1 hour"));
    m.EndTimeChanged(QStringLiteral("10:20 AM"));
    // The text is compared exactly, with its plural and its two spaces.
    EXPECT_EQ(m.DurationText, QStringLiteral("1 hours  20 minutes"));
    m.DurationChanged(7);
    // Choosing a duration moves the end and leaves the start at 9:00 AM.
    EXPECT_EQ(m.EndTime, QStringLiteral("11:00 AM"));
    m.StartTimeChanged(QStringLiteral("8:00 AM"));
    // The end times on offer begin at the new start.
    EXPECT_EQ(m.EndTimeDropDown().first(), QStringLiteral("8:00 AM"));
    // A text that is no time yet keeps the previous one.
    m.StartTimeChanged(QStringLiteral("8:x"));
    // The tolerance of 1e-6 days is under a tenth of a second.
    EXPECT_NEAR(m.Gather().StartDate, Day("2024-05-15") + 8.0 / 24, 1e-6);
}

// Load then gather gives back the fields of every rule the editor could have written.
TEST_F(RecurrenceEditorTest, SeededRulesRoundTrip)
{
    std::mt19937 random(4242);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Sunday sits at index 3, after the empty code, WD and WN, so the weekly branch adds 3 to its
    // bit number.
    const QStringList days = {"", "WD", "WN", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    for (int n = 0; n < 500; ++n) {
        // Gives each of the five rules a hundred of the 500 rounds.
        const int rule = n % 5;
        TvdRecurrence* r = NewRule(rule, "2024-01-01");
        const TDateTime start = Day("2024-01-01") + pick(0, 400);
        r->SetStartDate(start + 9.0 / 24);
        r->SetEndDate(start + pick(1, 300) + 10.0 / 24);
        r->SetRecurEndType(pick(0, 3));
        // A duration is drawn only for an end by count; otherwise it is -1, the value the editor
        // stores.
        r->SetDuration(r->RecurEndType() == retCount ? pick(1, 40) : -1);
        // Weekly and custom rules offer no weekend move in the editor, so another value there
        // could not come back.
        r->SetWeekEndMove(rule == rrWeekly || rule == rrCustom ? wemNothing : pick(0, 3));
        const QString position = pick(0, 4) == 4 ? QStringLiteral("1-") : QString::number(pick(1, 4)) + u'+';
        switch (rule) {
        case rrDaily:
            r->SetInterval(pick(0, 5));
            r->SetModifier(r->Interval() == 0 ? QStringLiteral("MO TU WE TH FR ") : QString());
            break;
        case rrWeekly: {
            r->SetInterval(pick(1, 4));
            QString modifier;
            // The mask is never 0, as the editor does not let the last weekday be cleared.
            const int mask = pick(1, 127);
            for (int i = 0; i < 7; ++i)
                if (mask & (1 << i))
                    modifier += days.at(3 + i) + u' ';
            r->SetModifier(modifier);
            break;
        }
        case rrMonthly:
            r->SetRuleType(pick(0, 1) ? rtByDay : rtByPosition);
            r->SetInterval(pick(1, 12));
            r->SetModifier(r->RuleType() == rtByDay ? QString::number(pick(1, 31)) : days.at(pick(0, 9)));
            r->SetOccurSpecifier(r->RuleType() == rtByDay ? QString() : position);
            break;
        case rrYearly:
            r->SetRuleType(pick(0, 1) ? rtByMonth : rtByDay);
            // By month the interval is a step in years; by day it is the month itself, 1 to 12.
            r->SetInterval(r->RuleType() == rtByMonth ? pick(1, 3) : pick(1, 12));
            r->SetModifier(r->RuleType() == rtByMonth ? QString::number(pick(1, 12)) : days.at(pick(0, 9)));
            r->SetOccurSpecifier(r->RuleType() == rtByMonth ? QString::number(pick(1, 28)) : position);
            break;
        default:
            r->RecurDates().Clear();
            // The start has to be the earliest custom date, because Gather takes its start from
            // there.
            r->RecurDates().AddDateKey(start);
            r->RecurDates().AddDateKey(start + pick(1, 50));
            break;
        }
        TvdRecurrenceEditorSetup setup = Setup();
        setup.StartDate = r->StartDate();
        // Only Gather runs, not OkClick, so the rule stays untouched and its getters give the
        // expected values.
        const TRecurrenceFields f = TRecurrenceEditorModel(r, setup).Gather();
        SCOPED_TRACE(n);
        // A custom rule lives in its date list alone, so the pattern fields come back neutral:
        // interval 0, no modifier, rtByNone.
        ASSERT_EQ(f.Interval, rule == rrCustom ? 0 : r->Interval());
        ASSERT_EQ(f.Modifier, rule == rrCustom ? QString() : r->Modifier());
        ASSERT_EQ(f.OccurSpecifier, r->OccurSpecifier());
        ASSERT_EQ(f.RuleType, rule == rrCustom ? rtByNone : r->RuleType());
        ASSERT_EQ(f.Duration, r->Duration());
        ASSERT_EQ(f.StartDate, r->StartDate());
        ASSERT_EQ(f.EndDate, r->EndDate());
        ASSERT_EQ(f.RecurEndType, r->RecurEndType());
        ASSERT_EQ(f.WeekEndMove, r->WeekEndMove());
    }
}

} // namespace

TEST_F(RecurrenceEditorTest, AnImportedRuleStaysUntilThePatternIsChanged)
{
    // The 1st and the 15th of each month, as an imported rule is kept beside
    // the plain monthly pattern of an appointment.
    TvdRecurrences appointments{nullptr, mcAppointment};
    TvdRecurrence* r = appointments.AddRecurrence(nullptr, rrMonthly);
    r->SetStartDate(Day("2024-01-01") + 9.0 / 24);
    r->SetRuleType(rtByDay);
    r->SetModifier(QStringLiteral("1"));
    r->SetRecurEndType(retEndDate);
    r->SetEndDate(Day("2024-03-31") + 10.0 / 24);
    r->SetICalRule(QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1,15"));
    // Reads the rule's dates anew on each call, so the same lambda serves before and after the
    // edits.
    const auto days = [r] {
        QStringList list;
        for (int i = 0; i < r->RecurDates().Count(); ++i)
            list << DateOfDateTime(r->RecurDates().GetDate(i)).toString(Qt::ISODate);
        return list.join(u' ');
    };
    // The plain pattern would give only the three firsts; the 15ths show that the imported rule
    // decides the dates.
    EXPECT_EQ(days(), QStringLiteral("2024-01-01 2024-01-15 2024-02-01 2024-02-15 2024-03-01 2024-03-15"));
    QString text;
    r->GetPatternText(text);
    EXPECT_TRUE(text.contains(QLatin1String("as imported (FREQ=MONTHLY;BYMONTHDAY=1,15)"))) << text.toStdString();
    {
        // Opening and accepting without a change must not replace the imported rule by the plain
        // pattern.
        TRecurrenceEditorModel m(r, Setup());
        m.FormShow();
        m.OkClick();
    }
    EXPECT_EQ(r->ICalRule(), QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1,15"));
    EXPECT_EQ(r->RecurDates().Count(), 6);
    {
        TRecurrenceEditorModel m(r, Setup());
        m.FormShow();
        // One changed pattern field is enough to drop the imported rule. Every second month from
        // January then gives 1 January and 1 March; 1 May lies past the end of 31 March.
        m.MonthInterval = 2;
        m.OkClick();
    }
    EXPECT_EQ(r->ICalRule(), QString());
    EXPECT_EQ(days(), QStringLiteral("2024-01-01 2024-03-01"));
}
