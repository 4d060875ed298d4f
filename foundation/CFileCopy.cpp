/*
 * Fills a uniquely named file beside the target and renames it onto the target as the last step.
 * CopyFileAtomically holds both descriptors in TFd, so an early return closes them, and builds its
 * error text from errno, which must be read before another call changes it. IsCopyTemporary
 * recognises the names made here because both use kTemporaryMark. Copying does not flush to disk;
 * SyncFileSystem does that separately.
 */
#include "foundation/CFileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <memory>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCopy {

namespace {

constexpr size_t kBufferSize = 1 << 20;
// Between a target's name and the six characters of its temporary copy.
constexpr char kTemporaryMark[] = ".sorla-copy.";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString ErrnoText(const QString& what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool CopyContent(int from, int to)
{
    // With null offsets both descriptors move their own positions, so when the kernel copy gives
    // up, the loop further down goes on from where it stopped. Zero means the end of the source.
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kBufferSize, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;
    }
    // No kernel copy between these file systems: read and write.
    std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    for (;;) {
        const ssize_t got = ::read(from, buffer.get(), kBufferSize);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take less than asked: of 1000 bytes with 600 taken, the next round writes
        // the other 400. An interrupted write counts as 0 and is tried again.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.get() + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            done += put > 0 ? put : 0;
        }
    }
}

class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    // Leaves -1 behind, so the destructor does not close the same number a second time.
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

} // namespace

bool IsPlainFile(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameTimeAndSize(const QString& source, const QString& target)
{
    struct stat a {}, b {};
    if (::lstat(Native(source).constData(), &a) != 0 || ::lstat(Native(target).constData(), &b) != 0)
        return false;
    return S_ISREG(b.st_mode) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool CopyFileAtomically(const QString& source, const QString& target, QString* error)
{
    TFd from(::open(Native(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (from.Get() < 0 || ::fstat(from.Get(), &st) != 0) {
        SetError(error, ErrnoText(QStringLiteral("Cannot read"), source));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, QStringLiteral("%1 is not a regular file.").arg(source));
        return false;
    }
    // rename works only within one file system, hence the target's own folder. mkostemp replaces
    // the six X characters inside temp, which then holds the real name.
    QByteArray temp = Native(target) + kTemporaryMark + "XXXXXX";
    TFd to(::mkostemp(temp.data(), O_CLOEXEC));
    if (to.Get() < 0) {
        SetError(error, ErrnoText(QStringLiteral("Cannot write"), target));
        return false;
    }
    // Times are set after the content, as writing changes them. They were read before copying, so
    // a source modified meanwhile has another time than its copy and SameTimeAndSize tells them
    // apart.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    const bool written = ::fchmod(to.Get(), S_IRUSR | S_IWUSR) == 0 && CopyContent(from.Get(), to.Get()) &&
                         ::futimens(to.Get(), times) == 0;
    // close may change errno, so the reason for a failed write is kept first.
    const int saved = errno;
    const bool closed = ::close(to.Release()) == 0;
    if (!written || !closed || ::rename(temp.constData(), Native(target).constData()) != 0) {
        errno = written && closed ? errno : saved;
        SetError(error, ErrnoText(QStringLiteral("Cannot write"), target));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool IsCopyTemporary(const QString& fileName)
{
    static const QRegularExpression named(QRegularExpression::escape(QLatin1String(kTemporaryMark)) +
                                          QStringLiteral("[A-Za-z0-9]{6}$"));
    return named.match(fileName).hasMatch();
}

void RemoveCopyTemporaries(const QString& folder, const QString& source)
{
    static const QRegularExpression older(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QDir sourceDir(source);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        bool left = IsCopyTemporary(name);
        if (!left && !source.isEmpty()) {
            // In the older naming, notes.txt.a1B2c3 yields notes.txt. It is a leftover only if
            // source has a plain notes.txt and no notes.txt.a1B2c3, which would make it an
            // ordinary copied file.
            const QRegularExpressionMatch match = older.match(name);
            left = match.hasMatch() && IsPlainFile(sourceDir.filePath(match.captured(1))) &&
                   !QFileInfo::exists(sourceDir.filePath(name));
        }
        if (left && !entry.isSymLink())
            QFile::remove(entry.filePath());
    }
}

void SyncFileSystem(const QString& path)
{
    TFd fd(::open(Native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::syncfs(fd.Get());
}

} // namespace FileCopy
