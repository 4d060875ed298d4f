/*
 * Copies a folder tree for the backup and answers two questions around it: how many bytes a tree
 * holds and whether one path lies within another. CopyBackupTree calls itself for each subfolder
 * and hands the first result other than Done straight up, so a cancel or a failure ends the whole
 * run and what was copied until then stays. A later run passes over files that still match.
 */
#include "exchange/CBackupCopy.h"

#include "foundation/CFileCopy.h"
#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// canonicalFilePath() is empty for a path that does not exist, so parts are cut off the end until
// a parent resolves, then put back. If /a/link leads to /b, the unmade /a/link/new/x becomes
// /b/new/x.
QString CanonicalOrNearest(const QString& path)
{
    QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    while (!cleaned.isEmpty()) {
        const QString canonical = QFileInfo(cleaned).canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath(canonical + tail);
        const qsizetype slash = cleaned.lastIndexOf(u'/');
        if (slash <= 0)
            break;
        tail = cleaned.mid(slash) + tail;
        cleaned = cleaned.left(slash);
    }
    return QDir::cleanPath(path);
}

QFileInfoList Entries(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

} // namespace

qint64 TreeSize(const QString& folder)
{
    qint64 size = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isSymLink())
            size += info.size();
    }
    return size;
}

bool IsSameOrInside(const QString& target, const QString& source)
{
    const QString inner = CanonicalOrNearest(target);
    const QString outer = CanonicalOrNearest(source);
    // The added slash keeps /data/mail2 from counting as inside /data/mail.
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

bool CopyBackupFile(const QString& source, const QString& target, QString* error)
{
    if (FileCopy::SameTimeAndSize(source, target))
        return true;
    return FileCopy::CopyFileAtomically(source, target, error);
}

TBackupCopyResult CopyBackupTree(const QString& source, const QString& target, const TBackupCopyProgress& progress,
                                 bool all, QString* error)
{
    if (!MakePrivateFolder(target)) {
        if (error)
            *error = QStringLiteral("Cannot create %1").arg(target);
        return TBackupCopyResult::Failed;
    }
    // What a killed backup left half-copied goes; the copy below makes it whole.
    FileCopy::RemoveCopyTemporaries(target, source);
    for (const QFileInfo& entry : Entries(source)) {
        // Asked before each entry, so a cancel waits for the file under way but never cuts it
        // short.
        if (progress.Cancelled && progress.Cancelled())
            return TBackupCopyResult::Cancelled;
        const QString to = target + u'/' + entry.fileName();
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            const TBackupCopyResult result = CopyBackupTree(entry.filePath(), to, progress, all, error);
            if (result != TBackupCopyResult::Done)
                return result;
            continue;
        }
        if (!entry.isFile() || entry.suffix().compare(QLatin1String("~mbx"), Qt::CaseInsensitive) == 0)
            continue;
        if (progress.SetFilename)
            progress.SetFilename(entry.filePath());
        if (all || !FileCopy::SameTimeAndSize(entry.filePath(), to)) {
            if (!FileCopy::CopyFileAtomically(entry.filePath(), to, error))
                return TBackupCopyResult::Failed;
            if (progress.Copied)
                progress.Copied();
        }
        // Unchanged files count as well, so progress moves on even when nothing is copied.
        if (progress.Advance)
            progress.Advance(entry.size());
    }
    return TBackupCopyResult::Done;
}
