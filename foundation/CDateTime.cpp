#include "foundation/CDateTime.h"

#include <cmath>

namespace DateTimeUtil {
namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kUnixEpochDay = 25569; // 1970-01-01 counted from 1899-12-30
constexpr double kSpanCheckedDays = 3.0e6; // beyond some 8,000 years each call asks the zone itself
const QDate kEpoch(1899, 12, 30);

// Before the epoch the day count is negative but the time fraction still counts
// forward from midnight (-1.25 is 1899-12-29 06:00).
TDateTime Compose(qint64 days, qint64 msecsOfDay)
{
    double fraction = static_cast<double>(msecsOfDay) / kMsecsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

// The whole days and the milliseconds into the day, rounded as ToQDateTime does.
void SplitDays(TDateTime dt, qint64& days, qint64& msecs)
{
    const double whole = std::trunc(dt);
    msecs = std::llround(std::fabs(dt - whole) * kMsecsPerDay);
    days = static_cast<qint64>(whole);
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        days += dt >= 0 ? 1 : -1;
    }
}

int LocalOffsetSeconds(qint64 utcMsecs)
{
    return QDateTime::fromMSecsSinceEpoch(utcMsecs, QTimeZone::utc()).toLocalTime().offsetFromUtc();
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
    qint64 days = 0, msecs = 0;
    SplitDays(dt, days, msecs);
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

TDateTime TLocalTimes::UtcToLocal(TDateTime utc)
{
    if (!(std::fabs(utc) < kSpanCheckedDays))
        return DateTimeUtil::UtcToLocal(utc);
    qint64 days = 0, msecs = 0;
    SplitDays(utc, days, msecs);
    const qint64 utcMsecs = (days - kUnixEpochDay) * kMsecsPerDay + msecs;
    if (utcMsecs < FFrom || utcMsecs >= FTo)
        FindSpan(utcMsecs);
    const qint64 local = utcMsecs + qint64(FOffsetSeconds) * 1000;
    qint64 localDays = local / kMsecsPerDay;
    if (local % kMsecsPerDay < 0)
        --localDays;
    return Compose(localDays + kUnixEpochDay, local - localDays * kMsecsPerDay);
}

// The span between the zone's transitions around the instant. The offset
// itself comes from the same lookup UtcToLocal makes; the span is kept only
// when that lookup agrees at both of its ends, else it is this one instant.
void TLocalTimes::FindSpan(qint64 utcMsecs)
{
    constexpr qint64 kYear = 366 * kMsecsPerDay;
    FOffsetSeconds = LocalOffsetSeconds(utcMsecs);
    FFrom = utcMsecs;
    FTo = utcMsecs + 1;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        return;
    // A zone without changes (UTC, a fixed offset) is taken a year either way.
    const bool changes = zone.hasTransitions();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMsecs, QTimeZone::utc());
    const QTimeZone::OffsetData before = changes ? zone.previousTransition(at.addMSecs(1)) : QTimeZone::OffsetData();
    const QTimeZone::OffsetData after = changes ? zone.nextTransition(at) : QTimeZone::OffsetData();
    const qint64 from = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() : utcMsecs - kYear;
    const qint64 to = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() : utcMsecs + kYear;
    if (from > utcMsecs || to <= utcMsecs || LocalOffsetSeconds(from) != FOffsetSeconds
        || LocalOffsetSeconds(to - 1) != FOffsetSeconds)
        return;
    FFrom = from;
    FTo = to;
}

int DatePart(TDateTime dt) { return static_cast<int>(std::trunc(dt)); }

double TimePart(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

} // namespace DateTimeUtil
