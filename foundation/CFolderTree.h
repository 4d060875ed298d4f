// Copying, emptying and deleting folder trees. Symbolic links are never
// followed, and deletion only ever happens below a root the caller names.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// What a copy shows and asks while it runs; all members may be empty.
struct TCopyProgress {
    std::function<void(const QString& fileName)> SetFilename;
    std::function<void(qint64 kilobytes)> Advance;
    std::function<bool()> Canceled;
};

namespace FolderTree {

// Deletes every file and subfolder below folder; folder itself stays. Refused
// (false, nothing deleted) for "/", the home folder, and any folder that is
// not one of allowedRoots or below one of them. A symbolic link is removed
// itself; what it points to is left alone.
bool EmptyFolderTree(const QString& folder, const QStringList& allowedRoots);
bool DeleteFolderTree(const QString& folder, const QStringList& allowedRoots);

// Copies the tree of source into destination (created when missing). With
// onlyNewer, an existing destination file is replaced only when older. With
// progress, ".~mbx" backups are skipped and a cancel ends the copy with the
// result so far. Refuses a destination inside the source. Symbolic links are
// not copied.
bool CopyFolderTree(const QString& source, const QString& destination, const TCopyProgress* progress,
                    bool onlyNewer);
bool CopyFolderTreeWithProgress(const QString& source, const QString& destination,
                                const TCopyProgress* progress, bool onlyNewer);

} // namespace FolderTree
