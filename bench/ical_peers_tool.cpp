// The iCalendar reader and writer timed by ical_peers.sh beside libical:
//   ical_peers_tool read FILE      parses FILE and reads every item, with TtwVCalendar and with libical
//   ical_peers_tool write N FILE   writes N items to FILE with TtwVCalendar (made before the
//                                  timing starts), then builds and writes N with libical
// Each prints our time, libical's time (seconds) and the item count.
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <libical/ical.h>

#include <cstdio>
#include <cstring>

namespace {

// Times the same calendar work done twice, once with TtwVCalendar and once with libical, in a
// single process. For reading, one text in memory goes through both parsers, and each walk asks
// for the fields of every event and task. For writing, our appointments are filled first and then
// exported, while libical creates its components inside its own timed stretch. The clock and the
// format profile are bound in main before either job runs, so neither the current time nor the
// machine's locale enters through them.
class TStillClock : public IClock {
public:
    // Times count in days, so 8.0 / 24 is eight o'clock in the morning of day 45292.
    TDateTime Now() const override { return 45292 + 8.0 / 24; }
    qint64 MonotonicMs() const override { return 0; }
};

double Seconds(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e9; }

// One appointment and one task serve as targets for the whole text: each ReadEvent call reads into
// the same object again, so no list grows during the timing.
int ReadWithOurs(const QByteArray& text)
{
    TvdAppointments appointments;
    TvdTasks tasks;
    auto* appointment = static_cast<TvdAppointment*>(appointments.Add());
    auto* task = static_cast<TvdTask*>(tasks.Add());
    TtwVCalendar cal;
    cal.LoadFromText(text, QStringLiteral("me@example.com"));
    int count = 0;
    // ItemIndex is below zero when the text gave no item, and the loop is then skipped. NextItem
    // moves on and tells whether there was another.
    for (bool more = cal.ItemIndex >= 0; more; more = cal.NextItem()) {
        // IsTask belongs to the current item, so it is asked again on each round. The cast gives
        // both arms of the choice the common base type.
        cal.ReadEvent(cal.IsTask ? static_cast<TvdCustomEvent&>(*task) : *appointment);
        ++count;
    }
    return count;
}

// Walks the top-level components of the parsed tree. The getters' results are dropped, since only
// the cost of fetching them matters here.
int ReadWithLibical(const QByteArray& text)
{
    icalcomponent* calendar = icalparser_parse_string(text.constData());
    int count = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        // Other components, such as time zones, are neither read nor counted, so the count covers
        // events and tasks only.
        if (icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT && icalcomponent_isa(c) != ICAL_VTODO_COMPONENT)
            continue;
        icalcomponent_get_summary(c);
        icalcomponent_get_description(c);
        icalcomponent_get_location(c);
        icalcomponent_get_uid(c);
        icalcomponent_get_dtstart(c);
        icalcomponent_get_dtend(c);
        icalcomponent_get_dtstamp(c);
        // An event can have several attendees, so all are visited. This walk keeps its position in
        // the event, and the outer one keeps its own in the calendar.
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY))
            icalproperty_get_attendee(p);
        ++count;
    }
    // Freeing the calendar frees its child components and their properties too.
    icalcomponent_free(calendar);
    return count;
}

int Read(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    // The file is read before the timer starts, so disk time counts for neither side and both get
    // the same bytes.
    const QByteArray text = file.readAll();
    QElapsedTimer timer;
    timer.start();
    const int ours = ReadWithOurs(text);
    const double oursSeconds = Seconds(timer);
    timer.restart();
    const int theirs = ReadWithLibical(text);
    std::printf("%.4f %.4f %d %d\n", oursSeconds, Seconds(timer), ours, theirs);
    return 0;
}

// The same ten fields written by both.
void FillItem(TvdAppointment& item, int n)
{
    // Spreads the starts over 700 days and the hours 8 to 16. Item 710 falls on day 45292 + 10 at
    // 8 + 8 = 16 o'clock and ends at 17.
    const TDateTime start = 45292 + n % 700 + (8 + n % 9) / 24.0;
    item.SetStartDateTime(start);
    item.SetEndDateTime(start + 1.0 / 24);
    // The comma and semicolon must be escaped in iCalendar text, and so must the line break in the
    // notes, so the export has escaping to do.
    item.SetSubject(QStringLiteral("Meeting number %1, room; notes").arg(n));
    item.SetNotes(QStringLiteral("First line\r\nSecond line of item %1").arg(n));
    item.SetLocation(QStringLiteral("Room %1").arg(n % 40));
    item.SetEventID(QStringLiteral("bench-%1@example.com").arg(n));
    item.SetDateCreated(45292);
    // The quotes keep the comma inside the name from being taken for a separator between two
    // addresses.
    item.SetContact(QStringLiteral("\"Doe, Jane\" <jane@example.com>"));
    item.SetEventOwner(QStringLiteral("Boss <boss@example.com>"));
}

// The items exist before an export starts: only the writing is timed.
QByteArray WriteWithOurs(const TvdAppointments& appointments, QElapsedTimer& timer)
{
    // Started here and read by the caller after the return, so the making of the calendar object
    // is included.
    timer.start();
    TtwVCalendar cal;
    for (int n = 0; n < appointments.Count(); ++n)
        cal.AddEvent(*static_cast<TvdAppointment*>(appointments.GetItem(n)));
    return cal.SaveToText();
}

QByteArray WriteWithLibical(int count)
{
    // The argument list must end with nullptr. The component takes over the properties passed to
    // it.
    icalcomponent* calendar = icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                                                  icalproperty_new_prodid("-//bench//EN"), nullptr);
    for (int n = 0; n < count; ++n) {
        char text[128];
        icaltimetype start = icaltime_from_day_of_year(1 + n % 365, 2024);
        // With is_date cleared the value is a date with a time; otherwise the hour set next would
        // not be written.
        start.is_date = 0;
        start.hour = 8 + n % 9;
        icaltimetype end = start;
        // The latest start is 16, so the end is at most 17 and never runs into the next day.
        end.hour += 1;
        icalproperty* attendee = icalproperty_new_attendee("MAILTO:jane@example.com");
        icalproperty_add_parameter(attendee, icalparameter_new_cn("Doe, Jane"));
        icalproperty* organizer = icalproperty_new_organizer("MAILTO:boss@example.com");
        icalproperty_add_parameter(organizer, icalparameter_new_cn("Boss"));
        icalcomponent* event = icalcomponent_vanew(ICAL_VEVENT_COMPONENT, attendee, organizer,
                                                   icalproperty_new_dtstart(start), icalproperty_new_dtend(end),
                                                   icalproperty_new_dtstamp(icaltime_from_string("20240101T000000Z")),
                                                   nullptr);
        // The buffer can be used again for each field because libical copies the string into the
        // property.
        std::snprintf(text, sizeof text, "bench-%d@example.com", n);
        icalcomponent_add_property(event, icalproperty_new_uid(text));
        std::snprintf(text, sizeof text, "First line\nSecond line of item %d", n);
        icalcomponent_add_property(event, icalproperty_new_description(text));
        std::snprintf(text, sizeof text, "Meeting number %d, room; notes", n);
        icalcomponent_add_property(event, icalproperty_new_summary(text));
        std::snprintf(text, sizeof text, "Room %d", n % 40);
        icalcomponent_add_property(event, icalproperty_new_location(text));
        icalcomponent_add_component(calendar, event);
    }
    // QByteArray makes its own copy of the text, so it stays valid after the calendar is freed.
    const QByteArray text = icalcomponent_as_ical_string(calendar);
    icalcomponent_free(calendar);
    return text;
}

int Write(int count, const char* path)
{
    TvdAppointments appointments;
    for (int n = 0; n < count; ++n)
        FillItem(*static_cast<TvdAppointment*>(appointments.Add()), n);
    QElapsedTimer timer;
    const QByteArray ours = WriteWithOurs(appointments, timer);
    const double oursSeconds = Seconds(timer);
    timer.restart();
    const QByteArray theirs = WriteWithLibical(count);
    // The last two figures are the lengths of the two texts in bytes.
    std::printf("%.4f %.4f %lld %lld\n", oursSeconds, Seconds(timer), static_cast<long long>(ours.size()),
                static_cast<long long>(theirs.size()));
    QFile file(QString::fromLocal8Bit(path));
    // Only our text is saved, after both timings. A short write gives exit code 1 just as a failed
    // open does.
    return file.open(QIODevice::WriteOnly) && file.write(ours) == ours.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    TStillClock clock;
    // Declared after the clock it refers to, and therefore destroyed before it.
    TCalendarClockBinding clockBinding(clock);
    TFormatProfileBinding profile(TFormatProfile::FromLocale(QLocale::c()));
    if (argc == 3 && std::strcmp(argv[1], "read") == 0)
        return Read(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return Write(std::atoi(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: ical_peers_tool read FILE | write N FILE\n");
    return 2;
}
