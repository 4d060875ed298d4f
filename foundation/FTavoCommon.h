// Small mail-text helpers that the mail windows, the transport's main-thread
// steps, the composer and the importers share: list dates, Message-Ids, host
// and port, nick names. Stateless.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "foundation/CDateTime.h"

class QIODevice;

// Writes the text's bytes up to its first NUL; nothing without a stream.
void WriteStringToStream(const QByteArray& text, QIODevice* stream);
// from <= date < to.
bool IsDateInRange(TDateTime from, TDateTime to, TDateTime date);

// The time in the locale's short time format.
QString FormatShortTime(TDateTime dateTime, const QLocale& locale = QLocale());
// A short text for a list column: the time today, the day name this week,
// month and day this year, else the full date and time. Empty before 1902.
QString FormatListDate(bool listStyle, bool timeOnly, TDateTime dateTime);
QString FormatListDate(bool listStyle, bool timeOnly, TDateTime dateTime, TDateTime now, const QLocale& locale);
// "Sun" … "Sat" and "Sunday" … "Saturday", localised.
QString GetShortDayName(TDateTime date);
QString GetLongDayName(TDateTime date);
// The date in a short-date format written with d, m and y ("dd/mm/yyyy",
// "/" standing for the locale's separator); an empty format uses the locale's.
QString FormatDateWith(const QString& dateFormat, TDateTime date, const QLocale& locale = QLocale());

// "<id@host>" out of a header value with comments and stray blanks.
QString CleanMessageId(const QString& text);
// "<yyyyMMddhhmmss.dddddd@host>" with the local host name, or "tavo"; at
// gives the stamp's time.
QString NewMessageId();
QString NewMessageId(const QDateTime& at);


// The first count lines, each followed by CR LF.
QString FirstLinesText(const QStringList& lines, int count);

// Cuts an address text into entries and replaces nick names by what the
// address books hold for them; list gets one address per line. Returns the
// number of lines produced, blank ones included.
int ResolveNickNames(const QString& text, QStringList& list, bool addCommas);
// The same, written back into text one address per line.
void ResolveNickNamesInText(QString& text);

// Moves a file to the user's trash; true on success.
bool RecycleFile(const QString& path);
