/*
 * Turns the two date forms into local date-times. The envelope form is read leniently from left to
 * right, with now filling the gaps, while INTERNALDATE is read from fixed columns and raises an
 * error when it cannot exist. Both end in LocalFromUtc, which takes the zone off the written time.
 */
#include "mail/transport/IMAPDates.h"

#include "mail/transport/CmsErrors.h"

#include <QTimeZone>

namespace {

const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

int MonthOf(const QByteArray& name)
{
    // Three letters are enough: "July" becomes "JUL", found at offset 18 of kMonths, which gives
    // month 7.
    const QByteArray upper = name.left(3).toUpper();
    if (upper.size() != 3)
        return 0;
    for (int i = 0; i < 12; ++i)
        if (qstrncmp(kMonths + 3 * i, upper.constData(), 3) == 0)
            return i + 1;
    return 0;
}

// Reads the leading digits of text at pos; -1 when there are none.
int TakeNumber(const QByteArray& text, int& pos)
{
    int value = -1;
    // The limit keeps the next multiplication by ten inside an int; digits beyond it stay unread
    // at pos.
    while (pos < text.size() && std::isdigit(uchar(text[pos])) && value < 100000000)
        value = (value < 0 ? 0 : value * 10) + (text[pos++] - '0');
    return value;
}

TDateTime LocalFromUtc(const QDate& date, const QTime& time, int zoneMinutes)
{
    // The written time is first taken as UTC and then moved by the zone: 10:15 at +0200 (120
    // minutes) is 08:15 UTC.
    QDateTime utc(date, time, QTimeZone::utc());
    return DateTimeUtil::FromQDateTime(utc.addSecs(-qint64(zoneMinutes) * 60).toLocalTime());
}

} // namespace

TDateTime ParseEnvelopeDate(const QByteArray& raw, const QDateTime& now)
{
    QByteArray text = raw;
    const int comma = text.indexOf(',');
    const int blank = text.indexOf(' ');
    const int colon = text.indexOf(':');
    // A comma ends a weekday. Without one, a colon before the first blank ends a header name; a
    // later colon belongs to the time and must stay.
    if (comma >= 0)
        text = text.mid(comma + 1);
    else if (colon >= 0 && (blank < 0 || colon < blank))
        text = text.mid(colon + 1);
    text = text.trimmed();

    const QDateTime local = now.toLocalTime();
    // Nothing to read: the current time, not its wall clock taken as UTC.
    if (text.isEmpty())
        return DateTimeUtil::FromQDateTime(local);
    int day = local.date().day(), month = local.date().month(), year = local.date().year();
    int hour = local.time().hour(), minute = local.time().minute(), second = local.time().second();

    int pos = 0;
    if (int value = TakeNumber(text, pos); value >= 0) {
        day = value;
        ++pos;
    }
    const int monthStart = pos;
    while (pos < text.size() && std::isalpha(uchar(text[pos])))
        ++pos;
    if (pos > monthStart) {
        if (int value = MonthOf(text.mid(monthStart, pos - monthStart)))
            month = value;
        ++pos;
    }
    const int yearStart = pos;
    // A two-digit year gets the century of now, so "07" read in 2024 is 2007. A single digit is
    // not taken as a year.
    if (int value = TakeNumber(text, pos); value >= 0 && pos - yearStart >= 2)
        year = value < 100 ? local.date().year() / 100 * 100 + value : value;
    while (pos < text.size() && !std::isdigit(uchar(text[pos])))
        ++pos;
    for (int* field : {&hour, &minute, &second})
        if (int value = TakeNumber(text, pos); value >= 0) {
            *field = value;
            ++pos;
        }

    int zone = 0;
    int zoneStart = pos;
    while (zoneStart < text.size() && !QByteArray("+-0123456789").contains(text[zoneStart]))
        ++zoneStart;
    int zoneEnd = zoneStart;
    while (zoneEnd < text.size() && QByteArray("+-0123456789").contains(text[zoneEnd]))
        ++zoneEnd;
    if (zoneEnd > zoneStart) {
        bool ok = false;
        const int hhmm = text.mid(zoneStart, zoneEnd - zoneStart).toInt(&ok);
        // The number is hhmm, not minutes: "-0330" reads as -330 and gives -(3 * 60 + 30) = -210.
        // A zone given only by letters leaves the offset at 0.
        if (ok)
            zone = (hhmm < 0 ? -1 : 1) * (std::abs(hhmm) / 100 * 60 + std::abs(hhmm) % 100);
    }

    hour %= 25;
    minute %= 60;
    second %= 60;
    month %= 13;
    if (month == 0)
        month = 1;
    day &= 31;
    if (day == 0)
        day = 1;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // A day such as 31 February gets past the limits above, so the calendar check is still needed.
    if (!date.isValid() || !time.isValid())
        return DateTimeUtil::FromQDateTime(local);
    return LocalFromUtc(date, time, zone);
}

TDateTime ParseInternalDate(const QByteArray& raw)
{
    // Padded past the last field read (the zone's minutes end at 26).
    const QByteArray text = raw + QByteArray(26, ' ');
    // Columns count from 1: day 1, month 4, year 8, hour 13, minute 16, second 19, zone sign 22.
    // Trimming lets a day padded with a blank convert.
    auto field = [&text](int from, int length) { return text.mid(from - 1, length).trimmed().toInt(); };
    int day = field(1, 2);
    int year = field(8, 4);
    int month = MonthOf(text.mid(3, 3));
    // Unreadable date fields get defaults instead of an error, so an empty text yields midnight
    // UTC of 1 January 1995.
    if (day == 0)
        day = 1;
    if (year == 0)
        year = 1995;
    if (month == 0)
        month = 1;
    const int zoneSign = text[21] == '-' ? -1 : 1;
    const int zone = zoneSign * (field(23, 2) * 60 + field(25, 2));
    const QDate date(year, month, day);
    const QTime time(field(13, 2), field(16, 2), field(19, 2));
    if (!date.isValid() || !time.isValid())
        throw EmsError(QStringLiteral("Invalid date: ") + QString::fromLatin1(raw));
    return LocalFromUtc(date, time, zone);
}
