/*
 * Turns the date text of a mail header into a day number plus a zone token, writes such dates
 * back, and converts zone tokens to offsets. ParseMailDate raises the text to capitals and sorts
 * its blank-separated words by shape rather than by position, so several word orders are read by
 * one loop. The small readers above it depend on that raised text. The date and its zone stay
 * apart throughout: a caller that needs another zone's time combines the date with ZoneToTime or
 * ZoneToMinutes itself.
 */
#include "mail/model/CmsMailDate.h"

#include "mail/model/CmsHeaders.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Dates are ASCII nearly always: their letters are raised without the
// Unicode tables.
QString UpperCase(QString text)
{
    // data() detaches the string, so the letters are raised in this function's own copy and the
    // caller's text stays as it was.
    char16_t* const first = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = first + text.size();
    if (std::any_of(first, end, [](char16_t c) { return c >= 0x80; }))
        return std::move(text).toUpper();
    std::transform(first, end, first, [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; });
    return text;
}

bool StartsWithDigit(QStringView token) { return !token.isEmpty() && token[0].isDigit(); }

// "h:m" or "h:m:s"; invalid gives 0.
double ReadTime(QStringView token)
{
    // Seconds may be missing and then stay 0. "14:30" gives 52200000 ms / 86400000 = 0.604 of a
    // day, while "24:00", a fourth part or an empty part gives 0.
    int values[3] = {0, 0, 0};
    int count = 0;
    for (const QStringView part : token.tokenize(u':')) {
        bool ok = false;
        if (count == 3)
            return 0;
        values[count++] = part.toInt(&ok);
        if (!ok)
            return 0;
    }
    if (count < 2)
        return 0;
    QTime time(values[0], values[1], values[2]);
    return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0;
}

// "M/d/yyyy" (two-digit years windowed as elsewhere in a mail date).
std::optional<TDateTime> ReadSlashDate(QStringView token)
{
    const QList<QStringView> parts = token.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    bool okMonth = false, okDay = false, okYear = false;
    int month = parts[0].toInt(&okMonth);
    int day = parts[1].toInt(&okDay);
    int year = parts[2].toInt(&okYear);
    if (!okMonth || !okDay || !okYear)
        return std::nullopt;
    // The length of the text decides, not the value: "3/5/07" becomes 2007 and "3/5/51" 1951, but
    // "3/5/0007" stays year 7.
    if (parts[2].size() <= 2)
        year += year > 50 ? 1900 : 2000;
    if (!QDate(year, month, day).isValid())
        return std::nullopt;
    return DateTimeUtil::EncodeDate(year, month, day);
}

// Compares exactly, so the token must already be in capitals. 0 means "not a month".
int MonthOf(QStringView token)
{
    for (int i = 0; i < 12; ++i)
        if (token == QLatin1String(kMonths[i]))
            return i + 1;
    return 0;
}

// An empty result means an unknown name, which 0 could not say because UT and GMT are 0
// themselves.
std::optional<int> NamedZoneHours(const QString& zone)
{
    static const std::pair<const char*, int> kZones[] = {
        {"UT", 0},   {"GMT", 0},  {"EST", -5}, {"EDT", -4}, {"CST", -6},
        {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7},
    };
    for (const auto& [name, hours] : kZones)
        if (zone == QLatin1String(name))
            return hours;
    return std::nullopt;
}

// RFC 822 military zones: A-I and K-M west (negative), N-Y east, Z zero.
std::optional<int> MilitaryZoneHours(QChar letter)
{
    char c = letter.toLatin1();
    if (c == 'Z')
        return 0;
    if (c >= 'A' && c <= 'I')
        return -(c - 'A' + 1);
    if (c >= 'K' && c <= 'M')
        return -(c - 'K' + 10);
    if (c >= 'N' && c <= 'Y')
        return c - 'N' + 1;
    return std::nullopt;
}

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

void ParseMailDate(const QString& text, TDateTime& date, QString& zone, int maxLength)
{
    date = 0;
    zone.clear();
    const QString s = UpperCase(UnquoteText(text).trimmed());
    if (s.isEmpty())
        return;

    int year = 0, month = 0, day = 0;
    double time = 0;
    std::optional<TDateTime> slashDate;
    // Views of the text, not a list of copies: every index entry reads a date.
    for (const QStringView token : QStringView(s).tokenize(u' ', Qt::SkipEmptyParts)) {
        // The colon and slash tests come before the length tests: "9:04" has four characters and
        // would otherwise be taken for a year.
        if (StartsWithDigit(token) && token.contains(QLatin1Char(':'))) {
            time = ReadTime(token);
        } else if (StartsWithDigit(token) && token.contains(QLatin1Char('/'))) {
            slashDate = ReadSlashDate(token);
        } else if (StartsWithDigit(token) && token.size() == 4) {
            if (year == 0)
                year = token.toInt();
        } else if (StartsWithDigit(token) && token.size() <= 2) {
            // The first short number is the day and a later one the year: in "5 Mar 07" the 5 is
            // the day and 07 becomes 2007; 51 would become 1951.
            int value = token.toInt();
            if (day == 0)
                day = value;
            else
                year = value > 50 && value < 100 ? value + 1900 : value <= 50 ? value + 2000 : value;
        } else if (token.size() == 3 && month == 0) {
            // A weekday such as "MON" gives 0 here and leaves month open, so the real month is
            // still found by a later word. "MON," with its comma has four characters and matches
            // no branch.
            month = MonthOf(token);
        } else if (token.size() == 3) {
            // Once the month is known, the first three-letter word is the zone, such as "GMT". A
            // signed offset replaces it, whichever of the two comes first.
            if (zone.isEmpty())
                zone = token.toString();
        } else if (token.startsWith(u'+') || token.startsWith(u'-')) {
            zone = token.toString();
        }
    }
    if (maxLength >= 0)
        zone.truncate(maxLength);

    // A date in words needs all three parts; the slash date counts only when one of them is
    // missing.
    if (year != 0 && month != 0 && day != 0) {
        month = std::min(month, 12);
        day = std::min(day, 31);
        // An impossible day (31 February) falls back to the first of the month.
        if (!QDate(year, month, day).isValid())
            day = 1;
        if (QDate(year, month, day).isValid())
            date = DateTimeUtil::EncodeDate(year, month, day) + time;
    } else if (slashDate) {
        date = *slashDate + time;
    }
}

QString FormatMailDate(const QString& zone, TDateTime date)
{
    // The clock is written as given and zone is merely appended, so date must already be the local
    // time of that zone. It must also be a valid date, because its weekday and month numbers,
    // counted from 1, index the name tables.
    QDateTime dt = DateTimeUtil::ToQDateTime(date, QTimeZone::utc());
    QDate d = dt.date();
    QTime t = dt.time();
    return QString::fromLatin1(kDayNames[d.dayOfWeek() - 1]) + QStringLiteral(", ") + QString::number(d.day())
        + QLatin1Char(' ') + QString::fromLatin1(kMonthNames[d.month() - 1]) + QLatin1Char(' ')
        + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + TwoDigits(t.hour())
        + QLatin1Char(':') + TwoDigits(t.minute()) + QLatin1Char(':') + TwoDigits(t.second()) + QLatin1Char(' ')
        + zone;
}

QString FormatZoneOffset(int minutes)
{
    // The sign is taken off first so that it appears once: -210 gives "-0330".
    int magnitude = std::abs(minutes);
    return QLatin1Char(minutes < 0 ? '-' : '+') + TwoDigits(magnitude / 60) + TwoDigits(magnitude % 60);
}

QString GetLocalZoneText() { return GetLocalZoneText(QDateTime::currentDateTime()); }

QString GetLocalZoneText(const QDateTime& at)
{
    // offsetFromUtc counts seconds and includes daylight saving at that instant, so one place can
    // give different texts in summer and winter.
    int minutes = QTimeZone::systemTimeZone().offsetFromUtc(at) / 60;
    return minutes == 0 ? QStringLiteral("GMT") : FormatZoneOffset(minutes);
}

double ZoneToTime(const QString& zone)
{
    QString upper = zone.trimmed().toUpper();
    if (auto hours = NamedZoneHours(upper))
        return *hours / 24.0;
    bool ok = false;
    int value = upper.toInt(&ok);
    if (ok && value != -1) {
        // Division and remainder both keep the sign: "-0330" is -330, giving -3 hours and -30
        // minutes, together -210 minutes.
        int hours = value / 100;
        int minutes = value % 100;
        return (hours * 60 + minutes) / 1440.0;
    }
    QString raw = zone.trimmed();
    // Military letters count only when written as capitals, hence the test on the text before it
    // was raised.
    if (raw.size() == 1 && raw[0].isUpper())
        if (auto hours = MilitaryZoneHours(raw[0]))
            return *hours / 24.0;
    return 0;
}

// The fraction of a day is rarely exact in binary; rounding keeps a value just under a whole
// minute from losing that minute.
int ZoneToMinutes(const QString& zone) { return static_cast<int>(std::lround(ZoneToTime(zone) * 1440)); }
