#include "foundation/CReadFile.h"

#include "platform/CLargeBlocks.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kUnknownSizeRoom = 64 * 1024;

// Reads to the end, which a short read does not prove: a file may grow while
// it is read, and some file systems hand a file over in pieces.
bool ReadToEnd(int fd, qsizetype expected, QByteArray& data)
{
    // One byte more than the file holds, so a file that did not grow ends
    // with the next read.
    qsizetype room = expected > 0 ? expected + 1 : kUnknownSizeRoom;
    data = QByteArray(room, Qt::Uninitialized);
    FillLargeBlock(data.data(), size_t(room));
    qsizetype have = 0;
    for (;;) {
        if (have == room) {
            room *= 2;
            data.resize(room);
        }
        const ssize_t got = ::read(fd, data.data() + have, size_t(room - have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        have += got;
    }
    data.truncate(have);
    return true;
}

bool ReadOpen(int fd, QByteArray& data)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return ReadToEnd(fd, S_ISREG(info.st_mode) ? qsizetype(info.st_size) : 0, data);
}

} // namespace

bool ReadWholeFile(const QString& path, QByteArray& data, QString* error)
{
    data.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool done = fd >= 0 && ReadOpen(fd, data);
    const int reason = errno;
    if (fd >= 0)
        ::close(fd);
    if (done)
        return true;
    data.clear();
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(reason));
    return false;
}
