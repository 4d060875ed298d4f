#include "calendar/model/CvdTimeText.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTextUtils.h"
#include "foundation/IUiPrompts.h"

#include <cmath>

namespace {

int YearOfToday()
{
    return DateOfDateTime(CalendarToday()).year();
}

// The time of text at the precision of the short time format.
TDateTime NormalizedTime(const QString& text)
{
    return StrToTime(NormalizeTimeText(text));
}

} // namespace

bool IsAmPmTimeFormat()
{
    return FormatProfile().ShortTimeFormat.toLower().contains(QLatin1String("ampm"));
}

bool Is24HourTimeFormat()
{
    return !IsAmPmTimeFormat();
}

QString FirstSeparatorChar(const QString& text)
{
    for (QChar c : text) {
        if (!IsDigitChar(c) && c != u' ')
            return QString(c);
    }
    return QString();
}

QString NormalizeTimeText(const QString& text)
{
    const QString source = text.isEmpty() ? QStringLiteral("00:00") : text;
    return FormatDateTime(FormatProfile().ShortTimeFormat, StrToTime(source));
}

bool IsNormalizedTimeText(const QString& text)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, NormalizedTime(text)) == text;
}

QString FormatTimeText(const QString& format, TDateTime t)
{
    if (!format.isEmpty())
        return FormatDateTime(format, t);
    return FormatDateTime(FormatProfile().ShortTimeFormat, t);
}

TDateTime ApplyTimeText(const QString& text, TDateTime d)
{
    if (d <= 0)
        return d;
    return std::trunc(d) + NormalizedTime(text);
}

std::optional<TDateTime> TryApplyTimeText(const QString& text, TDateTime d)
{
    try {
        return ApplyTimeText(text, d);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

QString AddMinutesToTimeText(const QString& text, int minutes)
{
    const int seconds = ((SecondsOfDay(StrToTime(text)) + minutes * 60) % 86400 + 86400) % 86400;
    return FormatDateTime(FormatProfile().ShortTimeFormat, seconds / 86400.0);
}

bool IsValidTimeText(const QString& text)
{
    if (text.isEmpty())
        return false;
    try {
        StrToTime(text);
        return true;
    } catch (const EConvertError& e) {
        UiPrompts().ShowMessage(e.Message, TMessageKind::Error);
        return false;
    }
}

QString DateTimeFormatText()
{
    const TFormatProfile p = FormatProfile();
    return p.ShortDateFormat + u' ' + p.ShortTimeFormat;
}

TDateTime StrToDateWithMonthName(const QString& text)
{
    const TFormatProfile p = FormatProfile();
    QString upper = text.toUpper();
    for (int m = 0; m < 12; ++m) {
        const QString name = p.ShortMonthNames.value(m).toUpper();
        const qsizetype at = name.isEmpty() ? -1 : upper.indexOf(name);
        if (at >= 0) {
            upper.replace(at, name.size(), QString::number(m + 1));
            break;
        }
    }
    return StrToDate(upper);
}

TDateTime ParseDateText(const QString& text)
{
    const TFormatProfile p = FormatProfile();
    QString result = text;
    for (const QString& part : text.split(p.DateSeparator)) {
        const QString head = part.left(3);
        const qsizetype month = p.ShortMonthNames.indexOf(head);
        if (month >= 0) {
            const qsizetype at = result.indexOf(part);
            result.replace(at, part.size(), QString::number(month + 1));
            break;
        }
    }
    return ReadDateText(result).value_or(CalendarNow());
}

bool HasFourDigitYear()
{
    return YearOfToday() > 999;
}

bool IsYearFirstDateFormat()
{
    const TDateTime today = CalendarToday();
    return FormatDateTime(FormatProfile().ShortDateFormat, today).startsWith(QString::number(YearOfToday()));
}

QString MonthYearFormat(const QString& monthFormat, bool useDateSeparator)
{
    const TFormatProfile p = FormatProfile();
    const QString separator = useDateSeparator ? QString(p.DateSeparator) : QStringLiteral(" ");
    const bool fourDigits = HasFourDigitYear();
    QString yearPart = fourDigits ? QStringLiteral("YYYY") : QStringLiteral("YY");
    if (p.FarEast)
        yearPart = p.LongDateFormat.left(fourDigits ? 6 : 4) + u'\'';
    return IsYearFirstDateFormat() ? yearPart + separator + monthFormat : monthFormat + separator + yearPart;
}

QString FormatTimeUntil(TDateTime due, TDateTime current, bool withOverdue)
{
    const TDateTime span = current - due;
    const int days = std::abs(static_cast<int>(std::trunc(span)));
    const int seconds = SecondsOfDay(std::fabs(span - std::trunc(span)));
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    QString result;
    if (days >= 1) {
        result = QString::number(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
    } else {
        if (hours >= 1)
            result = QString::number(hours) + (hours == 1 ? QStringLiteral(" hr ") : QStringLiteral(" hrs "));
        if (minutes >= 1)
            result += QString::number(minutes) + (minutes == 1 ? QStringLiteral(" min") : QStringLiteral(" mins"));
    }
    if (result.isEmpty())
        result = QStringLiteral("now");
    if (withOverdue && result != QLatin1String("now") && current > due)
        result = result.trimmed() + QStringLiteral(" OVERDUE");
    return result;
}
