/*
 * Walks folder trees recursively, either removing their contents or copying them entry by entry.
 * The public functions check the paths first and then call a recursive helper that does not check
 * them again: MayEmpty must pass before RemoveContents, and the overlap test in CopyFolderTree
 * before CopyEntries. Deleting goes on past an entry that fails, while copying stops at the first
 * failure.
 */
#include "foundation/CFolderTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace FolderTree {
namespace {

QString Canonical(const QString& path)
{
    // A path that does not exist has no canonical form and falls back to its cleaned absolute
    // form, so a destination still to be created can be compared too.
    QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool IsSameOrBelow(const QString& path, const QString& root)
{
    // The added slash keeps /data/mail2 from counting as below /data/mail; a root of "/" already
    // ends in one.
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

bool MayEmpty(const QString& folder, const QStringList& allowedRoots)
{
    QString target = Canonical(folder);
    if (target.isEmpty() || target == QLatin1String("/") || target == Canonical(QDir::homePath()))
        return false;
    if (!QFileInfo(target).isDir())
        return false;
    for (const QString& root : allowedRoots) {
        // A root of "/" is skipped, since every folder lies below it.
        QString canonicalRoot = Canonical(root);
        if (canonicalRoot != QLatin1String("/") && IsSameOrBelow(target, canonicalRoot))
            return true;
    }
    return false;
}

// Removes the contents of a folder already checked; single failures are ignored.
void RemoveContents(const QString& folder)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // isDir follows links, so the link test comes first; otherwise a link to a folder would
        // have its target emptied.
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        RemoveContents(entry.absoluteFilePath());
        dir.rmdir(entry.fileName());
    }
}

bool CopyEntries(const QString& source, const QString& destination, const TCopyProgress* progress, bool onlyNewer,
                 bool& canceled)
{
    if (!QFileInfo(destination).isDir() && !QDir().mkpath(destination))
        return false;
    QDir dir(source);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool ok = true;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        if (progress && entry.suffix().compare(QLatin1String("~mbx"), Qt::CaseInsensitive) == 0)
            continue;
        QString target = destination + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            ok = CopyEntries(entry.absoluteFilePath(), target, progress, onlyNewer, canceled);
        } else {
            if (progress && progress->SetFilename)
                progress->SetFilename(entry.fileName());
            if (progress && progress->Canceled && progress->Canceled()) {
                canceled = true;
                return ok;
            }
            QFileInfo existing(target);
            if (!(onlyNewer && existing.exists() && existing.lastModified() >= entry.lastModified())) {
                // QFile::copy does not overwrite, so the old file has to go first.
                if (existing.exists())
                    QFile::remove(target);
                ok = QFile::copy(entry.absoluteFilePath(), target);
            }
            if (progress && progress->Advance)
                progress->Advance(entry.size() / 1000);
        }
        // A cancel returns ok, which may be true, so the levels above need canceled to know that
        // they must stop as well.
        if (!ok || canceled)
            return ok;
    }
    return ok;
}

} // namespace

bool EmptyFolderTree(const QString& folder, const QStringList& allowedRoots)
{
    if (!MayEmpty(folder, allowedRoots))
        return false;
    RemoveContents(Canonical(folder));
    return true;
}

bool DeleteFolderTree(const QString& folder, const QStringList& allowedRoots)
{
    return EmptyFolderTree(folder, allowedRoots);
}

bool CopyFolderTree(const QString& source, const QString& destination, const TCopyProgress* progress, bool onlyNewer)
{
    QString from = Canonical(source);
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return false;
    QString to = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    QString toCanonical = Canonical(to);
    // Both forms are tested, so an existing destination that leads into the source through a link
    // is noticed. A copy into its own source could meet the files it has just made. From /a, a
    // destination of /a/b is refused and /ab is not.
    if (IsSameOrBelow(to, from) || IsSameOrBelow(toCanonical, from))
        return false;
    if (progress && progress->Canceled && progress->Canceled())
        return true;
    bool canceled = false;
    return CopyEntries(from, to, progress, onlyNewer, canceled);
}

bool CopyFolderTreeWithProgress(const QString& source, const QString& destination, const TCopyProgress* progress,
                                bool onlyNewer)
{
    return CopyFolderTree(source, destination, progress, onlyNewer);
}

} // namespace FolderTree
