/*
 * Turns a calendar's appointments into iCalendar text held by a TtwVCalendar. Plain items go over
 * first, then the recurrence rules as series: first date, rule or written-out dates, removed dates
 * and changed ones. Date properties of a series pass through one setter, which picks floating, UTC
 * or zone form from what the constructor decided. The series leave behind whether the zone was
 * used and the earliest first date; the zone block needs both, so it is built last.
 */
#include "calendar/model/CICalExport.h"

#include "calendar/model/CICalRule.h"
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrences.h"
#include "foundation/FProcs.h"

#include <QMap>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

constexpr int kHorizonDays = 730;
constexpr double kSecond = 1.0 / 86400;

// A whole day, since the time of day is floored away; rule dates are compared up to and including
// it.
TDateTime Horizon()
{
    return std::floor(CalendarNow() + kHorizonDays);
}

QString OffsetText(int seconds)
{
    // Works on the absolute value so that the sign is written once: -12600 seconds gives 210
    // minutes and "-0330". Seconds beyond a whole minute are dropped.
    const int minutes = std::abs(seconds) / 60;
    return (seconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Each exception's original date: its own day when that is an exception
// date, else the nearest exception date left.
QList<std::pair<TvdCustomEvent*, TDateTime>> PairOriginals(QList<TvdCustomEvent*> exceptions, QList<TDateTime>& free)
{
    // Sorted by start, so earlier exceptions choose their dates first. The list is a copy; the
    // caller's order is untouched.
    std::sort(exceptions.begin(), exceptions.end(),
              [](const TvdCustomEvent* a, const TvdCustomEvent* b) { return a->StartDateTime() < b->StartDateTime(); });
    QList<std::pair<TvdCustomEvent*, TDateTime>> pairs;
    for (TvdCustomEvent* item : exceptions) {
        const TDateTime day = std::floor(item->StartDate());
        qsizetype best = free.indexOf(day);
        const bool own = best >= 0;
        // Runs when the item's own day is not free. The comparison is strict, so of two equally
        // near dates the one earlier in the list wins: with 10 and 14 free, an item on day 12 gets
        // 10.
        for (qsizetype i = 0; !own && i < free.size(); ++i) {
            if (best < 0 || std::fabs(free.at(i) - day) < std::fabs(free.at(best) - day))
                best = i;
        }
        // A date is taken out of the list once paired, so no two exceptions share it. What remains
        // afterwards was removed without a replacement. With no date left, the item's own day
        // stands in.
        pairs.append({item, best >= 0 ? free.takeAt(best) : day});
    }
    return pairs;
}

} // namespace

TICalSeriesExport::TICalSeriesExport(TtwVCalendar& calendar) : FCalendar(calendar)
{
    // Leaves FUtc false and FZone empty, which means floating times.
    if (!calendar.ExportUTC)
        return;
    const QTimeZone local = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // UTC form is used when the system zone is unusable, or when it has no offset now and no
    // daylight time. Otherwise the zone's ID is kept for TZID.
    FUtc = !local.isValid() || (local.offsetFromUtc(now) == 0 && !local.hasDaylightTime());
    if (!FUtc)
        FZone = QString::fromUtf8(local.id());
}

void TICalSeriesExport::AddAppointments(const TvdAppointments& items)
{
    for (int i = 0; i < items.Count(); ++i) {
        const TvdAppointment* item = items.GetItem(i);
        // Recurring items are skipped here because AddSeries writes their series from the rule.
        if (!item->IsRecurring())
            FCalendar.AddEvent(*item);
    }
    if (auto* rules = dynamic_cast<TvdRecurrences*>(items.Recurrences())) {
        for (int i = 0; i < rules->Count(); ++i)
            AddSeries(*rules->GetItem(i), items);
    }
    // Has to follow the series: FZoneUsed and FEarliest are settled while they are written.
    if (FZoneUsed)
        AddZoneBlock();
}

void TICalSeriesExport::AddSeries(TvdRecurrence& rule, const TvdAppointments&)
{
    TvdCustomEvent* master = rule.MasterItem();
    TvdDateList& dates = rule.RecurDates();
    if (!master || dates.Count() == 0)
        return;
    const bool allDay = master->AllDay();
    // The series starts at its first computed date, which may differ from the master's own date;
    // the master supplies the time of day, the length and the content.
    const TDateTime first = std::floor(dates.GetDate(0));
    const double time = allDay ? 0 : master->StartDateTime() - std::floor(master->StartDateTime());
    // 0 means that no series has been written yet.
    FEarliest = FEarliest == 0 ? first : std::min(FEarliest, first);
    FCalendar.AddEvent(*master);
    // AddEvent has written the master's own start and end. They are removed so that the ones
    // below, moved to the first date and in the series' zone, do not stand beside them.
    FCalendar.DeleteProperty(QStringLiteral("DTSTART"));
    FCalendar.DeleteProperty(QStringLiteral("DTEND"));
    SetWhen(QStringLiteral("DTSTART"), first + time, allDay);
    // Both branches keep the master's length. A timed master from 9:00 to 10:30 gives an end 1.5
    // hours after the first start; an all-day one keeps its span in days.
    if (allDay)
        SetWhen(QStringLiteral("DTEND"), first + AllDayEnd(*master) - std::floor(master->StartDate()), true);
    else
        SetWhen(QStringLiteral("DTEND"), first + time + master->EndDateTime() - master->StartDateTime(), false);
    const QString text = RuleText(rule, first, time);
    if (!text.isEmpty()) {
        FCalendar.SetValueProperty(QStringLiteral("RRULE"), text);
    } else {
        // Starts at 1, because date 0 is already there as DTSTART.
        for (int i = 1; i < dates.Count(); ++i)
            SetWhen(QStringLiteral("RDATE"), std::floor(dates.GetDate(i)) + time, allDay);
    }
    QList<TDateTime> free;
    for (int i = 0; i < rule.ExceptDates().Count(); ++i)
        free << std::floor(rule.ExceptDates().GetDate(i));
    // Must come before the EXDATE loop: pairing takes the dates of changed occurrences out of
    // free, and those are written as RECURRENCE-ID instead.
    const auto originals = PairOriginals(rule.CollectExceptionItems(), free);
    for (const TDateTime day : std::as_const(free))
        SetWhen(QStringLiteral("EXDATE"), day + time, allDay);
    for (const auto& [item, original] : originals) {
        FCalendar.AddEvent(*item);
        // The exception takes the master's UID in place of its own; together with RECURRENCE-ID
        // this tells a reader which date of which series it replaces. The ID carries the master's
        // time and date form, so it matches the start the rule gives, not the exception's new
        // start.
        FCalendar.DeleteProperty(QStringLiteral("UID"));
        FCalendar.SetProperty(QStringLiteral("UID"), master->EventID());
        SetWhen(QStringLiteral("RECURRENCE-ID"), original + time, allDay);
    }
}

// The written rule is walked again: where it would give other dates than the
// calendar shows, the dates are written instead.
QString TICalSeriesExport::RuleText(TvdRecurrence& rule, TDateTime first, double time)
{
    const TvdRecurPattern pattern = rule.Pattern();
    // An imported rule the pattern cannot say goes back as it came.
    QString text = pattern.ICalRule.isEmpty() ? ICalRuleOfPattern(pattern, DateOfDateTime(first)) : pattern.ICalRule;
    if (text.isEmpty())
        return {};
    const bool date = rule.MasterItem()->AllDay();
    TDateTime until = 0;
    // A count takes precedence over an end date, as RFC 5545 does not allow both in one rule.
    if (pattern.Count > 0) {
        text += QStringLiteral(";COUNT=%1").arg(pattern.Count);
    } else if (rule.RecurEndType() != retNever) {
        // The last second of the end day, so that a start at any time on that day still counts.
        until = std::floor(rule.EndDate()) + 1 - kSecond;
        text += QStringLiteral(";UNTIL=") + UntilText(until, date);
    }
    TICalRule written;
    if (!TICalRule::Read(text, written))
        return {};
    const TDateTime horizon = Horizon();
    // The end and the horizon bound the walk, so an endless rule also yields a finite list. Both
    // lists hold days without times, and one differing day makes the caller write RDATE.
    const QList<QDate> theirs = written.Expand(DateOfDateTime(first), time, until, DateOfDateTime(horizon));
    QList<QDate> ours;
    TvdDateList& dates = rule.RecurDates();
    for (int i = 0; i < dates.Count() && std::floor(dates.GetDate(i)) <= horizon; ++i)
        ours << DateOfDateTime(std::floor(dates.GetDate(i)));
    return theirs == ours ? text : QString();
}

QString TICalSeriesExport::UntilText(TDateTime lastLocal, bool date) const
{
    // UNTIL takes the same value type as DTSTART, so an all-day series ends in a plain date.
    if (date)
        return ICalDate(lastLocal);
    // With a zone the end is a UTC time; a floating series ends in floating time.
    return DateTimeToICal(FUtc || !FZone.isEmpty(), lastLocal, 0);
}

void TICalSeriesExport::SetWhen(const QString& name, TDateTime local, bool date)
{
    // All-day values carry no zone and leave FZoneUsed alone, so a calendar with nothing but
    // all-day series gets no zone block.
    if (date) {
        FCalendar.SetValueProperty(name, ICalDate(local), QStringLiteral("VALUE=DATE"));
    } else if (!FZone.isEmpty()) {
        FCalendar.SetValueProperty(name, DateTimeToICal(false, local, 0), QStringLiteral("TZID=") + FZone);
        FZoneUsed = true;
    } else {
        FCalendar.SetValueProperty(name, DateTimeToICal(FUtc, local, 0));
    }
}

// The zone's offsets over the years the series span, each kind of change
// with its first moment as DTSTART and the others as RDATE.
void TICalSeriesExport::AddZoneBlock()
{
    const QTimeZone zone(FZone.toUtf8());
    if (!zone.isValid())
        return;
    // A year of margin on both sides brings in the change that was in force before the first date,
    // and those after the horizon.
    const QDateTime from = DateTimeUtil::ToQDateTime(FEarliest - 366).toUTC();
    const QDateTime to = DateTimeUtil::ToQDateTime(Horizon() + 366).toUTC();
    // Key for grouping changes. The comparison covers the four fields, so changes with equal
    // offsets, name and daylight flag share one block, and a zone that altered its rules gets
    // further blocks.
    struct TKind {
        int From = 0;
        int To = 0;
        QString Name;
        bool Daylight = false;
        bool operator<(const TKind& o) const
        {
            return std::tie(From, To, Name, Daylight) < std::tie(o.From, o.To, o.Name, o.Daylight);
        }
    };
    QMap<TKind, QStringList> starts;
    int offset = zone.offsetFromUtc(from);
    for (const QTimeZone::OffsetData& change : zone.transitions(from, to)) {
        const TKind kind{offset, change.offsetFromUtc, change.abbreviation, change.daylightTimeOffset != 0};
        // The moment is written on the clock in force before the change, as iCalendar expects. A
        // change at 01:00 UTC from +3600 to +7200 seconds is written as 02:00. Hence offset is
        // updated after this line.
        starts[kind] << change.atUtc.toUTC().addSecs(offset).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
        offset = change.offsetFromUtc;
    }
    // A zone without changes in the span still needs one block, with the same offset before and
    // after.
    if (starts.isEmpty())
        starts[TKind{offset, offset, zone.abbreviation(from), false}] << QStringLiteral("19700101T000000");
    QByteArrayList lines{"BEGIN:VTIMEZONE", "TZID:" + FZone.toUtf8()};
    for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
        const QByteArray block = it.key().Daylight ? "DAYLIGHT" : "STANDARD";
        // Transitions arrive in time order, so the first entry is the earliest and can serve as
        // DTSTART.
        lines << "BEGIN:" + block << "DTSTART:" + it.value().first().toUtf8();
        for (qsizetype i = 1; i < it.value().size(); ++i)
            lines << "RDATE:" + it.value().at(i).toUtf8();
        lines << "TZOFFSETFROM:" + OffsetText(it.key().From).toUtf8() << "TZOFFSETTO:" + OffsetText(it.key().To).toUtf8();
        if (!it.key().Name.isEmpty())
            lines << "TZNAME:" + it.key().Name.toUtf8();
        lines << "END:" + block;
    }
    lines << "END:VTIMEZONE";
    FCalendar.AddLeadingBlock(lines);
}
