/*
 * Reads and writes files through a POSIX descriptor, directly in the base stream and through a
 * movable window of the file in the buffered one. Failures go to SetStatus, which calls OnError or
 * throws EAbort. The buffered stream holds the bytes from FBufferStart to FBufferStart + FValid,
 * with FOffset as the current place among them. Leaving that window goes through Flush, so a
 * descendant has to flush before CloseHandle.
 */
#include "mail/transport/Utils.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenFlags(int mode)
{
    // Without the write bit the file opens for reading even if 0x1 is missing. Of the creation
    // bits, 0x4 wins over 0x10 and 0x10 over 0x20: mode 0x12 gives O_WRONLY | O_CREAT | O_TRUNC,
    // and adding 0x40 turns O_TRUNC into O_EXCL, so an existing file makes the open fail.
    const bool write = mode & 0x2;
    const bool read = (mode & 0x1) || !write;
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    if (mode & 0x4)
        flags |= O_TRUNC;
    else if (mode & 0x10)
        flags |= (mode & 0x40) ? O_CREAT | O_EXCL : O_CREAT | O_TRUNC;
    else if (mode & 0x20)
        flags |= O_CREAT;
    return flags;
}

} // namespace

TDosStream::TDosStream(const QString& fileName, bool abortOnError, int mode)
    : FFileName(fileName)
    , FAbort(abortOnError)
    , FDeleteOnClose(mode & 0x2000)
{
    FReadable = (mode & 0x1) || !(mode & 0x2);
    FHandle = ::open(QFile::encodeName(fileName).constData(), OpenFlags(mode), 0600);
    if (FHandle < 0) {
        FSystemError = errno;
        // OnError cannot be set yet during construction, so a failed open throws when abortOnError
        // is true and otherwise leaves a stream with FHandle at -1.
        SetStatus(stInitError);
        return;
    }
    if (mode & 0x8)
        ::lseek(FHandle, 0, SEEK_END);
}

TDosStream::~TDosStream()
{
    CloseHandle();
}

void TDosStream::CloseHandle()
{
    // A second call does nothing, so the base destructor can follow a descendant that has already
    // closed. A file that did not open is not deleted either.
    if (FHandle < 0)
        return;
    ::close(FHandle);
    FHandle = -1;
    if (FDeleteOnClose)
        ::unlink(QFile::encodeName(FFileName).constData());
}

void TDosStream::SetStatus(int status)
{
    FStatus = status;
    switch (status) {
    case stOk:
        FMessage.clear();
        return;
    case stInitError:
        FMessage = QStringLiteral("Could not open file %1").arg(FFileName);
        break;
    case stReadError:
        FMessage = QStringLiteral("An error occurred while reading file\r%1").arg(FFileName);
        break;
    case stWriteError:
        FMessage = QStringLiteral("An error occurred while writing file\r%1").arg(FFileName);
        break;
    default:
        FMessage = QStringLiteral("Error of setting position in file\r%1").arg(FFileName);
    }
    // A handler takes the place of the exception: with OnError set, FAbort is not looked at.
    if (OnError)
        OnError(this, FMessage);
    else if (FAbort)
        throw EAbort();
}

qint64 TDosStream::Read(void* buffer, qint64 count)
{
    const ssize_t got = FHandle < 0 ? -1 : ::read(FHandle, buffer, size_t(std::max<qint64>(count, 0)));
    if (got < 0) {
        FSystemError = errno;
        SetStatus(stReadError);
        return 0;
    }
    SetStatus(stOk);
    return got;
}

qint64 TDosStream::Write(const void* data, qint64 count)
{
    const ssize_t written = FHandle < 0 ? -1 : ::write(FHandle, data, size_t(std::max<qint64>(count, 0)));
    if (written < 0) {
        FSystemError = errno;
        SetStatus(stWriteError);
        return 0;
    }
    SetStatus(stOk);
    return written;
}

qint64 TDosStream::Seek(qint64 offset, int origin)
{
    qint64 target = offset;
    if (origin == soFromCurrent)
        target = Position() + offset;
    else if (origin == soFromEnd)
        target = Size() + offset;
    SetPosition(target);
    return Position();
}

qint64 TDosStream::Position()
{
    return FHandle < 0 ? 0 : ::lseek(FHandle, 0, SEEK_CUR);
}

qint64 TDosStream::FileSize()
{
    struct stat info {};
    return FHandle >= 0 && fstat(FHandle, &info) == 0 ? info.st_size : 0;
}

qint64 TDosStream::Size()
{
    return FileSize();
}

void TDosStream::SetPosition(qint64 position)
{
    if (FHandle < 0 || position < 0 || ::lseek(FHandle, position, SEEK_SET) < 0) {
        FSystemError = errno;
        SetStatus(stSeekError);
    }
}

void TDosStream::WriteLine(const QByteArray& text)
{
    const QByteArray line = text + "\r\n";
    Write(line.constData(), line.size());
}

TBufStream::TBufStream(const QString& fileName, int bufferSize, bool abortOnError, int mode)
    : TDosStream(fileName, abortOnError, mode)
    , FBuffer(size_t(std::max(bufferSize, 16)))
{
    if (FHandle >= 0)
        FBufferStart = ::lseek(FHandle, 0, SEEK_CUR);
}

TBufStream::~TBufStream()
{
    try {
        // Flushing has to happen here, as a call to Flush in the base destructor would reach the
        // empty base version. An EAbort leaving a destructor would end the program.
        Flush();
    } catch (const EAbort&) {
    }
    CloseHandle();
}

qint64 TBufStream::Position()
{
    return FBufferStart + FOffset;
}

qint64 TBufStream::Size()
{
    return std::max(FileSize(), FBufferStart + FValid);
}

// Reads what the file holds from position into the buffer behind its first
// keep bytes.
void TBufStream::FillFrom(qint64 position, qint64 keep)
{
    if (!FReadable || FHandle < 0)
        return;
    const ssize_t got = ::pread(FHandle, FBuffer.data() + keep, FBuffer.size() - size_t(keep), position);
    if (got > 0)
        FValid = keep + got;
}

qint64 TBufStream::Read(void* buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    if (FOffset + count <= FValid) {
        memcpy(buffer, FBuffer.data() + FOffset, size_t(count));
        FOffset += count;
        return count;
    }
    // Flush puts pending bytes in the file for pread to see and moves FBufferStart to the current
    // place. With a window of 16 bytes at 0 and FOffset 10, a read of 10 takes bytes 10 to 19 from
    // the file and then refills the window from 20.
    Flush();
    const ssize_t got = FHandle < 0 ? -1 : ::pread(FHandle, buffer, size_t(count), FBufferStart);
    if (got < 0) {
        SetStatus(stReadError);
        return 0;
    }
    FBufferStart += got;
    FillFrom(FBufferStart, 0);
    return got;
}

qint64 TBufStream::Write(const void* data, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 size = qint64(FBuffer.size());
    if (FOffset + count <= size) {
        memcpy(FBuffer.data() + FOffset, data, size_t(count));
        FOffset += count;
        FValid = std::max(FValid, FOffset);
        FDirty = true;
        return count;
    }
    Flush();
    // More than two thirds of the buffer goes straight to the file: with 16 bytes the limit is 10,
    // so 11 are written at once and 10 start a new window.
    if (count > size * 2 / 3) {
        const ssize_t written = FHandle < 0 ? -1 : ::pwrite(FHandle, data, size_t(count), FBufferStart);
        if (written != count) {
            SetStatus(stWriteError);
            return std::max<qint64>(written, 0);
        }
        FBufferStart += count;
        return count;
    }
    memcpy(FBuffer.data(), data, size_t(count));
    FOffset = FValid = count;
    FDirty = true;
    // File bytes behind the new data are loaded so that reads can go on in the window. On a
    // write-only stream FillFrom leaves FValid alone, and Flush then writes just the new bytes.
    if (FileSize() > FBufferStart + count)
        FillFrom(FBufferStart + count, count);
    return count;
}

void TBufStream::SetPosition(qint64 position)
{
    if (position >= FBufferStart && position <= FBufferStart + FValid) {
        FOffset = position - FBufferStart;
        return;
    }
    Flush();
    if (position < 0) {
        SetStatus(stSeekError);
        return;
    }
    FBufferStart = position;
}

void TBufStream::Flush()
{
    if (FDirty && FValid > 0) {
        const ssize_t written = FHandle < 0 ? -1 : ::pwrite(FHandle, FBuffer.data(), size_t(FValid), FBufferStart);
        FDirty = false;
        if (written != FValid) {
            SetStatus(stWriteError);
            return;
        }
    }
    // The window restarts at the current place, not behind the bytes written: start 100, FOffset 4
    // and FValid 16 write 100 to 115 and continue at 104.
    FBufferStart += FOffset;
    FOffset = FValid = 0;
    FDirty = false;
    if (FHandle >= 0)
        ::lseek(FHandle, FBufferStart, SEEK_SET);
}
