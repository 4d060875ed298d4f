#include "foundation/CReadFile.h"

#include "platform/CLargeBlocks.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for most files read whole (messages, settings): a first read into it
// spares asking the system for the size; a file that fills it is sized then.
constexpr qsizetype kFirstRoom = 16 * 1024;

// Room past a full room of have bytes: the size the system states, and one
// byte more so a file that did not grow ends with the next read; else double.
qsizetype NextRoom(int fd, qsizetype have, bool sizeAsked)
{
    struct stat info;
    if (!sizeAsked && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && qsizetype(info.st_size) >= have)
        return qsizetype(info.st_size) + 1;
    return have * 2;
}

// Reads on into room until size bytes are in or the file ends; false when a
// read fails.
bool ReadSome(int fd, char* room, qsizetype size, qsizetype& have)
{
    while (have < size) {
        const ssize_t got = ::read(fd, room + have, size_t(size - have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        have += got;
    }
    return true;
}

// Reads to the end, which a short read does not prove: a file may grow while
// it is read, and some file systems hand a file over in pieces. A folder
// fails at the first read. The first room is on the stack: most files fit it
// and take a block of their own size, not a large one shrunk afterwards.
bool ReadToEnd(int fd, QByteArray& data)
{
    char first[kFirstRoom];
    qsizetype have = 0;
    if (!ReadSome(fd, first, kFirstRoom, have))
        return false;
    data = QByteArray(first, have);
    if (have < kFirstRoom)
        return true;
    qsizetype room = have;
    bool sizeAsked = false;
    while (have == room) {
        room = NextRoom(fd, have, sizeAsked);
        sizeAsked = true;
        data.resize(room);
        FillLargeBlock(data.data(), size_t(room));
        if (!ReadSome(fd, data.data(), room, have))
            return false;
    }
    data.truncate(have);
    // A file that grew less than its room keeps no more room than it takes.
    if (have < room / 2)
        data.squeeze();
    return true;
}

} // namespace

bool ReadWholeFile(const QString& path, QByteArray& data, QString* error)
{
    data.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool done = fd >= 0 && ReadToEnd(fd, data);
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
