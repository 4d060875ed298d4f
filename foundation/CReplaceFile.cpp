#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SyncFolder(const QString& folder)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A write the system cut short (a full disk, the file-size limit) reports no
// error of its own: the rest is written again, and that write fails with the
// system's reason, which the file then gives.
bool WriteWhole(QFileDevice& file, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 put = file.write(data.constData() + done, data.size() - done);
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// A flush cut short likewise: what is left is flushed again.
bool FlushWhole(QFileDevice& file)
{
    if (file.flush())
        return true;
    file.flush();
    return false;
}

QString WriteErrorOf(const QFileDevice& file)
{
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("The file was written only in part.");
}

} // namespace

bool ReplaceFileWith(const QString& path, const std::function<bool(QFileDevice&)>& writer, QString* error)
{
    // QSaveFile writes a temporary file beside the target, fsyncs and renames it.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QSaveFile buffers small writes and its commit ignores a failed flush
    // (a full disk or a file size limit): flush here so a short write fails.
    if (!writer(file) || !FlushWhole(file)) {
        // Taken before the cancel, which puts its own words in its place.
        SetError(error, file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("Write abandoned"));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        SetError(error, file.errorString());
        return false;
    }
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool ReplaceFileOver(const QString& path, const QString& spare, const std::function<bool(QFileDevice&)>& writer,
                     QString* error)
{
    const QByteArray spareName = QFile::encodeName(spare);
    // Not followed through a link, and written over only when no other name
    // would see its content change.
    const int fd = ::open(spareName.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1
        || info.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        QFile::remove(spare);
        return ReplaceFileWith(path, writer, error);
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(spare);
        return ReplaceFileWith(path, writer, error);
    }
    // The old content past the new end goes; the file is synced whole before
    // it takes the target's name.
    bool ok = writer(file) && FlushWhole(file);
    if (!ok)
        SetError(error, file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("Write abandoned"));
    else if (::ftruncate(fd, file.pos()) != 0 || ::fdatasync(fd) != 0) {
        SetError(error, QString::fromLocal8Bit(std::strerror(errno)));
        ok = false;
    }
    file.close();
    if (ok && ::rename(spareName.constData(), QFile::encodeName(path).constData()) != 0) {
        SetError(error, QString::fromLocal8Bit(std::strerror(errno)));
        ok = false;
    }
    if (!ok) {
        QFile::remove(spare);
        return false;
    }
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool ReplaceFile(const QString& path, const QByteArray& data, QString* error)
{
    return ReplaceFileWith(path, [&](QFileDevice& file) { return WriteWhole(file, data); }, error);
}

void StartWriteBack(QFileDevice& file, qint64 from, qint64 length)
{
    if (!file.flush() || file.handle() < 0)
        return;
    ::sync_file_range(file.handle(), from, length, SYNC_FILE_RANGE_WRITE);
}

bool ReplaceFileUnsynced(const QString& path, const QByteArray& data, QString* error)
{
    // A short name of its own: the target's may already be as long as names go.
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.sorla-XXXXXX"));
    if (!file.open()) {
        SetError(error, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!WriteWhole(file, data) || !FlushWhole(file)) {
        SetError(error, WriteErrorOf(file));
        return false;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        SetError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

bool SyncFileSystem(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

void SetPrivateFilePermissions(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool MakePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}
