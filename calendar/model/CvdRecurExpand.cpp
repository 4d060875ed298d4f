// The walk from a rule to its dates. Days are whole day numbers (0 is
// 30 December 1899); weekday numbers run 1 Sunday .. 7 Saturday.
#include "calendar/model/CvdRecurrence.h"

#include "calendar/model/CICalRule.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLastDay = 2958465; // 31 December 9999
constexpr int kHorizonDays = 730;
constexpr qint64 kJulianDayOfZero = 2415019;

int Weekday(int day)
{
    // Day 0 is a Saturday: (0 + 7 + 6) % 7 + 1 = 7, and day 1 gives 1, Sunday. Adding 7 first
    // keeps days before 0 in range.
    return ((day % 7) + 7 + 6) % 7 + 1;
}

QDate ToDate(int day)
{
    return QDate::fromJulianDay(day + kJulianDayOfZero);
}

int FromDate(const QDate& date)
{
    return int(date.toJulianDay() - kJulianDayOfZero);
}

// The clamp keeps the cast to int defined for huge numbers; its upper end lies one day past
// kLastDay, so that a step beyond year 9999 still makes Stop end the walk.
int WholeDay(TDateTime value)
{
    return int(std::clamp(std::floor(value), -700000.0, double(kLastDay) + 1));
}

// Bit n set when the code of weekday n occurs in the modifier.
unsigned DayMask(const QString& modifier)
{
    unsigned mask = 0;
    QString code;
    for (int n = 1; n <= 7; ++n) {
        WeekdayCode(n, code);
        if (modifier.contains(code))
            mask |= 1u << n;
    }
    return mask;
}

// Both tables are indexed by weekEndMove, whose range Prepare checks beforehand: 1 moves both days
// back to Friday, 2 moves both on to Monday, and 3 takes Saturday to Friday and Sunday to Monday.
int ShiftFor(int weekEndMove, int weekday)
{
    static const int kSaturday[] = {0, -1, 2, -1};
    static const int kSunday[] = {0, -2, 1, 1};
    if (weekday == 7)
        return kSaturday[weekEndMove];
    if (weekday == 1)
        return kSunday[weekEndMove];
    return 0;
}

// The step to the next month (or year) day of an anchored rule: a day that
// was clamped to a short month returns to the anchor's day afterwards.
int AnchoredStep(int cur, int next, int anchorDay)
{
    const QDate n = ToDate(next);
    int step = next - cur;
    // From 28 February of a common year with anchor 31, next is 28 March: 28 + (31 - 28) = 31 days
    // lead to 31 March. When next is itself the last day of its month, it is kept.
    if (n.day() != n.daysInMonth() && anchorDay != n.day())
        step += anchorDay - n.day();
    return step;
}

int NthDay(int pos, int day, int firstWeekday, int inMonth)
{
    return WholeDay(NthDayOfMonth(pos, day, firstWeekday, inMonth));
}

// One walk over one pattern. Prepare must succeed before Walk runs; P and Days are references, so
// both must outlive the object. Days stays sorted and without duplicates, and its size is what a
// positive Count is measured against.
class TExpansion {
public:
    TExpansion(const TvdRecurPattern& p, std::vector<int>& days) : P(p), Days(days) {}

    bool Prepare(QString& error);
    void Walk();

private:
    // Count chooses the end: -2 goes to End but lets the first pass through, -1 stops at End or
    // Horizon, and a positive count stops once that many dates are held. It is asked before each
    // day is added, so the equality cannot be jumped over.
    bool Stop(int cur) const
    {
        if (cur > kLastDay)
            return true;
        if (Count == -2)
            return cur > End && !First;
        if (Count == -1)
            return cur > End || cur > Horizon;
        return qint64(Days.size()) == qint64(Count);
    }
    void AddDate(int day);
    bool Has(int day) const { return Mask & (1u << Weekday(day)); }
    // One pass of the rule at cur; false ends the walk.
    bool Pass(int& cur, int& step);
    bool WeeklyScan(int& cur);

    const TvdRecurPattern& P;
    std::vector<int>& Days;
    int Start = 0, End = 0, Count = -1, Interval = 1;
    double Horizon = 0;
    unsigned Mask = 0;
    int Pos = 0, DayNumber = 0, MonthDay = 0, Month = 1, FirstWeekday = 1;
    int Anchor = 0, Next = 0;
    bool First = true;
};

bool ReadNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

bool TExpansion::Prepare(QString& error)
{
    auto fail = [&error](const char* field, const QString& value) {
        error = QStringLiteral("unreadable recurrence field %1 \"%2\"").arg(QLatin1String(field), value);
        return false;
    };
    if (P.Rule < rrDaily || P.Rule > rrNone)
        return fail("Rule", QString::number(P.Rule));
    if (P.RuleType < rtByNone || P.RuleType > rtByMonth)
        return fail("RuleType", QString::number(P.RuleType));
    if (P.StartOfWeek < swSun || P.StartOfWeek > swSat)
        return fail("StartOfWeek", QString::number(P.StartOfWeek));
    if (P.WeekEndMove < wemNothing || P.WeekEndMove > wemWeekDay)
        return fail("WeekEndMove", QString::number(P.WeekEndMove));
    Start = WholeDay(P.StartDate);
    End = WholeDay(P.EndDate);
    Count = P.Count == -1 && End == 0 ? 10 : P.Count;
    Horizon = CalendarNow() + kHorizonDays;
    // Below 1 a step would not move; far above, the walk passes year 9999 at once.
    Interval = std::clamp(P.Interval, 1, 120000);
    FirstWeekday = P.StartOfWeek + 1;
    Mask = DayMask(P.Modifier);
    const bool byPosition = (P.Rule == rrMonthly && P.RuleType != rtByDay)
        || (P.Rule == rrYearly && P.RuleType != rtByMonth);
    if (byPosition) {
        const QString& spec = P.OccurSpecifier;
        if (!spec.isEmpty()) {
            if (spec.at(0) < u'1' || spec.at(0) > u'5')
                return fail("OccurSpecifier", spec);
            // Positions count from 0, so "3" gives 2; a dash in second place, as in "1-", gives 5
            // whatever the digit.
            Pos = spec.size() > 1 && spec.at(1) == u'-' ? 5 : spec.at(0).unicode() - u'1';
        }
        DayNumber = WeekdayFromCode(P.Modifier);
        if (DayNumber == 0 && !P.Modifier.isEmpty())
            return fail("Modifier", P.Modifier);
    }
    if (P.Rule == rrMonthly && P.RuleType == rtByDay && !ReadNumber(P.Modifier, MonthDay))
        return fail("Modifier", P.Modifier);
    if (P.Rule == rrYearly && P.RuleType == rtByMonth && !ReadNumber(P.OccurSpecifier, MonthDay))
        return fail("OccurSpecifier", P.OccurSpecifier);
    if (P.Rule == rrYearly && P.RuleType != rtByMonth) {
        // Yearly rules by position keep the month in Interval, so Pass moves them one year at a
        // time.
        Month = P.Interval;
        if (Month < 1 || Month > 12)
            return fail("Interval", QString::number(P.Interval));
    }
    return true;
}

// Start is compared with the unshifted day, so days a first pass reaches by stepping back are
// dropped. Moving weekends can yield a day already held: with Saturday and Sunday both moved to
// Friday, a daily rule offers Friday three times and keeps it once.
void TExpansion::AddDate(int day)
{
    if (day < Start)
        return;
    day += ShiftFor(P.WeekEndMove, Weekday(day));
    if (Days.empty() || day > Days.back()) {
        Days.push_back(day);
        return;
    }
    const auto at = std::lower_bound(Days.begin(), Days.end(), day);
    if (*at != day)
        Days.insert(at, day);
}

// Takes the listed weekdays of the seven days that end at cur, then restores cur so the walk's
// step counts from the same weekday. Stop is asked for each day, as the count or the end may fall
// inside the week.
bool TExpansion::WeeklyScan(int& cur)
{
    const int last = cur;
    for (cur = last - 6; cur <= last; ++cur) {
        if (Stop(cur))
            return false;
        if (Has(cur))
            AddDate(cur);
    }
    cur = last;
    return !Stop(cur);
}

bool TExpansion::Pass(int& cur, int& step)
{
    switch (P.Rule) {
    case rrDaily:
        if (P.Modifier.isEmpty()) {
            AddDate(cur);
            step = Interval;
        } else if (Has(cur)) {
            AddDate(cur);
            step = 1;
        }
        return true;
    // From a start on a listed weekday, the first pass adds that day alone. Start 10 (weekday 3)
    // with weekdays 3 and 5 listed and Interval 1: the next pass is at 17 and scans 11 to 17,
    // adding 12 and 17.
    case rrWeekly:
        if (P.Modifier.isEmpty()) {
            AddDate(cur);
            step = 7 * Interval;
        } else if (Has(cur)) {
            if (!First)
                return WeeklyScan(cur);
            step = 7 * Interval;
            AddDate(cur);
        }
        return true;
    case rrMonthly:
        if (P.RuleType == rtByDay) {
            if (First)
                Anchor = cur = WholeDay(DayInMonth(MonthDay, cur));
            AddDate(cur);
            step = AnchoredStep(cur, WholeDay(IncMonth(cur, Interval)), ToDate(Anchor).day());
            return true;
        }
        // The first pass adds nothing: it goes back to the 1st and finds the position in that
        // month. Later passes add cur and look for the position Interval months on.
        if (First) {
            cur = FromDate(ToDate(cur).addDays(1 - ToDate(cur).day()));
            Next = cur;
        } else {
            AddDate(cur);
            Next = WholeDay(IncMonth(cur, Interval));
        }
        Next = NthDay(Pos, DayNumber, FirstWeekday, Next);
        step = Next - cur;
        return true;
    case rrYearly:
        if (P.RuleType == rtByMonth) {
            if (First)
                Anchor = cur = WholeDay(DayInMonth(MonthDay, cur));
            AddDate(cur);
            step = AnchoredStep(cur, WholeDay(AddYears(Interval, cur)), ToDate(Anchor).day());
            return true;
        }
        if (First)
            cur = NthDay(Pos, DayNumber, FirstWeekday, FromDate(QDate(ToDate(cur).year(), Month, 1)));
        AddDate(cur);
        Next = NthDay(Pos, DayNumber, FirstWeekday, WholeDay(AddYears(1, cur)));
        step = Next - cur;
        return true;
    default:
        return false;
    }
}

void TExpansion::Walk()
{
    if (P.Rule == rrNone || Count == 0)
        return;
    // No weekday bit could ever match, and a counted rule would step day by day to year 9999 in
    // vain.
    if ((P.Rule == rrDaily || P.Rule == rrWeekly) && !P.Modifier.isEmpty() && Mask == 0)
        return;
    int cur = Start - 1;
    int step = 1;
    for (;;) {
        cur += step;
        if (Stop(cur)) {
            // The days of the last week before the end still count.
            if (P.Rule == rrWeekly && Mask && !First && Has(cur))
                WeeklyScan(cur);
            return;
        }
        const int passStart = cur;
        if (!Pass(cur, step))
            return;
        // A step that does not move forward would walk for ever; the first
        // pass may step back to the month's start.
        if (!First && cur + step <= passStart)
            return;
        First = false;
    }
}

// A kept iCalendar rule walked from the pattern's start: a counted one to its
// count, as the pattern's walk, any other up to the end date.
bool ExpandICalRule(const TvdRecurPattern& p, std::vector<int>& days, QString* error)
{
    TICalRule rule;
    QString why;
    if (!TICalRule::Read(p.ICalRule, rule, &why) || !rule.Expandable()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the rule \"%1\" cannot be followed").arg(p.ICalRule) : why;
        return false;
    }
    rule.Count = p.Count > 0 ? p.Count : 0;
    const int last = rule.Count > 0 ? kLastDay : WholeDay(p.EndDate);
    for (const QDate& d : rule.Expand(ToDate(WholeDay(p.StartDate)), 0, 0, ToDate(last)))
        days.push_back(FromDate(d));
    if (error)
        error->clear();
    return true;
}

} // namespace

// A kept iCalendar rule takes precedence over the pattern's fields, except for rrCustom. When
// false is returned, days is empty, since both paths check the rule before adding anything.
bool TvdRecurrence::ExpandDays(const TvdRecurPattern& pattern, std::vector<int>& days, QString* error)
{
    days.clear();
    if (!pattern.ICalRule.isEmpty() && pattern.Rule != rrCustom)
        return ExpandICalRule(pattern, days, error);
    TExpansion expansion(pattern, days);
    QString reason;
    if (!expansion.Prepare(reason)) {
        if (error)
            *error = reason;
        return false;
    }
    expansion.Walk();
    if (error)
        error->clear();
    return true;
}

// Custom patterns leave dates as they are; otherwise the list is handed the walked days, which are
// none when the rule cannot be read.
bool TvdRecurrence::ExpandDates(TvdDateList& dates, const TvdRecurPattern& pattern, QString* error)
{
    if (pattern.Rule == rrCustom) {
        if (error)
            error->clear();
        return true;
    }
    std::vector<int> days;
    const bool readable = ExpandDays(pattern, days, error);
    dates.AssignDays(days);
    return readable;
}
