/*
 * Reads repeating events from iCalendar text and stores them in one calendar of the database. Scan
 * has to run before Store: it sorts the lines into series and overrides of single dates, grouped
 * by UID, and Store works through those lists. A series' dates are first computed in local time;
 * if a rule of the calendar gives the same days, one series with exceptions is saved, otherwise
 * the dates become single appointments. The text object has one item selected at a time, so
 * methods select their line before reading. FStopped remembers a requested stop, and Report
 * collects messages for the user.
 */
#include "calendar/model/CICalImport.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CICalRule.h"
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "foundation/FProcs.h"

#include <algorithm>
#include <cmath>

namespace {

// The calendar builds a series' items this far ahead; so far dates are read.
constexpr int kHorizonDays = 730;
// Dates are counted in days, with the time as the fraction, so this is one second.
constexpr double kSecond = 1.0 / 86400;
// A rule is read no further than this many dates.
constexpr int kMostDates = 10000;

TDateTime Horizon()
{
    return std::floor(CalendarNow() + kHorizonDays);
}

bool SameStart(TDateTime a, TDateTime b, bool byDay)
{
    // Times are fractions of a day and pick up rounding errors when converted, so timed starts
    // match within 30 seconds instead of exactly.
    return byDay ? std::floor(a) == std::floor(b) : std::fabs(a - b) < 30 * kSecond;
}

qsizetype IndexOfStart(const QList<TDateTime>& starts, TDateTime start, bool byDay)
{
    // Returns the first match, or -1. Callers use the index for lists that run parallel to the
    // starts.
    for (qsizetype i = 0; i < starts.size(); ++i) {
        if (SameStart(starts.at(i), start, byDay))
            return i;
    }
    return -1;
}

QString DayText(TDateTime day)
{
    return DateOfDateTime(std::floor(day)).toString(Qt::ISODate);
}

QString Stamp(TDateTime start)
{
    // The local start as text, used to tell the single appointments of one series apart by their
    // IDs.
    return DateTimeToICal(false, start, 0);
}

// The names the exception hook gives the fields an override changed.
QString ChangedFields(const TvdCustomEvent& master, const TvdCustomEvent& item, TDateTime original)
{
    QStringList names;
    const auto note = [&names](bool changed, const char* name) {
        if (changed)
            names << QLatin1String(name);
    };
    // The date is compared with the occurrence's original date, not with the master's, which lies
    // on the first date of the series.
    note(std::floor(item.StartDate()) != std::floor(original), "StartDate");
    note(item.StartTime() != master.StartTime(), "StartTime");
    // Compares lengths in days, since the dates themselves differ between occurrences. A master
    // within one day gives 0; an override from the 17th to the 18th gives 1 and counts as changed.
    note(item.EndDate() - item.StartDate() != master.EndDate() - master.StartDate(), "EndDate");
    note(item.EndTime() != master.EndTime(), "EndTime");
    note(item.Subject() != master.Subject(), "Subject");
    note(item.Location() != master.Location(), "Location");
    note(item.Notes() != master.Notes(), "Notex");
    note(item.Contact() != master.Contact(), "Contact");
    note(item.Priority() != master.Priority(), "Priority");
    note(item.PrivateEvent() != master.PrivateEvent(), "PrivateEvent");
    note(item.Reminder() != master.Reminder(), "Reminder");
    note(item.AllDay() != master.AllDay(), "AllDay");
    // An empty result means that the item equals what the rule itself would produce; StoreAsRule
    // relies on that to drop it.
    return names.join(u' ');
}

} // namespace

// What ReadDates learns about one series, with starts in the user's local time. RuleStarts and
// RuleWalls are filled together, so one index means the same date in both.
struct TICalSeriesImport::TDates {
    QString Uid;
    QString Subject;
    TICalRule Rule;
    bool Ruled = false;
    // Whole days: an all-day series' dates are matched by the day.
    bool ByDay = false;
    // The last local moment of the rule, 0 for none.
    TDateTime Until = 0;
    // The rule's local starts, DTSTART first, up to the horizon.
    QList<TDateTime> RuleStarts;
    // The same starts on the wall clock of the series' own zone.
    QList<TDateTime> RuleWalls;
    // RDATE starts within the horizon that the rule does not give already.
    QList<TDateTime> Added;
    // Starts from EXDATE, and the original starts of cancelled overrides.
    QList<TDateTime> Removed;
    // Overrides still in force: the original start they replace and the line that holds their
    // content.
    QList<TOccurrence> Moved;
};

TICalSeriesImport::TICalSeriesImport(TFrmCalendarDB& db, int calendar) : FDb(db), FCalendar(calendar)
{
}

TvdAppointments* TICalSeriesImport::Appointments() const
{
    return FDb.AppointmentsOf(FCalendar);
}

void TICalSeriesImport::Scan(TtwVCalendar& calendar)
{
    for (int line = 0; line < calendar.Lines.size(); ++line) {
        // Lines at which no item can be selected are passed over.
        if (!calendar.SelectItemAt(line))
            continue;
        const bool ruled = calendar.FindPropertyLine(QStringLiteral("RRULE"), 1) > 0
            || calendar.FindPropertyLine(QStringLiteral("RDATE"), 1) > 0;
        const bool override = calendar.FindPropertyLine(QStringLiteral("RECURRENCE-ID"), 1) > 0;
        // Tasks are not entered in the lists below, so a repeating one is merely reported here.
        if (calendar.IsTask) {
            if (ruled)
                Report << QStringLiteral("The task \"%1\" repeats; it was imported once.")
                              .arg(calendar.GetProperty(QStringLiteral("SUMMARY")));
            continue;
        }
        // Tested before ruled, so an item with both RECURRENCE-ID and a rule counts as an override
        // and does not start a series.
        if (override) {
            FOverrides[calendar.UID.trimmed()] << line;
            FTaken << line;
        } else if (ruled) {
            FMasters << line;
            FTaken << line;
        }
    }
}

int TICalSeriesImport::Store(TtwVCalendar& calendar)
{
    TvdAppointments* appointments = Appointments();
    if (!appointments)
        return 0;
    // Imported reminders of past dates are not asked about one by one.
    TvdReminderEvents* reminders = appointments->ReminderList();
    // The earlier state is kept and put back after the import, so a Busy that was already set
    // stays set.
    const bool busy = reminders && reminders->Busy;
    if (reminders)
        reminders->Busy = true;
    const TFrmCalendarDB::TBatch batch(FDb);
    const int stored = StoreAll(calendar);
    if (reminders)
        reminders->Busy = busy;
    return stored;
}

int TICalSeriesImport::StoreAll(TtwVCalendar& calendar)
{
    int stored = 0;
    for (const int line : std::as_const(FMasters)) {
        if (FStopped)
            return stored;
        calendar.SelectItemAt(line);
        const QString uid = calendar.UID.trimmed();
        // take removes the overrides from the map, so the ones left after this loop belong to no
        // series. A second master with the same UID finds none. Without a UID nothing can be
        // matched, so overrides lacking one are left for the loop below.
        stored += StoreSeries(calendar, line, uid.isEmpty() ? QList<int>() : FOverrides.take(uid));
    }
    // Changes of one date whose series is not in the text keep their content.
    for (auto it = FOverrides.cbegin(); it != FOverrides.cend() && !FStopped; ++it) {
        for (const int line : it.value()) {
            calendar.SelectItemAt(line);
            // A cancelled date has nothing to show when its series is absent.
            if (calendar.GetProperty(QStringLiteral("STATUS")).trimmed().compare(QLatin1String("CANCELLED"),
                                                                                   Qt::CaseInsensitive) == 0)
                continue;
            if (!calendar.HasStart()) {
                Report << NoStartReport(calendar.GetProperty(QStringLiteral("SUMMARY")));
                continue;
            }
            // Start 0 keeps the time given in the item. The ID is new because several overrides
            // may carry the same UID.
            if (AddSingle(calendar, line, 0, NewEventID())) {
                ++stored;
                Report << QStringLiteral("The change of one date of \"%1\" came without its series; it was "
                                         "imported as a single appointment.")
                              .arg(calendar.GetProperty(QStringLiteral("SUMMARY")));
            }
        }
    }
    return stored;
}

int TICalSeriesImport::StoreSeries(TtwVCalendar& calendar, int line, const QList<int>& overrides)
{
    TDates dates;
    // ReadDates has already reported the reason. The first date is stored alone under the series'
    // UID, replacing an earlier import; without a start, the function returns before RemoveKnown,
    // so what is stored stays.
    if (!ReadDates(calendar, line, overrides, dates)) {
        // An appointment without a start has no date to be stored at.
        if (!calendar.HasStart())
            return 0;
        RemoveKnown(dates.Uid);
        return AddSingle(calendar, line, 0, dates.Uid) ? 1 : 0;
    }
    // Earlier imports of this UID go first, so that importing again replaces the series instead of
    // doubling it.
    RemoveKnown(dates.Uid);
    // The preferred outcome: the whole series counts as one stored item. The rest of the function
    // handles series the calendar's rules cannot reproduce.
    if (StoreAsRule(calendar, line, dates))
        return 1;
    QList<TOccurrence> occurrences;
    // Dates with an override are left out here and added below from the override's own line,
    // otherwise they would appear twice.
    for (const TDateTime start : dates.RuleStarts + dates.Added) {
        if (IndexOfStart(dates.Removed, start, dates.ByDay) >= 0)
            continue;
        bool moved = false;
        for (const TOccurrence& m : std::as_const(dates.Moved))
            moved = moved || SameStart(m.Start, start, dates.ByDay);
        if (!moved)
            occurrences << TOccurrence{start, line};
    }
    // Start 0 means that the item stays at the time written in its own line.
    for (const TOccurrence& m : std::as_const(dates.Moved))
        occurrences << TOccurrence{0, m.Line};
    const int stored = StoreOccurrences(calendar, dates.Uid, occurrences);
    // A series that goes on past the calendar's horizon is cut there.
    const TICalRule& rule = dates.Rule;
    const bool capped = dates.RuleStarts.size() >= kMostDates;
    // Tells whether dates are missing at the end. A rule with COUNT=1000 of which 731 starts were
    // read is cut; one with COUNT=10 and 10 starts is complete. Without a count, it is cut if it
    // has no end or one beyond the horizon day.
    const bool cut = dates.Ruled
        && (capped
            || (rule.Count > 0 ? dates.RuleStarts.size() < rule.Count : dates.Until == 0 || dates.Until >= Horizon() + 1));
    Report << QStringLiteral("The series \"%1\" repeats in a way the calendar cannot keep as a series; its %2 "
                             "dates%3 were imported as single appointments.")
                  .arg(dates.Subject)
                  .arg(stored)
                  .arg(cut ? QStringLiteral(" up to ") + DayText(capped ? dates.RuleStarts.last() : Horizon()) : QString());
    return stored;
}

// False when the series cannot be followed: its first date alone is then imported.
bool TICalSeriesImport::ReadDates(TtwVCalendar& calendar, int line, const QList<int>& overrides, TDates& dates)
{
    // RDATE and EXDATE below are read from this selection, so they must be read before the
    // override loop selects other lines.
    calendar.SelectItemAt(line);
    dates.Uid = calendar.UID.trimmed();
    dates.Subject = calendar.GetProperty(QStringLiteral("SUMMARY"));
    const QList<TtwVCalendar::TWhen> starts = calendar.DateValues(QStringLiteral("DTSTART"));
    QStringList rules;
    calendar.GetPropertyValues(QStringLiteral("RRULE"), rules);
    QString why;
    dates.Ruled = !rules.isEmpty();
    if (starts.isEmpty()) {
        Report << NoStartReport(dates.Subject);
        return false;
    }
    // Once why holds a reason, the series is given up. A series with nothing but RDATE has no rule
    // to check and passes.
    if (rules.size() > 1)
        why = QStringLiteral("more than one rule");
    else if (dates.Ruled && TICalRule::Read(rules.first(), dates.Rule, &why) && !dates.Rule.Followed())
        why = QStringLiteral("it repeats by %1").arg(dates.Rule.Unfollowed.join(u','));
    if (!why.isEmpty()) {
        Report << QStringLiteral("The series \"%1\" could not be followed (%2); only its first date was imported.")
                      .arg(dates.Subject, why);
        return false;
    }
    const TtwVCalendar::TWhen start = starts.first();
    dates.ByDay = start.Date;
    const QDate startDay = DateOfDateTime(std::floor(start.Wall));
    const double startTime = start.Wall - std::floor(start.Wall);
    // UNTIL comes in three forms: a trailing Z means UTC, eight characters mean a plain date, and
    // anything else is read in the zone of DTSTART. "20250331" counts to the last second of that
    // day, so a start at 18:00 on it is still included.
    if (dates.Ruled && !dates.Rule.Until.isEmpty()) {
        QString value = dates.Rule.Until.trimmed().toUpper();
        TtwVCalendar::TWhen until = start;
        until.Utc = value.endsWith(u'Z');
        if (until.Utc)
            value.chop(1);
        until.Date = value.size() == 8;
        until.Zone = until.Utc || until.Date ? QString() : start.Zone;
        until.Wall = ICalToDateTime(value, 0);
        if (until.Wall != 0)
            dates.Until = calendar.LocalOf(until) + (until.Date ? 1 - kSecond : 0);
    }
    const TDateTime horizon = Horizon();
    const int startSecond = int(std::lround(startTime * 86400));
    // The rule is expanded on the clock of the series' own zone, as its days and times are meant
    // there. The two extra days keep dates that a zone difference moves back across the horizon.
    // Without a rule, DTSTART is the one moment.
    const QList<TICalRule::TMoment> moments =
        dates.Ruled ? dates.Rule.ExpandMoments(startDay, startSecond, 0, DateOfDateTime(horizon + 2), kMostDates)
                    : QList<TICalRule::TMoment>{{startDay, startSecond}};
    for (const TICalRule::TMoment& moment : moments) {
        TtwVCalendar::TWhen when = start;
        when.Wall = DateTimeOfDate(moment.Day) + moment.Second / 86400.0;
        // Converted one by one, because the difference between the two zones can change during the
        // year.
        const TDateTime local = calendar.LocalOf(when);
        // Moments come in rising order, so the first one past the end finishes the loop. The extra
        // second absorbs rounding when a start falls exactly on UNTIL.
        if ((dates.Until != 0 && local > dates.Until + kSecond) || local >= horizon + 1)
            break;
        dates.RuleStarts << local;
        dates.RuleWalls << when.Wall;
    }
    // The local time of day of the first start, lent to date-only values in a timed series: with a
    // 9:00 start, an EXDATE of day 45000 becomes 45000.375 and can match.
    const double localTime = dates.RuleStarts.isEmpty() ? 0 : dates.RuleStarts.first() - std::floor(dates.RuleStarts.first());
    const auto localStarts = [&](const char* name) {
        QList<TDateTime> result;
        for (const TtwVCalendar::TWhen& when : calendar.DateValues(QLatin1String(name))) {
            const TDateTime local = calendar.LocalOf(when);
            result << (when.Date && !start.Date ? std::floor(local) + localTime : local);
        }
        return result;
    };
    for (const TDateTime added : localStarts("RDATE")) {
        // A date the rule already gives would otherwise be stored twice.
        if (IndexOfStart(dates.RuleStarts, added, dates.ByDay) < 0 && added < horizon + 1)
            dates.Added << added;
    }
    dates.Removed = localStarts("EXDATE");
    // A cancelled override acts like an EXDATE on its original start; the others replace that
    // date. An override whose original start cannot be read is left out.
    for (const int overrideLine : overrides) {
        calendar.SelectItemAt(overrideLine);
        const QList<TDateTime> originals = localStarts("RECURRENCE-ID");
        if (originals.isEmpty())
            continue;
        if (calendar.GetProperty(QStringLiteral("STATUS")).trimmed().compare(QLatin1String("CANCELLED"),
                                                                               Qt::CaseInsensitive) == 0)
            dates.Removed << originals.first();
        else
            dates.Moved << TOccurrence{originals.first(), overrideLine};
    }
    return true;
}

// The calendar's own rule, when its dates are the file's; false leaves the
// calendar as it was. A series whose local time moves with clock changes the
// file's zone and the user's do not share keeps the time most of its dates
// have; the others become its exceptions at their own times.
bool TICalSeriesImport::StoreAsRule(TtwVCalendar& calendar, int line, TDates& dates)
{
    // Needs at least one rule date and both lists of equal length, as they are walked by one
    // index. The false returns come before AddRecurrence, so the caller can still store single
    // appointments.
    if (!dates.Ruled || dates.RuleStarts.isEmpty() || !dates.Rule.Expandable()
        || dates.RuleWalls.size() != dates.RuleStarts.size())
        return false;
    // Each date's local start from the day of its rule date, in whole seconds.
    QList<qint64> offsets;
    QHash<qint64, int> tally;
    for (qsizetype i = 0; i < dates.RuleStarts.size(); ++i) {
        // Measured from midnight of the rule's day, so it also tells a change of day: 20:00 in the
        // series' zone that is 02:00 the next day here gives 26 hours, or 93600 seconds.
        const qint64 offset = std::llround((dates.RuleStarts.at(i) - std::floor(dates.RuleWalls.at(i))) * 86400);
        offsets << offset;
        ++tally[offset];
    }
    // The most frequent offset becomes the series' time. A tie goes to the smaller one, so the
    // result does not depend on the hash's order.
    qint64 common = offsets.first();
    for (auto it = tally.cbegin(); it != tally.cend(); ++it) {
        if (it.value() > tally.value(common) || (it.value() == tally.value(common) && it.key() < common))
            common = it.key();
    }
    // Division rounded down, also for negative offsets, which keeps time within one day. 93600
    // gives shift 1 and 02:00; -3600 gives shift -1 and 23:00 on the day before.
    const qint64 shift = common >= 0 ? common / 86400 : -((-common + 86399) / 86400);
    const double time = double(common - shift * 86400) / 86400;
    // The series' own day of each date, and whether its start is another.
    QList<TDateTime> days;
    // Parallel to days. True marks a date whose start differs from the common time by more than 30
    // seconds; it will need an exception.
    QList<bool> apart;
    for (qsizetype i = 0; i < dates.RuleStarts.size(); ++i) {
        days << std::floor(dates.RuleWalls.at(i)) + shift;
        apart << (!dates.ByDay && std::llabs(offsets.at(i) - common) > 30);
    }
    // The index found here is also valid for days and apart.
    const auto indexOf = [&](TDateTime start) { return IndexOfStart(dates.RuleStarts, start, dates.ByDay); };
    const TDateTime first = days.first() + time;
    const TDateTime horizon = Horizon();
    const QList<TDateTime>& theirs = days;
    const QDate firstDay = DateOfDateTime(days.first());
    // True when the rule has dates beyond those read, so the last date read is not its end.
    const bool goesOn = dates.Rule.Count > 0 ? dates.RuleStarts.size() < dates.Rule.Count
                                              : dates.Until == 0 || dates.Until >= horizon + 1;
    // The file's dates were read up to the horizon in the user's time; a series
    // that goes on is compared as far as they reach.
    const TDateTime limit = goesOn ? std::min(horizon, days.last()) : horizon;
    // The walk of a pattern, with the end it takes, gives the file's dates.
    const auto holds = [&](TvdRecurPattern& pattern, int endType) {
        // An end within the horizon is pulled back to the last real date; a later one keeps its
        // own day, since dates follow that were not read.
        if (endType == retEndDate)
            pattern.EndDate = std::floor(dates.Until) <= horizon ? days.last() : std::floor(dates.Until);
        // The limit is set on a copy, so the pattern to be stored keeps its true end.
        TvdRecurPattern walk = pattern;
        walk.EndDate = endType == retNever ? limit : std::min(walk.EndDate, limit);
        std::vector<int> walked;
        if (!TvdRecurrence::ExpandDays(walk, walked))
            return false;
        QList<TDateTime> ours;
        for (const int day : walked) {
            if (day <= limit)
                ours << day;
        }
        // The days must agree in number and order. They are whole numbers, so exact comparison
        // works.
        if (ours != theirs)
            return false;
        // The calendar builds a counted series' items up to its end date.
        if (endType == retCount)
            pattern.EndDate = walked.back();
        return true;
    };
    // The calendar's own pattern where it has one; else its plain pattern
    // with the rule's parts kept to give the dates and to be written back.
    TvdRecurPattern pattern;
    int endType = retNever;
    // Both attempts must pass the same test. KeepPattern is tried when there is no proposal or its
    // dates differ.
    if (!dates.Rule.ProposePattern(firstDay, pattern, endType) || !holds(pattern, endType)) {
        if (!dates.Rule.KeepPattern(firstDay, pattern, endType) || !holds(pattern, endType))
            return false;
    }
    // Past the horizon the dates apart are not known: such a series ends there.
    const bool moves = apart.contains(true);
    const bool cut = moves && goesOn;
    if (cut) {
        endType = retEndDate;
        // The count no longer applies, because the series now ends at the last date read.
        pattern.Count = -1;
        pattern.EndDate = days.last();
    }

    TvdAppointments* appointments = Appointments();
    auto* rules = dynamic_cast<TvdRecurrences*>(appointments->Recurrences());
    if (!rules)
        return false;
    // The calendar changes from here on, so the function no longer returns false; the caller would
    // store the same dates a second time.
    TvdRecurrence* rule = rules->AddRecurrence(nullptr, TvdRecurrenceRule(pattern.Rule));
    TvdCustomEvent* master = rule->MasterItem();
    calendar.SelectItemAt(line);
    calendar.ReadEvent(*master);
    // The master must hold the common time, as exceptions are compared with it. If the first date
    // is apart, its real start comes back as an exception further down.
    if (apart.first())
        MoveTo(*master, first);
    master->SetRecurrenceID(rule->RecurrenceID());
    rule->SetRuleType(TvdRuleType(pattern.RuleType));
    rule->SetInterval(pattern.Interval);
    rule->SetModifier(pattern.Modifier);
    rule->SetOccurSpecifier(pattern.OccurSpecifier);
    // Pattern dates are whole days; the common time is added to start and end alike.
    rule->SetStartDate(pattern.StartDate + time);
    rule->SetEndDate(pattern.EndDate + time);
    rule->SetDuration(pattern.Count);
    rule->SetStartOfWeek(pattern.StartOfWeek);
    rule->SetRecurEndType(endType);
    rule->SetICalRule(pattern.ICalRule);
    // Dates removed or overridden in the file are no date apart of the series.
    for (const TDateTime removed : std::as_const(dates.Removed)) {
        const qsizetype at = indexOf(removed);
        if (at >= 0) {
            rule->ExceptDates().AddDateKey(days.at(at));
            apart[at] = false;
        }
    }
    QList<TvdAppointment*> exceptions;
    QList<TOccurrence> added;
    // An item of the series read from itemLine at start (0: where the line says)
    // for its date at; changed in nothing, the rule's own item stands for it.
    const auto except = [&](int itemLine, TDateTime start, qsizetype at) {
        // The item has to be in the collection before it can be read and compared; if it turns out
        // unchanged, it is deleted again and the date stays with the rule.
        auto* item = static_cast<TvdAppointment*>(appointments->Add());
        calendar.SelectItemAt(itemLine);
        calendar.ReadEvent(*item);
        if (start != 0)
            MoveTo(*item, start);
        item->SetEventID(NewEventID());
        const QString fields = ChangedFields(*master, *item, days.at(at) + time);
        if (fields.isEmpty()) {
            appointments->Delete(appointments->IndexOf(item));
            return;
        }
        // Both are needed: the except date takes the rule's own item off that day, and the
        // recurrence ID ties the replacement to the series.
        rule->ExceptDates().AddDateKey(days.at(at));
        item->SetRecurrenceID(rule->RecurrenceID());
        item->ExceptionFields = fields;
        exceptions << item;
    };
    for (const TOccurrence& moved : std::as_const(dates.Moved)) {
        // An override of no date of the rule is a date of its own.
        const qsizetype at = indexOf(moved.Start);
        if (at < 0) {
            added << TOccurrence{0, moved.Line};
            continue;
        }
        // The override already settles this date, so the loop below must not add a second item for
        // it.
        apart[at] = false;
        except(moved.Line, 0, at);
    }
    for (qsizetype at = 0; at < apart.size(); ++at) {
        if (!apart.at(at) || days.at(at) > horizon)
            continue;
        // Asked as each item is, so the window answers; a stop takes effect
        // after this series, which without its exceptions would be wrong.
        Stopped();
        // Passes the real local start, so the master's content is placed at the time this date
        // has.
        except(line, dates.RuleStarts.at(at), at);
    }
    if (cut)
        Report << QStringLiteral("The series \"%1\" moves with clock changes your time zone does not have; it was "
                                 "kept as one series up to %2, %3 of its dates at their own times.")
                      .arg(dates.Subject, DayText(days.last()))
                      .arg(apart.count(true));
    // Must follow the except dates, which the calculation has to take into account. The series is
    // saved before its exceptions, which refer to its recurrence ID.
    rule->RecalcRecurDates();
    rule->GenerateSeries(nullptr, 2, FDb.LoadWindowStart, FDb.LoadHorizon, true);
    FDb.SaveSeries(*rule, FCalendar);
    for (TvdAppointment* item : std::as_const(exceptions)) {
        bool success = true;
        FDb.DataActionDataAction(item, davInsert, success);
    }
    // RDATE starts lie outside the rule, so they join the unmatched overrides as single
    // appointments with the master's content.
    for (const TDateTime start : std::as_const(dates.Added))
        added << TOccurrence{start, line};
    if (!added.isEmpty()) {
        StoreOccurrences(calendar, dates.Uid, added);
        Report << QStringLiteral("%1 added dates of the series \"%2\" were imported as single appointments.")
                      .arg(added.size())
                      .arg(dates.Subject);
    }
    return true;
}

int TICalSeriesImport::StoreOccurrences(TtwVCalendar& calendar, const QString& uid, const QList<TOccurrence>& occurrences)
{
    int stored = 0;
    for (const TOccurrence& o : occurrences) {
        // Asked before each item. On a stop, what is already stored stays and is counted.
        if (Stopped())
            break;
        // The stamp keeps the IDs of one series' dates distinct, as they share the UID. An
        // override has Start 0 and thus no usable stamp, so it gets a new ID.
        const QString id = uid.isEmpty() ? NewEventID() : uid + u'-' + Stamp(o.Start);
        if (AddSingle(calendar, o.Line, o.Start, o.Start == 0 ? NewEventID() : id))
            ++stored;
    }
    return stored;
}

TvdAppointment* TICalSeriesImport::AddSingle(TtwVCalendar& calendar, int line, TDateTime start, const QString& eventID)
{
    // Returns null when the calendar has no list, the line holds no item or adding fails.
    // Otherwise the item belongs to the list, and the pointer merely tells that it was stored.
    TvdAppointments* appointments = Appointments();
    if (!appointments || !calendar.SelectItemAt(line))
        return nullptr;
    TvdAppointment* item = appointments->AddAppointment(QString(), QString(), false, false, -1, false, false, false,
                                                        QString(), QString(), 0, 0);
    if (!item)
        return nullptr;
    calendar.ReadEvent(*item);
    item->SetEventID(eventID.isEmpty() ? NewEventID() : eventID);
    // Moved before saving, so that the record gets the final time.
    if (start != 0)
        MoveTo(*item, start);
    FDb.SaveRecord(*item);
    return item;
}

void TICalSeriesImport::MoveTo(TvdCustomEvent& item, TDateTime start)
{
    // Worked out before the setters run, since they change the values it is based on. The length
    // is kept: 9:00 to 10:30 moved to 14:00 ends at 15:30.
    const TDateTime end = item.EndDateTime() + (start - item.StartDateTime());
    item.SetEndDate(0);
    item.SetStartDate(std::floor(start));
    item.SetStartTime(FormatTimeText(QString(), start - std::floor(start)));
    item.SetEndDate(std::floor(end));
    item.SetEndTime(FormatTimeText(QString(), end - std::floor(end)));
}

bool TICalSeriesImport::Stopped()
{
    // Once a stop is noted, Proceed is not asked again. If no Proceed is set, the import runs
    // through.
    FStopped = FStopped || (Proceed && !Proceed());
    return FStopped;
}

void TICalSeriesImport::RemoveKnown(const QString& uid)
{
    TvdAppointments* appointments = Appointments();
    auto* rules = appointments ? dynamic_cast<TvdRecurrences*>(appointments->Recurrences()) : nullptr;
    // An empty UID identifies nothing; it would match stored items that have no ID.
    if (uid.isEmpty() || !rules)
        return;
    // Counts down, because deleting an entry moves the later ones forward. The records are deleted
    // first, while the rule can still give its master and ID.
    for (int i = rules->Count() - 1; i >= 0; --i) {
        TvdRecurrence* rule = rules->GetItem(i);
        if (rule->MasterItem() && rule->MasterItem()->EventID() == uid) {
            FDb.DeleteSeriesRecords(*rule->MasterItem(), rule->RecurrenceID());
            rules->DeleteRecurrence(i);
        }
    }
    // Then the single appointments with exactly this ID. Recurring items are passed over, as they
    // belong to a rule.
    for (int i = appointments->Count() - 1; i >= 0; --i) {
        TvdAppointment* item = appointments->GetItem(i);
        if (item->IsRecurring() || item->EventID() != uid)
            continue;
        bool success = true;
        FDb.DataActionDataAction(item, davDelete, success);
        appointments->Delete(i);
    }
}
