/*
 * Helpers without shared state for file names, text lists, durations and date texts.
 * SanitizeFileName is also what makes the prefix of a temporary file usable as part of a path.
 * Failures come back as an empty string or false, not as exceptions.
 */
#include "ingestor/CImportUtils.h"

#include "foundation/CReplaceFile.h"
#include "mail/model/CmsMailDate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString PrivateTempFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The cache location stands in when the runtime folder is unset or is not a directory.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The process id keeps two running instances in separate folders.
    const QString folder = base + QStringLiteral("/sorla-ingestor-%1").arg(QCoreApplication::applicationPid());
    return MakePrivateFolder(folder) ? folder : QString();
}

QString Phrase(int n, const char* one, const char* many)
{
    return QString::asprintf(n == 1 ? one : many, n);
}

} // namespace

QString MakeTempFileName(const QString& prefix, bool keep)
{
    const QString folder = PrivateTempFolder();
    if (folder.isEmpty())
        return {};
    // QTemporaryFile replaces the six X with characters that make the name unique. Without keep,
    // its destructor deletes the file on return and just the name is left.
    QTemporaryFile file(folder + u'/' + SanitizeFileName(prefix.left(3)) + QStringLiteral("XXXXXX"));
    file.setAutoRemove(!keep);
    if (!file.open())
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.fileName();
}

QString JoinStrings(const QStringList& list, const QString& separator, bool keepEmpty)
{
    QStringList kept;
    for (const QString& line : list)
        if (keepEmpty || !line.isEmpty())
            kept << line;
    return kept.join(separator);
}

QString ElapsedTimeText(double days)
{
    const int wholeDays = days > 1 ? int(days) : 0;
    // The fraction of a day becomes whole seconds: 1.5 days gives 1 day and 43200 seconds, so "1
    // day, 12 hours". Parts that are zero are left out.
    const qint64 seconds = qint64((days - int(days)) * 86400);
    QStringList phrases;
    if (wholeDays)
        phrases << Phrase(wholeDays, "%d day", "%d days");
    if (seconds / 3600)
        phrases << Phrase(int(seconds / 3600), "%d hour", "%d hours");
    if (seconds % 3600 / 60)
        phrases << Phrase(int(seconds % 3600 / 60), "%d minute", "%d minutes");
    if (seconds % 60)
        phrases << Phrase(int(seconds % 60), "%d second", "%d seconds");
    return phrases.isEmpty() ? QStringLiteral("less than a second") : phrases.join(QStringLiteral(", "));
}

bool AppendListToFile(const QString& fileName, const QStringList& list)
{
    if (list.isEmpty())
        return true;
    QByteArray text;
    for (const QString& line : list)
        text += line.toUtf8() + "\r\n";
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    constexpr qsizetype kBlock = 32768;
    // A text of 70000 bytes goes out as 32768, 32768 and 4464. The flush makes a full disk show at
    // the block that failed; blocks written before it stay in the file.
    for (qsizetype at = 0; at < text.size(); at += kBlock) {
        const QByteArray block = text.mid(at, kBlock);
        if (file.write(block) != block.size() || !file.flush())
            return false;
    }
    return true;
}

QString SanitizeFileName(const QString& name)
{
    static const char* const kReplaced[][2] = {
        {"\\", "%5c"}, {"/", "%2f"}, {":", "%3a"}, {"*", "%2a"}, {"?", "%3f"},
        {"\"", "%22"}, {"<", "%3c"}, {">", "%3e"}, {"|", "%7c"},
    };
    QString result = name;
    // Both the character and its escape become "_", so "a/b%3Fc" gives "a_b_c".
    for (const auto& pair : kReplaced) {
        result.replace(QLatin1String(pair[0]), QStringLiteral("_"));
        result.replace(QLatin1String(pair[1]), QStringLiteral("_"), Qt::CaseInsensitive);
    }
    for (QChar& c : result)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = u'_';
    if (result == u"." || result == u"..")
        result = QString(result.size(), u'_');
    if (result.startsWith(u'-'))
        result.prepend(u'_');
    // The limit is in UTF-8 bytes, not characters: 200 letters of two bytes each are cut to 127.
    // It comes last because the "_" put before a dash adds a byte.
    while (result.toUtf8().size() > 255)
        result.chop(1);
    return result;
}

QString HeaderDateText(TDateTime utc)
{
    return FormatMailDate(QStringLiteral("UTC"), utc);
}

QString SeparatorDateText(const QDateTime& local)
{
    const QLocale c = QLocale::c();
    // The day is padded with a space to two places, so 5 gives " 5".
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(c.toString(local, QStringLiteral("ddd")), c.toString(local, QStringLiteral("MMM")))
        .arg(local.date().day(), 2)
        .arg(local.toString(QStringLiteral("HH:mm:ss")))
        .arg(local.date().year())
        .arg(GetLocalZoneText(local));
}

const QRegularExpression& LineBreaks()
{
    static const QRegularExpression kBreaks(QStringLiteral("\r\n|\n"));
    return kBreaks;
}
