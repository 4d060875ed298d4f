// Our iCalendar text against two peers: libical (linked by this binary) and
// python3-icalendar (ICalPeer.py). What we write they must read back equal to
// the items; what they write we must read into the expected items.
#include "VCalendarSupport.h"
#include "foundation/CCodePages.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"
#include "calendar/model/CvdEventTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libical/ical.h>

namespace {

using DateTimeUtil::EncodeDate;
using DateTimeUtil::EncodeDateTime;

// Literals here hold UTF-8 bytes, some written as escapes, so they are decoded explicitly.
QString U(const char* text) { return QString::fromUtf8(text); }

// Runs ICalPeer.py under Berlin's rules; its standard output.
QByteArray RunPythonPeer(const QString& mode, const QString& path)
{
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The peer is a process of its own and takes its zone from its environment. The expected times
    // are Berlin's, so it must be told.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    python.setProcessEnvironment(environment);
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString(SORLA_SOURCE_DIR) + QStringLiteral("/calendar/model/tests/ICalPeer.py"), mode, path});
    python.waitForFinished(60000);
    // A failure is reported with the script's own error text, but the output is still returned: an
    // ASSERT cannot be used in a function that returns a value. The caller's checks then fail on
    // what is missing.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

// libical gives a null pointer for a property that is not there, which becomes an empty string as
// in ExpectedFields. The text is copied at once, because libical reuses the buffers such strings
// lie in.
QString Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Gives the value as it stands in the calendar, such as 20240102T030405Z, without converting it to
// another zone. That lets it be compared directly with what DateTimeToICal returns.
QString LibicalWhen(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    return p ? Text(icalvalue_as_ical_string(icalproperty_get_value(p))) : QString();
}

QString LibicalPerson(icalproperty* p)
{
    icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
    icalparameter* rsvp = icalproperty_get_first_parameter(p, ICAL_RSVP_PARAMETER);
    const QString value = Text(icalvalue_as_ical_string(icalproperty_get_value(p)));
    return (cn ? Text(icalparameter_get_cn(cn)) : QString()) + u'|' + value + u'|'
        + (rsvp && icalparameter_get_rsvp(rsvp) == ICAL_RSVP_TRUE ? U("TRUE") : QString());
}

// libical does not stop at a line it cannot read but leaves an X-LIC-ERROR property in the
// component. This collects them from the component and everything nested in it, such as the alarm
// of an event.
QStringList LibicalErrors(icalcomponent* c)
{
    QStringList errors;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        errors << Text(icalproperty_get_xlicerror(p));
    // libical keeps the position of such a walk inside the component. The recursion walks the
    // child and not c, so this loop does not lose its place.
    for (icalcomponent* s = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); s;
         s = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        errors += LibicalErrors(s);
    return errors;
}

// libical's reading of one item, in the fields ICalPeer.py prints.
QJsonObject LibicalFields(icalcomponent* c)
{
    // Every key is set even when the property is missing, with an empty text or list, so an absent
    // property can be compared like any other value.
    QJsonObject f;
    f[U("kind")] = icalcomponent_isa(c) == ICAL_VTODO_COMPONENT ? U("VTODO") : U("VEVENT");
    f[U("SUMMARY")] = Text(icalcomponent_get_summary(c));
    f[U("DESCRIPTION")] = Text(icalcomponent_get_description(c));
    f[U("LOCATION")] = Text(icalcomponent_get_location(c));
    f[U("UID")] = Text(icalcomponent_get_uid(c));
    f[U("DTSTART")] = LibicalWhen(c, ICAL_DTSTART_PROPERTY);
    f[U("DTEND")] = LibicalWhen(c, ICAL_DTEND_PROPERTY);
    f[U("DUE")] = LibicalWhen(c, ICAL_DUE_PROPERTY);
    f[U("DTSTAMP")] = LibicalWhen(c, ICAL_DTSTAMP_PROPERTY);
    icalproperty* priority = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY);
    f[U("PRIORITY")] = priority ? QString::number(icalproperty_get_priority(priority)) : QString();
    icalproperty* klass = icalcomponent_get_first_property(c, ICAL_CLASS_PROPERTY);
    f[U("CLASS")] = klass ? Text(icalproperty_get_value_as_string(klass)) : QString();
    icalproperty* organizer = icalcomponent_get_first_property(c, ICAL_ORGANIZER_PROPERTY);
    f[U("ORGANIZER")] = organizer ? LibicalPerson(organizer) : QString();
    // The order of the attendees is kept, so a peer that reads them in another order counts as
    // different.
    QJsonArray attendees;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY))
        attendees.append(LibicalPerson(p));
    f[U("ATTENDEE")] = attendees;
    icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT);
    // An item without an alarm has no trigger to ask for, and the field stays empty.
    icalproperty* trigger = alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
    // The lead as seconds, negative before the start: 45 minutes before is -2700.
    f[U("TRIGGER")] =
        trigger ? QString::number(icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration)) : QString();
    f[U("errors")] = QJsonArray::fromStringList(LibicalErrors(c));
    return f;
}

struct TLibicalReading {
    QString Method;
    QList<QJsonObject> Items;
    // Filled only when libical's check of the whole calendar fails; empty means that it passed.
    QStringList RestrictionErrors;
};

// Parses the text and copies out what the tests compare. Text that libical cannot parse at all
// gives an empty reading, which then fails the caller's check of the method.
TLibicalReading ReadWithLibical(const QByteArray& text)
{
    TLibicalReading reading;
    icalcomponent* calendar = icalparser_parse_string(text.constData());
    if (!calendar)
        return reading;
    icalproperty* method = icalcomponent_get_first_property(calendar, ICAL_METHOD_PROPERTY);
    reading.Method = method ? Text(icalproperty_get_value_as_string(method)) : QString();
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        // Only events and tasks are taken. Other parts of a calendar, such as a time zone, would
        // shift the items against the list they are compared with.
        if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT || icalcomponent_isa(c) == ICAL_VTODO_COMPONENT)
            reading.Items << LibicalFields(c);
    }
    // The check marks broken rules with the same error properties that the parser uses. It
    // therefore runs after the items are read, whose errors are then the parser's alone, and the
    // list is gathered again after it.
    if (!icalrestriction_check(calendar))
        reading.RestrictionErrors = LibicalErrors(calendar);
    // Frees the components inside as well. The reading holds only copies, so it stays valid.
    icalcomponent_free(calendar);
    return reading;
}

QString LinesAsLF(QString text)
{
    // The pairs go first; otherwise the CR of each pair would become a line break of its own and
    // the text would gain empty lines.
    text.replace(U("\r\n"), U("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString PriorityNumberOf(const QString& priority)
{
    // The case is ignored because the items use "High", "normal" and "LOW". Any other text gives
    // an empty string, meaning no PRIORITY line.
    const QString p = priority.toLower();
    return p == U("high") ? U("1") : p == U("normal") ? U("5") : p == U("low") ? U("9") : QString();
}

// What a peer must read from our writing of the item.
QJsonObject ExpectedFields(const TvdCustomEvent& item, bool exportUtc, bool rsvp)
{
    // A task is expected with DTSTART and DUE, an event with DTSTART and DTEND; the date that does
    // not belong to the kind must be absent.
    const bool task = item.EventKind() == 1;
    QJsonObject f;
    f[U("kind")] = task ? U("VTODO") : U("VEVENT");
    f[U("SUMMARY")] = item.Subject();
    f[U("DESCRIPTION")] = LinesAsLF(item.Notes());
    f[U("LOCATION")] = item.Location();
    f[U("UID")] = item.EventID();
    f[U("DTSTART")] = DateTimeToICal(exportUtc, task ? item.StartDate() : item.StartDateTime(), 0);
    f[U("DTEND")] = task ? QString() : DateTimeToICal(exportUtc, item.EndDateTime(), 0);
    f[U("DUE")] = task ? DateTimeToICal(exportUtc, item.DueDate(), 0) : QString();
    // The time stamp is in UTC in both modes, whatever exportUtc says.
    f[U("DTSTAMP")] = DateTimeToICal(true, item.DateCreated(), 0);
    f[U("PRIORITY")] = PriorityNumberOf(item.Priority());
    f[U("CLASS")] = item.PrivateEvent() ? U("PRIVATE") : U("PUBLIC");
    // The last part stays empty: the reply is asked of the attendees, not of the organizer.
    f[U("ORGANIZER")] = QString(GetDisplayName(item.EventOwner()) + U("|MAILTO:") + GetEmailAddress(item.EventOwner()) + u'|');
    QJsonArray attendees;
    QStringList contacts;
    // A comma inside quotes does not split, so "Doe, Jane" stays one person.
    SplitQuotedCommaList(item.Contact(), contacts);
    for (const QString& c : contacts)
        attendees.append(QString(GetDisplayName(c) + U("|MAILTO:") + GetEmailAddress(c) + u'|' + (rsvp ? U("TRUE") : QString())));
    f[U("ATTENDEE")] = attendees;
    // Minutes before the start become negative seconds: a lead of 45 gives -60 * 45 = -2700.
    f[U("TRIGGER")] = item.Reminder() ? QString::number(-60 * item.ReminderLeadMinutes()) : QString();
    f[U("errors")] = QJsonArray();
    return f;
}

// The fields that differ, as "name: theirs <> expected".
QStringList Differences(const QJsonObject& theirs, const QJsonObject& expected)
{
    QStringList differences;
    // Goes by the expected keys. A key the peer lacks differs from any value, while a key that
    // only the peer has is not noticed.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (theirs.value(it.key()) != it.value()) {
            const auto shown = [](const QJsonValue& v) {
                // A JSON document holds an array or an object and not a bare value, so the value
                // is printed inside an array.
                return QString::fromUtf8(QJsonDocument(QJsonArray {v}).toJson(QJsonDocument::Compact));
            };
            differences << it.key() + U(": ") + shown(theirs.value(it.key())) + U(" <> ") + shown(it.value());
        }
    }
    return differences;
}

// Items over every field the writer carries: texts with "é" from UTF-8 and
// from Windows-1252 bytes, separators and backslashes, line breaks of three
// kinds, a 200-character subject, a name with a comma, each of the 28 leads,
// tasks with DUE, and dates on both sides of both changes of Berlin's clocks.
QList<TvdCustomEvent*> PeerItems(TICalItems& items)
{
    // On the first of these days Berlin's clocks go forward, on the second back.
    const TDateTime changes[] = {EncodeDate(2024, 3, 31), EncodeDate(2024, 10, 27)};
    QList<TvdCustomEvent*> result;
    for (int lead = 0; lead < 28; ++lead) {
        // Every fourth item is a task: 3, 7 and so on up to 27, seven in all.
        TvdCustomEvent* item = items.NewItem(lead % 4 == 3);
        // Even leads take the change in March and odd ones that in October; the second term gives
        // the day before, the day itself or the day after. Lead 0 falls on 30 March.
        const TDateTime day = changes[lead % 2] + (lead % 3) - 1;
        if (auto* a = dynamic_cast<TvdAppointment*>(item)) {
            // Starts run from 00:30 to 04:30. Lead 22 lands on 31 March at 02:30, an hour that
            // Berlin's clocks skip that day; the expected text comes from the same DateTimeToICal
            // as the other times.
            a->SetStartDateTime(day + (lead % 5) / 24.0 + 30 / 1440.0);
            // Odd leads end on the following day, so some of these events cross midnight in the
            // night of a change.
            a->SetEndDateTime(day + (lead % 2) + (4 + lead % 7) / 24.0);
        } else {
            item->SetStartDate(day);
            item->SetStartTime(FormatTimeText(QString(), 0));
            item->SetEndDate(day);
            item->SetDueDate(day + 2);
        }
        // The remainder that picks the subject also picks the kind, so the long subject always
        // goes to a task. At 200 characters it does not fit into one line of iCalendar, which is
        // meant to hold 75 octets, and has to be folded.
        const QString subjects[] = {
            U("Caf\xc3\xa9 from UTF-8"),
            CodePages::DecodeUtf8OrSystem("Caf\xe9 from Windows-1252"),
            U("a, b; c \\ d"),
            QString(200, u'S'),
        };
        item->SetSubject(subjects[lead % 4] + u' ' + QString::number(lead));
        item->SetNotes(lead % 2 ? U("CR LF\r\nlone LF\nlone CR\rend") : U("one line"));
        // Every third item has no location, which the peers must read as an empty text.
        item->SetLocation(lead % 3 ? U("Room; 1, back\\slash") : QString());
        item->SetEventID(U("peer-") + QString::number(lead) + U("@example.com"));
        // A fixed time, so that DTSTAMP does not depend on when the test runs.
        item->SetDateCreated(EncodeDateTime(2024, 1, 2, 3, 4, 5));
        item->SetPriority(lead % 3 == 0 ? U("High") : lead % 3 == 1 ? U("normal") : U("LOW"));
        item->SetPrivateEvent(lead % 2);
        item->SetEventOwner(U("Boss Person <boss@example.com>"));
        item->SetContact(U("\"Doe, Jane\" <jane@example.com>, Bob <bob@example.com>"));
        // The loop counter doubles as the index of the lead, so each lead is written once.
        item->SetReminderLeadIndex(lead);
        item->SetReminder(true);
        result << item;
    }
    return result;
}

} // namespace

TEST(VCalendarPeers, WhatWeWriteTheyRead)
{
    TZoneScope berlin("Europe/Berlin");
    QTemporaryDir dir;
    for (const bool exportUtc : {true, false}) {
        TICalItems items;
        const QList<TvdCustomEvent*> written = PeerItems(items);
        TtwVCalendar cal(exportUtc);
        cal.Method = U("REQUEST");
        // Must agree with the true passed to ExpectedFields below, which then expects TRUE for
        // each attendee.
        cal.RsvpRequested = true;
        for (TvdCustomEvent* item : written)
            cal.AddEvent(*item);
        const QByteArray text = cal.SaveToText();
        // Checked on the raw text first, since a parser may quietly accept lines that break the
        // format.
        EXPECT_EQ(BadPhysicalLines(text), QStringList());
        const QString path = dir.filePath(QStringLiteral("ours.ics"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        // Closing writes out what is still buffered; the Python process opens the file by its path
        // and would otherwise see part of it.
        file.close();

        const TLibicalReading libical = ReadWithLibical(text);
        EXPECT_EQ(libical.Method, U("REQUEST"));
        EXPECT_EQ(libical.RestrictionErrors.join(u'\n').toStdString(), "");
        // Output that is not JSON gives an empty object, so a failed run shows up in the method
        // and the item count.
        const QJsonObject python = QJsonDocument::fromJson(RunPythonPeer(U("read"), path)).object();
        EXPECT_EQ(python[U("method")].toString(), U("REQUEST"));
        const QJsonArray pythonItems = python[U("items")].toArray();
        // The counts must match before the loop, which uses one index for all three lists.
        ASSERT_EQ(libical.Items.size(), written.size());
        ASSERT_EQ(pythonItems.size(), written.size());
        for (int i = 0; i < written.size(); ++i) {
            const QJsonObject expected = ExpectedFields(*written[i], exportUtc, true);
            EXPECT_EQ(Differences(libical.Items[i], expected).join(u'\n').toStdString(), "")
                << "libical, ExportUTC " << exportUtc;
            EXPECT_EQ(Differences(pythonItems[i].toObject(), expected).join(u'\n').toStdString(), "")
                << "python3-icalendar, ExportUTC " << exportUtc;
        }
    }
}

// An export: METHOD:PUBLISH, which names no attendees.
TEST(VCalendarPeers, AnExportPassesLibicalsRestrictions)
{
    TICalItems items;
    // Neither the method nor the UTC mode is set, so this also checks that PUBLISH is what a new
    // calendar writes.
    TtwVCalendar cal;
    for (TvdCustomEvent* item : PeerItems(items)) {
        // PeerItems gives every item two contacts, which would be written as attendees; the rules
        // for PUBLISH do not allow them.
        item->SetContact(QString());
        cal.AddEvent(*item);
    }
    const TLibicalReading libical = ReadWithLibical(cal.SaveToText());
    EXPECT_EQ(libical.Method, U("PUBLISH"));
    EXPECT_EQ(libical.Items.size(), 28);
    EXPECT_EQ(libical.RestrictionErrors.join(u'\n').toStdString(), "");
}

TEST(VCalendarPeers, WhatPythonWritesWeRead)
{
    TZoneScope berlin("Europe/Berlin");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("python.ics"));
    // Returns only after the script has ended or the wait has run out, so the file is opened after
    // this call.
    RunPythonPeer(U("write"), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TtwVCalendar cal;
    cal.LoadFromText(file.readAll(), U("me@example.com"));
    EXPECT_EQ(cal.Method, U("REQUEST"));
    // On 31 March the clock shows three hours from 00:30 to 03:30, but only two pass. On 27
    // October Berlin is back on winter time and New York is not until November, so 14:00 is nine
    // in the morning there. A name is put in quotes for a comma, not for a colon or semicolon.
    const QList<QStringList> expected = {
        {"Kind=0", "Subject=Caf\xc3\xa9 \xe2\x80\x93 a summary long enough that this library folds it, \xc3\xbc" "ber alles \xe2\x98\x95",
         "Notes=Line one\r\nLine two, with comma; semicolon and back\\slash", "Location=Room 1; Floor 2",
         "Start=2024-03-31 00:30", "End=2024-03-31 03:30", "AllDay=0", "EventID=py-1@example.com",
         "Created=2024-01-02T04:04:05", "Priority=High", "Private=1", "Owner=Boss Person <boss@example.com>",
         "Contact=\"Doe, Jane\" <jane@example.com>, Me: Myself; I <me@example.com>", "Reminder=1/3", "Code=rsvp"},
        {"Subject=Two whole days", "Start=2024-10-26 00:00", "End=2024-10-27 23:59", "AllDay=1", "Reminder=0/0",
         "Code=", "Contact=", "Owner=", "Priority="},
        {"Subject=New York morning", "Start=2024-10-27 14:00", "End=2024-10-27 16:00", "AllDay=0"},
        {"Kind=1", "Subject=File the report", "Start=2024-03-29 00:00", "Due=2024-04-02", "Priority=Low",
         "Reminder=1/18"},
    };
    for (int i = 0; i < expected.size(); ++i) {
        // The step at the end of the loop must have moved on by one, or the item would be compared
        // with the wrong row.
        ASSERT_EQ(cal.ItemIndex, i);
        TICalItems items;
        TvdCustomEvent* item = items.NewItem(cal.IsTask);
        cal.ReadEvent(*item);
        EXPECT_EQ(MissingFields(*item, expected[i]).join(u'\n').toStdString(), "") << "item " << i;
        // The result is not used: after the last item there is nothing to move to, and a step that
        // fails earlier is caught by the assertion above.
        cal.NextItem();
    }
}

TEST(VCalendarPeers, WhatLibicalWritesWeRead)
{
    TZoneScope berlin("Europe/Berlin");
    // The argument list has no count and must end with nullptr. The times straddle the end of
    // summer time: 23:00 UTC on 26 October is 01:00 in Berlin at two hours ahead, and 03:00 UTC is
    // 04:00 at one hour ahead. Priority 6 must read as Low, and a confidential class is not taken
    // as private.
    icalcomponent* event = icalcomponent_vanew(
        ICAL_VEVENT_COMPONENT, icalproperty_new_uid("lib-1@example.com"),
        icalproperty_new_dtstamp(icaltime_from_string("20240102T030405Z")),
        icalproperty_new_dtstart(icaltime_from_string("20241026T230000Z")),
        icalproperty_new_dtend(icaltime_from_string("20241027T030000Z")),
        icalproperty_new_summary("\xc3\x9c" "bung, \"quoted\"; and a long tail to be folded by libical at its width"),
        icalproperty_new_description("first\nsecond\\third"), icalproperty_new_location("Hall; B"),
        icalproperty_new_priority(6), icalproperty_new_class(ICAL_CLASS_CONFIDENTIAL), nullptr);
    icalproperty* attendee = icalproperty_new_attendee("MAILTO:me@example.com");
    // The name holds a colon, a semicolon and a comma, so libical has to put it in quotes. For its
    // comma the item's contact has quotes too.
    icalproperty_add_parameter(attendee, icalparameter_new_cn("Me: Myself; I, too"));
    icalproperty_add_parameter(attendee, icalparameter_new_rsvp(ICAL_RSVP_TRUE));
    icalcomponent_add_property(event, attendee);
    icalproperty* organizer = icalproperty_new_organizer("mailto:boss@example.com");
    icalproperty_add_parameter(organizer, icalparameter_new_cn("Boss"));
    icalcomponent_add_property(event, organizer);
    // Zeroed first, so that its absolute time is empty and the duration is what gets written.
    icaltriggertype trigger {};
    trigger.duration = icaldurationtype_from_string("-PT45M");
    icalcomponent_add_component(event, icalcomponent_vanew(ICAL_VALARM_COMPONENT,
                                                           icalproperty_new_action(ICAL_ACTION_DISPLAY),
                                                           icalproperty_new_trigger(trigger),
                                                           icalproperty_new_description("x"), nullptr));
    // A date without a time makes a whole-day event. It has no end either, so it is read as
    // lasting until 23:59 of the same day.
    icalproperty* start = icalproperty_new_dtstart(icaltime_from_string("20240715"));
    icalcomponent* whole = icalcomponent_vanew(ICAL_VEVENT_COMPONENT, icalproperty_new_uid("lib-2"), start,
                                               icalproperty_new_summary("July"), nullptr);
    // Priority 0 means undefined in iCalendar and must give an empty priority, not a high one.
    icalcomponent* task = icalcomponent_vanew(ICAL_VTODO_COMPONENT, icalproperty_new_uid("lib-3"),
                                              icalproperty_new_dtstart(icaltime_from_string("20240301T000000")),
                                              icalproperty_new_due(icaltime_from_string("20240305T000000")),
                                              icalproperty_new_summary("Task"), icalproperty_new_priority(0), nullptr);
    // The calendar takes over the two events and the task, and with them their properties, so the
    // one call to free below releases everything.
    icalcomponent* calendar =
        icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                            icalproperty_new_prodid("-//libical peer//EN"), icalproperty_new_method(ICAL_METHOD_REQUEST),
                            event, whole, task, nullptr);
    // Copied into the byte array at once, because the string returned belongs to libical and not
    // to the test.
    const QByteArray text = icalcomponent_as_ical_string(calendar);
    icalcomponent_free(calendar);

    TtwVCalendar cal;
    cal.LoadFromText(text, U("me@example.com"));
    // Line breaks come back as CR LF, although libical was given a single LF. The stamp of
    // 03:04:05 UTC is shown in Berlin's winter time, an hour later.
    const QList<QStringList> expected = {
        {"Kind=0", "Subject=\xc3\x9c" "bung, \"quoted\"; and a long tail to be folded by libical at its width",
         "Notes=first\r\nsecond\\third", "Location=Hall; B", "Start=2024-10-27 01:00", "End=2024-10-27 04:00",
         "Priority=Low", "Private=0", "Owner=Boss <boss@example.com>",
         "Contact=\"Me: Myself; I, too\" <me@example.com>", "Code=rsvp", "Reminder=1/5",
         "Created=2024-01-02T04:04:05"},
        {"Subject=July", "Start=2024-07-15 00:00", "End=2024-07-15 23:59", "AllDay=1"},
        {"Kind=1", "Subject=Task", "Start=2024-03-01 00:00", "Due=2024-03-05", "Priority="},
    };
    for (int i = 0; i < expected.size(); ++i) {
        // The whole text goes into the message, because the folding and quoting are libical's and
        // cannot be seen in the test itself.
        ASSERT_EQ(cal.ItemIndex, i) << text.constData();
        TICalItems items;
        TvdCustomEvent* item = items.NewItem(cal.IsTask);
        cal.ReadEvent(*item);
        EXPECT_EQ(MissingFields(*item, expected[i]).join(u'\n').toStdString(), "") << "item " << i << "\n" << text.constData();
        cal.NextItem();
    }
}
