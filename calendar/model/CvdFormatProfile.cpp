/*
 * Turns date-time numbers into text and text back into them, following one set of locale formats.
 * FromLocale rewrites Qt's formats into the calendar's pattern letters, and FormatProfile hands
 * out either the bound profile or a cached one of the system locale. FormatDateTime walks a
 * pattern run by run, passing date and time letters to the Append helpers and calling itself for
 * letters that stand for a whole profile format. The reading functions consult the same profile
 * for separators, designators and field order. Both directions rest on a number's floor being its
 * day and the rest its time.
 */
#include "calendar/model/CvdFormatProfile.h"

#include <optional>

#include "calendar/model/CvdClock.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace {

std::optional<TFormatProfile> gBound;
constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899

// CLDR writes narrow and no-break spaces where the old formats had blanks.
QString PlainBlanks(QString text)
{
    text.replace(QChar(0x202F), u' ');
    text.replace(QChar(0x00A0), u' ');
    return text;
}

QChar FirstNonLetter(const QString& format, QChar fallback)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && c != u' ')
            return c;
    }
    return fallback;
}

// Counts without regard to case, so "Mmm" is one run of 3; i must lie inside the text, and the
// result is at least 1, which keeps the callers' loops moving.
qsizetype RunLength(const QString& text, qsizetype i)
{
    qsizetype n = 1;
    while (i + n < text.size() && text.at(i + n).toLower() == text.at(i).toLower())
        ++n;
    return n;
}

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// Asked of the whole pattern before formatting begins, because the hour usually stands before the
// marker that decides between 12 and 24 hours.
bool HasAmPm(const QString& pattern)
{
    const QString lower = pattern.toLower();
    return lower.contains(QLatin1String("ampm")) || lower.contains(QLatin1String("am/pm"))
        || lower.contains(QLatin1String("a/p"));
}

// Carries one FormatDateTime call through the Append helpers. Profile is a reference, so the
// profile must outlive the state; LastWasHour tells a following m that it means minutes.
struct TFormatState {
    const TFormatProfile& Profile;
    QDate Date;
    int Hour, Minute, Second, Msec;
    bool TwelveHour;
    bool LastWasHour = false;
};

void AppendDatePart(TFormatState& s, QChar letter, qsizetype n, QString& out)
{
    const TFormatProfile& p = s.Profile;
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, which fits the profile's
    // Sunday-first lists.
    const int dow = s.Date.dayOfWeek() % 7; // Sunday 0
    if (letter == u'd') {
        // One or two letters give the number, three and four the day's name; five give the short
        // date and six or more the long one, formatted by a nested call at midnight of the same
        // day.
        if (n <= 2)
            out += Pad(s.Date.day(), int(n));
        else if (n == 3)
            out += p.ShortDayNames.value(dow);
        else if (n == 4)
            out += p.LongDayNames.value(dow);
        else
            out += FormatDateTime(n == 5 ? p.ShortDateFormat : p.LongDateFormat, DateTimeOfDate(s.Date));
    } else if (letter == u'm') {
        if (n <= 2)
            out += Pad(s.Date.month(), int(n));
        else if (n == 3)
            out += p.ShortMonthNames.value(s.Date.month() - 1);
        else
            out += p.LongMonthNames.value(s.Date.month() - 1);
    } else { // y
        out += n <= 2 ? Pad(s.Date.year() % 100, 2) : Pad(s.Date.year(), 4);
    }
}

// The am/pm markers of the pattern language: "ampm" gives the profile's
// designators, "am/pm" and "a/p" the letters in the pattern's own case.
bool AppendDesignator(const TFormatState& s, const QString& pattern, qsizetype& i, QString& out)
{
    const bool pm = s.Hour >= 12;
    auto at = [&](const char* word) { return pattern.mid(i, qstrlen(word)).compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (at("ampm")) {
        out += pm ? s.Profile.TimePMString : s.Profile.TimeAMString;
        i += 4;
    } else if (at("am/pm")) {
        out += pm ? pattern.mid(i + 3, 2) : pattern.mid(i, 2);
        i += 5;
    } else if (at("a/p")) {
        out += pm ? pattern.mid(i + 2, 1) : pattern.mid(i, 1);
        i += 3;
    } else {
        return false;
    }
    return true;
}

void AppendTimePart(TFormatState& s, QChar letter, qsizetype n, QString& out)
{
    if (letter == u'h') {
        int h = s.Hour;
        if (s.TwelveHour) {
            h %= 12;
            if (h == 0)
                h = 12;
        }
        out += Pad(h, n >= 2 ? 2 : 1);
    } else if (letter == u'n' || letter == u'm') {
        out += Pad(s.Minute, n >= 2 ? 2 : 1);
    } else if (letter == u's') {
        out += Pad(s.Second, n >= 2 ? 2 : 1);
    } else { // z
        out += Pad(s.Msec, n >= 3 ? 3 : 1);
    }
}

// Picks the century that puts the year within 50 years of now: in 2024, 74 gives 2074, while 75
// gives 2075, which lies past 2074 and becomes 1975.
int ExpandTwoDigitYear(int year)
{
    const int now = DateOfDateTime(CalendarNow()).year();
    int full = now / 100 * 100 + year;
    if (full < now - 50)
        full += 100;
    else if (full > now + 50)
        full -= 100;
    return full;
}

// Some locales' short time (the C locale's "HH:mm:ss") shows seconds; the
// calendar's clock texts are to the minute.
QString WithoutSeconds(const QString& qtFormat)
{
    // Takes the separator along with the seconds, so "HH:mm:ss" becomes "HH:mm" with no colon left
    // hanging.
    static const QRegularExpression seconds(QStringLiteral("[^A-Za-z ]*s+"));
    return QString(qtFormat).remove(seconds);
}

} // namespace

TFormatProfile TFormatProfile::FromLocale(const QLocale& locale)
{
    TFormatProfile p;
    p.ShortTimeFormat = QtToPatternLetters(PlainBlanks(WithoutSeconds(locale.timeFormat(QLocale::ShortFormat))));
    p.LongTimeFormat = QtToPatternLetters(PlainBlanks(locale.timeFormat(QLocale::LongFormat)));
    const QString qtShortDate = locale.dateFormat(QLocale::ShortFormat);
    p.ShortDateFormat = QtToPatternLetters(PlainBlanks(qtShortDate));
    p.LongDateFormat = QtToPatternLetters(PlainBlanks(locale.dateFormat(QLocale::LongFormat)));
    p.TimeSeparator = FirstNonLetter(PlainBlanks(locale.timeFormat(QLocale::ShortFormat)), u':');
    p.DateSeparator = FirstNonLetter(PlainBlanks(qtShortDate), u'/');
    p.TimeAMString = locale.amText();
    p.TimePMString = locale.pmText();
    for (int d = 0; d < 7; ++d) {
        // Qt calls Sunday day 7, while index 0 of both lists is Sunday; the remaining days keep
        // their number.
        const int qtDay = d == 0 ? 7 : d;
        p.ShortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        p.LongDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    for (int m = 1; m <= 12; ++m) {
        p.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        p.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    const QLocale::Language lang = locale.language();
    p.FarEast = lang == QLocale::Chinese || lang == QLocale::Japanese || lang == QLocale::Korean;
    return p;
}

TFormatProfile FormatProfile()
{
    if (gBound)
        return *gBound;
    // Every time text of the calendar reads the profile; reading the
    // system's formats costs far more than the text, and they change only
    // with the system's locale.
    thread_local QString cachedName;
    thread_local std::optional<TFormatProfile> cached;
    const QLocale system = QLocale::system();
    // The locale's name is the cache key, so the profile is rebuilt just when the name differs
    // from the one last seen on this thread.
    if (!cached || system.name() != cachedName) {
        cached = TFormatProfile::FromLocale(system);
        cachedName = system.name();
    }
    return *cached;
}

// Bindings may nest: each keeps the profile it displaced, or none, and puts it back when
// destroyed, so they must end in the reverse order of their creation.
TFormatProfileBinding::TFormatProfileBinding(const TFormatProfile& profile) : FPrevious(gBound)
{
    gBound = profile;
}

TFormatProfileBinding::~TFormatProfileBinding()
{
    gBound = FPrevious;
}

// Qt tells month M from minute m and 24-hour H from 12-hour h by case, which the pattern letters
// do not: minutes become n, and the hour system rests on "ampm". "h:mm AP" gives "h:nn ampm", and
// "dd.MM.yyyy" gives "dd.mm.yyyy".
QString QtToPatternLetters(const QString& qtFormat)
{
    QString out;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        if (c == u'\'') {
            const qsizetype end = qtFormat.indexOf(u'\'', i + 1);
            const QString literal = qtFormat.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += literal.isEmpty() ? QStringLiteral("'") : u'"' + literal + u'"';
            i = end < 0 ? qtFormat.size() : end + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < qtFormat.size() && qtFormat.at(i + n) == c)
            ++n;
        if (c == u'A' || c == u'a') {
            out += QStringLiteral("ampm");
            if (i + n < qtFormat.size() && qtFormat.at(i + n).toLower() == u'p')
                ++n;
        } else if (c == u'H' || c == u'h') {
            out += QString(qMin<qsizetype>(n, 2), u'h');
        } else if (c == u'm') {
            out += QString(qMin<qsizetype>(n, 2), u'n');
        } else if (c == u'M') {
            out += QString(n, u'm');
        } else if (c == u't') {
            // time zones have no letter of their own
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out.trimmed();
}

// An m means minutes when an hour came before it with no date letter or minute in between;
// otherwise it becomes the month M. "hh:mm" gives "HH:mm", and "h:nn ampm" gives "h:mm AP".
QString PatternLettersToQt(const QString& pattern)
{
    const bool twelveHour = HasAmPm(pattern);
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar l = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += u'\'' + pattern.mid(i + 1, end < 0 ? -1 : end - i - 1) + u'\'';
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        // Must come before the run is read, or the letters m inside the marker would be taken for
        // months or minutes.
        if (pattern.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AP");
            i += 4;
            continue;
        }
        const qsizetype n = RunLength(pattern, i);
        if (l == u'h') {
            out += QString(n, twelveHour ? u'h' : u'H');
            afterHour = true;
        } else if (l == u'n' || (l == u'm' && afterHour)) {
            out += QString(n, u'm');
            afterHour = false;
        } else if (l == u'm') {
            out += QString(n, u'M');
        } else if (l == u'd' || l == u'y' || l == u's' || l == u'z') {
            out += QString(n, l);
            afterHour = afterHour && l != u'd' && l != u'y';
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out;
}

QString FormatDateTime(const QString& pattern, TDateTime value)
{
    const TFormatProfile profile = FormatProfile();
    const int total = SecondsOfDay(value);
    const qint64 ms = std::llround((value - std::floor(value)) * 86400000.0) % 1000;
    TFormatState s{profile, DateOfDateTime(value), total / 3600, total / 60 % 60, total % 60, int(ms), HasAmPm(pattern)};
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar l = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (l == u'a' && AppendDesignator(s, pattern, i, out))
            continue;
        const qsizetype n = RunLength(pattern, i);
        if (l == u'm' && s.LastWasHour) {
            AppendTimePart(s, u'm', n, out);
            s.LastWasHour = false;
        } else if (l == u'd' || l == u'm' || l == u'y') {
            AppendDatePart(s, l, n, out);
        } else if (l == u'h' || l == u'n' || l == u's' || l == u'z') {
            AppendTimePart(s, l, n, out);
            s.LastWasHour = l == u'h';
        } else if (l == u't') {
            // A profile's own time formats must not hold t or c: a long time format with "tt"
            // would call itself without end.
            out += FormatDateTime(n >= 2 ? profile.LongTimeFormat : profile.ShortTimeFormat, value);
        } else if (l == u'c') {
            // The short date, then the long time unless it is exactly midnight.
            out += FormatDateTime(profile.ShortDateFormat, value);
            if (total != 0 || ms != 0)
                out += u' ' + FormatDateTime(profile.LongTimeFormat, value);
        } else if (c == u'/') {
            out += QString(n, profile.DateSeparator);
        } else if (c == u':') {
            out += QString(n, profile.TimeSeparator);
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out;
}

namespace {

// Compiled once per separator set: a time text is read for every box a day lays out.
const QRegularExpression& TimePattern(const QString& separators)
{
    // The hour may stand alone, but seconds need minutes before them; the anchors reject other
    // text around the time.
    static const QString kTemplate = QStringLiteral("^(\\d{1,2})(?:\\s*[%1]\\s*(\\d{1,2})(?:\\s*[%1]\\s*(\\d{1,2}))?)?$");
    thread_local QHash<QString, QRegularExpression> patterns;
    auto it = patterns.find(separators);
    if (it == patterns.end())
        it = patterns.insert(separators, QRegularExpression(kTemplate.arg(QRegularExpression::escape(separators))));
    // Refers to an entry of this thread's hash, which a later insertion may move, so the result is
    // to be used at once.
    return *it;
}

} // namespace

std::optional<int> ReadTimeSeconds(const QString& text)
{
    const TFormatProfile p = FormatProfile();
    QString t = PlainBlanks(text).trimmed();
    int designator = 0; // 1 am, 2 pm
    const QString designators[4] = {QStringLiteral("am"), QStringLiteral("pm"), p.TimeAMString, p.TimePMString};
    for (int k = 0; k < 4 && designator == 0; ++k) {
        const QString& d = designators[k];
        // Every text starts and ends with an empty string, so an empty designator would make each
        // time am or pm.
        if (d.isEmpty())
            continue;
        if (t.endsWith(d, Qt::CaseInsensitive)) {
            t.chop(d.size());
            designator = k % 2 + 1;
        } else if (t.startsWith(d, Qt::CaseInsensitive)) {
            t.remove(0, d.size());
            designator = k % 2 + 1;
        }
    }
    t = t.trimmed();
    QString seps = QStringLiteral(":.");
    if (!seps.contains(p.TimeSeparator))
        seps += p.TimeSeparator;
    const QRegularExpressionMatch m = TimePattern(seps).match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // Groups that did not take part read as 0, so "14" is 14:00.
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).toInt();
    if (minute > 59 || second > 59)
        return std::nullopt;
    if (designator != 0) {
        if (hour > 12)
            return std::nullopt;
        // 12 am becomes 0 and 12 pm stays 12: "12:30 am" gives 1800 seconds, and "1.15 pm" gives
        // 13 * 3600 + 15 * 60 = 47700.
        hour = hour % 12 + (designator == 2 ? 12 : 0);
    } else if (hour > 23) {
        return std::nullopt;
    }
    return hour * 3600 + minute * 60 + second;
}

TDateTime StrToTime(const QString& text)
{
    const std::optional<int> seconds = ReadTimeSeconds(text);
    if (!seconds)
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return *seconds / 86400.0;
}

// Pairs the numbers with the fields by where y, m and d first appear in the short date format.
// Under "dd.mm.yyyy", "3.4" is 3 April of the current year. No result means a wrong number of
// parts, a part that is not a plain number, or a day the calendar lacks, such as 29 February in a
// common year.
std::optional<TDateTime> ReadDateText(const QString& text)
{
    const TFormatProfile p = FormatProfile();
    const QStringList parts = text.trimmed().split(p.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    QList<int> values;
    QList<int> widths;
    for (const QString& part : parts) {
        const QString digits = part.trimmed();
        bool ok = false;
        const int v = digits.toInt(&ok);
        // toInt also accepts a sign, so the first character must be a digit as well.
        if (!ok || digits.isEmpty() || !digits.at(0).isDigit())
            return std::nullopt;
        values << v;
        // The written width decides about the century: "05" is expanded, while "0005" stays the
        // year 5.
        widths << int(digits.size());
    }
    const QString lower = p.ShortDateFormat.toLower();
    QList<QPair<qsizetype, QChar>> order;
    for (QChar f : {QChar(u'y'), QChar(u'm'), QChar(u'd')}) {
        const qsizetype at = lower.indexOf(f);
        order.append({at < 0 ? 99 : at, f});
    }
    std::sort(order.begin(), order.end());
    if (values.size() == 2)
        order.erase(std::remove_if(order.begin(), order.end(), [](const auto& o) { return o.second == u'y'; }), order.end());
    int year = DateOfDateTime(CalendarNow()).year();
    int month = 0;
    int day = 0;
    for (int k = 0; k < values.size(); ++k) {
        const QChar f = order.at(k).second;
        if (f == u'y')
            year = widths.at(k) <= 2 ? ExpandTwoDigitYear(values.at(k)) : values.at(k);
        else if (f == u'm')
            month = values.at(k);
        else
            day = values.at(k);
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return DateTimeOfDate(date);
}

TDateTime StrToDate(const QString& text)
{
    const std::optional<TDateTime> date = ReadDateText(text);
    if (!date)
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return *date;
}

// Floors rather than truncates, so days before the epoch work too: -0.25 is 29 December 1899, and
// SecondsOfDay reads it as 18:00.
QDate DateOfDateTime(TDateTime value)
{
    return QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(std::floor(value)));
}

TDateTime DateTimeOfDate(const QDate& date)
{
    return static_cast<TDateTime>(date.toJulianDay() - kEpochJulianDay);
}

// Without the rounding, a time such as 8:00, stored as a third of a day, could fall just short and
// read 7:59:59. The remainder turns a fraction that rounds up to a full day into 0, keeping the
// result within 0 to 86399.
int SecondsOfDay(TDateTime value)
{
    const qint64 ms = std::llround((value - std::floor(value)) * 86400000.0);
    return static_cast<int>(ms / 1000 % 86400);
}
