// iCalendar series through the calendar's storage: each file of the table is
// imported into an empty calendar, saved and loaded again, exported, the
// export imported into another empty calendar, saved, loaded and exported
// again. python3-icalendar with dateutil (ICalExpand.py) expands the original
// and both exports to the same occurrences over two years, and libical and
// python3-icalendar read the exports.
#include "VCalendarSupport.h"
#include "calendar/model/CICalExport.h"
#include "calendar/model/CICalImport.h"
#include "calendar/model/CICalRule.h"
#include "foundation/FProcs.h"
#include "support/CalendarStorageWorld.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <libical/ical.h>

namespace {

// Both bounds are inclusive, and they are what makes rules without an end comparable. 2024-01-01
// is the earliest DTSTART in the table. The end on 29 December 2025 cuts the BYYEARDAY=-2 series
// before its second date, 30 December 2025, so that row expects one "Inventory" line, the one in
// 2024.
const char* const kFirstDay = "2024-01-01";
const char* const kLastDay = "2025-12-29";

// One row of the table. The members with defaults stand last, so a row may stop after Report and
// then runs in Europe/Berlin; a row that needs another zone has to spell out FirstOnly as well.
struct TCase {
    const char* Name;
    // VEVENT blocks alone, with CRLF after each line, the last one included; Calendar() puts the
    // VCALENDAR lines around them.
    const char* Events;
    // Series kept as the calendar's own rule.
    int Rules;
    // Words the import's report holds; empty: it says nothing.
    const char* Report;
    // Only the first date is kept.
    bool FirstOnly = false;
    // The user's zone.
    const char* Zone = "Europe/Berlin";
};

// An override shares its series' UID, and its RECURRENCE-ID names the start it replaces. In the
// first row COUNT=10 runs over the Tuesdays from 1 October to 3 December. EXDATE takes out 8
// October and the cancelled override 5 November, whose 09:00 UTC is 10:00 in Berlin after the
// change; 22 October moves to 14:00, so eight dates remain. In the backup row 22:30 UTC on 20
// October is 00:30 on the 21st in Zurich, while the four later dates fall at 23:30, which sets the
// first one apart.
const TCase kCases[] = {
    {"weekly COUNT across the autumn change, EXDATE, moved and cancelled overrides, VALARM",
     "BEGIN:VEVENT\r\nUID:standup@example.com\r\nDTSTAMP:20240101T000000Z\r\n"
     "DTSTART;TZID=Europe/Berlin:20241001T100000\r\nDTEND;TZID=Europe/Berlin:20241001T103000\r\n"
     "RRULE:FREQ=WEEKLY;BYDAY=TU;COUNT=10\r\nEXDATE;TZID=Europe/Berlin:20241008T100000\r\n"
     "SUMMARY:Weekly standup\r\nLOCATION:Room 4\r\nDESCRIPTION:Bring the numbers\r\n"
     "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:standup@example.com\r\nDTSTAMP:20240101T000000Z\r\n"
     "RECURRENCE-ID;TZID=Europe/Berlin:20241022T100000\r\n"
     "DTSTART;TZID=Europe/Berlin:20241022T140000\r\nDTEND;TZID=Europe/Berlin:20241022T143000\r\n"
     "SUMMARY:Weekly standup (moved)\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:standup@example.com\r\nDTSTAMP:20240101T000000Z\r\n"
     "RECURRENCE-ID:20241105T090000Z\r\nDTSTART;TZID=Europe/Berlin:20241105T100000\r\n"
     "DTEND;TZID=Europe/Berlin:20241105T103000\r\nSTATUS:CANCELLED\r\nSUMMARY:Weekly standup\r\nEND:VEVENT\r\n",
     1, ""},
    {"daily INTERVAL and UNTIL in the zone, an override moved to another day",
     "BEGIN:VEVENT\r\nUID:daily@example.com\r\nDTSTART;TZID=Europe/Berlin:20240320T073000\r\n"
     "DTEND;TZID=Europe/Berlin:20240320T080000\r\nRRULE:FREQ=DAILY;INTERVAL=2;UNTIL=20240415T053000Z\r\n"
     "SUMMARY:Swim\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:daily@example.com\r\nRECURRENCE-ID;TZID=Europe/Berlin:20240403T073000\r\n"
     "DTSTART;TZID=Europe/Berlin:20240404T180000\r\nDTEND;TZID=Europe/Berlin:20240404T190000\r\n"
     "SUMMARY:Swim late\r\nEND:VEVENT\r\n",
     1, ""},
    // Local times that move with clock changes of one zone but not the other:
    // one series at the time most dates have, the others its exceptions.
    {"daily in UTC across the spring change, one date removed and one moved",
     "BEGIN:VEVENT\r\nUID:utc@example.com\r\nDTSTART:20240325T073000Z\r\nDTEND:20240325T080000Z\r\n"
     "RRULE:FREQ=DAILY;UNTIL=20240405T073000Z\r\nEXDATE:20240403T073000Z\r\nSUMMARY:Server check\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:utc@example.com\r\nRECURRENCE-ID:20240327T073000Z\r\nDTSTART:20240327T120000Z\r\n"
     "DTEND:20240327T123000Z\r\nSUMMARY:Server check at noon\r\nEND:VEVENT\r\n",
     1, ""},
    {"weekdays in Zurich without end, the user in UTC: kept up to the horizon",
     "BEGIN:VEVENT\r\nUID:zurich@example.com\r\nDTSTART;TZID=Europe/Zurich:20240102T090000\r\n"
     "DTEND;TZID=Europe/Zurich:20240102T093000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\n"
     "SUMMARY:Stand-up\r\nEND:VEVENT\r\n",
     1, "kept as one series up to", false, "UTC"},
    {"in UTC, counted, the user in Zurich: the first date is the one apart",
     "BEGIN:VEVENT\r\nUID:backup@example.com\r\nDTSTART:20241020T223000Z\r\nDTEND:20241020T224500Z\r\n"
     "RRULE:FREQ=WEEKLY;COUNT=5\r\nSUMMARY:Backup\r\nEND:VEVENT\r\n",
     1, "", false, "Europe/Zurich"},
    {"monthly by the last Friday with UNTIL",
     "BEGIN:VEVENT\r\nUID:review@example.com\r\nDTSTART;TZID=Europe/Berlin:20240126T090000\r\n"
     "DURATION:PT2H\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20241231T235959Z\r\nSUMMARY:Monthly review\r\nEND:VEVENT\r\n",
     1, ""},
    {"monthly on the 31st, which the calendar would move into short months",
     "BEGIN:VEVENT\r\nUID:rent@example.com\r\nDTSTART;VALUE=DATE:20240131\r\nDTEND;VALUE=DATE:20240201\r\n"
     "RRULE:FREQ=MONTHLY;BYMONTHDAY=31;COUNT=6\r\nSUMMARY:Pay rent\r\nEND:VEVENT\r\n",
     1, ""},
    {"monthly on the second Tuesday by BYSETPOS, floating",
     "BEGIN:VEVENT\r\nUID:club@example.com\r\nDTSTART:20240213T190000\r\nDTEND:20240213T210000\r\n"
     "RRULE:FREQ=MONTHLY;BYDAY=TU;BYSETPOS=2;COUNT=9\r\nSUMMARY:Book club\r\nEND:VEVENT\r\n",
     1, ""},
    {"yearly all-day without end",
     "BEGIN:VEVENT\r\nUID:birthday@example.com\r\nDTSTART;VALUE=DATE:20240214\r\nDTEND;VALUE=DATE:20240215\r\n"
     "RRULE:FREQ=YEARLY\r\nSUMMARY:Birthday\r\nEND:VEVENT\r\n",
     1, ""},
    {"yearly on the first Sunday of May",
     "BEGIN:VEVENT\r\nUID:fair@example.com\r\nDTSTART;TZID=Europe/Berlin:20240505T110000\r\n"
     "DTEND;TZID=Europe/Berlin:20240505T170000\r\nRRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=1SU\r\nSUMMARY:Spring fair\r\nEND:VEVENT\r\n",
     1, ""},
    {"weekly with RDATE: the added dates become appointments of their own",
     "BEGIN:VEVENT\r\nUID:yoga@example.com\r\nDTSTART:20240603T180000\r\nDTEND:20240603T190000\r\n"
     "RRULE:FREQ=WEEKLY;COUNT=5\r\nRDATE:20240607T180000,20240614T180000\r\nSUMMARY:Yoga\r\nEND:VEVENT\r\n",
     1, "added dates"},
    {"fortnightly on two weekdays",
     "BEGIN:VEVENT\r\nUID:course@example.com\r\nDTSTART;TZID=Europe/Berlin:20240304T083000\r\n"
     "DTEND;TZID=Europe/Berlin:20240304T100000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;UNTIL=20240630T215959Z\r\n"
     "SUMMARY:Course\r\nEND:VEVENT\r\n",
     1, ""},
    {"monthly on two days of the month without end, an EXDATE and a moved override: parts the calendar's "
     "pattern cannot say",
     "BEGIN:VEVENT\r\nUID:payday@example.com\r\nDTSTART;TZID=Europe/Berlin:20240101T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240101T093000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=1,15\r\n"
     "EXDATE;TZID=Europe/Berlin:20240515T090000\r\nSUMMARY:Payday\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:payday@example.com\r\nRECURRENCE-ID;TZID=Europe/Berlin:20240701T090000\r\n"
     "DTSTART;TZID=Europe/Berlin:20240702T110000\r\nDTEND;TZID=Europe/Berlin:20240702T113000\r\n"
     "SUMMARY:Payday (late)\r\nEND:VEVENT\r\n",
     1, ""},
    {"weekly on weekdays in the summer months only, UNTIL a date",
     "BEGIN:VEVENT\r\nUID:terrace@example.com\r\nDTSTART;VALUE=DATE:20240603\r\nDTEND;VALUE=DATE:20240604\r\n"
     "RRULE:FREQ=WEEKLY;BYDAY=MO,TH;BYMONTH=6,7,8;UNTIL=20250831\r\nSUMMARY:Terrace open\r\nEND:VEVENT\r\n",
     1, ""},
    {"yearly in two months on the last day, counted",
     "BEGIN:VEVENT\r\nUID:quarter@example.com\r\nDTSTART:20240331T160000\r\nDTEND:20240331T170000\r\n"
     "RRULE:FREQ=YEARLY;BYMONTH=3,9;BYMONTHDAY=-1;COUNT=3\r\nSUMMARY:Half-year close\r\nEND:VEVENT\r\n",
     1, ""},
    {"New York's zone changes its clocks three weeks before ours",
     "BEGIN:VEVENT\r\nUID:ny@example.com\r\nDTSTART;TZID=America/New_York:20240229T100000\r\n"
     "DTEND;TZID=America/New_York:20240229T110000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\nSUMMARY:New York call\r\nEND:VEVENT\r\n",
     1, ""},
    // The rules of RFC 5545's own examples that the calendar's pattern cannot say.
    {"Monday of week number 20, WKST Monday",
     "BEGIN:VEVENT\r\nUID:week20@example.com\r\nDTSTART;TZID=Europe/Berlin:20240513T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240513T100000\r\nRRULE:FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO\r\n"
     "SUMMARY:Week twenty\r\nEND:VEVENT\r\n",
     1, ""},
    {"every third year on the 1st, 100th and 200th day, counted",
     "BEGIN:VEVENT\r\nUID:yearday@example.com\r\nDTSTART;TZID=Europe/Berlin:20240101T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240101T100000\r\nRRULE:FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200\r\n"
     "SUMMARY:Year days\r\nEND:VEVENT\r\n",
     1, ""},
    {"the last day but one of the year, all day, and the last week of the year on Fridays",
     "BEGIN:VEVENT\r\nUID:yearend@example.com\r\nDTSTART;VALUE=DATE:20241230\r\nDTEND;VALUE=DATE:20241231\r\n"
     "RRULE:FREQ=YEARLY;BYYEARDAY=-2\r\nSUMMARY:Inventory\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:lastweek@example.com\r\nDTSTART;TZID=Europe/Berlin:20241227T150000\r\n"
     "DTEND;TZID=Europe/Berlin:20241227T160000\r\nRRULE:FREQ=YEARLY;BYWEEKNO=-1;BYDAY=FR\r\n"
     "SUMMARY:Last week\r\nEND:VEVENT\r\n",
     2, ""},
    {"every 3 hours from 9:00 to 17:00 on one day",
     "BEGIN:VEVENT\r\nUID:hourly@example.com\r\nDTSTART;TZID=Europe/Berlin:20240902T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240902T091000\r\nRRULE:FREQ=HOURLY;INTERVAL=3;UNTIL=20240902T150000Z\r\n"
     "SUMMARY:Hourly\r\nEND:VEVENT\r\n",
     0, "cannot keep as a series"},
    {"every 15 minutes six times, every hour and a half four times",
     "BEGIN:VEVENT\r\nUID:quarter@example.com\r\nDTSTART;TZID=Europe/Berlin:20240902T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240902T091000\r\nRRULE:FREQ=MINUTELY;INTERVAL=15;COUNT=6\r\n"
     "SUMMARY:Quarter hours\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:ninety@example.com\r\nDTSTART;TZID=Europe/Berlin:20240903T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240903T091000\r\nRRULE:FREQ=MINUTELY;INTERVAL=90;COUNT=4\r\n"
     "SUMMARY:Ninety minutes\r\nEND:VEVENT\r\n",
     0, "cannot keep as a series"},
    {"every 20 minutes from 9:00 to 16:40 for two days, and at 8:30 and 17:30 on weekdays of one week",
     "BEGIN:VEVENT\r\nUID:twenty@example.com\r\nDTSTART;TZID=Europe/Berlin:20240902T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240902T091000\r\n"
     "RRULE:FREQ=DAILY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=0,20,40;UNTIL=20240903T170000Z\r\n"
     "SUMMARY:Every twenty minutes\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:twice@example.com\r\nDTSTART;TZID=Europe/Berlin:20240909T083000\r\n"
     "DTEND;TZID=Europe/Berlin:20240909T084500\r\n"
     "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;BYHOUR=8,17;COUNT=10\r\n"
     "SUMMARY:Twice a day\r\nEND:VEVENT\r\n",
     0, "cannot keep as a series"},
    {"hourly on Saturdays of one month between 10:00 and 12:00 by BYHOUR and BYMONTH limits",
     "BEGIN:VEVENT\r\nUID:market@example.com\r\nDTSTART;TZID=Europe/Berlin:20241005T100000\r\n"
     "DTEND;TZID=Europe/Berlin:20241005T103000\r\n"
     "RRULE:FREQ=HOURLY;BYDAY=SA;BYHOUR=10,11,12;BYMONTH=10;UNTIL=20241031T000000Z\r\n"
     "SUMMARY:Market stand\r\nEND:VEVENT\r\n",
     0, "cannot keep as a series"},
    {"reminder leads the lead list does not hold: 25 minutes on a series, 1 minute, a day and two hours, "
     "10 minutes before the end, a moment",
     "BEGIN:VEVENT\r\nUID:leads@example.com\r\nDTSTART;TZID=Europe/Berlin:20240507T090000\r\n"
     "DTEND;TZID=Europe/Berlin:20240507T100000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Planning\r\n"
     "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT25M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:kettle@example.com\r\nDTSTART:20240801T080000Z\r\nDTEND:20240801T081000Z\r\n"
     "SUMMARY:Kettle\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:train@example.com\r\nDTSTART:20240805T060000Z\r\nDTEND:20240805T090000Z\r\n"
     "SUMMARY:Train\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1DT2H\r\nEND:VALARM\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:talk@example.com\r\nDTSTART:20240806T130000Z\r\nDTEND:20240806T140000Z\r\n"
     "SUMMARY:Talk\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT10M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:flight@example.com\r\nDTSTART:20240807T100000Z\r\nDTEND:20240807T120000Z\r\n"
     "SUMMARY:Flight\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20240807T083000Z\r\n"
     "END:VALARM\r\nEND:VEVENT\r\n",
     1, ""},
    {"single items: timed with an alarm, all-day over two days, floating",
     "BEGIN:VEVENT\r\nUID:dentist@example.com\r\nDTSTART:20240902T073000Z\r\nDTEND:20240902T081500Z\r\n"
     "SUMMARY:Dentist\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:holiday@example.com\r\nDTSTART;VALUE=DATE:20241226\r\nDTEND;VALUE=DATE:20241228\r\n"
     "SUMMARY:Holidays\r\nEND:VEVENT\r\n"
     "BEGIN:VEVENT\r\nUID:floating@example.com\r\nDTSTART:20240911T120000\r\nDTEND:20240911T130000\r\n"
     "SUMMARY:Lunch\r\nEND:VEVENT\r\n",
     0, ""},
};

// The closing line is appended directly, so the events must end with their own CRLF or
// END:VCALENDAR would run into the last property.
QByteArray Calendar(const char* events)
{
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n") + events + "END:VCALENDAR\r\n";
}

// Opening with WriteOnly empties an older file of the same name, which lets the rows of the table
// reuse their file names. The QFile closes on return, so the text is on disk before a script is
// given the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// The script path starts with a slash because it is joined straight onto SORLA_SOURCE_DIR.
// Standard output is the result; standard error goes into the message when the exit code is not 0.
QString RunPython(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QString(SORLA_SOURCE_DIR) + script} + arguments);
    // Blocks for up to 60 seconds, without an event loop; the exit code and the output are read
    // after this wait.
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// The reference side of the comparison. The text is compared as a whole with
// CalendarOccurrences(), so a change in the script's line format has to be made there too. As
// std::string a mismatch is printed as readable text.
std::string Occurrences(const QString& path)
{
    return RunPython(QStringLiteral("/calendar/model/tests/ICalExpand.py"),
                     {path, QLatin1String(kFirstDay), QLatin1String(kLastDay)})
        .toStdString();
}

// libical does not reject a faulty property outright: it leaves an X-LIC-ERROR property in the
// component that held it. These are gathered from the direct children of the root, and an empty
// list means none was found there.
QStringList LibicalErrors(const QByteArray& text)
{
    QStringList errors;
    icalcomponent* root = icalparser_parse_string(text.constData());
    // A text that gives no component at all must not look like one without errors, so it yields an
    // entry of its own.
    if (!root)
        return {QStringLiteral("not parsed")};
    // The nested walks do not disturb each other: libical keeps the component position in root and
    // the property position in c.
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
            errors << QString::fromUtf8(icalproperty_get_xlicerror(p));
    }
    // Frees the whole tree, the components walked above included. The messages stay valid because
    // fromUtf8 copied them.
    icalcomponent_free(root);
    return errors;
}

// The calendar's own items over the same days, as ICalExpand.py prints them
// (a reminder by its lead).
std::string CalendarOccurrences(const TvdAppointments& items)
{
    // A line reads start, minutes, subject and lead, separated by bars. The window is built from
    // the same two constants the script receives, so both sides cut the series at the same days.
    const QDate first = QDate::fromString(QLatin1String(kFirstDay), Qt::ISODate);
    const QDate last = QDate::fromString(QLatin1String(kLastDay), Qt::ISODate);
    QStringList lines;
    for (int i = 0; i < items.Count(); ++i) {
        const TvdAppointment& a = *items.GetItem(i);
        // Flooring leaves the whole day, so an item late on the last day still counts. The start
        // day alone decides: an item that began before the window and runs into it is left out.
        const QDate day = DateOfDateTime(std::floor(a.StartDate()));
        if (day < first || day > last)
            continue;
        // An all-day item prints its bare date and a timed one its date and time, so an import
        // that turns one kind into the other shows up as a difference.
        const QString start = a.AllDay() ? day.toString(QStringLiteral("yyyyMMdd")) : DateTimeToICal(true, a.StartDateTime(), 0);
        // In days. For an all-day item the span runs from the floored start to AllDayEnd, so times
        // of day left in the item do not count; a span of 2 prints as 2 * 1440 = 2880 minutes.
        const double days = a.AllDay() ? AllDayEnd(a) - std::floor(a.StartDate()) : a.EndDateTime() - a.StartDateTime();
        // Empty without a reminder, which keeps "no reminder" apart from a lead of 0 minutes.
        const QString lead = a.Reminder() ? QString::number(a.ReminderLeadMinutes()) : QString();
        // Times are fractions of a day, so half an hour is 1/48 and may come out slightly off 30
        // minutes; llround restores the whole number. Subject and lead go in with one arg call, so
        // a place marker inside a subject is not filled in.
        lines << QStringLiteral("%1|%2|%3|%4").arg(start).arg(std::llround(days * 1440)).arg(a.Subject(), lead);
    }
    // Sorting makes the order in which the items are stored irrelevant. Duplicates stay in the
    // list, so an occurrence stored twice is noticed as surely as a lost one.
    lines.sort();
    return QString(lines.join(u'\n') + u'\n').toStdString();
}

// One empty calendar: the text imported as the program does it, saved and loaded again.
struct TCalendarCopy {
    // Each copy has its own storage, so the second import cannot lean on anything the first one
    // left behind.
    TCalendarStorageWorld World{UsProfile(), QString()};
    // Copied out of the series import, which ends with the constructor.
    QStringList Report;
    // Counted after the reload, so it tells how many rules the storage gave back, not how many the
    // import created.
    int Rules = 0;

    // The steps depend on their order: Scan finds the lines that belong to series, the loop
    // imports the remaining items one by one, Store adds the series, and then the whole calendar
    // goes through the storage. Checks in here are EXPECT, as ASSERT cannot be used in a
    // constructor.
    explicit TCalendarCopy(const QByteArray& text)
    {
        World.Loaded();
        TtwVCalendar calendar;
        calendar.LoadFromText(text, QString());
        TICalSeriesImport series(World.Db(), 0);
        // Has to come before the loop, which asks Takes() about each line; otherwise the events of
        // a series would also be imported as single items.
        series.Scan(calendar);
        for (int line = 0; line < calendar.Lines.size(); ++line) {
            // Takes() is asked first, so a line of a series is never selected. SelectItemAt() does
            // more than test the line: ReadEvent() below gets no line number and reads the item
            // selected here.
            if (series.Takes(line) || !calendar.SelectItemAt(line))
                continue;
            // The appointment is added blank, filled by ReadEvent() and then saved; saving it
            // earlier would record the blank values.
            TvdAppointment* item = World.Appointments().AddAppointment(QString(), QString(), false, false, -1, false,
                                                                      false, false, QString(), QString(), 0, 0);
            calendar.ReadEvent(*item);
            World.Db().SaveRecord(*item);
        }
        // The report is copied after this call, so that it also holds what storing the series has
        // to say.
        series.Store(calendar);
        Report = series.Report;
        QString error;
        // Save, then load: the occurrences, the rule count and the export are taken from the
        // loaded state, so a value the storage drops appears as a difference in the tests.
        EXPECT_TRUE(World.Db().SaveResources(&error)) << error.toStdString();
        World.Db().LoadResources();
        // A calendar without a recurrence list counts as 0 rules, which the rows with single items
        // expect.
        Rules = World.Appointments().Recurrences() ? static_cast<TvdRecurrences*>(World.Appointments().Recurrences())->Count() : 0;
    }

    // Builds the text from the loaded appointments in a fresh TtwVCalendar, so nothing of the
    // imported text can slip through into the export.
    QByteArray Export()
    {
        TtwVCalendar calendar;
        TICalSeriesExport(calendar).AddAppointments(World.Appointments());
        return calendar.SaveToText();
    }
};

} // namespace

// One expected text, expanded from the original file, is held against four results: the first
// calendar, its export, the calendar read from that export, and the second export. Comparing all
// of them with the original, not with the step before, keeps small losses from adding up unseen.
TEST(ICalSeries, ImportExportImportKeepsEveryOccurrence)
{
    QTemporaryDir dir;
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        // Lives for one row and must precede the imports, since the zone decides which local times
        // a series gets. For the Zurich stand-up with the user in UTC, 09:00 is 08:00 in winter
        // and 07:00 in summer, so one of the two becomes the exceptions.
        TZoneScope zone(c.Zone);
        const QByteArray original = Calendar(c.Events);
        std::string expected = Occurrences(WriteFile(dir, QStringLiteral("original.ics"), original));
        // Without expected lines the comparisons below would prove nothing. ASSERT ends the whole
        // test here, so the rows after this one do not run.
        ASSERT_FALSE(expected.empty());
        if (c.FirstOnly)
            expected = expected.substr(0, expected.find('\n') + 1);

        TCalendarCopy first(original);
        EXPECT_EQ(CalendarOccurrences(first.World.Appointments()), expected);
        // The occurrences alone cannot tell a series from loose appointments. The hourly rows
        // expect 0 rules and still the full list of dates; the year-end row has two UIDs and
        // expects 2.
        EXPECT_EQ(first.Rules, c.Rules);
        // An empty Report is a demand, not a gap: the import must then be silent. Otherwise the
        // words may stand anywhere in the joined report.
        if (!*c.Report)
            EXPECT_TRUE(first.Report.isEmpty()) << first.Report.join(u'\n').toStdString();
        else
            EXPECT_TRUE(first.Report.join(u'\n').contains(QLatin1String(c.Report)))
                << first.Report.join(u'\n').toStdString();
        const QByteArray exported = first.Export();
        EXPECT_EQ(Occurrences(WriteFile(dir, QStringLiteral("first.ics"), exported)), expected) << exported.toStdString();
        EXPECT_EQ(LibicalErrors(exported), QStringList());
        // Reads the first.ics written just above, so it has to follow that step.
        const QString peer = RunPython(QStringLiteral("/calendar/model/tests/ICalPeer.py"),
                                       {QStringLiteral("read"), dir.filePath(QStringLiteral("first.ics"))});
        // The pattern includes the opening quote of a first entry, so an empty list, printed as
        // "errors": [], does not match.
        EXPECT_FALSE(peer.contains(QLatin1String("\"errors\": [\""))) << peer.toStdString();

        // Rows whose first import had something to report must be silent this time: the export has
        // to be a file the calendar can take in without reservation, with the same number of
        // rules.
        TCalendarCopy second(exported);
        EXPECT_EQ(CalendarOccurrences(second.World.Appointments()), expected);
        EXPECT_EQ(second.Rules, first.Rules);
        EXPECT_TRUE(second.Report.isEmpty()) << second.Report.join(u'\n').toStdString();
        const QByteArray again = second.Export();
        EXPECT_EQ(Occurrences(WriteFile(dir, QStringLiteral("second.ics"), again)), expected) << again.toStdString();
    }
}

// A part no walk knows keeps the first date and is named in the report.
TEST(ICalSeries, RulePartNotFollowedIsNamed)
{
    TZoneScope zone("Europe/Berlin");
    TCalendarCopy copy(Calendar("BEGIN:VEVENT\r\nUID:lunar@example.com\r\nDTSTART;TZID=Europe/Berlin:20240902T090000\r\n"
                                "DTEND;TZID=Europe/Berlin:20240902T100000\r\n"
                                "RRULE:FREQ=MONTHLY;X-CALENDAR-KIND=LUNAR;COUNT=4\r\nSUMMARY:Moon\r\nEND:VEVENT\r\n"));
    // Had the unknown part been skipped and the rest followed, COUNT=4 would have given four
    // appointments.
    EXPECT_EQ(copy.World.Appointments().Count(), 1);
    EXPECT_TRUE(copy.Report.join(u'\n').contains(QLatin1String("could not be followed (it repeats by X-CALENDAR-KIND)")))
        << copy.Report.join(u'\n').toStdString();
}

// Without end, a series whose last dates before the horizon fall on the next
// day in the user's zone is kept to where its dates were read.
TEST(ICalSeries, ASeriesWhoseDatesCrossTheHorizonInTheUsersZoneIsKept)
{
    // 19:00 in New York is 00:00 UTC on the next day in winter and 23:00 UTC on the same day in
    // summer, so the dates shift by a day for part of the year.
    TZoneScope zone("UTC");
    TCalendarCopy copy(Calendar("BEGIN:VEVENT\r\nUID:late@example.com\r\nDTSTART;TZID=America/New_York:20240117T190000\r\n"
                                "DURATION:PT30M\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Late call\r\nEND:VEVENT\r\n"));
    // One rule is expected although the series has no end; the report then has to say up to where
    // it was kept.
    EXPECT_EQ(copy.Rules, 1);
    EXPECT_TRUE(copy.Report.join(u'\n').contains(QLatin1String("kept as one series up to")))
        << copy.Report.join(u'\n').toStdString();
}
