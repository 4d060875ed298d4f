/*
 * Converts between iCalendar text and TDateTime values, measures and lists files and folders, and
 * builds file names that can be stored. Dates and durations are both counted in days, so an hour
 * is 1/24, and ICalToDateTime picks the parser by the leading "P" or "-P". Unreadable numbers
 * become 0 rather than errors, and a date that makes no sense gives 0 as a whole. The size
 * functions use -1 for a missing file, which FormatByteSize turns into an empty text.
 */
#include "foundation/FProcs.h"

#include "foundation/CReplaceFile.h"
#include "foundation/CUniqueNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

constexpr int kSecondsPerDay = 86400;

// Wall-clock fields of a TDateTime without any zone's gaps in between.
QDateTime Fields(TDateTime value) { return DateTimeUtil::ToQDateTime(value, QTimeZone::utc()); }

// Month, day and clock fields (0 to 99); an exporter writes thousands of them.
QString TwoDigits(int n)
{
    // The second "% 10" on the tens keeps both characters digits whatever the positive value: 7
    // gives "07" and 123 gives "23".
    const QChar digits[2] = {QChar(u'0' + n / 10 % 10), QChar(u'0' + n % 10)};
    return QString(digits, 2);
}

// The numeric value of a run of characters; 0 when it is not a number.
int NumberOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// Expects trimmed upper-case text that begins with "P" or "-P", as ICalToDateTime ensures, and
// skips that prefix unchecked. The text is split at "T" because "M" means months before it and
// minutes after it. Years count as 365 days and months as 30. Example: "-P1DT12H" leaves "1D" and
// "12H", which is 1 + 0.5, so the result is -1.5.
double ICalDurationToDays(const QString& text)
{
    const bool negative = text.startsWith(u'-');
    const QString body = text.mid(negative ? 2 : 1);
    const qsizetype t = body.indexOf(u'T');
    const QString datePart = t < 0 ? body : body.left(t);
    const QString timePart = t < 0 ? QString() : body.mid(t + 1);
    double days = 365.0 * NumberBeforeDesignator(datePart, u'Y') + 30.0 * NumberBeforeDesignator(datePart, u'M')
        + NumberBeforeDesignator(datePart, u'D');
    const int weeks = NumberBeforeDesignator(datePart, u'W');
    if (weeks > 0)
        days += 7.0 * weeks;
    days += NumberBeforeDesignator(timePart, u'H') / 24.0 + NumberBeforeDesignator(timePart, u'M') / 1440.0
        + NumberBeforeDesignator(timePart, u'S') / double(kSecondsPerDay);
    return negative ? -days : days;
}

TDateTime ICalDateTimeToValue(const QString& text, double offset)
{
    QString value = text;
    // With the dashes gone, "2024-03-05" and "20240305" are read from the same positions.
    value.remove(u'-');
    const int year = NumberOrZero(value.mid(0, 4));
    const int month = NumberOrZero(value.mid(4, 2));
    const int day = NumberOrZero(value.mid(6, 2));
    if (year <= 0 || month <= 0 || day <= 0 || !QDate(year, month, day).isValid())
        return 0;
    TDateTime result = DateTimeUtil::EncodeDate(year, month, day);
    const qsizetype t = value.indexOf(u'T');
    if (t >= 0) {
        QString time = value.mid(t + 1);
        time.remove(u':');
        time.remove(u'.');
        // Missing fields add 0, so "T1430Z" is 14:30:00. The hour is not limited to 23: "T240000"
        // adds one whole day and lands on the next midnight.
        result += NumberOrZero(time.mid(0, 2)) / 24.0 + NumberOrZero(time.mid(2, 2)) / 1440.0
            + NumberOrZero(time.mid(4, 2)) / double(kSecondsPerDay);
    }
    // Only a trailing "Z" marks UTC; other values are taken as local time and offset is ignored.
    // The step mirrors DateTimeToICal, which subtracts offset before converting to UTC, so both
    // must change together.
    if (value.endsWith(u'Z'))
        result = DateTimeUtil::UtcToLocal(result) + offset;
    return result;
}

bool IsForbiddenInFileName(QChar c)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    return kForbidden.contains(c) || c.category() == QChar::Other_Control;
}

qsizetype Utf8Length(const QString& text) { return text.toUtf8().size(); }

// Deletes one whole character at index 127 (or the middle of a shorter name).
void DeleteMiddleCharacter(QString& name)
{
    // Cutting in the middle keeps the beginning and the extension of a long name. The name must
    // not be empty, since name[at] is read without a check; the loops in CleanFileName call this
    // only for long names.
    qsizetype at = name.size() > 128 ? 127 : name.size() / 2;
    // Steps back to the first half of a surrogate pair, so that the removal below takes both
    // halves and leaves no broken character.
    if (at > 0 && name[at].isLowSurrogate())
        --at;
    name.remove(at, name[at].isHighSurrogate() && at + 1 < name.size() ? 2 : 1);
}

} // namespace

// --- iCalendar dates and durations ---

QString DateTimeToICal(bool utc, TDateTime dateTime, double offset)
{
    const TDateTime value = utc ? DateTimeUtil::LocalToUtc(dateTime - offset) : dateTime;
    const QDateTime f = Fields(value);
    QString result = QString::number(f.date().year()) + TwoDigits(f.date().month()) + TwoDigits(f.date().day())
        + u'T' + TwoDigits(f.time().hour()) + TwoDigits(f.time().minute()) + TwoDigits(f.time().second());
    if (utc)
        result += u'Z';
    return result;
}

QString DurationToICal(double days)
{
    // Rounding to whole seconds comes before the split, so no field can end up as 60. Example: 1.5
    // days are 129600 seconds, which is 1 day and 12 hours, written "P1DT12H".
    const qint64 total = std::llround(std::fabs(days) * kSecondsPerDay);
    // Without this case a duration below half a second would come out as a bare "P" or "-P".
    if (total == 0)
        return QStringLiteral("PT0S");
    const qint64 wholeDays = total / kSecondsPerDay;
    const qint64 hours = total % kSecondsPerDay / 3600;
    const qint64 minutes = total % 3600 / 60;
    const qint64 seconds = total % 60;
    QString result = days < 0 ? QStringLiteral("-P") : QStringLiteral("P");
    if (wholeDays)
        result += QString::number(wholeDays) + u'D';
    // "T" is written only when a time field follows, so two full days are "P2D".
    if (hours || minutes || seconds) {
        result += u'T';
        if (hours)
            result += QString::number(hours) + u'H';
        if (minutes)
            result += QString::number(minutes) + u'M';
        if (seconds)
            result += QString::number(seconds) + u'S';
    }
    return result;
}

TDateTime ICalToDateTime(const QString& text, double offset)
{
    const QString value = text.trimmed().toUpper();
    // A duration comes back as a number of days, not as a date, and offset plays no part in it.
    if (value.startsWith(u'P') || value.startsWith(u"-P"))
        return ICalDurationToDays(value);
    if (value.size() < 8)
        return 0;
    return ICalDateTimeToValue(value, offset);
}

int NumberBeforeDesignator(const QString& text, QChar letter)
{
    const qsizetype at = text.indexOf(letter);
    // Covers both a missing letter and a letter with nothing before it.
    if (at <= 0)
        return 0;
    qsizetype start = at;
    while (start > 0 && text[start - 1] >= u'0' && text[start - 1] <= u'9')
        --start;
    // Only the digits directly before the first such letter count: "1Y6M" with "M" gives 6. A run
    // too long for an int gives 0.
    return NumberOrZero(text.mid(start, at - start));
}

// --- Sizes, files and folders ---

qint64 GetFileOrFolderSize(const QString& path)
{
    if (path.isEmpty())
        return -1;
    const QFileInfo info(path);
    // A path ending in "/" is measured as a folder even when nothing is there, and then gives 0
    // instead of -1.
    if (path.endsWith(u'/') || info.isDir())
        return GetFolderSize(path);
    return info.exists() ? info.size() : -1;
}

qint64 GetFolderSize(const QString& folder)
{
    // QDir takes an empty name as the current directory, which would then be measured by mistake.
    if (folder.isEmpty())
        return 0;
    qint64 total = 0;
    // Without QDir::Hidden the names beginning with "." are left out.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Descends into each subfolder. Because symbolic links are filtered out above, a link to a
    // parent folder cannot make this recursion endless.
    for (const QFileInfo& entry : entries)
        total += entry.isDir() ? GetFolderSize(entry.filePath()) : entry.size();
    return total;
}

QString FormatByteSize(qint64 size)
{
    if (size < 0)
        return QString();
    return QLocale().toString(size) + (size == 1 ? u" byte" : u" bytes");
}

QString FileSizeText(const QString& path) { return FormatByteSize(GetFileOrFolderSize(path)); }

TDateTime GetFileDateTime(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return 0;
    const QDateTime modified = info.lastModified();
    const QTime t = modified.time();
    // Drops the milliseconds and clears the lowest bit of the seconds, so times fall on even
    // seconds: 13:05:37 becomes 13:05:36. A time compared with this one needs the same rounding.
    return DateTimeUtil::FromQDateTime(QDateTime(modified.date(), QTime(t.hour(), t.minute(), t.second() & ~1)));
}

void ListSubfolders(const QString& folder, QStringList* list)
{
    if (!list || folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Adds bare names, sorted, to what the list already holds. Hidden folders are included here,
    // although GetFolderSize leaves them out.
    list->append(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name));
}

void IncrementTrailingNumber(QString& name)
{
    qsizetype start = name.size();
    while (start > 0 && name[start - 1] >= u'0' && name[start - 1] <= u'9')
        --start;
    // The 64-bit type lets the largest int still be raised by one below without overflow.
    const qint64 number = NumberOrZero(name.mid(start));
    // "file9" becomes "file10" and "file007" becomes "file8". When the number is 0, missing or too
    // long for an int, the digits stay and "1" is appended: "file" gives "file1" and "file0" gives
    // "file01".
    if (number != 0)
        name.truncate(start);
    name += QString::number(number + 1);
}

QString MakeUniqueFileName(const QString& name, const QString& folder, bool addDate, const QDate& today)
{
    return TUniqueNames(folder).Take(name, addDate, today);
}

QString BackupFileName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString fileOnly = info.fileName();
    const qsizetype dot = fileOnly.lastIndexOf(u'.');
    const QString base = dot < 0 ? fileOnly : fileOnly.left(dot);
    const QString extension = dot < 0 ? QString() : fileOnly.mid(dot + 1);
    // "report.txt" becomes "report.~txt" and "notes" becomes "notes.~". The new extension is cut
    // to ten characters including the tilde.
    return info.dir().filePath(base + u'.' + QString(u'~' + extension).left(10));
}

bool RenameToBackup(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    const QString backup = BackupFileName(fileName);
    // QFile::rename does not overwrite an existing file, so the previous backup has to go first.
    // Only one backup per name is kept.
    if (QFileInfo::exists(backup))
        QFile::remove(backup);
    return QFile::rename(fileName, backup);
}

QString GetDriveLetters() { return QString(); }

bool SaveTextToFile(const QString& text, const QString& fileName)
{
    // "\r\n" stands first in the pattern so that the pair counts as one line break, not two.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Text that ends with a line break leaves one empty last piece, which would become an extra
    // blank line. Only that one is dropped: "a\n\n" keeps its blank line, and an empty text gives
    // an empty file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    return ReplaceFile(fileName, data);
}

bool IsValidFileName(const QString& name)
{
    // "." and ".." name folders, and a leading dash could be read as an option by command-line
    // programs.
    if (name.isEmpty() || name == u"." || name == u".." || name.startsWith(u'-'))
        return false;
    for (QChar c : name)
        if (IsForbiddenInFileName(c))
            return false;
    return true;
}

void CleanFileName(QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    // Format characters (bidirectional controls, zero widths) are invisible
    // and can make a name read as another: "pdf\u202Egpj.sh" shows as "pdfhs.jpg".
    for (const char32_t c : name.toUcs4()) {
        // QChar holds one 16-bit unit, so larger code points skip this test. The category test
        // below takes the full code point and covers them as well.
        const bool forbidden = c <= 0xFFFF && IsForbiddenInFileName(QChar(c));
        if (!forbidden && QChar::category(c) != QChar::Other_Format)
            cleaned += QString::fromUcs4(&c, 1);
    }
    // The replacements come before the length loops, so an added "_" is counted in the limits.
    if (cleaned.isEmpty() || cleaned == u"." || cleaned == u"..")
        cleaned = QStringLiteral("_");
    if (cleaned.startsWith(u'-'))
        cleaned.prepend(u'_');
    while (cleaned.size() > 250)
        DeleteMiddleCharacter(cleaned);
    // The first loop counts UTF-16 units, this one bytes, and a name can pass the first and still
    // fail here: 200 letters "ä" take 400 bytes and are cut to 127 letters, or 254 bytes.
    while (Utf8Length(cleaned) > 255)
        DeleteMiddleCharacter(cleaned);
    name = cleaned;
}

QString CleanedFileName(const QString& name)
{
    QString result = name;
    CleanFileName(result);
    return result;
}
