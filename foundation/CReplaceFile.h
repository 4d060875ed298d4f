// The one way a file is rewritten: a temporary copy in the same folder, flushed
// and synced, renamed over the original, then the folder synced.
#pragma once
#include <QByteArray>
#include <QString>
#include <QFileDevice>
#include <functional>

// Writes data as the new content of path. On failure the old file is untouched
// and error (when given) says why.
bool ReplaceFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// Same, with the content produced by a writer into an open temporary file;
// the writer returns false to abandon the replacement.
bool ReplaceFileWith(const QString& path, const std::function<bool(QFileDevice&)>& writer, QString* error = nullptr);

// Same, the new content written over spare, a file that the writer's
// temporary copy may be (a book's old backup): a disk mounted with discard
// drops a large file's blocks about as slowly as it writes new ones, and
// blocks written over need no new ones. A spare that is not a plain file of
// this user's with no other name is removed and a fresh temporary file
// taken instead. spare is gone afterwards either way: it became path or was
// removed. Writes of whole 4 KB pages read nothing of the spare's old content.
bool ReplaceFileOver(const QString& path, const QString& spare, const std::function<bool(QFileDevice&)>& writer,
                     QString* error = nullptr);

// Starts the write to disk of the file's bytes from..from+length without
// waiting, so that a large file's closing sync has less left to wait for
// (a writer to ReplaceFileWith calls it as it goes). It syncs nothing.
void StartWriteBack(QFileDevice& file, qint64 from, qint64 length);

// Same as ReplaceFile without its syncs, for a run of files written together
// that the caller then makes durable at once with SyncFileSystem.
bool ReplaceFileUnsynced(const QString& path, const QByteArray& data, QString* error = nullptr);

// Flushes everything written to the file system that holds path (one syncfs
// in place of a sync per file); false when it failed or path is not there.
bool SyncFileSystem(const QString& path);

// Files are private to the user: data files 0600, folders 0700.
void SetPrivateFilePermissions(const QString& path);
bool MakePrivateFolder(const QString& path);
