#include "foundation/FMailboxFiles.h"

#include "foundation/CMailboxAppender.h"
#include "foundation/FTavoStream.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr qint64 kScanPiece = 65536;

// One lock for every log append of this process; O_APPEND keeps other
// processes' lines whole.
QMutex& LogLock()
{
    static QMutex lock;
    return lock;
}

// Appends data in one write; on failure the file is cut back to its old size.
bool AppendWhole(const QString& fileName, const QByteArray& data, QString* error)
{
    QFile file(fileName);
    // Unbuffered: after a short write nothing is left in a buffer to land past the cut.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, kPrivateFile)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qint64 oldSize = file.size();
    if (file.write(data) == data.size() && file.flush())
        return true;
    if (error)
        *error = file.errorString();
    file.resize(oldSize);
    return false;
}

// Offsets where message n and message n + 1 begin (-1 when there is none).
struct MessageBounds {
    qint64 Start = -1;
    qint64 Next = -1;
};

MessageBounds FindMboxMessage(QFile& file, int n)
{
    static const QByteArray kSeparator("\nFrom ");
    MessageBounds bounds;
    const bool beginsWithFrom = file.peek(5) == "From ";
    int count = beginsWithFrom ? 1 : 0;
    if (beginsWithFrom && n == 1)
        bounds.Start = 0;
    // The tail of the previous piece is kept so that a separator across two
    // pieces is still found.
    QByteArray window;
    qint64 windowBase = 0;
    while (bounds.Next < 0) {
        const QByteArray piece = file.read(kScanPiece);
        if (piece.isEmpty())
            break;
        window += piece;
        for (qsizetype at = window.indexOf(kSeparator); at >= 0; at = window.indexOf(kSeparator, at + 1)) {
            const qint64 start = windowBase + at + (beginsWithFrom ? 1 : 0);
            ++count;
            if (count == n)
                bounds.Start = start;
            else if (count == n + 1) {
                bounds.Next = start;
                break;
            }
        }
        const qsizetype keep = qMin<qsizetype>(window.size(), kSeparator.size() - 1);
        windowBase += window.size() - keep;
        window = window.right(keep);
    }
    return bounds;
}

} // namespace

QString MailboxFileExtension() { return QStringLiteral(".mbx"); }

bool AppendStreamAtFileEnd(QIODevice& stream, const QString& fileName, qint64& oldSize, qint64& added)
{
    return AppendStreamToFile(stream, fileName, oldSize, added);
}

bool AppendStreamAtFileEnd(const QByteArray& data, const QString& fileName, qint64& oldSize, qint64& added)
{
    return AppendStreamToFile(data, fileName, oldSize, added);
}

bool ReadFileBlock(QByteArray& data, const QString& fileName, qint64 offset, qint64 length)
{
    return ReadFileRange(data, fileName, offset, length);
}

bool ReadMboxMessageByNumber(QByteArray& data, const QString& fileName, int n)
{
    if (n < 1)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const MessageBounds bounds = FindMboxMessage(file, n);
    if (bounds.Start < 0)
        return false;
    const qint64 end = bounds.Next < 0 ? file.size() : bounds.Next;
    return ReadFileRange(data, fileName, bounds.Start, end - bounds.Start);
}

bool AppendLinesToFile(const QString& text, const QString& fileName)
{
    if (text.isEmpty())
        return false;
    const QByteArray data = CrLfLines(text.toUtf8());
    QMutexLocker locker(&LogLock());
    return AppendWhole(fileName, data, nullptr);
}

bool AppendMessageToMailboxFile(const QByteArrayList& lines, const QString& fileName, bool escape, QString* error)
{
    return TMailboxAppender(fileName).Append(lines, escape, true, error);
}

bool AppendTextFile(const QString& sourceName, const QString& destinationName)
{
    QFile source(sourceName);
    if (!source.exists())
        return true;
    if (!source.open(QIODevice::ReadOnly))
        return false;
    return AppendWhole(destinationName, CrLfLines(source.readAll()), nullptr);
}
