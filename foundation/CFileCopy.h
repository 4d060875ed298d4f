// Copies of single files that never leave a cut file behind: the content goes
// into a temporary file beside the target, which is renamed over it once
// whole. Only regular files are copied; a link is never followed.
#pragma once
#include <QString>

namespace FileCopy {

// The copy is 0600 and keeps the source's modification time, so a later
// incremental run can compare times. False, with the reason, when the source
// is not a regular file or a read or write fails; the target is then as it was.
bool CopyFileAtomically(const QString& source, const QString& target, QString* error = nullptr);

// Both are regular files with the same size and modification time.
bool SameTimeAndSize(const QString& source, const QString& target);

// A regular file, not a link to one.
bool IsPlainFile(const QString& path);

// Flushes the file system holding path to disk.
void SyncFileSystem(const QString& path);

// A temporary file a copy killed midway left beside its target: the
// target's name, ".sorla-copy." and six characters.
bool IsCopyTemporary(const QString& fileName);
// Deletes those left in folder (not below it), and those of the older
// naming, the target's name and "." and six characters, where source (the
// folder copied from) has the target's file and no file of that name.
void RemoveCopyTemporaries(const QString& folder, const QString& source = QString());

} // namespace FileCopy
