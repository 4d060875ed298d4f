// The backup's copy of folder trees: regular files only, no link followed,
// each file through a temporary copy that keeps its modification time; a
// file is copied when the target lacks it or differs in time or size.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

struct TBackupCopyProgress {
    std::function<void(const QString& fileName)> SetFilename;
    std::function<void(qint64 bytes)> Advance;
    std::function<bool()> Cancelled;
    // A file was copied (it was missing or changed since the last copy).
    std::function<void()> Copied;
};

enum class TBackupCopyResult { Done, Cancelled, Failed };

// A tree's bytes in regular files, links not followed.
qint64 TreeSize(const QString& folder);

// Copies the tree of source into target (folders made 0700). ".~mbx" files
// are left out. all: every file, also unchanged ones.
TBackupCopyResult CopyBackupTree(const QString& source, const QString& target, const TBackupCopyProgress& progress,
                                 bool all, QString* error);

// One file, copied unless the target has it with the same time and size.
bool CopyBackupFile(const QString& source, const QString& target, QString* error);

// target is source or lies below it, compared by canonical paths (a folder
// not made yet counts by its nearest existing parent).
bool IsSameOrInside(const QString& target, const QString& source);
