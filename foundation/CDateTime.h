// TDateTime: days since 1899-12-30 as a double, the form the stored formats use.
// Conversions go through QTimeZone for the instant in question.
#pragma once
#include <QDateTime>
#include <QTimeZone>

using TDateTime = double;

namespace DateTimeUtil {

// Wall-clock fields of dt as a TDateTime (in dt's own time zone).
TDateTime FromQDateTime(const QDateTime& dt);

// The wall-clock time dt read in zone (local time by default).
QDateTime ToQDateTime(TDateTime dt, const QTimeZone& zone = QTimeZone::systemTimeZone());

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);

// Local wall-clock time now.
TDateTime Now();
TDateTime Date(); // today at midnight
TDateTime UtcNow();

// Conversions between local wall-clock time and UTC at that instant.
TDateTime LocalToUtc(TDateTime local);
TDateTime UtcToLocal(TDateTime utc);

// UtcToLocal for many instants: the local offset is looked up once per span
// between two of the zone's transitions instead of once per call (the C
// library's lookup stats the zone file each time). Same results as UtcToLocal.
class TLocalTimes {
public:
    TDateTime UtcToLocal(TDateTime utc);

private:
    void FindSpan(qint64 utcMsecs);
    qint64 FFrom = 1;   // the span [FFrom, FTo) in UTC milliseconds since 1970
    qint64 FTo = 0;
    int FOffsetSeconds = 0;
};

// The whole days part and the time part, as the stored formats split them.
int DatePart(TDateTime dt);
double TimePart(TDateTime dt);

} // namespace DateTimeUtil
