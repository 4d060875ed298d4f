// The rule's expansion into dates, its guards and its description.
#include "TestSupport.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdCustomEvent.h"

#include <gtest/gtest.h>
#include <climits>

namespace {

TDateTime Day(const char* iso)
{
    return DateTimeOfDate(QDate::fromString(QLatin1String(iso), Qt::ISODate));
}

QString Iso(int day)
{
    return DateOfDateTime(day).toString(Qt::ISODate);
}

// Besides listing the dates it expects the expansion to succeed, so an empty list from here means
// a readable rule without dates, not an error.
QStringList Expand(const TvdRecurPattern& p)
{
    std::vector<int> days;
    EXPECT_TRUE(TvdRecurrence::ExpandDays(p, days));
    QStringList out;
    for (int d : days)
        out.append(Iso(d));
    return out;
}

// The end is far off so that the count, or the horizon when count is -1, ends the walk. Tests that
// need another end overwrite EndDate afterwards.
TvdRecurPattern Rule(int rule, int type, const char* start, int interval, int count, const char* modifier = "",
                     const char* spec = "", int weekEndMove = wemNothing)
{
    TvdRecurPattern p;
    p.Rule = rule;
    p.RuleType = type;
    p.StartDate = Day(start);
    p.EndDate = Day("2030-01-01");
    p.Interval = interval;
    p.Count = count;
    p.Modifier = QLatin1String(modifier);
    p.OccurSpecifier = QLatin1String(spec);
    p.StartOfWeek = swMon;
    p.WeekEndMove = weekEndMove;
    return p;
}

// Noon on 2024-01-01 puts the 730-day horizon at noon on 2025-12-31, a date several tests rely on.
// Clock has to stay declared before the binding that refers to it.
struct TClockFixture : ::testing::Test {
    TFixedClock Clock{Day("2024-01-01") + 0.5};
    TCalendarClockBinding Binding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
};

using ExpandTest = TClockFixture;

TEST_F(ExpandTest, GoldenLists)
{
    // Name is printed on failure, as the patterns themselves are hard to tell apart in the output.
    struct TCase {
        const char* Name;
        TvdRecurPattern Pattern;
        QStringList Expected;
    };
    // Some rows worked through. Every 2 weeks from Monday 1 January has its next anchor on the
    // 15th, so the days scanned are 9 to 15 January: Wednesday 10, Friday 12, Monday 15. The
    // fourth weekday of February 2024 counts 1, 2, 5, 6. February has only four Mondays, the last
    // on the 26th, so the fifth is 4 March. From April 30 the modifier 31 does not win: the
    // start's own day, the 30th, carries on.
    const TCase cases[] = {
        {"daily every 3 days by count, whatever the end", Rule(rrDaily, rtByNone, "2024-01-03", 3, 4),
         {"2024-01-03", "2024-01-06", "2024-01-09", "2024-01-12"}},
        {"every weekday from a Monday", Rule(rrDaily, rtByNone, "2024-01-01", 0, 7, "MO TU WE TH FR"),
         {"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04", "2024-01-05", "2024-01-08", "2024-01-09"}},
        {"weekly Monday and Wednesday from a Monday", Rule(rrWeekly, rtByNone, "2024-01-01", 1, 4, "MO WE"),
         {"2024-01-01", "2024-01-03", "2024-01-08", "2024-01-10"}},
        {"start on no chosen day: every chosen day, whatever the interval",
         Rule(rrWeekly, rtByNone, "2024-01-02", 3, 4, "MO WE"),
         {"2024-01-03", "2024-01-08", "2024-01-10", "2024-01-15"}},
        {"every 2 weeks scans the seven days ending on the anchor's weekday",
         Rule(rrWeekly, rtByNone, "2024-01-01", 2, 7, "MO WE FR"),
         {"2024-01-01", "2024-01-10", "2024-01-12", "2024-01-15", "2024-01-24", "2024-01-26", "2024-01-29"}},
        {"day 31 falls on the last day and returns", Rule(rrMonthly, rtByDay, "2024-01-31", 1, 5, "31"),
         {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"}},
        {"day 31 from April 30 keeps the 30th", Rule(rrMonthly, rtByDay, "2024-04-30", 1, 4, "31"),
         {"2024-04-30", "2024-05-30", "2024-06-30", "2024-07-30"}},
        {"last Friday", Rule(rrMonthly, rtByPosition, "2024-01-01", 1, 3, "FR", "1-"),
         {"2024-01-26", "2024-02-23", "2024-03-29"}},
        {"fourth weekday", Rule(rrMonthly, rtByPosition, "2024-01-01", 1, 2, "WD", "4+"),
         {"2024-01-04", "2024-02-06"}},
        {"fourth Sunday of a month starting on Sunday", Rule(rrMonthly, rtByPosition, "2024-09-01", 1, 1, "SU", "4+"),
         {"2024-09-22"}},
        {"fifth Monday spills into the next month", Rule(rrMonthly, rtByPosition, "2024-02-01", 1, 1, "MO", "5+"),
         {"2024-03-04"}},
        {"fourth Thursday of November", Rule(rrYearly, rtByDay, "2024-01-01", 11, 3, "TH", "4+"),
         {"2024-11-28", "2025-11-27", "2026-11-26"}},
        {"29 February falls on the 28th in common years", Rule(rrYearly, rtByMonth, "2024-02-29", 1, 5, "2", "29"),
         {"2024-02-29", "2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"}},
        {"Saturday moved to Monday", Rule(rrWeekly, rtByNone, "2018-06-02", 1, 1, "SA", "", wemMonday), {"2018-06-04"}},
        {"Saturday to Friday, Sunday to Monday", Rule(rrWeekly, rtByNone, "2024-01-06", 1, 2, "SU SA", "", wemWeekDay),
         {"2024-01-05", "2024-01-08"}},
        {"a count of 0 gives nothing", Rule(rrDaily, rtByNone, "2024-01-01", 1, 0), {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Expand(c.Pattern), c.Expected) << c.Name;
}

TEST_F(ExpandTest, RangeEnds)
{
    // A count beats the 730-day horizon.
    const QStringList counted = Expand(Rule(rrDaily, rtByNone, "2024-01-01", 1, 1000));
    EXPECT_EQ(counted.size(), 1000);
    // The start is the first date, so the thousandth lies 999 days later, well past the horizon of
    // 2025-12-31.
    EXPECT_EQ(counted.last(), QStringLiteral("2026-09-26"));
    // Without a count the horizon (now + 730 days) ends the walk before a far end.
    TvdRecurPattern far = Rule(rrDaily, rtByNone, "2024-01-01", 1, -1);
    far.EndDate = Day("2029-01-01");
    EXPECT_EQ(Expand(far).last(), QStringLiteral("2025-12-31"));
    // No count and no end: ten dates.
    TvdRecurPattern open = far;
    // With Count still -1, an end of 0 means no end at all; the fixed ten dates then apply instead
    // of the horizon.
    open.EndDate = 0;
    EXPECT_EQ(Expand(open).size(), 10);
    // Task mode ends at the end date, but not before the first pass.
    TvdRecurPattern task = Rule(rrDaily, rtByNone, "2024-01-05", 1, -2);
    // The end lies two days before the start, yet the start itself is still given, because the end
    // is tested only after the first pass.
    task.EndDate = Day("2024-01-03");
    EXPECT_EQ(Expand(task), QStringList{QStringLiteral("2024-01-05")});
}

TEST_F(ExpandTest, GuardsEndEveryWalk)
{
    // Each shape has interval 1, the value the loop below expects a bad interval to fall back to.
    // The yearly rule by day is left out because its interval is a month, where an odd value is an
    // error.
    const TvdRecurPattern shapes[] = {
        Rule(rrDaily, rtByNone, "2024-01-01", 1, 20),
        Rule(rrWeekly, rtByNone, "2024-01-01", 1, 20),
        Rule(rrWeekly, rtByNone, "2024-01-01", 1, 20, "MO FR"),
        Rule(rrMonthly, rtByDay, "2024-01-01", 1, 20, "15"),
        Rule(rrMonthly, rtByPosition, "2024-01-01", 1, 20, "TU", "2+"),
        Rule(rrYearly, rtByMonth, "2024-01-01", 1, 20, "3", "14"),
    };
    for (const TvdRecurPattern& shape : shapes) {
        const QStringList once = Expand(shape);
        // Guards the comparison below: two lists that were both cut short would otherwise look
        // equal.
        ASSERT_EQ(once.size(), 20);
        // An interval of 0 would keep a walk on the same day, and -3 would send it backwards; both
        // have to act as 1. The daily shape has no modifier, so 0 does not mean every weekday
        // here.
        for (int interval : {0, -3}) {
            TvdRecurPattern p = shape;
            p.Interval = interval;
            EXPECT_EQ(Expand(p), once) << shape.Rule << " interval " << interval;
        }
    }
    // Rules that can give no date give none at once.
    const TvdRecurPattern empty[] = {
        Rule(rrDaily, rtByNone, "2024-01-01", 1, 10, "XX"),
        Rule(rrWeekly, rtByNone, "2024-01-01", 1, 10, "XX"),
        Rule(rrNone, rtByNone, "2024-01-01", 1, 10),
        [] {
            // Neither rule, count nor end: the fallback of ten dates must not start a walk that
            // finds nothing.
            TvdRecurPattern p = Rule(rrNone, rtByNone, "2024-01-01", 1, -1);
            p.EndDate = 0;
            return p;
        }(),
    };
    // An unknown day code in a daily or weekly rule matches no day and is no error. In a monthly
    // position rule the same XX is refused, as the table below shows.
    for (const TvdRecurPattern& p : empty)
        EXPECT_TRUE(Expand(p).isEmpty()) << p.Rule << " " << p.Modifier.toStdString();
    // Unreadable fields: no dates, an error, never an exception.
    struct TInvalid {
        TvdRecurPattern Pattern;
        const char* Field;
    };
    // Takes the pattern by value, so each row changes its own copy.
    auto with = [](TvdRecurPattern p, auto change) {
        change(p);
        return p;
    };
    // Each row spoils one field, and Field is the name the error has to mention. Interval 13 fails
    // only because a yearly rule by day reads it as a month. The value 9 lies outside the choices
    // each of those fields accepts.
    const TInvalid invalid[] = {
        {Rule(rrMonthly, rtByPosition, "2024-01-01", 1, 10, "MO", "x+"), "OccurSpecifier"},
        {Rule(rrMonthly, rtByPosition, "2024-01-01", 1, 10, "MO", "0+"), "OccurSpecifier"},
        {Rule(rrMonthly, rtByPosition, "2024-01-01", 1, 10, "XX", "1+"), "Modifier"},
        {Rule(rrMonthly, rtByDay, "2024-01-01", 1, 10, "x"), "Modifier"},
        {Rule(rrYearly, rtByMonth, "2024-01-01", 1, 10, "3", "y"), "OccurSpecifier"},
        {Rule(rrYearly, rtByDay, "2024-01-01", 13, 10, "TH", "4+"), "Interval"},
        {with(Rule(rrDaily, rtByNone, "2024-01-01", 1, 10), [](TvdRecurPattern& p) { p.Rule = 9; }), "Rule"},
        {with(Rule(rrDaily, rtByNone, "2024-01-01", 1, 10), [](TvdRecurPattern& p) { p.RuleType = 9; }), "RuleType"},
        {with(Rule(rrDaily, rtByNone, "2024-01-01", 1, 10), [](TvdRecurPattern& p) { p.WeekEndMove = 9; }),
         "WeekEndMove"},
        {with(Rule(rrDaily, rtByNone, "2024-01-01", 1, 10), [](TvdRecurPattern& p) { p.StartOfWeek = 9; }),
         "StartOfWeek"},
    };
    for (const TInvalid& c : invalid) {
        // Filled beforehand to show that a failed expansion empties the list and leaves no old
        // days behind.
        std::vector<int> days{1, 2};
        QString error;
        EXPECT_FALSE(TvdRecurrence::ExpandDays(c.Pattern, days, &error)) << c.Field;
        EXPECT_TRUE(days.empty());
        EXPECT_TRUE(error.contains(QLatin1String(c.Field))) << error.toStdString();
    }
    // A count that is never reached ends at 31 December 9999.
    std::vector<int> days;
    // The calendar ends first: from 2024 to the end of 9999 there are about 2.9 million days,
    // against a count of 2147483647. The walk has to stop there and still report success.
    ASSERT_TRUE(TvdRecurrence::ExpandDays(Rule(rrDaily, rtByNone, "2024-01-01", 1, INT_MAX), days));
    EXPECT_EQ(Iso(days.back()), QStringLiteral("9999-12-31"));
}

TEST_F(ExpandTest, RecurDatesOfStoredRules)
{
    TvdRecurrences rules(nullptr, mcCustomEvent);
    TvdRecurrence* rule = rules.AddRecurrence(nullptr, rrDaily);
    // The start time is what makes this rule an event; clearing it further down turns the same
    // rule into a task.
    rule->MasterItem()->SetStartTime(QStringLiteral("9:00 AM"));
    rule->SetStartDate(Day("2024-01-01"));
    rule->SetEndDate(Day("2029-01-01"));
    rule->SetDuration(-1);
    rule->SetInterval(1);
    // The stored end is in 2029, but without a count the horizon cuts the list first.
    EXPECT_EQ(Iso(int(rule->RecurDates().GetDate(rule->RecurDates().Count() - 1))), QStringLiteral("2025-12-31"));
    rule->SetRecurEndType(retNever);
    // Both ends count: 1 January 2024 to 31 December 2025 is 730 days apart, so 731 dates.
    EXPECT_EQ(rule->RecurDates().Count(), 731);

    // A task master ends today, and at most Duration dates remain.
    Clock.FNow = Day("2024-01-10") + 0.5;
    rule->MasterItem()->SetStartTime(QString());
    EXPECT_EQ(rule->RecurDates().Count(), 10);
    rule->SetDuration(3);
    // For a task the duration limits the ten dates to three.
    EXPECT_EQ(rule->RecurDates().Count(), 3);

    // Custom dates are the stored ones; reading does not recompute.
    rule->StoreRule(rrCustom);
    // Empties what the earlier rule left, so the one date added next is the whole list.
    rule->RecurDates().Clear();
    rule->RecurDates().AddDateKey(Day("2024-05-01"));
    EXPECT_EQ(rule->RecurDates().Count(), 1);

    // An unreadable stored rule gives no dates and says why.
    rule->StoreRule(rrMonthly);
    rule->SetRuleType(rtByDay);
    // A monthly rule by day needs a number here, so x cannot be read. The getter then gives an
    // empty list, and the reason is kept in ExpandError.
    rule->SetModifier(QStringLiteral("x"));
    EXPECT_EQ(rule->RecurDates().Count(), 0);
    EXPECT_FALSE(rule->ExpandError().isEmpty());
}

using PatternTextTest = TClockFixture;

TEST_F(PatternTextTest, Sentences)
{
    // Start and end replace those Rule put in the pattern, so the date string in each call below
    // has no effect on the text. The list needs at least one date, as an empty one leaves the text
    // unset.
    auto text = [](TvdRecurPattern p, TDateTime start, TDateTime end) {
        p.StartDate = start;
        p.EndDate = end;
        TvdDateList dates;
        dates.AddDateKey(start);
        QString out;
        TvdRecurrence::PatternText(dates, p, out);
        return out;
    };
    // The time of day picks the wording: a start with a time reads "Occurs" with the end and both
    // times, a whole-day start reads "Due" and leaves out the end.
    const TDateTime start = Day("2007-03-01") + 9.0 / 24;
    const TDateTime end = Day("2007-06-28") + 10.0 / 24;
    const TDateTime day = Day("2007-06-28");
    // An interval of 2 is spelled out before the days; the weekly row with interval 1 further down
    // names only the days.
    EXPECT_EQ(text(Rule(rrWeekly, rtByNone, "2007-03-01", 2, -1, "MO TH"), start, end),
              QStringLiteral("Occurs every 2 weeks on Monday and Thursday effective 3/1/2007 until 6/28/2007 from "
                             "9:00 AM to 10:00 AM."));
    EXPECT_EQ(text(Rule(rrDaily, rtByNone, "2007-03-01", 1, -1), Day("2007-03-01"), day),
              QStringLiteral("Due every day effective 3/1/2007."));
    EXPECT_EQ(text(Rule(rrWeekly, rtByNone, "2007-03-01", 1, -1, "MO WE FR"), Day("2007-03-01"), day),
              QStringLiteral("Due every Monday, Wednesday, and Friday effective 3/1/2007."));
    // The month count is written even when it is 1, unlike the daily and weekly intervals.
    EXPECT_EQ(text(Rule(rrMonthly, rtByPosition, "2007-03-01", 1, -1, "FR", "1-"), Day("2007-03-01"), day),
              QStringLiteral("Due the last Friday of every 1 month effective 3/1/2007."));
    EXPECT_EQ(text(Rule(rrMonthly, rtByDay, "2007-03-01", 3, -1, "15"), Day("2007-03-01"), day),
              QStringLiteral("Due day 15 of every 3 months effective 3/1/2007."));
    EXPECT_EQ(text(Rule(rrYearly, rtByMonth, "2007-03-01", 1, -1, "3", "14"), Day("2007-03-01"), day),
              QStringLiteral("Due every March 14 of every year effective 3/1/2007."));
    // The interval 11 comes out as November, since in this form it names the month.
    EXPECT_EQ(text(Rule(rrYearly, rtByDay, "2007-03-01", 11, -1, "TH", "4+"), Day("2007-03-01"), day),
              QStringLiteral("Due the fourth Thursday of November effective 3/1/2007."));
    // The five day codes alone give "every weekday"; the interval is 1 here, not the 0 the editor
    // stores.
    EXPECT_EQ(text(Rule(rrDaily, rtByNone, "2007-03-01", 1, -1, "MO TU WE TH FR"), Day("2007-03-01"), day),
              QStringLiteral("Due every weekday effective 3/1/2007."));

    TvdRecurPattern custom = Rule(rrCustom, rtByNone, "2007-03-01", 1, -1);
    custom.EndDate = day;
    TvdDateList dates;
    // Sorting is switched on before the dates go in out of order (5, 1, 9 March), so the sentence
    // can list them as 1, 5, 9.
    dates.SetSorted(true);
    for (const char* d : {"2007-03-05", "2007-03-01", "2007-03-09"})
        dates.AddDateKey(Day(d));
    QString out;
    TvdRecurrence::PatternText(dates, custom, out);
    // The custom sentence lists its dates in place of a range and ends without a full stop.
    EXPECT_EQ(out, QStringLiteral("Due on 3/1/2007, 3/5/2007, and 3/9/2007"));

    // No dates, or a field that does not read: the text stays.
    QString kept = QStringLiteral("kept");
    // The output starts with a known text because PatternText must leave it alone when it has
    // nothing to say; clearing it first would break callers that keep the previous text.
    TvdRecurrence::PatternText(TvdDateList(), Rule(rrDaily, rtByNone, "2007-03-01", 1, -1), kept);
    TvdRecurrence::PatternText(dates, Rule(rrMonthly, rtByDay, "2007-03-01", 1, -1, "x"), kept);
    EXPECT_EQ(kept, QStringLiteral("kept"));
}

} // namespace
