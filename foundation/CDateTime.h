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

// The whole days part and the time part, as the stored formats split them.
int DatePart(TDateTime dt);
double TimePart(TDateTime dt);

} // namespace DateTimeUtil
