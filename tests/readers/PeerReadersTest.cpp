// The program's reading of calendars and messages that other programs write,
// against independent readers of the same files: libical (its own parser,
// zone rules and recurrence iterator, linked here) for the occurrences of
// every calendar over two years, and Python's email package for the parts of
// every message and their decoded bytes. The files in calendars/ and
// messages/ were written for this check from the standards' rules. Where a
// reader and the program differ, the check fails unless kAllowed names the
// rule by which the program is right.
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/tests/support/CalendarStorageWorld.h"
#include "calendar/views/CPimController.h"
#include "foundation/FProcs.h"
#include "foundation/tests/support/ZoneScope.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include "SorlaTestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cmath>
#include <map>

namespace {

// Turns every sample file into text lines twice, through the program and through an independent
// reader, and compares the two lists. A calendar line is one occurrence: ProgramOccurrences
// imports, saves, reloads and exports the file, and LibicalOccurrences expands both the original
// and the export. A message line is one part or the shown body, from ProgramLeaves and
// PythonLeaves. Differences compares whole lines by their exact text, so a change of format on one
// side needs the same change on the other. A test passes when no difference is left beyond those
// in kAllowed.
const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2025, 12, 29);
const char* const kZone = "Europe/Berlin";

// A difference a reader and the program may keep: the file, a text of the
// differing line, and the rule by which the program is right.
struct TAllowed {
    const char* File;
    const char* Line;
    const char* Rule;
};
const TAllowed kAllowed[] = {
    {"nested-multiparts.eml", "text/plain||436166c3a9",
     "RFC 2046 5.1.4: of the alternatives of one content a reader shows the last it can show, here the "
     "HTML; the plain text before it is not a part of its own"},
};

QString Folder(const char* name) { return SORLA_SOURCE_DIR + QStringLiteral("/tests/readers/") + QLatin1String(name); }

QStringList FilesIn(const char* name, const char* pattern)
{
    QStringList files;
    for (const QFileInfo& info : QDir(Folder(name)).entryInfoList({QLatin1String(pattern)}, QDir::Files, QDir::Name))
        files << info.filePath();
    return files;
}

QByteArray ReadBytes(const QString& path)
{
    // EXPECT, since gtest's ASSERT cannot be used in a function that returns a value: a file that
    // does not open fails the test, which goes on with empty bytes.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The lines one side has and the other lacks, each marked; those kAllowed
// names for the file are left out.
QStringList Differences(const QString& file, const QStringList& ours, const QStringList& theirs)
{
    QStringList differences;
    const auto allowed = [&](const QString& line) {
        // An entry applies when the path ends with File and the line contains Line, so a part of a
        // line is enough. An entry with an empty File applies to nothing.
        for (const TAllowed& a : kAllowed)
            if (*a.File && file.endsWith(QLatin1String(a.File)) && line.contains(QString::fromUtf8(a.Line)))
                return true;
        return false;
    };
    // A line counts as present wherever it stands in the other list, so order has no effect on the
    // result.
    for (const QString& line : ours)
        if (!theirs.contains(line) && !allowed(line))
            differences << QStringLiteral("program only: ") + line;
    for (const QString& line : theirs)
        if (!ours.contains(line) && !allowed(line))
            differences << QStringLiteral("peer only:    ") + line;
    return differences;
}

// --- calendars ---

// "start|minutes|summary|lead": start in UTC as yyyymmddThhmmssZ, a whole day
// as yyyymmdd; lead the minutes of the first reminder before the start.
QString OccurrenceLine(const QString& start, qint64 minutes, const QString& summary, const QString& lead)
{
    // Summary and lead go in with one call: with a call each, a summary that holds "%4" would have
    // the lead put into it.
    return QStringLiteral("%1|%2|%3|%4").arg(start).arg(minutes).arg(summary, lead);
}

// Both end days belong to the window.
bool InWindow(const QDate& localDay) { return localDay >= kFirstDay && localDay <= kLastDay; }

// The program: the file imported as File, Import does it, saved and loaded
// again; exported: the calendar then written as File, Export writes it.
QStringList ProgramOccurrences(const QString& path, QString& report, QByteArray& exported)
{
    TCalendarStorageWorld world{UsProfile(), QString()};
    world.Loaded();
    TPimController pim{world.Db()};
    EXPECT_GE(pim.ImportCalendar(path, &report), 0) << report.toStdString();
    QString error;
    EXPECT_TRUE(world.Db().SaveResources(&error)) << error.toStdString();
    // The lines below are read after this reload, so a value that storage loses or changes shows
    // up as a difference too.
    world.Db().LoadResources();
    QTemporaryDir dir;
    const QString exportPath = dir.filePath(QStringLiteral("export.ics"));
    EXPECT_TRUE(pim.ExportCalendar(exportPath, 0, false, &error)) << error.toStdString();
    exported = ReadBytes(exportPath);
    QStringList lines;
    const TvdAppointments& items = world.Appointments();
    for (int i = 0; i < items.Count(); ++i) {
        const TvdAppointment& a = *items.GetItem(i);
        const QDate day = DateOfDateTime(std::floor(a.StartDate()));
        if (!InWindow(day))
            continue;
        // A whole day keeps its plain date, with no zone applied, since a shift to UTC could move
        // it to the day before.
        const QString start =
            a.AllDay() ? day.toString(QStringLiteral("yyyyMMdd")) : DateTimeToICal(true, a.StartDateTime(), 0);
        // Differences are in days, so 1440 makes them minutes: 0.0625 gives 90. Rounding takes
        // away the small error of the fraction. One whole day has to come out as 1440, which is
        // what ReadItem's 86400 seconds give.
        const double days = a.AllDay() ? AllDayEnd(a) - std::floor(a.StartDate()) : a.EndDateTime() - a.StartDateTime();
        // No reminder gives an empty text, which differs from "0", a reminder at the start itself.
        const QString lead = a.Reminder() ? QString::number(a.ReminderLeadMinutes()) : QString();
        lines << OccurrenceLine(start, std::llround(days * 1440), a.Subject(), lead);
    }
    lines.sort();
    return lines;
}

// The calendars of a file, each as libical parses one: a file may hold several.
QByteArrayList CalendarTexts(const QByteArray& text)
{
    QByteArrayList texts;
    // Each piece runs from one BEGIN:VCALENDAR to just before the next, and the last to the end of
    // the text: with markers at 0 and 500 the pieces are 0 to 499 and 500 to the end. Without a
    // marker the list is empty.
    qsizetype at = text.indexOf("BEGIN:VCALENDAR");
    while (at >= 0) {
        const qsizetype next = text.indexOf("BEGIN:VCALENDAR", at + 1);
        texts << text.mid(at, next < 0 ? -1 : next - at);
        at = next;
    }
    return texts;
}

// Floating times are the reader's own wall clock.
icaltimezone* LocalZone() { return icaltimezone_get_builtin_timezone(kZone); }

// The zone a TZID parameter names: the calendar's own VTIMEZONE first, then libical's built-in one.
icaltimezone* ZoneOf(icalcomponent* root, icalproperty* p)
{
    // Without a TZID the result is null, and WithZone then leaves the time as parsed: UTC or
    // floating.
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (!tzid)
        return nullptr;
    const char* name = icalparameter_get_tzid(tzid);
    icaltimezone* zone = icalcomponent_get_timezone(root, name);
    return zone ? zone : icaltimezone_get_builtin_timezone(name);
}

// Attaches the zone without converting: 09:00 stays 09:00, now read in that zone. Whole days and
// UTC times are left alone, as a zone would change their meaning.
icaltimetype WithZone(icaltimetype t, icaltimezone* zone)
{
    if (!t.is_date && !icaltime_is_utc(t) && zone)
        t.zone = zone;
    return t;
}

// Seconds since 1970 of a time that is in UTC, in its own zone or floating. A floating time is
// read in kZone: 09:00 on 1 July 2024 is 07:00 UTC.
time_t InstantOf(const icaltimetype& t)
{
    if (icaltime_is_utc(t))
        return icaltime_as_timet(t);
    return icaltime_as_timet_with_zone(t, t.zone ? t.zone : LocalZone());
}

// Has to give the same text as ProgramOccurrences: 5 March 2024 as a whole day is "20240305", and
// 09:00 in Berlin on 15 January 2024 is "20240115T080000Z".
QString StartText(const icaltimetype& t)
{
    if (t.is_date)
        return QString::asprintf("%04d%02d%02d", t.year, t.month, t.day);
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(InstantOf(t), QTimeZone::utc());
    return utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// The window is tested on the day in kZone, not in UTC: 23:30 UTC on 31 December 2023 is already 1
// January 2024 in Berlin and so lies inside.
QDate LocalDayOf(const icaltimetype& t)
{
    if (t.is_date)
        return QDate(t.year, t.month, t.day);
    return QDateTime::fromSecsSinceEpoch(InstantOf(t), QTimeZone(kZone)).date();
}

// A key that matches an instance whatever zone it is written in.
QString InstanceKey(const icaltimetype& t)
{
    // A timed key is the instant, so 10:00 in Berlin in winter and 09:00 UTC give the same one. A
    // whole day's key is its date, so a date alone does not match a timed instance.
    return t.is_date ? StartText(t) : QString::number(qint64(InstantOf(t)));
}

// Start keeps its zone, which the instances of a rule take over. Seconds stays 0 for a timed event
// with neither end nor duration, and an empty Lead means no alarm trigger.
struct TLibicalItem {
    icaltimetype Start;
    int Seconds = 0;
    QString Summary;
    QString Lead;
};

// The component must have a DTSTART, which is used here unchecked; LibicalOccurrences leaves out
// events without one before it calls this.
TLibicalItem ReadItem(icalcomponent* root, icalcomponent* c)
{
    TLibicalItem item;
    icalproperty* dtstart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    item.Start = WithZone(icalproperty_get_dtstart(dtstart), ZoneOf(root, dtstart));
    icalproperty* dtend = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
    if (dtend) {
        const icaltimetype end = WithZone(icalproperty_get_dtend(dtend), ZoneOf(root, dtend));
        // Whole days are subtracted as plain dates, so a clock change does not shorten them: 30
        // March to 1 April 2024 is 172800 seconds, though one hour is missing in Berlin. Timed
        // ends are subtracted as instants, because start and end may name different zones.
        item.Seconds = item.Start.is_date ? (icaltime_as_timet(end) - icaltime_as_timet(item.Start))
                                          : int(InstantOf(end) - InstantOf(item.Start));
    } else if (duration) {
        item.Seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
    } else if (item.Start.is_date) {
        // A whole day with neither end nor duration lasts one day.
        item.Seconds = 86400;
    }
    item.Summary = QString::fromUtf8(icalcomponent_get_summary(c));
    icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT);
    icalproperty* trigger = alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
    if (trigger) {
        const icaltriggertype t = icalproperty_get_trigger(trigger);
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
        // A trigger before the event is negative, hence the turned sign: -PT15M gives 900 seconds,
        // a lead of 15 minutes. One related to the end has the event's length taken off: -PT90M on
        // an event of 3600 seconds gives 5400 - 3600 = 1800, a lead of 30 minutes.
        const int before = -icaldurationtype_as_int(t.duration) - (fromEnd ? item.Seconds : 0);
        // A trigger after the start counts as a lead of 0.
        item.Lead = QString::number(std::max(0, before) / 60);
    }
    return item;
}

// The start is passed apart from the item because all instances of a series share the length,
// summary and lead of one item.
QString ItemLine(const TLibicalItem& item, const icaltimetype& start)
{
    return OccurrenceLine(StartText(start), item.Seconds / 60, item.Summary, item.Lead);
}

// libical: every VEVENT's instances from its RRULE (libical's iterator), RDATE
// and EXDATE, with overrides by RECURRENCE-ID (STATUS:CANCELLED removes one).
QStringList LibicalOccurrences(const QByteArray& text)
{
    QStringList lines;
    for (const QByteArray& calendarText : CalendarTexts(text)) {
        icalcomponent* root = icalparser_parse_string(calendarText.constData());
        // A calendar that libical cannot parse adds no lines, so what the program read from it
        // appears as "program only".
        if (!root)
            continue;
        // By UID, then by the key of the instance replaced. All overrides are gathered before a
        // master is expanded, since an override may stand ahead of its master in the file. The
        // components still belong to root.
        std::map<QString, std::map<QString, icalcomponent*>> overrides;
        QList<icalcomponent*> masters;
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
            icalproperty* id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
            if (!icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
                continue;
            if (id)
                overrides[QString::fromUtf8(icalcomponent_get_uid(c))]
                         [InstanceKey(WithZone(icalproperty_get_recurrenceid(id), ZoneOf(root, id)))] = c;
            else
                masters << c;
        }
        for (icalcomponent* c : std::as_const(masters)) {
            const TLibicalItem item = ReadItem(root, c);
            // Keyed by instant, so a start that both the rule and an RDATE give is there once.
            std::map<QString, icaltimetype> instances;
            icalproperty* rule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
            if (rule) {
                icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rule), item.Start);
                for (icaltimetype t = icalrecur_iterator_next(it); it && !icaltime_is_null_time(t);
                     t = icalrecur_iterator_next(it)) {
                    // The instance takes the zone of the series, so the wall time holds across
                    // clock changes: 09:00 in Berlin is 08:00 UTC in winter and 07:00 UTC in
                    // summer.
                    t.zone = item.Start.zone;
                    // Ends a rule that has neither COUNT nor UNTIL. It relies on the iterator
                    // giving instances in rising order. Those before the window are still
                    // collected and are left out when the lines are written.
                    if (LocalDayOf(t) > kLastDay)
                        break;
                    instances[InstanceKey(t)] = t;
                }
                icalrecur_iterator_free(it);
            } else {
                instances[InstanceKey(item.Start)] = item.Start;
            }
            for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
                const icaltimetype t = WithZone(icalproperty_get_rdate(p).time, ZoneOf(root, p));
                instances[InstanceKey(t)] = t;
            }
            // Comes after the rule and the RDATEs, so that an EXDATE can take out an instance from
            // either.
            for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
                instances.erase(InstanceKey(WithZone(icalproperty_get_exdate(p), ZoneOf(root, p))));
            const auto moved = overrides.find(QString::fromUtf8(icalcomponent_get_uid(c)));
            for (const auto& [key, start] : instances) {
                // The key is the original start, while the line is made from the override's own
                // start, length, summary and alarm. An instance of 5 March moved to 6 March gives
                // one line, on 6 March. An override whose key matches no instance gives none.
                if (moved != overrides.end() && moved->second.count(key)) {
                    icalcomponent* o = moved->second.at(key);
                    if (icalcomponent_get_status(o) == ICAL_STATUS_CANCELLED)
                        continue;
                    const TLibicalItem changed = ReadItem(root, o);
                    // The window is tested on the new day: an instance moved out of it is dropped.
                    if (InWindow(LocalDayOf(changed.Start)))
                        lines << ItemLine(changed, changed.Start);
                    // Skips the line of the original start, which the override has replaced.
                    continue;
                }
                if (InWindow(LocalDayOf(start)))
                    lines << ItemLine(item, start);
            }
        }
        // Freed last: the masters, the overrides and the zones from the calendar's own VTIMEZONE
        // belong to root, and InstantOf reads those zones. The lines hold copies.
        icalcomponent_free(root);
    }
    lines.sort();
    return lines;
}

// --- messages ---

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

QByteArray TextBytes(QByteArray data)
{
    // Pairs go first; the other way round, each CRLF would become two line breaks. "a\r\nb\rc"
    // gives "a\nb\nc".
    data.replace("\r\n", "\n");
    data.replace('\r', '\n');
    return data;
}

std::unique_ptr<TmsMessage> Parse(const QByteArray& raw)
{
    // QBuffer needs an array it may write to and keeps only a pointer to it, so the copy is
    // declared first and outlives the buffer.
    QByteArray copy = raw;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

// "type|name|hex of the decoded bytes", or "message/rfc822|subject" for a
// message part; text with LF line breaks. Parts without bytes are left out.
QString LeafLine(const QString& type, const QString& name, const QByteArray& data)
{
    const QString lower = type.toLower();
    // A message inside a message is compared by its subject alone, for which its bytes are parsed
    // again.
    if (lower == u"message/rfc822")
        return lower + u'|' + GetHeaderField(Parse(data)->Headers, QStringLiteral("Subject"));
    // Line breaks are evened out for text types alone. In other types the bytes 0D 0A are content
    // and have to match exactly.
    return lower + u'|' + name + u'|' + Hex(lower.startsWith(u"text/") ? TextBytes(data) : data);
}

// The body a reader shows: "body|type|hex of its text", LF line breaks.
QString BodyLine(const QString& type, const QByteArray& text)
{
    return QStringLiteral("body|") + type.toLower() + u'|' + Hex(TextBytes(text));
}

QStringList ProgramLeaves(const QByteArray& raw, QString& subject)
{
    const std::unique_ptr<TmsMessage> message = Parse(raw);
    subject = GetHeaderField(message->Headers, QStringLiteral("Subject"));
    QStringList leaves;
    const QByteArray body = message->Body.join("\r\n");
    if (!body.isEmpty()) {
        // The type falls back from the body's own to the message's and then to text/plain, the
        // default for a message that names none.
        QString type = !message->BodyContentType.isEmpty() ? message->BodyContentType : message->ContentType();
        type = type.isEmpty() ? QStringLiteral("text/plain") : type;
        // The body gives two lines: one as an unnamed part and one as the text shown. A wrong
        // choice between alternatives thus shows in the "body|" line even if the parts agree.
        leaves << LeafLine(type, QString(), body) << BodyLine(type, body);
    }
    for (int i = 0; i < message->Attachments().Count(); ++i) {
        const TmsAttItem& part = *message->Attachments().Items(i);
        // PythonLeaves leaves out parts without data as well; the two rules have to stay alike.
        if (part.Data.isEmpty())
            continue;
        // Names the parser made up for unnamed parts are not the sender's.
        const bool made = part.FileName.startsWith(QLatin1String("att__")) || part.FileName.startsWith(QLatin1String("_alt."));
        leaves << LeafLine(part.ContentType, made ? QString() : part.FileName, part.Data);
    }
    leaves.sort();
    return leaves;
}

// Runs email_leaves.py on the file and builds lines from its JSON: a subject, a list of leaves and
// a body. Type, name and data go in unchanged, so the script has to give types in lower case and
// data as hex, with LF line breaks in text.
QStringList PythonLeaves(const QString& path, QString& subject)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {Folder("email_leaves.py"), path});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not a JSON object reads as an empty one, which leaves no lines and makes the
    // test fail on its check for an empty list.
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    subject = read.value(QStringLiteral("subject")).toString();
    QStringList leaves;
    for (const QJsonValue& value : read.value(QStringLiteral("leaves")).toArray()) {
        const QJsonObject leaf = value.toObject();
        const QString type = leaf.value(QStringLiteral("type")).toString();
        if (type == u"message/rfc822") {
            leaves << type + u'|' + leaf.value(QStringLiteral("subject")).toString();
            continue;
        }
        const QString data = leaf.value(QStringLiteral("data")).toString();
        if (!data.isEmpty())
            leaves << type + u'|' + leaf.value(QStringLiteral("name")).toString() + u'|' + data;
    }
    const QJsonObject body = read.value(QStringLiteral("body")).toObject();
    // Left out when empty, as ProgramLeaves writes no body line for an empty body.
    if (!body.value(QStringLiteral("data")).toString().isEmpty())
        leaves << QStringLiteral("body|") + body.value(QStringLiteral("type")).toString() + u'|'
                + body.value(QStringLiteral("data")).toString();
    leaves.sort();
    return leaves;
}

} // namespace

TEST(PeerReaders, CalendarsGiveLibicalsOccurrencesOverTwoYears)
{
    // The program has to run in the zone that LocalZone and LocalDayOf use; otherwise floating
    // times and the days at the window's edges would differ.
    TZoneScope zone(kZone);
    const QStringList files = FilesIn("calendars", "*.ics");
    // Without this an empty or misplaced folder would pass with nothing compared.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QString report;
        QByteArray exported;
        const QStringList ours = ProgramOccurrences(path, report, exported);
        const QStringList theirs = LibicalOccurrences(ReadBytes(path));
        // Two empty lists would agree, so each file has to give at least one occurrence in the
        // window.
        EXPECT_FALSE(theirs.isEmpty());
        EXPECT_EQ(Differences(path, ours, theirs).join(u'\n').toStdString(), "")
            << "program:\n" << ours.join(u'\n').toStdString() << "\nlibical:\n" << theirs.join(u'\n').toStdString()
            << "\nreport: " << report.toStdString();
        // What the program writes back gives libical the same occurrences.
        const QStringList written = LibicalOccurrences(exported);
        // The export is compared with libical's reading of the original file, not with the
        // program's own lines. An error that import and export share and cancel out would show
        // only in the comparison before this. The path is still the original's, so entries of
        // kAllowed apply here too.
        EXPECT_EQ(Differences(path, written, theirs).join(u'\n').toStdString(), "")
            << "export:\n" << exported.toStdString() << "\nlibical of the export:\n"
            << written.join(u'\n').toStdString();
    }
}

TEST(PeerReaders, MessagesGivePythonsPartsAndBytes)
{
    const QStringList files = FilesIn("messages", "*.eml");
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QString ourSubject;
        QString theirSubject;
        const QStringList ours = ProgramLeaves(ReadBytes(path), ourSubject);
        const QStringList theirs = PythonLeaves(path, theirSubject);
        EXPECT_FALSE(theirs.isEmpty());
        // Compared apart from the lines, so no entry of kAllowed can excuse a different subject.
        EXPECT_EQ(ourSubject, theirSubject);
        EXPECT_EQ(Differences(path, ours, theirs).join(u'\n').toStdString(), "")
            << "program:\n" << ours.join(u'\n').toStdString() << "\npython:\n" << theirs.join(u'\n').toStdString();
    }
}
