/*
 * Supplies the calendar's date arithmetic, its day-grid slot arithmetic and a few fixed text
 * lists. Weekdays are numbered 1 for Sunday to 7 for Saturday throughout the month searches, which
 * build on the first and last day of the month and answer 0 when no day fits. Slots are counted
 * from midnight, with their length given as slots per hour; conversions go through whole seconds
 * so that floating-point noise does not move a time into the next slot.
 */
#include "calendar/model/CvdUtils.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"

#include <QUuid>
#include <cmath>

const QStringList CountryNames = {
    QStringLiteral("United States of America"), QStringLiteral("United Kingdom"), QStringLiteral("Jamaica"),
    QStringLiteral("China"), QStringLiteral("France"), QStringLiteral("Australia"), QStringLiteral("Germany"),
    QStringLiteral("Mexico"), QStringLiteral("Russian Federation"), QStringLiteral("Nigeria"),
    QStringLiteral("Norway"), QStringLiteral("Venezuela"), QStringLiteral("Greece"), QStringLiteral("Turkey"),
    QStringLiteral("Israel"), QStringLiteral("Italy"), QStringLiteral("Japan"), QStringLiteral("Jordon"),
    QStringLiteral("Morocco"), QStringLiteral("Trinidad and Tobago"), QStringLiteral("Thailand"),
    QStringLiteral("Taiwan"), QStringLiteral("Thailand"), QStringLiteral("Tonga"), QStringLiteral("Tunisia"),
    QStringLiteral("Zambia"), QStringLiteral("Zimbabwe"), QStringLiteral("Ukraine"), QStringLiteral("Spain"),
    QStringLiteral("Sri Lanka"), QStringLiteral("South Africa"), QStringLiteral("Singapore"),
    QStringLiteral("Saint Lucia"), QStringLiteral("Barbados"), QStringLiteral("Poland"),
    QStringLiteral("Portugal"), QStringLiteral("Puerto Rico")};

const QStringList NameSuffixes = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                  QStringLiteral("IV"), QStringLiteral("Jr."), QStringLiteral("Sr."),
                                  QStringLiteral("Esq.")};
const QStringList NamePrefixes = {QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Miss"),
                                  QStringLiteral("Ms."), QStringLiteral("Prof."), QStringLiteral("Sir")};

int FillCountryList(QStringList& list)
{
    list = CountryNames;
    return int(list.size());
}

// Runs from shortest to longest, with ".5 day" standing between 11 hours and 1 day.
QStringList DurationTexts()
{
    return {QStringLiteral("0 minutes"), QStringLiteral("5 minutes"), QStringLiteral("10 minutes"),
            QStringLiteral("15 minutes"), QStringLiteral("30 minutes"), QStringLiteral("45 minutes"),
            QStringLiteral("1 hour"), QStringLiteral("2 hours"), QStringLiteral("3 hours"),
            QStringLiteral("4 hours"), QStringLiteral("5 hours"), QStringLiteral("6 hours"),
            QStringLiteral("7 hours"), QStringLiteral("8 hours"), QStringLiteral("9 hours"),
            QStringLiteral("10 hours"), QStringLiteral("11 hours"), QStringLiteral(".5 day"),
            QStringLiteral("1 day"), QStringLiteral("2 days"), QStringLiteral("3 days"),
            QStringLiteral("4 days"), QStringLiteral("5 days"), QStringLiteral("6 days"),
            QStringLiteral("1 week"), QStringLiteral("2 weeks"), QStringLiteral("3 weeks"),
            QStringLiteral("4 weeks")};
}

void PositionName(int index, QString& result)
{
    static const char* const kNames[] = {"first", "second", "third", "fourth", "fifth", "last"};
    // Any other index leaves result as the caller set it. Index 5, "last", matches position 5 of
    // NthDayOfMonth.
    if (index >= 0 && index <= 5)
        result = QLatin1String(kNames[index]);
}

int DayOfWeek(TDateTime d)
{
    // Qt counts Monday as 1 to Sunday as 7. The remainder turns Sunday into 0, so it becomes 1,
    // while Monday becomes 2 and Saturday 7.
    return DateOfDateTime(d).dayOfWeek() % 7 + 1;
}

int DaysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

int DaysInMonthOf(TDateTime d)
{
    return DateOfDateTime(d).daysInMonth();
}

TDateTime FirstDayOfMonth(TDateTime d)
{
    const QDate date = DateOfDateTime(d);
    return DateTimeOfDate(QDate(date.year(), date.month(), 1));
}

TDateTime LastDayOfMonth(TDateTime d)
{
    const QDate date = DateOfDateTime(d);
    return DateTimeOfDate(QDate(date.year(), date.month(), date.daysInMonth()));
}

TDateTime DayInMonth(int day, TDateTime d)
{
    const QDate date = DateOfDateTime(d);
    // The day is held within the month: 31 in April gives the 30th, and 0 gives the 1st. The time
    // of day is dropped.
    return DateTimeOfDate(QDate(date.year(), date.month(), qBound(1, day, date.daysInMonth())));
}

TDateTime AddYears(int n, TDateTime d)
{
    // Going by months brings the end-of-month rule along: 29 February plus one year is 28
    // February.
    return IncMonth(d, 12 * n);
}

TDateTime IncMonth(TDateTime d, int months)
{
    const QDate date = DateOfDateTime(d);
    // The months are added to the 1st, which exists in every month, and the day is then cut to the
    // target's length: 31 January plus one month is the last of February. Going back one month
    // does not restore the 31st. The time of day is kept.
    const QDate first = QDate(date.year(), date.month(), 1).addMonths(months);
    const QDate target(first.year(), first.month(), qMin(date.day(), first.daysInMonth()));
    return DateTimeOfDate(target) + (d - std::floor(d));
}

TvdDateArray WeekdaysOfMonth(int firstWeekday, TDateTime d)
{
    TvdDateArray days;
    for (TDateTime day = FirstDayOfMonth(d), last = LastDayOfMonth(d); day <= last; day += 1) {
        const int w = DayOfWeek(day);
        // firstWeekday uses DayOfWeek's numbers, so 2 selects Monday to Friday.
        if (w >= firstWeekday && w <= firstWeekday + 4)
            days.append(day);
    }
    return days;
}

TvdDateArray WeekendDaysOfMonth(TDateTime d)
{
    TvdDateArray days;
    for (TDateTime day = FirstDayOfMonth(d), last = LastDayOfMonth(d); day <= last; day += 1) {
        if (IsWeekendDay(day))
            days.append(day);
    }
    return days;
}

namespace {

TDateTime EntryOrZero(const TvdDateArray& days, qsizetype index)
{
    // Zero answers for a day that does not exist; an empty list reaches this with index -1 when
    // its last entry is asked for.
    return index >= 0 && index < days.size() ? days.at(index) : 0;
}

} // namespace

// position counts from 0, with 5 for the last. kind 0 is any day, 1 to 7 a weekday as DayOfWeek
// numbers it, 8 a working day counted from firstWeekday, and 9 a Saturday or Sunday.
TDateTime NthDayOfMonth(int position, int kind, int firstWeekday, TDateTime d)
{
    if (position < 0 || position > 5 || kind < 0 || kind > 9)
        return 0;
    const TDateTime first = FirstDayOfMonth(d);
    const TDateTime last = LastDayOfMonth(d);
    if (kind == 8) {
        const TvdDateArray days = WeekdaysOfMonth(firstWeekday, d);
        return EntryOrZero(days, position == 5 ? days.size() - 1 : position);
    }
    if (kind == 9) {
        const TvdDateArray days = WeekendDaysOfMonth(d);
        return EntryOrZero(days, position == 5 ? days.size() - 1 : position);
    }
    if (position == 5) {
        if (kind == 0)
            return last;
        // Seven days in a row hold each weekday once, so stepping back from the month's end meets
        // the last one. If the month ends on a Wednesday, the last Friday is found at i = 5.
        for (int i = 0; i < 7; ++i) {
            if (DayOfWeek(last - i) == kind)
                return last - i;
        }
        return 0;
    }
    if (kind == 0)
        return first + position;
    for (int i = 0; i < 7; ++i) {
        if (DayOfWeek(first + i) == kind)
            return first + i + 7 * position;
    }
    return 0;
}

int WeekdayPosition(TDateTime d)
{
    const QDate date = DateOfDateTime(d);
    // The month's final seven days give 4, meaning last, whatever their count: the 25th of a
    // 31-day month does, the 24th gives 3. NthDayOfMonth numbers the last as 5, not 4.
    if (date.daysInMonth() - date.day() < 7)
        return 4;
    return (date.day() - 1) / 7;
}

unsigned char WeekdayPositionByte(TDateTime d)
{
    return static_cast<unsigned char>(WeekdayPosition(d));
}

bool IsWeekendDay(TDateTime d)
{
    // Zero means no date, so it is not a weekend day; IsWorkDay therefore answers true for it.
    if (d == 0)
        return false;
    const int w = DayOfWeek(d);
    return w == 1 || w == 7;
}

bool IsWorkDay(TDateTime d)
{
    return !IsWeekendDay(d);
}

int DayOfYearToday()
{
    return DateOfDateTime(CalendarToday()).dayOfYear();
}

int WeekOfYear(TDateTime d)
{
    return DateOfDateTime(d).dayOfYear() / 7 + 1;
}

int DaysLeftInYear()
{
    const QDate today = DateOfDateTime(CalendarToday());
    // Today is not counted: 31 December gives 0.
    return (QDate::isLeapYear(today.year()) ? 366 : 365) - DayOfYearToday();
}

int YearOf(TDateTime d)
{
    return DateOfDateTime(d).year();
}

TDateTime DateOnly(TDateTime d)
{
    return std::trunc(d);
}

bool HasNoTimePart(TDateTime d)
{
    return d - std::trunc(d) == 0;
}

bool IsDateBetween(TDateTime date, TDateTime from, TDateTime to)
{
    // Both ends are included, and times of day count: noon on the last day lies outside when to is
    // that day's midnight.
    return from <= date && date <= to;
}

int MonthsBetween(TDateTime start, TDateTime end)
{
    int count = 0;
    // A month begun counts as one: 15 January to 16 February gives 2. A start at or after the end
    // gives 0.
    for (TDateTime d = start; d < end; d = IncMonth(d))
        ++count;
    return count;
}

QString NewEventID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

TDateTime AddMinutes(int n, TDateTime d)
{
    return d + n / 1440.0;
}

TDateTime AddMinutesToTime(int n, TDateTime t)
{
    // There is no wrap at midnight: a sum past the day's end gives a value of 1 or more.
    return (t * 1440 + n) / 1440;
}

int WeekDayCount(TvdWeekDays days)
{
    int count = 0;
    for (int i = 0; i < 7; ++i)
        count += (days >> i) & 1;
    return count;
}

int WrapWeekDay(int weekday, int offset)
{
    const int sum = weekday + offset;
    return sum < 8 ? sum : sum % 7;
}

int SlotsPerHour(int interval)
{
    // The table follows the order of TIntervals, so the two must change together: Min15 is index 3
    // and gives 4. An unknown interval gives 0, which the slot functions below cannot take, as
    // they divide by it.
    static const int kSlots[] = {1, 2, 3, 4, 6, 10, 12, 15, 20, 30, 60};
    return interval >= Min60 && interval <= Min1 ? kSlots[interval] : 0;
}

namespace {

// Seconds of a date-time count, whole days included, rounded to the millisecond.
qint64 WholeSeconds(TDateTime t)
{
    // Rounding to milliseconds first lifts a value such as 28799.9999999 seconds to 28800 before
    // the division cuts off the fraction.
    return std::llround(t * 86400000.0) / 1000;
}

} // namespace

// With a base, i counts from the base's slot instead of midnight: at four slots an hour, a base of
// 8:00 is slot 32, so i = 3 becomes 35, or 8:45.
TDateTime SlotToTime(int i, int s, TDateTime base)
{
    if (base > 0)
        i += TimeToSlot(s, base);
    return (60.0 / s) * i / 1440;
}

int TimeToSlot(int s, TDateTime t)
{
    const qint64 slot = 3600 / s;
    const qint64 seconds = WholeSeconds(t);
    const qint64 k = seconds / slot;
    // A time inside a slot goes up to the next one: at four an hour, 8:10 is 29400 seconds, past
    // slot 32 at 28800, so the answer is 33.
    return static_cast<int>(k * slot < seconds ? k + 1 : k);
}

QString SlotTimeText(int i, int s, TDateTime base)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, SlotToTime(i, s, base));
}

void FillTimeList(int s, QStringList& list, TDateTime endTime, TDateTime startTime)
{
    list.clear();
    const int slots = s * 24;
    int i = TimeToSlot(s, startTime);
    // A start after the day's last slot leaves the list empty. startTime has to be a bare time of
    // day, since whole days would count as slots as well.
    if (i > slots - 1)
        return;
    const int step = 1440 / slots;
    TDateTime t = startTime;
    for (int n = slots - i; n > 0; --n, ++i, t = AddMinutesToTime(step, t)) {
        // An endTime of 0 means no limit; otherwise a time equal to it is still listed. Whole
        // seconds are compared because t gathers rounding error with each step.
        if (endTime != 0 && WholeSeconds(t) > WholeSeconds(endTime))
            continue;
        // The base is 0 because i already includes the start's slot; passing startTime would add
        // it twice.
        list.append(SlotTimeText(i, s, 0));
    }
}
