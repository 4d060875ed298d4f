/*
 * Turns an RRULE value into its parts, walks those parts into wall-clock moments, and translates
 * between rules and the calendar's own recurrence patterns. Read fills a TICalRule; ExpandMoments
 * then steps a TWalk period by period, narrows each period's candidates by BYSETPOS and cuts the
 * result at COUNT, UNTIL or the last day. Expand is the same walk reduced to days, for rules that
 * keep one time of day. ProposePattern looks for a native pattern, and KeepPattern instead stores
 * the rule's text beside a plain one. ICalRuleOfPattern goes the other way, from a pattern to rule
 * text. The walk relies on ascending candidates throughout, both for counting positions and for
 * stopping early.
 */
#include "calendar/model/CICalRule.h"

#include "calendar/model/CvdFormatProfile.h"

#include <algorithm>
#include <cmath>

namespace {

// RFC 5545 weekday codes in ISO order: index + 1 is QDate's dayOfWeek.
const char* const kIsoCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
// A walk that has not reached its last day after this many periods stops.
constexpr int kMostPeriods = 200000;

// Returns 0 for an unknown code, which the callers take as a failed read; it can't be mistaken for
// a weekday, as those are 1 to 7.
int IsoWeekdayOf(const QString& code)
{
    for (int i = 0; i < 7; ++i) {
        if (code.compare(QLatin1String(kIsoCodes[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// Adding 6 before the modulo maps Monday 1 to index 0 and Sunday 7 to index 6; a Sunday given as 0
// lands on index 6 too.
QString IsoCode(int weekday)
{
    return QLatin1String(kIsoCodes[(weekday + 6) % 7]);
}

// The calendar's codes run Sunday .. Saturday; ISO weekdays Monday .. Sunday.
QString PatternCode(int isoWeekday)
{
    return IsoCode(isoWeekday);
}

// Zero is a value only of the time parts (BYHOUR, BYMINUTE, BYSECOND).
bool ReadNumberList(const QString& text, QList<int>& list, int low, int high)
{
    // Empty pieces are kept by the split, so "1,,2" fails at the empty number. Values read before
    // a failure stay in the list.
    for (const QString& piece : text.split(u',')) {
        bool ok = false;
        const int value = piece.trimmed().toInt(&ok);
        // A negative low bound marks a list that may count from the end, where 0 has no meaning.
        // BYMONTH needs no such test, as its range starts at 1.
        if (!ok || (value == 0 && low < 0) || value < low || value > high)
            return false;
        list << value;
    }
    return true;
}

bool ReadByDay(const QString& text, QList<TICalRule::TByDay>& list)
{
    for (const QString& raw : text.split(u',')) {
        const QString piece = raw.trimmed();
        if (piece.size() < 2)
            return false;
        TICalRule::TByDay entry;
        // The weekday is the last two characters and whatever precedes it is the ordinal: "-1FR"
        // gives Friday with -1, "TU" gives Tuesday with the default 0, meaning every Tuesday.
        entry.Weekday = IsoWeekdayOf(piece.right(2));
        if (entry.Weekday == 0)
            return false;
        const QString ordinal = piece.left(piece.size() - 2);
        if (!ordinal.isEmpty()) {
            bool ok = false;
            entry.Ordinal = ordinal.toInt(&ok);
            // A written ordinal of 0 is refused because 0 already stands for "no ordinal". 53 is
            // the most often a weekday can occur in a year.
            if (!ok || entry.Ordinal == 0 || entry.Ordinal < -53 || entry.Ordinal > 53)
                return false;
        }
        list << entry;
    }
    return true;
}

// The names must stay in the order of TFrequency, since the index found is cast straight to the
// enum.
TICalRule::TFrequency FrequencyOf(const QString& text)
{
    static const char* const kNames[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    for (int i = 0; i < 7; ++i) {
        if (text.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return TICalRule::TFrequency(i);
    }
    return TICalRule::fUnknown;
}

bool MatchesMonthDay(const QList<int>& days, const QDate& d)
{
    for (const int day : days) {
        // Negative days count from the month's end: -1 in a 30-day month gives 30 - 1 + 1 = 30. A
        // day the month lacks, such as 31 in April, matches nothing.
        if ((day > 0 && d.day() == day) || (day < 0 && d.daysInMonth() + day + 1 == d.day()))
            return true;
    }
    return false;
}

bool MatchesYearDay(const QList<int>& days, const QDate& d)
{
    for (const int day : days) {
        // The same count over the year, so -1 is day 365 or, in a leap year, 366.
        if ((day > 0 && d.dayOfYear() == day) || (day < 0 && d.daysInYear() + day + 1 == d.dayOfYear()))
            return true;
    }
    return false;
}

// BYDAY inside a month or a year: "+2TU" is the second Tuesday from first,
// "-1FR" the last Friday up to last.
bool MatchesByDay(const QList<TICalRule::TByDay>& days, const QDate& d, const QDate& first, const QDate& last)
{
    for (const TICalRule::TByDay& entry : days) {
        if (d.dayOfWeek() != entry.Weekday)
            continue;
        if (entry.Ordinal == 0)
            return true;
        // Whole weeks since first give the ordinal. The second Tuesday of a month lies on day 8 to
        // 14, which is 7 to 13 days after the 1st, so the division gives 1 and the ordinal 2.
        if (entry.Ordinal > 0 && first.daysTo(d) / 7 + 1 == entry.Ordinal)
            return true;
        // Mirrored from the end: a Friday 0 to 6 days before last gives 1 and so matches -1.
        if (entry.Ordinal < 0 && d.daysTo(last) / 7 + 1 == -entry.Ordinal)
            return true;
    }
    return false;
}

// Ordinals are ignored here. It serves the daily and weekly periods, where a weekday occurs at
// most once, and the listing of pattern codes.
bool HasWeekday(const QList<TICalRule::TByDay>& days, int weekday)
{
    return std::any_of(days.cbegin(), days.cend(), [weekday](const auto& e) { return e.Weekday == weekday; });
}

// The first day of week 1 of a year: the week, begun on weekStart, that holds
// at least four days of the year.
QDate FirstWeekStart(int year, int weekStart)
{
    const QDate january(year, 1, 1);
    // Days from the week's start to 1 January, so 7 - into of that week's days fall in the new
    // year. With Monday weeks, 1 January 2021 is a Friday: into is 4, 3 days remain, and week 1
    // begins on 4 January. In 2020 it is a Wednesday: 5 days remain, and week 1 begins on 30
    // December 2019.
    const int into = (january.dayOfWeek() - weekStart + 7) % 7;
    const QDate begin = january.addDays(-into);
    return 7 - into >= 4 ? begin : begin.addDays(7);
}

// BYWEEKNO: the week of the week-numbering year a day falls in, counted from
// its first (1..) or from its last (-1..).
bool MatchesWeekNo(const QList<int>& weeks, const QDate& d, int weekStart)
{
    // Days near New Year can belong to the neighbouring week-numbering year, so the year is
    // settled before counting. 1 January 2021 lies before 4 January and falls to 2020, whose week
    // 1 began on 30 December 2019; that makes it week 53 of 53, matched by 53 and by 53 - 53 - 1 =
    // -1.
    int year = d.year();
    if (d < FirstWeekStart(year, weekStart))
        --year;
    else if (d >= FirstWeekStart(year + 1, weekStart))
        ++year;
    const QDate first = FirstWeekStart(year, weekStart);
    const int week = int(first.daysTo(d) / 7) + 1;
    const int count = int(first.daysTo(FirstWeekStart(year + 1, weekStart)) / 7);
    return std::any_of(weeks.cbegin(), weeks.cend(), [&](int w) { return w == week || w == week - count - 1; });
}

// The walk of a rule: the candidate moments of its k-th period, as RFC 5545
// expands and limits them by the rule's parts, before BYSETPOS.
class TWalk {
public:
    // The rule is held by reference and must outlive the walk. A time part the rule lacks is taken
    // from the start: 34200 seconds give hour 9, minute 30, second 0.
    TWalk(const TICalRule& rule, const QDate& start, int startSecond) : R(rule), Start(start), StartSecond(startSecond)
    {
        Hours = R.ByHour.isEmpty() ? QList<int>{startSecond / 3600} : Sorted(R.ByHour);
        Minutes = R.ByMinute.isEmpty() ? QList<int>{startSecond / 60 % 60} : Sorted(R.ByMinute);
        Seconds = R.BySecond.isEmpty() ? QList<int>{startSecond % 60} : Sorted(R.BySecond);
    }

    // False once period k begins after last.
    bool Period(int k, const QDate& last, QList<TICalRule::TMoment>& moments) const
    {
        // An empty list with a true result means a period without candidates, and the walk must go
        // on; false alone ends it.
        moments.clear();
        // The comparison depends on the enum running from the shortest frequency to the longest.
        if (R.Frequency < TICalRule::fDaily)
            return ShortPeriod(k, last, moments);
        const QDate first = First(k);
        if (!first.isValid() || first > last)
            return false;
        // Days come ascending and the time lists are sorted, so the nested loops yield moments in
        // order, as BYSETPOS and the early stop in ExpandMoments need. A second of 60 is accepted
        // by Read but dropped here, because it would spill into the next minute.
        for (const QDate& d : Days(first)) {
            for (const int hour : Hours)
                for (const int minute : Minutes)
                    for (const int second : Seconds)
                        if (second < 60)
                            moments << TICalRule::TMoment{d, hour * 3600 + minute * 60 + second};
        }
        return true;
    }

private:
    // Duplicates go as well, so that BYHOUR=9,9 doesn't give one moment twice and shift the
    // BYSETPOS positions.
    static QList<int> Sorted(QList<int> list)
    {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }

    // The first day of period k of a daily or longer frequency.
    QDate First(int k) const
    {
        // Multiplied in 64 bits, since the period number times a large INTERVAL can exceed an int.
        const qint64 step = qint64(k) * R.Interval;
        switch (R.Frequency) {
        case TICalRule::fDaily:
            return Start.addDays(step);
        case TICalRule::fWeekly:
            // Goes back to the WKST day of the start's week, so INTERVAL counts whole weeks. A
            // Wednesday start with Monday weeks goes back (3 - 1 + 7) % 7 = 2 days.
            return Start.addDays(-((Start.dayOfWeek() - R.WeekStart + 7) % 7) + 7 * step);
        case TICalRule::fMonthly:
            // Steps from the 1st, because addMonths shortens a day the target month lacks: 31
            // January plus one month would be the end of February.
            return QDate(Start.year(), Start.month(), 1).addMonths(int(step));
        default:
            // An invalid date ends the walk in Period; the bound also keeps the step within an int
            // for the year's sum.
            return step > 9999 ? QDate() : QDate(Start.year() + int(step), 1, 1);
        }
    }

    // An hour, a minute or a second: every part limits but BYMINUTE and
    // BYSECOND below the period's own unit, which expand.
    bool ShortPeriod(int k, const QDate& last, QList<TICalRule::TMoment>& moments) const
    {
        const qint64 unit = R.Frequency == TICalRule::fHourly ? 3600 : R.Frequency == TICalRule::fMinutely ? 60 : 1;
        // Seconds on one continuous scale of Julian days, cut down to the unit so each period
        // begins on its boundary. An hourly rule starting at 09:30 has its period 0 at 09:00, and
        // the minutes are added below.
        const qint64 begin = (Start.toJulianDay() * 86400 + StartSecond) / unit * unit + qint64(k) * R.Interval * unit;
        const QDate day = QDate::fromJulianDay(begin / 86400);
        if (!day.isValid() || day > last)
            return false;
        // A day or hour the rule excludes yields an empty period but doesn't end the walk, as
        // later periods may match.
        if (!DayLimits(day))
            return true;
        const int second0 = int(begin % 86400);
        const QList<int> minutes = unit == 3600 ? Minutes : QList<int>{second0 / 60 % 60};
        const QList<int> seconds = unit >= 60 ? Seconds : QList<int>{second0 % 60};
        const int hour = second0 / 3600;
        if (!R.ByHour.isEmpty() && !R.ByHour.contains(hour))
            return true;
        for (const int minute : minutes) {
            // For an hourly rule BYMINUTE has already supplied the list being looped over; for the
            // shorter units the minute is given by the period and BYMINUTE can only reject it.
            // BYSECOND works likewise below, limiting when the unit is one second.
            if (unit < 3600 && !R.ByMinute.isEmpty() && !R.ByMinute.contains(minute))
                continue;
            for (const int second : seconds) {
                if (second < 60 && (unit > 1 || R.BySecond.isEmpty() || R.BySecond.contains(second)))
                    moments << TICalRule::TMoment{day, hour * 3600 + minute * 60 + second};
            }
        }
        return true;
    }

    // The day parts that only limit: those of a daily or shorter frequency.
    bool DayLimits(const QDate& d) const
    {
        return (R.ByMonth.isEmpty() || R.ByMonth.contains(d.month()))
            && (R.ByYearDay.isEmpty() || MatchesYearDay(R.ByYearDay, d))
            && (R.ByMonthDay.isEmpty() || MatchesMonthDay(R.ByMonthDay, d))
            && (R.ByDay.isEmpty() || HasWeekday(R.ByDay, d.dayOfWeek()));
    }

    // The candidate days of the period beginning at first, ascending.
    QList<QDate> Days(const QDate& first) const
    {
        QList<QDate> days;
        switch (R.Frequency) {
        case TICalRule::fDaily:
            if (DayLimits(first))
                days << first;
            break;
        case TICalRule::fWeekly:
            // Seven days from the week's start, which for the first week may lie before the
            // series' start; ExpandMoments drops those. BYMONTH is tested for each day, because a
            // week can span two months.
            for (int i = 0; i < 7; ++i) {
                const QDate d = first.addDays(i);
                const bool weekday = R.ByDay.isEmpty() ? d.dayOfWeek() == Start.dayOfWeek() : HasWeekday(R.ByDay, d.dayOfWeek());
                if (weekday && (R.ByMonth.isEmpty() || R.ByMonth.contains(d.month())))
                    days << d;
            }
            break;
        case TICalRule::fMonthly:
            if (R.ByMonth.isEmpty() || R.ByMonth.contains(first.month()))
                days = MonthDays(first);
            break;
        default:
            days = YearDays(first.year());
            break;
        }
        return days;
    }

    QList<QDate> MonthDays(const QDate& first) const
    {
        QList<QDate> days;
        const QDate last = first.addDays(first.daysInMonth() - 1);
        // Without day parts the start's day of the month is used, and a month without that day
        // yields nothing: a start on the 31st has no April date. Given parts must all hold, so
        // BYDAY=FR with BYMONTHDAY=13 finds Friday the 13th.
        const bool plain = R.ByMonthDay.isEmpty() && R.ByDay.isEmpty() && R.ByYearDay.isEmpty();
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (plain ? d.day() == Start.day()
                      : (R.ByMonthDay.isEmpty() || MatchesMonthDay(R.ByMonthDay, d))
                            && (R.ByDay.isEmpty() || MatchesByDay(R.ByDay, d, first, last))
                            && (R.ByYearDay.isEmpty() || MatchesYearDay(R.ByYearDay, d)))
                days << d;
        }
        return days;
    }

    QList<QDate> YearDays(int year) const
    {
        QList<QDate> days;
        const bool dayParts = !R.ByWeekNo.isEmpty() || !R.ByYearDay.isEmpty() || !R.ByMonthDay.isEmpty() || !R.ByDay.isEmpty();
        if (!dayParts) {
            // The start's day of its month, in BYMONTH's months or the start's.
            const QList<int> months = R.ByMonth.isEmpty() ? QList<int>{Start.month()} : Sorted(R.ByMonth);
            for (const int month : months) {
                const QDate d(year, month, Start.day());
                // 29 February is invalid in common years, so such a series skips them instead of
                // moving to another day.
                if (d.isValid())
                    days << d;
            }
            return days;
        }
        // BYDAY's ordinals count in the month with BYMONTH, else in the year.
        const QDate yearFirst(year, 1, 1);
        const QDate yearLast(year, 12, 31);
        // Each day of the calendar year is tested against every part given, so the parts intersect
        // and the result is ascending without a sort.
        for (QDate d = yearFirst; d <= yearLast; d = d.addDays(1)) {
            if (!R.ByMonth.isEmpty() && !R.ByMonth.contains(d.month()))
                continue;
            if (!R.ByWeekNo.isEmpty() && !MatchesWeekNo(R.ByWeekNo, d, R.WeekStart))
                continue;
            if (!R.ByYearDay.isEmpty() && !MatchesYearDay(R.ByYearDay, d))
                continue;
            if (!R.ByMonthDay.isEmpty() && !MatchesMonthDay(R.ByMonthDay, d))
                continue;
            if (!R.ByDay.isEmpty()) {
                bool kept = false;
                // With BYMONTH=11, +4TH is the fourth Thursday of November; without BYMONTH it is
                // the fourth Thursday of the year.
                if (!R.ByMonth.isEmpty()) {
                    const QDate monthFirst(year, d.month(), 1);
                    kept = MatchesByDay(R.ByDay, d, monthFirst, monthFirst.addDays(monthFirst.daysInMonth() - 1));
                } else {
                    kept = MatchesByDay(R.ByDay, d, yearFirst, yearLast);
                }
                if (!kept)
                    continue;
            }
            days << d;
        }
        return days;
    }

    const TICalRule& R;
    QDate Start;
    int StartSecond;
    QList<int> Hours;
    QList<int> Minutes;
    QList<int> Seconds;
};

QList<TICalRule::TMoment> ApplySetPos(const QList<TICalRule::TMoment>& moments, const QList<int>& positions)
{
    if (positions.isEmpty())
        return moments;
    QList<TICalRule::TMoment> picked;
    for (const int position : positions) {
        // With 3 moments, 1 gives index 0 and -1 gives index 2. A position beyond the period's
        // moments picks nothing, and one moment reached from both ends is picked once.
        const qsizetype at = position > 0 ? position - 1 : moments.size() + position;
        if (at >= 0 && at < moments.size() && !picked.contains(moments.at(at)))
            picked << moments.at(at);
    }
    // Positions may be written in any order, such as -1,1, while the caller needs ascending
    // moments.
    std::sort(picked.begin(), picked.end());
    return picked;
}


// The position of a BYDAY or BYSETPOS as the calendar's occurrence text: 1..4 or the last.
bool PositionText(int position, QString& text)
{
    // The text is left alone on failure. An ordinal of 0, every such weekday of the period, fails
    // here too, as the calendar has no position for it.
    if (position == -1)
        text = QStringLiteral("1-");
    else if (position >= 1 && position <= 4)
        text = QString::number(position) + u'+';
    else
        return false;
    return true;
}

// A monthly or yearly position of the rule: one weekday with an ordinal, or
// weekdays and one BYSETPOS; code is the calendar's (a weekday, WD or WN).
bool PositionOf(const TICalRule& r, QString& occurrence, QString& code)
{
    if (!r.ByMonthDay.isEmpty() || r.ByDay.isEmpty())
        return false;
    if (r.BySetPos.isEmpty()) {
        if (r.ByDay.size() != 1)
            return false;
        code = PatternCode(r.ByDay.first().Weekday);
        return PositionText(r.ByDay.first().Ordinal, occurrence);
    }
    // Weekdays with their own ordinals can't be combined with a BYSETPOS in one calendar position.
    if (r.BySetPos.size() != 1 || std::any_of(r.ByDay.cbegin(), r.ByDay.cend(), [](const auto& e) { return e.Ordinal != 0; }))
        return false;
    QList<int> weekdays;
    for (const TICalRule::TByDay& e : r.ByDay)
        weekdays << e.Weekday;
    // Sorted so that the comparisons below don't depend on the order written: SU,SA is a weekend
    // as much as SA,SU. One weekday with BYSETPOS=2 means the same as the ordinal +2.
    std::sort(weekdays.begin(), weekdays.end());
    if (weekdays.size() == 1)
        code = PatternCode(weekdays.first());
    else if (weekdays == QList<int>{1, 2, 3, 4, 5})
        code = QStringLiteral("WD");
    else if (weekdays == QList<int>{6, 7})
        code = QStringLiteral("WN");
    else
        return false;
    return PositionText(r.BySetPos.first(), occurrence);
}

// "MO TU" from the weekdays, in the calendar's order.
QString Modifier(const QList<TICalRule::TByDay>& days)
{
    // Goes through the weekdays rather than the entries, so repeated entries give one code and an
    // empty BYDAY an empty modifier.
    QStringList codes;
    for (int weekday : {7, 1, 2, 3, 4, 5, 6}) {
        if (HasWeekday(days, weekday))
            codes << PatternCode(weekday);
    }
    return codes.join(u' ');
}

// The RFC weekday list of a modifier's codes, Monday first.
QString WeekdayList(const QString& modifier)
{
    QStringList codes;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (modifier.contains(IsoCode(weekday)))
            codes << IsoCode(weekday);
    }
    return codes.join(u',');
}

// A day of the month that the calendar moves back into a short month: the
// last of the days 28..day.
QString ClampedMonthDay(int day)
{
    // RFC 5545 skips a month that lacks the day, so the days 28 to day are listed and the last
    // existing one is picked: 31 becomes 28,29,30,31 with BYSETPOS=-1, giving 30 in April and 28
    // or 29 in February. The callers admit days 1 to 31.
    if (day >= 1 && day <= 28)
        return QStringLiteral("BYMONTHDAY=%1").arg(day);
    QStringList days;
    for (int d = 28; d <= day; ++d)
        days << QString::number(d);
    return QStringLiteral("BYMONTHDAY=%1;BYSETPOS=-1").arg(days.join(u','));
}

// BYDAY/BYMONTHDAY(/BYSETPOS) of a position pattern; empty when RFC 5545 has no match.
QString PositionRule(const TvdRecurPattern& p)
{
    const QString& spec = p.OccurSpecifier;
    // An empty specifier counts as the first position. A minus in second place means the last, as
    // PositionText writes it; "2+" gives 2.
    int position = 1;
    if (spec.size() > 1 && spec.at(1) == u'-')
        position = -1;
    else if (!spec.isEmpty())
        position = spec.at(0).digitValue();
    if (position != -1 && (position < 1 || position > 4))
        return {};
    const QString number = QString::number(position);
    // A position without a weekday is a day of the month itself, so "1-" becomes BYMONTHDAY=-1,
    // the last day. ProposePattern builds the same pair for that rule.
    if (p.Modifier.isEmpty())
        return QStringLiteral("BYMONTHDAY=") + number;
    if (p.Modifier == u"WD")
        return QStringLiteral("BYDAY=MO,TU,WE,TH,FR;BYSETPOS=") + number;
    if (p.Modifier == u"WN")
        return QStringLiteral("BYDAY=SA,SU;BYSETPOS=") + number;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (p.Modifier == IsoCode(weekday))
            return QStringLiteral("BYDAY=%1%2").arg(position > 0 ? u'+' + number : number, IsoCode(weekday));
    }
    return {};
}

} // namespace

// The rule is reset first, so nothing of an earlier value remains; after a failure it holds the
// parts read up to there.
bool TICalRule::Read(const QString& value, TICalRule& rule, QString* why)
{
    rule = TICalRule();
    auto fail = [why](const QString& part) {
        if (why)
            *why = QStringLiteral("unreadable rule part \"%1\"").arg(part);
        return false;
    };
    for (const QString& part : value.trimmed().split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals <= 0)
            return fail(part);
        const QString name = part.left(equals).trimmed().toUpper();
        const QString text = part.mid(equals + 1).trimmed();
        bool ok = true;
        if (name == u"FREQ") {
            rule.Frequency = FrequencyOf(text);
            ok = rule.Frequency != fUnknown;
        } else if (name == u"INTERVAL") {
            rule.Interval = text.toInt(&ok);
            ok = ok && rule.Interval >= 1;
        } else if (name == u"COUNT") {
            rule.Count = text.toInt(&ok);
            ok = ok && rule.Count >= 1;
        } else if (name == u"UNTIL") {
            // Kept as text and not checked here. The expansion takes the limit separately, as the
            // wall-clock moment untilWall.
            rule.Until = text;
        } else if (name == u"BYDAY") {
            ok = ReadByDay(text, rule.ByDay);
        } else if (name == u"BYMONTHDAY") {
            ok = ReadNumberList(text, rule.ByMonthDay, -31, 31);
        } else if (name == u"BYMONTH") {
            ok = ReadNumberList(text, rule.ByMonth, 1, 12);
        } else if (name == u"BYSETPOS") {
            ok = ReadNumberList(text, rule.BySetPos, -366, 366);
        } else if (name == u"BYYEARDAY") {
            ok = ReadNumberList(text, rule.ByYearDay, -366, 366);
        } else if (name == u"BYWEEKNO") {
            ok = ReadNumberList(text, rule.ByWeekNo, -53, 53);
        } else if (name == u"BYHOUR") {
            ok = ReadNumberList(text, rule.ByHour, 0, 23);
        } else if (name == u"BYMINUTE") {
            ok = ReadNumberList(text, rule.ByMinute, 0, 59);
        } else if (name == u"BYSECOND") {
            ok = ReadNumberList(text, rule.BySecond, 0, 60);
        } else if (name == u"WKST") {
            rule.WeekStart = IsoWeekdayOf(text);
            ok = rule.WeekStart != 0;
        } else {
            // An unknown part doesn't fail the read, but it makes Followed false, so the rule
            // isn't expanded or turned into a pattern.
            rule.Unfollowed << name;
        }
        if (!ok)
            return fail(part);
        if (name != u"COUNT" && name != u"UNTIL")
            rule.Shape << name + u'=' + text;
    }
    if (rule.Frequency == fUnknown)
        return fail(QStringLiteral("FREQ"));
    return true;
}

bool TICalRule::Followed() const
{
    return Frequency != fUnknown && Unfollowed.isEmpty();
}

// The time parts are excluded because they can give several moments a day or move the time, while
// Expand returns days alone.
bool TICalRule::Expandable() const
{
    return Followed() && Frequency >= fDaily && ByHour.isEmpty() && ByMinute.isEmpty() && BySecond.isEmpty();
}

QList<TICalRule::TMoment> TICalRule::ExpandMoments(const QDate& start, int startSecond, TDateTime untilWall,
                                                   const QDate& last, int most) const
{
    QList<TMoment> moments;
    if (!Followed() || !start.isValid() || start > last || startSecond < 0 || startSecond >= 86400)
        return moments;
    const TMoment first{start, startSecond};
    // The start is an occurrence even where the rule's parts don't match it, and it uses up one of
    // COUNT.
    moments << first;
    const auto beyond = [&](const TMoment& m) {
        // The added second absorbs the rounding of fractional days, so a moment exactly at the
        // UNTIL limit is still kept.
        return m.Day > last || (untilWall != 0 && DateTimeOfDate(m.Day) + m.Second / 86400.0 > untilWall + 1.0 / 86400);
    };
    const TWalk walk(*this, start, startSecond);
    QList<TMoment> period;
    // The period cap bounds walks that match little or nothing before last. For a daily rule with
    // INTERVAL 1 it is about 547 years.
    for (int k = 0; k < kMostPeriods && walk.Period(k, last, period); ++k) {
        for (const TMoment& m : ApplySetPos(period, BySetPos)) {
            // The first period usually begins before the start. BYSETPOS is applied to the whole
            // period before this test, so its positions also count moments that are then dropped
            // here; the start itself isn't added twice.
            if (!(first < m))
                continue;
            // Moments arrive ascending, so once one is beyond the limits all later ones are too.
            // With COUNT=1 the start alone is returned.
            if (beyond(m) || (Count > 0 && moments.size() >= Count) || (most > 0 && moments.size() >= most))
                return moments;
            moments << m;
        }
    }
    return moments;
}

QList<QDate> TICalRule::Expand(const QDate& start, double startTime, TDateTime untilWall, const QDate& last) const
{
    QList<QDate> dates;
    if (!Expandable())
        return dates;
    // Rounded, not cut off: 09:30 as a fraction of a day can come out just under 34200 seconds and
    // would otherwise lose a second.
    for (const TMoment& m : ExpandMoments(start, int(std::lround(startTime * 86400)), untilWall, last))
        dates << m.Day;
    return dates;
}

// The pattern is overwritten even when the result is false, so it must not be used then.
bool TICalRule::ProposePattern(const QDate& start, TvdRecurPattern& p, int& endType) const
{
    if (!Expandable() || !ByYearDay.isEmpty() || !ByWeekNo.isEmpty())
        return false;
    p = TvdRecurPattern();
    p.StartDate = DateTimeOfDate(start);
    p.EndDate = p.StartDate;
    p.Interval = Interval;
    p.Count = Count > 0 ? Count : -1;
    // Sunday is 7 in the rule and 0 in the pattern; the other days keep their numbers.
    p.StartOfWeek = WeekStart % 7;
    // COUNT goes before UNTIL when both are given. EndDate stays at the start even for retEndDate,
    // as no UNTIL date is converted here.
    endType = Count > 0 ? retCount : Until.isEmpty() ? retNever : retEndDate;
    const bool ordinals = std::any_of(ByDay.cbegin(), ByDay.cend(), [](const auto& e) { return e.Ordinal != 0; });
    switch (Frequency) {
    case fDaily:
        if (!ByMonth.isEmpty() || !ByMonthDay.isEmpty() || !BySetPos.isEmpty() || ordinals)
            return false;
        // A daily pattern with weekdays has no use for an interval; ICalRuleOfPattern writes such
        // a pattern without one.
        if (!ByDay.isEmpty() && Interval != 1)
            return false;
        p.Rule = rrDaily;
        p.Modifier = Modifier(ByDay);
        return true;
    case fWeekly:
        if (!ByMonth.isEmpty() || !ByMonthDay.isEmpty() || !BySetPos.isEmpty() || ordinals)
            return false;
        p.Rule = rrWeekly;
        p.Modifier = Modifier(ByDay);
        return true;
    case fMonthly: {
        if (!ByMonth.isEmpty())
            return false;
        p.Rule = rrMonthly;
        if (ByDay.isEmpty() && BySetPos.isEmpty()) {
            // Several month days give 0, which the range test below refuses.
            const int day = ByMonthDay.isEmpty() ? start.day() : ByMonthDay.size() == 1 ? ByMonthDay.first() : 0;
            if (day == -1) {
                p.RuleType = rtByPosition;
                p.OccurSpecifier = QStringLiteral("1-");
                return true;
            }
            p.RuleType = rtByDay;
            p.Modifier = QString::number(day);
            // Days 29 to 31 are refused because the two sides differ in short months: the calendar
            // moves the date back, while the rule skips the month.
            return day >= 1 && day <= 28;
        }
        p.RuleType = rtByPosition;
        return PositionOf(*this, p.OccurSpecifier, p.Modifier);
    }
    case fYearly:
        p.Rule = rrYearly;
        if (ByDay.isEmpty() && BySetPos.isEmpty()) {
            const int month = ByMonth.isEmpty() ? start.month() : ByMonth.size() == 1 ? ByMonth.first() : 0;
            const int day = ByMonthDay.isEmpty() ? start.day() : ByMonthDay.size() == 1 ? ByMonthDay.first() : 0;
            p.RuleType = rtByMonth;
            p.Modifier = QString::number(month);
            p.OccurSpecifier = QString::number(day);
            // The month must be the start's, since a pattern of this type is written back with the
            // month of its first date.
            return month == start.month() && day >= 1;
        }
        if (ByMonth.size() != 1 || Interval != 1)
            return false;
        p.RuleType = rtByPosition;
        // In a yearly position pattern Interval holds the month, which is why the rule's own
        // interval must be 1. BYMONTH=11 with BYDAY=4TH becomes Interval 11, "4+" and TH.
        p.Interval = ByMonth.first();
        return PositionOf(*this, p.OccurSpecifier, p.Modifier);
    default:
        return false;
    }
}

bool TICalRule::KeepPattern(const QDate& start, TvdRecurPattern& p, int& endType) const
{
    if (!Expandable())
        return false;
    p = TvdRecurPattern();
    p.StartDate = DateTimeOfDate(start);
    p.EndDate = p.StartDate;
    p.Interval = Interval;
    p.Count = Count > 0 ? Count : -1;
    p.StartOfWeek = WeekStart % 7;
    endType = Count > 0 ? retCount : Until.isEmpty() ? retNever : retEndDate;
    switch (Frequency) {
    case fDaily:
        p.Rule = rrDaily;
        break;
    case fWeekly:
        p.Rule = rrWeekly;
        // Taken from the start alone, whatever BYDAY says; the pattern's fields merely show the
        // frequency, and the dates follow from ICalRule.
        p.Modifier = PatternCode(start.dayOfWeek());
        break;
    case fMonthly:
        p.Rule = rrMonthly;
        p.RuleType = rtByDay;
        p.Modifier = QString::number(start.day());
        break;
    default:
        p.Rule = rrYearly;
        p.RuleType = rtByMonth;
        p.Modifier = QString::number(start.month());
        p.OccurSpecifier = QString::number(start.day());
        break;
    }
    // COUNT and UNTIL aren't in Shape; the count goes into the pattern and the kind of end into
    // endType.
    p.ICalRule = Shape.join(u';');
    return true;
}

QString ICalRuleOfPattern(const TvdRecurPattern& p, const QDate& first)
{
    // Moving dates off weekends has no counterpart in an RRULE, so such a pattern gives an empty
    // text.
    if (p.WeekEndMove != wemNothing)
        return {};
    const QString interval = QString::number(std::max(1, p.Interval));
    switch (p.Rule) {
    case rrDaily:
        if (p.Modifier.isEmpty())
            return QStringLiteral("FREQ=DAILY;INTERVAL=") + interval;
        return QStringLiteral("FREQ=DAILY;BYDAY=") + WeekdayList(p.Modifier);
    case rrWeekly: {
        QString rule = QStringLiteral("FREQ=WEEKLY;INTERVAL=") + interval;
        if (!p.Modifier.isEmpty())
            rule += QStringLiteral(";BYDAY=") + WeekdayList(p.Modifier);
        // WKST decides which weeks are skipped when the interval is above 1, so it is always
        // written. The pattern's Sunday 0 is turned back into 7.
        return rule + QStringLiteral(";WKST=") + IsoCode(p.StartOfWeek == 0 ? 7 : p.StartOfWeek);
    }
    case rrMonthly: {
        if (p.RuleType == rtByDay) {
            bool ok = false;
            const int day = p.Modifier.toInt(&ok);
            if (!ok || day < 1 || day > 31)
                return {};
            return QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;%2").arg(interval, ClampedMonthDay(day));
        }
        const QString position = PositionRule(p);
        return position.isEmpty() ? QString() : QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;%2").arg(interval, position);
    }
    case rrYearly: {
        if (p.RuleType == rtByMonth) {
            bool ok = false;
            const int day = p.OccurSpecifier.toInt(&ok);
            if (!ok || day < 1 || day > 31)
                return {};
            return QStringLiteral("FREQ=YEARLY;INTERVAL=%1;BYMONTH=%2;%3")
                .arg(interval, QString::number(first.month()), ClampedMonthDay(day));
        }
        const QString position = PositionRule(p);
        // Interval is the month here, so it must lie in 1 to 12, and no INTERVAL is written: the
        // rule repeats every year.
        if (position.isEmpty() || p.Interval < 1 || p.Interval > 12)
            return {};
        return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;%2").arg(p.Interval).arg(position);
    }
    default:
        return {};
    }
}
