/*
 * Formats dates for lists, builds and cleans message ids, and expands nick names in address texts.
 * Day and time of a value are both taken through the UTC zone, so the day chosen for a list format
 * and the time printed beside it agree. An address text is cut into entries, looked up in the
 * address books and returned as a list, which can be joined into CR LF text again. Nothing is
 * remembered between calls.
 */
#include "foundation/FTavoCommon.h"

#include "foundation/CTranslate.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QSysInfo>

#include <cmath>

namespace {

// Day names indexed from Sunday, as the stored day numbers count them.
const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Qt counts Monday as 1 to Sunday as 7, so the remainder makes Sunday 0 and leaves Saturday 6, as
// the name tables need.
int SundayBasedDay(TDateTime date) { return DateTimeUtil::ToQDateTime(date, QTimeZone::utc()).date().dayOfWeek() % 7; }

QDate DateOf(TDateTime value) { return DateTimeUtil::ToQDateTime(value, QTimeZone::utc()).date(); }
QTime TimeOf(TDateTime value) { return DateTimeUtil::ToQDateTime(value, QTimeZone::utc()).time(); }

// Hours and minutes: some locales (the C locale among them) carry seconds in their short time.
QString ShortTime(TDateTime value, const QLocale& locale)
{
    // Takes the seconds with at most one separator before them: "h:mm:ss AP" becomes "h:mm AP".
    // Blanks and quotes are not taken as separators, so a quoted literal keeps both its marks.
    static const QRegularExpression seconds(QStringLiteral("[^\\w\\s']?s+"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return locale.toString(TimeOf(value), format);
}

// Regional date and time; the time is left out at exactly midnight.
QString DateAndShortTime(TDateTime value, const QLocale& locale)
{
    QString result = locale.toString(DateOf(value), QLocale::ShortFormat);
    // Midnight stands for a date without a time; a value one minute later shows its time.
    if (TimeOf(value) != QTime(0, 0))
        result += u' ' + ShortTime(value, locale);
    return result;
}

// The first character of the short date format that is not a field letter nor a blank
// (a blank between day and month numbers reads as a number of its own).
QString DateSeparator(const QLocale& locale)
{
    for (QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return QString(c);
    return QStringLiteral("/");
}

// Month and day without leading zeros, in the order of the locale's short date.
QString MonthAndDay(QDate date, const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype month = format.indexOf(u'M');
    const qsizetype day = format.indexOf(u'd');
    const QString separator = DateSeparator(locale);
    const QString m = QString::number(date.month());
    const QString d = QString::number(date.day());
    // For 5 March, "M/d/yy" gives 3/5 and "dd.MM.yyyy" gives 5.3. A format without M puts the day
    // first.
    return month >= 0 && (day < 0 || month < day) ? m + separator + d : d + separator + m;
}

// A date format written with d, m and y becomes Qt's (M for months).
QString QtDateFormat(const QString& format, const QLocale& locale)
{
    QString result;
    // The mark that opened the current literal, null outside one. Qt knows only the single quote,
    // so either kind is written as that.
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
                result += u'\'';
            } else {
                // Inside a literal Qt reads two single quotes as one; a lone one would end the
                // literal early.
                result += c == u'\'' ? QStringLiteral("''") : QString(c);
            }
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            result += u'\'';
        } else if (c == u'm' || c == u'M') {
            result += u'M';
        } else if (c == u'd' || c == u'D' || c == u'y' || c == u'Y') {
            result += c.toLower();
        } else if (c == u'/') {
            // Quoted so that Qt copies it as it is: with "." as separator, "dd/mm/yyyy" becomes
            // dd'.'MM'.'yyyy.
            result += u'\'' + DateSeparator(locale) + u'\'';
        } else if (c.isLetter()) {
            result += u'\'' + QString(c) + u'\'';
        } else {
            result += c;
        }
    }
    // Closes a literal the format left open, so its text up to the end stays literal.
    if (!quote.isNull())
        result += u'\'';
    return result;
}

// Entries of an address text: cut at , ; CR LF outside quotes, trimmed, none empty.
QStringList AddressEntries(const QString& text)
{
    QStringList entries;
    QString entry;
    bool quoted = false;
    auto flush = [&] {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty())
            entries.append(trimmed);
        entry.clear();
    };
    const QString padded = text + u' ';
    for (QChar c : padded) {
        // The marks stay in the entry, so "Sales, North" in quotes is one entry. After an unpaired
        // quote the rest, line breaks included, is one entry too.
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && (c == u',' || c == u';' || c == u'\r' || c == u'\n'))
            flush();
        else
            entry += c;
    }
    flush();
    return entries;
}

} // namespace

void WriteStringToStream(const QByteArray& text, QIODevice* stream)
{
    if (!stream || text.isEmpty())
        return;
    const qsizetype nul = text.indexOf('\0');
    stream->write(nul < 0 ? text : text.left(nul));
}

// The end is excluded, so a date on the bound of two adjoining ranges falls only into the later
// one.
bool IsDateInRange(TDateTime from, TDateTime to, TDateTime date) { return from <= date && date < to; }

QString FormatShortTime(TDateTime dateTime, const QLocale& locale) { return ShortTime(dateTime, locale); }

QString FormatListDate(bool listStyle, bool timeOnly, TDateTime dateTime)
{
    return FormatListDate(listStyle, timeOnly, dateTime, DateTimeUtil::Now(), QLocale());
}

QString FormatListDate(bool listStyle, bool timeOnly, TDateTime dateTime, TDateTime now, const QLocale& locale)
{
    // Values near zero count as no date, an unset 0 among them. The sign is ignored, so -1500 is
    // still formatted.
    if (std::fabs(dateTime) < 1000)
        return QString();
    if (!listStyle)
        return DateAndShortTime(dateTime, locale);
    const QDate date = DateOf(dateTime);
    const QDate today = DateOf(now);
    if (date == today)
        return ShortTime(dateTime, locale);
    // Applies to past and coming days alike, six at most: at seven the day name would be today's
    // own. Today has to be tested first, since its distance of 0 would pass here.
    if (std::abs(today.daysTo(date)) < 7)
        return timeOnly ? ShortTime(dateTime, locale) : GetShortDayName(dateTime) + u' ' + ShortTime(dateTime, locale);
    // Compares calendar years, not distance: 28 December seen on 10 January gets the full date.
    if (date.year() == today.year())
        return MonthAndDay(date, locale) + u' ' + ShortTime(dateTime, locale);
    return DateAndShortTime(dateTime, locale);
}

QString GetShortDayName(TDateTime date) { return SorlaTr(kShortDayNames[SundayBasedDay(date)]); }

QString GetLongDayName(TDateTime date) { return SorlaTr(kLongDayNames[SundayBasedDay(date)]); }

QString FormatDateWith(const QString& dateFormat, TDateTime date, const QLocale& locale)
{
    if (dateFormat.isEmpty())
        return locale.toString(DateOf(date), QLocale::ShortFormat);
    return locale.toString(DateOf(date), QtDateFormat(dateFormat, locale));
}

QString CleanMessageId(const QString& text)
{
    QString id = text;
    const qsizetype gt = id.indexOf(u'>');
    if (gt >= 0 && gt < id.size() - 1)
        id.truncate(gt + 1);
    // Searched after the tail is cut, so a "<" in a trailing comment is not found. "re: <a1 b2>
    // (x)" becomes "re: <a1 b2>", then "<a1 b2>", and "<a1b2>" once the blanks go.
    const qsizetype lt = id.indexOf(u'<');
    if (lt > 0)
        id.remove(0, lt);
    id.remove(u' ');
    id.remove(u'\t');
    return id.trimmed();
}

QString NewMessageId()
{
    return NewMessageId(QDateTime::currentDateTime());
}

QString NewMessageId(const QDateTime& at)
{
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        host = QStringLiteral("tavo");
    // Each field at its full width: unpadded, 1:29:55 and 12:09:55 of one
    // day made the same stamp.
    const QString stamp = at.toString(QStringLiteral("yyyyMMddhhmmss"));
    // The stamp changes once a second; the random digits tell apart ids made on one host within
    // that second.
    return u'<' + stamp + u'.' + RandomDigits(6) + u'@' + host + u'>';
}


QString FirstLinesText(const QStringList& lines, int count)
{
    QString result;
    // Bounded by both, so a count beyond the list gives all lines and a negative one gives an
    // empty text.
    for (int i = 0; i < count && i < lines.size(); ++i)
        result += lines[i] + u"\r\n";
    return result;
}

int ResolveNickNames(const QString& text, QStringList& list, bool addCommas)
{
    list.clear();
    QStringList entries = AddressEntries(text);
    // Without address books the entries pass through unchanged, as does a nick name that the books
    // do not know.
    if (IAddressBooks* books = AddressBooks()) {
        for (QString& entry : entries) {
            if (entry.contains(u'@'))
                continue;
            const QStringList found = books->ResolveNick(entry);
            if (!found.isEmpty())
                entry = found.first();
        }
    }
    // A book may return blank text. It must go before the loop, where the comma rule depends on
    // which entry is last.
    entries.removeIf([](const QString& e) { return e.trimmed().isEmpty(); });
    int produced = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QStringList lines = entries[i].split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // Entries a, b and c become "a,", "b," and "c"; an entry of several lines gets no comma.
        if (lines.size() == 1 && addCommas && i < entries.size() - 1)
            lines[0] += u',';
        // Counted before blank lines are dropped, so an entry of two addresses with an empty line
        // between adds 3 here but two items to list.
        produced += static_cast<int>(lines.size());
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                list.append(line.trimmed());
    }
    return produced;
}

void ResolveNickNamesInText(QString& text)
{
    QStringList list;
    ResolveNickNames(text, list, true);
    // Uses the size of list, not the returned count, which may be larger.
    text = FirstLinesText(list, static_cast<int>(list.size()));
}

bool RecycleFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // There is no fallback to deleting: when the file cannot be moved to the trash, the caller
    // gets false.
    return QFile::moveToTrash(path);
}
