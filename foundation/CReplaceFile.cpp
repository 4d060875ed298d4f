#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    if (!writer(file) || !file.flush()) {
        file.cancelWriting();
        SetError(error, file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("Write abandoned"));
        return false;
    }
    if (!file.commit()) {
        SetError(error, file.errorString());
        return false;
    }
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool ReplaceFile(const QString& path, const QByteArray& data, QString* error)
{
    return ReplaceFileWith(path, [&](QFileDevice& file) { return file.write(data) == data.size(); }, error);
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
    if (file.write(data) != data.size() || !file.flush()) {
        SetError(error, file.errorString());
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
