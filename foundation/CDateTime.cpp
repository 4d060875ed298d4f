#include "foundation/CDateTime.h"

#include <cmath>

namespace DateTimeUtil {
namespace {

constexpr qint64 kMsecsPerDay = 86400000;
const QDate kEpoch(1899, 12, 30);

// Before the epoch the day count is negative but the time fraction still counts
// forward from midnight (-1.25 is 1899-12-29 06:00).
TDateTime Compose(qint64 days, qint64 msecsOfDay)
{
    double fraction = static_cast<double>(msecsOfDay) / kMsecsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

} // namespace

TDateTime FromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0;
    return Compose(kEpoch.daysTo(dt.date()), dt.time().msecsSinceStartOfDay());
}

QDateTime ToQDateTime(TDateTime dt, const QTimeZone& zone)
{
    double whole = std::trunc(dt);
    qint64 msecs = std::llround(std::fabs(dt - whole) * kMsecsPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        days += dt >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), zone);
}

TDateTime EncodeDate(int year, int month, int day)
{
    return static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return Compose(kEpoch.daysTo(QDate(year, month, day)), QTime(hour, minute, second, msec).msecsSinceStartOfDay());
}

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }

TDateTime Date() { return std::trunc(Now()); }

TDateTime UtcNow() { return FromQDateTime(QDateTime::currentDateTimeUtc()); }

TDateTime LocalToUtc(TDateTime local)
{
    return FromQDateTime(ToQDateTime(local).toUTC());
}

TDateTime UtcToLocal(TDateTime utc)
{
    return FromQDateTime(ToQDateTime(utc, QTimeZone::utc()).toLocalTime());
}

int DatePart(TDateTime dt) { return static_cast<int>(std::trunc(dt)); }

double TimePart(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

} // namespace DateTimeUtil
