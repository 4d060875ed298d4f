/*
 * Turns clock and date texts into values and back under the current format profile. Times go
 * through StrToTime and are written again in the short time format, which also cuts them to the
 * precision that format shows. Free-form dates are split into numbers and words, matched against
 * the profile's month and day names, put in the short date format's order and handed to the
 * numeric date reader. The remaining functions derive facts and layouts from the profile or phrase
 * the distance between two moments.
 */
#include "calendar/model/CvdTimeText.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTextUtils.h"
#include "foundation/IUiPrompts.h"

#include <QHash>

#include <cmath>

namespace {

int YearOfToday()
{
    return DateOfDateTime(CalendarToday()).year();
}

// The time of text at the precision of the short time format.
TDateTime NormalizedTime(const QString& text)
{
    // Reads, writes and reads again: under a format without seconds, "12:34:56" comes back as
    // 12:34:00.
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

// Digits and spaces are skipped: "10:30" gives ":", and a text of digits alone gives an empty
// string.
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

// A round trip that must reproduce the text exactly: under "hh:nn", "9:05" is written as "09:05"
// and so is not normalized. An unreadable text raises instead of answering false.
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
    // A zero or negative d means there is no date to put the time on; it is returned before the
    // text is read, so even an unreadable text raises nothing here.
    if (d <= 0)
        return d;
    // The day is kept and the time replaced: 45000.75 with "12:00" gives 45000.5.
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
    // Wraps round midnight both ways. "23:30" plus 60 is 88200 seconds, which leaves 1800, or
    // 00:30. "00:15" minus 30 is -900; C++ keeps the sign in %, so a day is added before the
    // second %, giving 85500, or 23:45.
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
        // An empty name has to be skipped, since indexOf would find it at position 0 and a number
        // would be inserted there.
        const qsizetype at = name.isEmpty() ? -1 : upper.indexOf(name);
        if (at >= 0) {
            // Only the first month found, in calendar order, is replaced: "5-Mar-2024" becomes
            // "5-3-2024". The separators stay as typed for StrToDate.
            upper.replace(at, name.size(), QString::number(m + 1));
            break;
        }
    }
    return StrToDate(upper);
}

namespace {

// A name as it compares: its letters and digits only, lower case ("Sa." and
// "sa" alike).
QString NameKey(const QString& text)
{
    QString key;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

// The month (1..12) a word names, long or short, or 0.
int MonthOfName(const QString& word, const TFormatProfile& p)
{
    // Digits stay in the key, so a month name such as "12月" compares whole. An empty key matches
    // nothing, even where a profile name is empty.
    const QString key = NameKey(word);
    for (const QStringList* names : {&p.LongMonthNames, &p.ShortMonthNames})
        for (int m = 0; m < names->size() && m < 12; ++m)
            if (!key.isEmpty() && NameKey(names->at(m)) == key)
                return m + 1;
    return 0;
}

bool IsDayName(const QString& word, const TFormatProfile& p)
{
    const QString key = NameKey(word);
    for (const QStringList* names : {&p.LongDayNames, &p.ShortDayNames})
        for (const QString& name : *names)
            if (!key.isEmpty() && NameKey(name) == key)
                return true;
    return false;
}

} // namespace

// Works in three stages: collect the numbers and at most one named month, assign day, month and
// year to them, then join the parts in the profile's order. A word that names neither a month nor
// a day refuses the whole text.
std::optional<TDateTime> ParseDateText(const QString& text)
{
    const TFormatProfile p = FormatProfile();
    // Runs of digits and runs of letters; anything else only separates them.
    QStringList numbers;
    int month = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool digit = text.at(i).isDigit();
        const bool letter = !digit && text.at(i).isLetter();
        qsizetype end = i + 1;
        while (end < text.size() && (digit ? text.at(end).isDigit() : letter && text.at(end).isLetter()))
            ++end;
        const QString run = text.mid(i, end - i);
        // A month named with its number ("12月").
        if (digit && month == 0) {
            qsizetype after = end;
            while (after < text.size() && text.at(after).isLetter())
                ++after;
            // Digits and the letters right after them are tried as one name. Without this the 12
            // of "12月" would be counted among the day and year numbers.
            if (after > end && MonthOfName(text.mid(i, after - i), p) != 0) {
                month = MonthOfName(text.mid(i, after - i), p);
                i = after;
                continue;
            }
        }
        // A full stop may belong to a short name ("Dez.", "sam.").
        if (letter && end < text.size() && text.at(end) == u'.')
            ++end;
        i = end;
        if (digit) {
            numbers << run;
        } else if (letter) {
            // Once a month is known, another month word passes only if it is also a day name, as
            // where one short form serves both.
            const int named = MonthOfName(run, p);
            if (named != 0 && month == 0)
                month = named;
            else if (!IsDayName(run, p))
                return std::nullopt;
        }
    }
    // The numbers in the short date format's order of day, month and year.
    const QString format = p.ShortDateFormat.toLower();
    QList<QPair<qsizetype, QChar>> order;
    for (QChar f : {QChar(u'y'), QChar(u'm'), QChar(u'd')}) {
        const qsizetype at = format.indexOf(f);
        // A letter missing from the format gets 99 and so sorts behind those present. "dd.mm.yyyy"
        // gives d, m, y.
        order.append({at < 0 ? 99 : at, f});
    }
    std::sort(order.begin(), order.end());
    QHash<QChar, QString> parts;
    if (month != 0) {
        // A spelt-out month leaves the day and the year; a number of more
        // than two digits, or past any day, is the year whatever the order.
        if (numbers.isEmpty() || numbers.size() > 2)
            return std::nullopt;
        parts[u'm'] = QString::number(month);
        // A single number beside a month name is the day; the year is then left out of the parts.
        if (numbers.size() == 1) {
            parts[u'd'] = numbers[0];
        } else {
            const auto isYear = [](const QString& n) { return n.size() > 2 || n.toInt() > 31; };
            bool dayFirst = format.indexOf(u'd') < format.indexOf(u'y');
            // The format's order decides only when both or neither of the numbers look like a
            // year. "March 5, 2024" under "yyyy-mm-dd" would start as year first, but only 2024
            // qualifies as a year, so 5 becomes the day.
            if (isYear(numbers[0]) != isYear(numbers[1]))
                dayFirst = isYear(numbers[1]);
            parts[u'd'] = numbers[dayFirst ? 0 : 1];
            parts[u'y'] = numbers[dayFirst ? 1 : 0];
        }
    } else {
        if (numbers.size() < 2 || numbers.size() > 3)
            return std::nullopt;
        int k = 0;
        for (const auto& [at, f] : order)
            if (numbers.size() == 3 || f != u'y')
                parts[f] = numbers[k++];
    }
    // Read back through the numeric reader, which knows the year's expansion.
    QStringList ordered;
    for (const auto& [at, f] : order)
        if (parts.contains(f))
            ordered << parts[f];
    return ReadDateText(ordered.join(p.DateSeparator));
}

bool HasFourDigitYear()
{
    return YearOfToday() > 999;
}

bool IsYearFirstDateFormat()
{
    const TDateTime today = CalendarToday();
    // Tested on today's date as written, against the full year number; a format that starts with a
    // two-digit year does not count.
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

// Only the size of the gap is worded, in days alone once it reaches a full day. Due 90 minutes
// ahead, span is -0.0625, which makes 5400 seconds and "1 hr 30 mins".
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
    // A gap under one minute, either way, reads "now" and is not marked overdue.
    if (result.isEmpty())
        result = QStringLiteral("now");
    if (withOverdue && result != QLatin1String("now") && current > due)
        result = result.trimmed() + QStringLiteral(" OVERDUE");
    return result;
}
