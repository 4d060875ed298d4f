// Calendar items written as VEVENT/VTODO blocks and read back from them.
#include "calendar/model/CtwVCalendar.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdTimeText.h"
#include "foundation/CCodePages.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"

#include <climits>
#include <cmath>

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kLastMinuteOfDay = 23 * 60 + 59;
// An appointment is drawn day by day: a hostile end thousands of years away
// would make millions of pieces. Longer spans read as no end.
constexpr double kLongestSpan = 3653;
constexpr int kLongestLead = 366 * 1440;

int SecondsIntoDay(TDateTime value) { return int(std::llround(DateTimeUtil::TimePart(value) * kSecondsPerDay)); }

QString TimeText(TDateTime value) { return FormatTimeText(QString(), DateTimeUtil::TimePart(value)); }

// RFC 5545 priorities: 1 high, 5 normal, 9 low; other texts are not written.
QString PriorityNumber(const QString& priority)
{
    const QString text = priority.trimmed();
    if (text.compare(QLatin1String("High"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text.compare(QLatin1String("Normal"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("5");
    if (text.compare(QLatin1String("Low"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("9");
    return {};
}

// Numbers back to our texts; older files wrote the text itself.
QString PriorityText(const QString& value)
{
    bool number = false;
    const int priority = value.trimmed().toInt(&number);
    if (!number || priority < 0 || priority > 9)
        return value;
    if (priority == 0)
        return {};
    if (priority <= 4)
        return QStringLiteral("High");
    return priority == 5 ? QStringLiteral("Normal") : QStringLiteral("Low");
}

QString WithoutMailto(const QString& value)
{
    const QString text = value.trimmed();
    return text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? text.mid(7) : text;
}

// "Name <address>" from a CN parameter and a MAILTO value; other URI kinds have no address.
QString PersonText(const QByteArray& params, const QString& value, bool bracketBare)
{
    const QString name = CodePages::DecodeUtf8OrSystem(ICalParameter(params, "CN")).trimmed();
    QString address = WithoutMailto(value);
    if (address.contains(u':'))
        address.clear();
    if (name.isEmpty() && !bracketBare)
        return address;
    if (name.isEmpty() && address.isEmpty())
        return {};
    return FormatMailAddress(name, address);
}

// A lead in whole minutes: a part of a minute rounds, a trigger after the
// start reminds at the start, none is more than a year ahead.
int LeadMinutes(double days)
{
    return int(std::clamp<double>(std::round(days * kSecondsPerDay / 60.0), 0, kLongestLead));
}

} // namespace

QString ICalDate(TDateTime day)
{
    return DateTimeToICal(false, std::floor(day), 0).left(8);
}

TDateTime AllDayEnd(const TvdCustomEvent& item)
{
    const TDateTime start = std::floor(item.StartDate());
    const TDateTime end = item.EndDateTime();
    const TDateTime endDay = std::floor(end);
    if (endDay > start && SecondsIntoDay(end) == 0)
        return endDay;
    return std::max(endDay, start) + 1;
}

int TtwVCalendar::AddEvent(const TvdCustomEvent& item)
{
    IsTask = item.EventKind() == 1;
    ++ItemIndex;
    Lines << (IsTask ? "BEGIN:VTODO" : "BEGIN:VEVENT") << (IsTask ? "END:VTODO" : "END:VEVENT");
    ItemStart = static_cast<int>(Lines.size()) - 2;
    ItemEnd = ItemStart + 1;
    AddAttendees(QStringLiteral("ATTENDEE"), item.Contact(), AttendeeParams);
    const QString owner = item.EventOwner().trimmed();
    if (!owner.isEmpty()) {
        const QString name = QuotableParameterValue(GetDisplayName(owner).trimmed());
        SetProperty(QStringLiteral("ORGANIZER"), QStringLiteral("MAILTO:") + GetEmailAddress(owner),
                    name.isEmpty() ? QString() : u"CN=\"" + name + u'"');
    }
    AddDates(item);
    SetProperty(QStringLiteral("TRANSP"), QStringLiteral("OPAQUE"));
    SetProperty(QStringLiteral("SEQUENCE"), QStringLiteral("0"));
    SetProperty(QStringLiteral("UID"), item.EventID());
    // DTSTAMP must be UTC whatever ExportUTC says.
    const TDateTime stamp = item.DateCreated() != 0 ? item.DateCreated() : CalendarNow() + ZoneOffset;
    SetProperty(QStringLiteral("DTSTAMP"), DateTimeToICal(true, stamp, ZoneOffset));
    SetProperty(QStringLiteral("DESCRIPTION"), item.Notes());
    SetProperty(QStringLiteral("SUMMARY"), item.Subject());
    SetProperty(QStringLiteral("PRIORITY"), PriorityNumber(item.Priority()));
    SetProperty(QStringLiteral("LOCATION"), item.Location());
    SetProperty(QStringLiteral("CLASS"), item.PrivateEvent() ? QStringLiteral("PRIVATE") : QStringLiteral("PUBLIC"));
    if (item.Reminder())
        AddAlarm(item);
    return ItemIndex;
}

// An event has DTEND, a task DUE (RFC 5545 allows each only there).
void TtwVCalendar::AddDates(const TvdCustomEvent& item)
{
    if (!IsTask && item.AllDay() && item.StartDate() > 0) {
        SetValueProperty(QStringLiteral("DTSTART"), ICalDate(item.StartDate()), QStringLiteral("VALUE=DATE"));
        SetValueProperty(QStringLiteral("DTEND"), ICalDate(AllDayEnd(item)), QStringLiteral("VALUE=DATE"));
        return;
    }
    const TDateTime start = IsTask ? item.StartDate() : item.StartDateTime();
    if (start > 0)
        SetProperty(QStringLiteral("DTSTART"), DateTimeToICal(ExportUTC, start, ZoneOffset));
    const TDateTime end = IsTask ? 0 : item.EndDateTime();
    if (end > 0)
        SetProperty(QStringLiteral("DTEND"), DateTimeToICal(ExportUTC, end, ZoneOffset));
    if (IsTask && item.DueDate() > 0)
        SetProperty(QStringLiteral("DUE"), DateTimeToICal(ExportUTC, item.DueDate(), ZoneOffset));
}

void TtwVCalendar::AddAlarm(const TvdCustomEvent& item)
{
    if (ItemEnd <= 0 || ItemEnd >= Lines.size())
        return;
    const int minutes = item.ReminderLeadMinutes();
    InsertLine(ItemEnd++, "BEGIN:VALARM");
    SetProperty(QStringLiteral("TRIGGER"), DurationToICal(-minutes / 1440.0));
    SetProperty(QStringLiteral("ACTION"), QStringLiteral("DISPLAY"));
    SetProperty(QStringLiteral("DESCRIPTION"), QStringLiteral("Reminder"));
    InsertLine(ItemEnd++, "END:VALARM");
}

void TtwVCalendar::ReadEvent(TvdCustomEvent& item)
{
    item.SetSubject(GetProperty(QStringLiteral("SUMMARY")));
    item.SetNotes(GetProperty(QStringLiteral("DESCRIPTION")));
    ReadDates(item);
    item.SetEventID(GetProperty(QStringLiteral("UID")));
    item.SetDateCreated(ICalToDateTime(GetProperty(QStringLiteral("DTSTAMP")), ZoneOffset));
    item.SetPriority(PriorityText(GetProperty(QStringLiteral("PRIORITY"))));
    item.SetLocation(GetProperty(QStringLiteral("LOCATION")));
    TPropertyText organizer;
    item.SetEventOwner(ReadProperty(QStringLiteral("ORGANIZER"), organizer)
                           ? PersonText(organizer.Params, ValueOf(organizer), false)
                           : QString());
    item.SetPrivateEvent(GetProperty(QStringLiteral("CLASS")).trimmed().compare(QLatin1String("PRIVATE"),
                                                                                 Qt::CaseInsensitive) == 0);
    item.SetContact(AttendeesText());
    if (RsvpRequested)
        item.SetEventCode(QStringLiteral("rsvp"));
    ReadAlarm(item);
}

// A date value (VALUE=DATE or eight digits) is a whole day; a TZID value is
// moved from its zone to local time; "Z" values come from UTC.
TDateTime TtwVCalendar::ReadDateTime(const char* name, bool* dateOnly)
{
    if (dateOnly)
        *dateOnly = false;
    TPropertyText text;
    if (!ReadProperty(QLatin1String(name), text))
        return 0;
    const QString value = ValueOf(text).trimmed();
    const TDateTime result = ICalToDateTime(value, ZoneOffset);
    if (result == 0)
        return 0;
    const bool date = ICalParameter(text.Params, "VALUE").compare("DATE", Qt::CaseInsensitive) == 0
        || (value.size() == 8 && !value.contains(u'T', Qt::CaseInsensitive));
    if (dateOnly)
        *dateOnly = date;
    const QByteArray zone = ICalParameter(text.Params, "TZID");
    if (date || zone.isEmpty() || value.endsWith(u'Z', Qt::CaseInsensitive))
        return result;
    return FZones.ToLocal(result - ZoneOffset, CodePages::DecodeUtf8OrSystem(zone)) + ZoneOffset;
}

// Without DTEND the end is the start plus DURATION, else one day for a date,
// else the start; so is an end more than ten years on. A whole-day end after
// the first day is exclusive: it becomes the last minute of the day before.
void TtwVCalendar::ReadDates(TvdCustomEvent& item)
{
    bool startIsDate = false;
    const TDateTime start = ReadDateTime("DTSTART", &startIsDate);
    TDateTime end = ReadDateTime("DTEND", nullptr);
    if (end == 0 && start != 0) {
        const QString duration = GetProperty(QStringLiteral("DURATION")).trimmed();
        if (!duration.isEmpty())
            end = start + ICalToDateTime(duration, 0);
        else
            end = startIsDate ? start + 1 : start;
    }
    if (end - start > kLongestSpan)
        end = startIsDate ? start + 1 : start;
    const bool endAtMidnight = SecondsIntoDay(end) == 0;
    const bool allDay = startIsDate
        || (start != 0 && SecondsIntoDay(start) == 0 && end > start
            && (endAtMidnight || SecondsIntoDay(end) / 60 == kLastMinuteOfDay));
    if (endAtMidnight && std::trunc(end) > std::trunc(start))
        end -= 1.0 / 1440;
    // Without an end the item is not indexed while its start moves.
    item.SetEndDate(0);
    item.SetStartDate(std::trunc(start));
    item.SetStartTime(TimeText(start));
    item.SetEndDate(std::trunc(end));
    item.SetEndTime(TimeText(end));
    item.SetDueDate(std::trunc(ReadDateTime("DUE", nullptr)));
    item.TvdCustomEvent::SetAllDay(allDay);
}

void TtwVCalendar::ReadAlarm(TvdCustomEvent& item)
{
    TPropertyText text;
    QString trigger = ReadProperty(QStringLiteral("VALARM:TRIGGER"), text) ? ValueOf(text).trimmed().toUpper() : QString();
    if (trigger.isEmpty()) {
        item.SetReminder(false);
        return;
    }
    if (trigger.startsWith(u'+'))
        trigger.remove(0, 1);
    const bool duration = trigger.startsWith(u'P') || trigger.startsWith(QLatin1String("-P"));
    // A duration counts from the start, or with RELATED=END from the end.
    const double from = ICalParameter(text.Params, "RELATED").compare("END", Qt::CaseInsensitive) == 0
        ? item.EndDateTime() - item.StartDateTime()
        : 0;
    const double lead = duration ? -ICalToDateTime(trigger, 0) - from
                                 : item.StartDateTime() - ICalToDateTime(trigger, ZoneOffset);
    item.SetReminderLeadMinutes(LeadMinutes(lead));
    item.SetReminder(true);
}

QString TtwVCalendar::AttendeesText() const
{
    QStringList entries;
    QByteArray property;
    for (const int line : PropertyLines(QStringLiteral("ATTENDEE"), INT_MAX, &property)) {
        const TPropertyText text = ReadPropertyAt(line, property.size(), false);
        const QString entry = PersonText(text.Params, ValueOf(text), true);
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries.join(QStringLiteral(", "));
}
