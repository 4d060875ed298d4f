// The date and clock formats of the user's locale, in the pattern letters the
// calendar's formats use (d m y h n s z, "ampm", "/" and ":" for the
// separators), read from the system locale each time they are asked for.
// Tests put a profile of their own in force for their scope.
#pragma once
#include "foundation/CDateTime.h"

#include <QLocale>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A text that does not read as a date or a time.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

struct TFormatProfile {
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString ShortDateFormat;
    QString LongDateFormat;
    QChar TimeSeparator = u':';
    QChar DateSeparator = u'/';
    QString TimeAMString;
    QString TimePMString;
    QStringList ShortDayNames;   // 7, Sunday first
    QStringList LongDayNames;
    QStringList ShortMonthNames; // 12, January first
    QStringList LongMonthNames;
    bool FarEast = false;

    static TFormatProfile FromLocale(const QLocale& locale);
};

// The profile in force: the bound one, else the system locale's as it is now.
TFormatProfile FormatProfile();

class TFormatProfileBinding {
public:
    explicit TFormatProfileBinding(const TFormatProfile& profile);
    ~TFormatProfileBinding();
    TFormatProfileBinding(const TFormatProfileBinding&) = delete;
    TFormatProfileBinding& operator=(const TFormatProfileBinding&) = delete;

private:
    std::optional<TFormatProfile> FPrevious;
};

// A Qt date or time format in pattern letters, and back.
QString QtToPatternLetters(const QString& qtFormat);
QString PatternLettersToQt(const QString& pattern);

// value formatted by pattern under the profile in force.
QString FormatDateTime(const QString& pattern, TDateTime value);

// Seconds of the day written in any of the clock layouts: 12- or 24-hour, ":"
// or "." or the profile's separator, seconds optional, "am"/"pm" or the
// profile's designators in any case before or after the time.
std::optional<int> ReadTimeSeconds(const QString& text);
// The same as a day fraction; raises EConvertError for a text no layout reads.
TDateTime StrToTime(const QString& text);

// A date in the order of the short date format, separated by the date
// separator; two numbers take the current year. Raises EConvertError.
TDateTime StrToDate(const QString& text);
std::optional<TDateTime> ReadDateText(const QString& text);

// Calendar fields of a date-time number.
QDate DateOfDateTime(TDateTime value);
TDateTime DateTimeOfDate(const QDate& date);
// Whole seconds of the time of day, rounded to the nearest millisecond first.
int SecondsOfDay(TDateTime value);
