// Clock and date texts under the format profile in force. Every reader takes
// the layouts of other machines too (see ReadTimeSeconds); every writer uses
// the current short time format.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <optional>

bool IsAmPmTimeFormat();
bool Is24HourTimeFormat();
QString FirstSeparatorChar(const QString& text);
// The text read as a time and written in the short time format; an empty text
// is midnight. Raises EConvertError for a text no layout reads.
QString NormalizeTimeText(const QString& text);
bool IsNormalizedTimeText(const QString& text);
QString FormatTimeText(const QString& format, TDateTime t);
TDateTime ApplyTimeText(const QString& text, TDateTime d);
// ApplyTimeText that answers none for a text no layout reads, instead of raising.
std::optional<TDateTime> TryApplyTimeText(const QString& text, TDateTime d);
QString AddMinutesToTimeText(const QString& text, int minutes);
// False for an empty or unreadable text; the reason of the latter is shown.
bool IsValidTimeText(const QString& text);
QString DateTimeFormatText();
TDateTime StrToDateWithMonthName(const QString& text);
// The date of a text in any of the date formats the calendar shows: numbers
// in the short date format's order, a month spelt out or short, a day name
// beside them; none when it does not read.
std::optional<TDateTime> ParseDateText(const QString& text);
bool HasFourDigitYear();
bool IsYearFirstDateFormat();
QString MonthYearFormat(const QString& monthFormat, bool useDateSeparator);
QString FormatTimeUntil(TDateTime due, TDateTime current, bool withOverdue);
