// What the iCalendar tests share: items to write and read, a field dump to
// compare them by, fixtures, and a scope that runs one time zone's rules.
#pragma once
#include "SorlaTestPaths.h"
#include "TestSupport.h"
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "foundation/tests/TestPrinters.h"
#include "foundation/tests/support/ZoneScope.h"

#include <QFile>
#include <QRegularExpression>

#include <ctime>

// Collections to hold the items, under a 24-hour profile and a fixed clock.
struct TICalItems {
    TFormatProfileBinding Profile {GermanProfile()};
    TFixedClock Clock {DateTimeUtil::EncodeDateTime(2024, 6, 1, 12, 0, 0)};
    TCalendarClockBinding ClockBinding {Clock};
    TvdAppointments Appointments;
    TvdTasks Tasks;

    TvdAppointment* NewAppointment() { return static_cast<TvdAppointment*>(Appointments.Add()); }
    TvdTask* NewTask() { return static_cast<TvdTask*>(Tasks.Add()); }
    TvdCustomEvent* NewItem(bool task) { return task ? static_cast<TvdCustomEvent*>(NewTask()) : NewAppointment(); }
};

inline QString DateText(TDateTime value)
{
    return value == 0 ? QStringLiteral("0") : DateTimeUtil::ToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd"));
}

// Every field the format carries, as "Name=value".
inline QStringList ICalFieldList(const TvdCustomEvent& item)
{
    QStringList f;
    f << u"Kind=" + QString::number(item.EventKind()) << u"Subject=" + item.Subject() << u"Notes=" + item.Notes()
      << u"Start=" + DateText(item.StartDate()) + u' ' + item.StartTime()
      << u"End=" + DateText(item.EndDate()) + u' ' + item.EndTime() << u"Due=" + DateText(item.DueDate())
      << u"AllDay=" + QString::number(item.AllDay()) << u"EventID=" + item.EventID()
      << u"Created=" + DateTimeUtil::ToQDateTime(item.DateCreated()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
      << u"Priority=" + item.Priority() << u"Location=" + item.Location() << u"Owner=" + item.EventOwner()
      << u"Private=" + QString::number(item.PrivateEvent()) << u"Contact=" + item.Contact()
      << u"Reminder=" + QString::number(item.Reminder()) + u'/' + QString::number(item.ReminderLeadIndex())
      << u"Code=" + item.EventCode();
    return f;
}

// The same, one per line, for comparisons that show the difference.
inline QString ICalFields(const TvdCustomEvent& item) { return ICalFieldList(item).join(u'\n'); }

// The fields of expected ("Name=value") that the item does not have as given.
inline QStringList MissingFields(const TvdCustomEvent& item, const QStringList& expected)
{
    const QStringList fields = ICalFieldList(item);
    QStringList missing;
    for (const QString& e : expected) {
        if (!fields.contains(e))
            missing << e + QStringLiteral("  (have: ") + fields.filter(QRegularExpression(u'^' + e.section(u'=', 0, 0) + u'=')).join(u'|') + u')';
    }
    return missing;
}

inline QByteArray ICalFixture(const QString& name)
{
    QFile file(QString(SORLA_TEST_DATA) + QStringLiteral("/ical/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines longer than 76 octets, or a line that splits a UTF-8 sequence.
inline QStringList BadPhysicalLines(const QByteArray& text)
{
    QStringList bad;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (bare.size() > 76 || (!bare.isEmpty() && (static_cast<unsigned char>(bare[bare.startsWith(' ') ? 1 : 0]) & 0xC0) == 0x80))
            bad << QString::fromUtf8(bare);
    }
    return bad;
}
