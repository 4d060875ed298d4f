/*
 * Writes a date and time by a script's pattern, and reads a date typed in the system's short
 * format. For writing, TDateWriter walks the pattern once: quoted text and am/pm are tried first,
 * then Letters handles a run of one letter or a single other character. Each step tells how many
 * characters it used, or where to go on. Whether "m" means month or minute depends on what was
 * written just before it, so the order of the walk matters.
 */
#include "automation/CScriptDates.h"

#include <QLocale>

namespace {

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Upper and lower case count as the same letter, so "Mm" is a run of 2. The position must lie
// inside the pattern.
qsizetype RunOf(const QString& pattern, qsizetype at)
{
    const QChar letter = pattern.at(at).toLower();
    qsizetype end = at;
    while (end < pattern.size() && pattern.at(end).toLower() == letter)
        ++end;
    return end - at;
}

// Holds references to the pattern and the time, so both must outlive it; FormatScriptDate uses it
// within one expression.
struct TDateWriter {
    const QString& Pattern;
    const QDateTime& When;
    QString Out;
    // Set by an hour and still set after separators, to make the next "m" run mean minutes.
    bool AfterHour = false;
    bool TwelveHours = false;

    QString Day(qsizetype n) const
    {
        const QLocale locale = QLocale::system();
        const QDate date = When.date();
        switch (n) {
        case 1: return QString::number(date.day());
        case 2: return TwoDigits(date.day());
        case 3: return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        case 4: return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        case 5: return locale.toString(date, QLocale::ShortFormat);
        default: return locale.toString(date, QLocale::LongFormat);
        }
    }

    QString Month(qsizetype n) const
    {
        const QLocale locale = QLocale::system();
        const int month = When.date().month();
        switch (n) {
        case 1: return QString::number(month);
        case 2: return TwoDigits(month);
        case 3: return locale.monthName(month, QLocale::ShortFormat);
        default: return locale.monthName(month, QLocale::LongFormat);
        }
    }

    QString Hour(qsizetype n) const
    {
        int hour = When.time().hour();
        // The remainder 0 is shown as 12: hours 0 and 12 both give 12, and 13 gives 1.
        if (TwelveHours)
            hour = hour % 12 == 0 ? 12 : hour % 12;
        return n == 1 ? QString::number(hour) : TwoDigits(hour);
    }

    static QString Count(int value, qsizetype n) { return n == 1 ? QString::number(value) : TwoDigits(value); }

    // Copies quoted text; the position after it.
    qsizetype Quoted(qsizetype at)
    {
        const QChar quote = Pattern.at(at);
        const qsizetype close = Pattern.indexOf(quote, at + 1);
        // A quote that is never closed takes the rest of the pattern. The position returned is
        // then one past the end, which still stops the loop in Write.
        const qsizetype end = close < 0 ? Pattern.size() : close;
        Out += Pattern.mid(at + 1, end - at - 1);
        return end + 1;
    }

    // Writes am/pm as it is spelt; false when the text there is none.
    bool AmPm(qsizetype at)
    {
        if (Pattern.mid(at, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) != 0)
            return false;
        const bool pm = When.time().hour() >= 12;
        // The word is cut from the pattern itself, which keeps its case: "AM/PM" at 15:00 writes
        // "PM".
        const QString word = Pattern.mid(at + (pm ? 3 : 0), 2);
        Out += word;
        return true;
    }

    QString Write()
    {
        // Must be known before the walk starts, because the hour usually stands before the am/pm
        // that changes it: "h:nn am/pm" at 15:05 gives "3:05 pm".
        TwelveHours = Pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
        for (qsizetype at = 0; at < Pattern.size();) {
            const QChar c = Pattern.at(at).toLower();
            if (c == u'"' || c == u'\'') {
                at = Quoted(at);
                continue;
            }
            if (c == u'a' && AmPm(at)) {
                at += 5;
                continue;
            }
            at += Letters(at);
        }
        return Out;
    }

    // Writes the run of letters at (or the one character there that is no
    // letter of the language); the number of characters used.
    qsizetype Letters(qsizetype at)
    {
        const QChar c = Pattern.at(at).toLower();
        qsizetype n = RunOf(Pattern, at);
        // Taken and cleared first, so that any letter run after the hour ends its effect. In
        // "hh:mm mm" the first "mm" is minutes and the second the month.
        const bool afterHour = AfterHour;
        AfterHour = false;
        if (c == u'd') {
            // A run longer than the language knows is split: the seventh "d" is left for the next
            // call, which writes it as a plain day number.
            n = std::min<qsizetype>(n, 6);
            Out += Day(n);
        } else if (c == u'm') {
            n = std::min<qsizetype>(n, afterHour ? 2 : 4);
            Out += afterHour ? Count(When.time().minute(), n) : Month(n);
        } else if (c == u'y') {
            n = n >= 3 ? std::min<qsizetype>(n, 4) : 2;
            Out += n == 4 ? QString::number(When.date().year()) : TwoDigits(When.date().year() % 100);
        } else if (c == u'h') {
            n = std::min<qsizetype>(n, 2);
            Out += Hour(n);
            AfterHour = true;
        } else if (c == u'n' || c == u's') {
            n = std::min<qsizetype>(n, 2);
            Out += Count(c == u'n' ? When.time().minute() : When.time().second(), n);
        } else {
            // A separator between the hour and "mm" keeps them together.
            AfterHour = afterHour && !c.isLetterOrNumber();
            Out += Pattern.at(at);
            n = 1;
        }
        return n;
    }
};

} // namespace

QString FormatScriptDate(const QString& pattern, const QDateTime& when)
{
    return TDateWriter{pattern, when, {}}.Write();
}

QDate ReadSystemShortDate(const QString& text)
{
    const QLocale locale = QLocale::system();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(text.trimmed(), format);
    // Qt reads a two-digit year into the 1900s. Text "24" becomes 1924 and is moved to 2024, while
    // "75" stays 1975, so such years end up between 1950 and 2049.
    const bool twoDigitYear = !format.contains(QLatin1String("yyyy"));
    // Two-digit years count from 1950, as the system's own dates do.
    if (date.isValid() && twoDigitYear && date.year() < 1950)
        date = date.addYears(100);
    // The second try accepts a full year typed where the system's format has two digits. It comes
    // after the shift by a century, so a typed 1930 stays 1930.
    if (!date.isValid() && twoDigitYear)
        date = locale.toDate(text.trimmed(), QString(format).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    return date;
}
