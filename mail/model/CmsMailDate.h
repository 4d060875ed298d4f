// Mail dates and time zones: reading and writing RFC 822 dates, zone tokens
// to offsets, and the local zone as a mail zone text.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>

// Reads a mail date. date gets the wall-clock time as written (the zone is not
// applied; 0 when nothing usable was found); zone gets the zone token as
// written, at most maxLength characters (empty when there is none).
void ParseMailDate(const QString& text, TDateTime& date, QString& zone, int maxLength = 255);

// "Mon, 5 Mar 2007 09:04:05 +0200": English names whatever the locale.
QString FormatMailDate(const QString& zone, TDateTime date);
// "+hhmm" or "-hhmm".
QString FormatZoneOffset(int minutes);
// The local zone's offset at the given instant (now by default) as
// FormatZoneOffset gives it, or "GMT" when it is zero.
QString GetLocalZoneText();
QString GetLocalZoneText(const QDateTime& at);

// A zone token (named, numeric or military) as a signed fraction of a day;
// unknown zones give 0.
double ZoneToTime(const QString& zone);
int ZoneToMinutes(const QString& zone);
