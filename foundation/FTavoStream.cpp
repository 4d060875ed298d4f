#include "foundation/FTavoStream.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr qint64 kCopyPiece = 65536;

// Where a block is cut: after its last line break, so the next block starts a
// new line. A CR in the last byte may be the first half of CR LF and does not
// count. Without any break the whole block is one piece of a long line.
qsizetype BlockCut(const QByteArray& block)
{
    const qsizetype n = block.size();
    for (qsizetype i = n - 1; i >= 1; --i) {
        if (block[i] == '\n' || (block[i] == '\r' && i < n - 1))
            return i + 1;
    }
    return block.endsWith('\r') ? n - 1 : n;
}

// Cuts the text before the given end into lines at CR, LF and CR LF; a last
// piece without a break is a line too. starts receives each line's offset.
void SplitLines(const QByteArray& text, qsizetype end, qint64 base, QByteArrayList& lines, QList<qint64>& starts)
{
    lines.clear();
    starts.clear();
    const char* data = text.constData();
    qsizetype start = 0;
    // The next CR and the next LF from the line start (end when none), each
    // looked for again only once the lines have passed it: a file of CR
    // lines alone is not searched for an LF at every line.
    qsizetype cr = -1;
    qsizetype lf = -1;
    const auto next = [&](char c, qsizetype& at) {
        if (at >= start)
            return;
        const void* found = std::memchr(data + start, c, size_t(end - start));
        at = found ? static_cast<const char*>(found) - data : end;
    };
    while (start < end) {
        next('\r', cr);
        next('\n', lf);
        qsizetype i = std::min(cr, lf);
        if (i == end)
            break;
        lines.append(QByteArray(data + start, i - start));
        starts.append(base + start);
        if (data[i] == '\r' && i + 1 < end && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end) {
        lines.append(QByteArray(data + start, end - start));
        starts.append(base + start);
    }
}

// Unbuffered: a write that fails (full disk, file size limit) fails at once
// and leaves nothing in a buffer that closing would write after a cut back.
bool OpenForAppend(QFile& file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, kPrivateFile);
}

} // namespace

bool FlushToDisk(QFile& file) { return file.flush() && ::fsync(file.handle()) == 0; }

bool EndsInsideLine(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0 || !file.seek(file.size() - 1))
        return false;
    char last = 0;
    return file.getChar(&last) && last != '\n' && last != '\r';
}

QByteArray CrLfLines(const QByteArray& text)
{
    QByteArrayList lines;
    QList<qint64> starts;
    SplitLines(text, text.size(), 0, lines, starts);
    QByteArray result;
    result.reserve(text.size() + lines.size() + 2);
    for (const QByteArray& line : lines)
        result += line + "\r\n";
    return result;
}

// --- TFileLineStream ---

TFileLineStream::TFileLineStream(const QString& fileName, QIODevice::OpenMode mode) : File(fileName)
{
    File.open(mode, kPrivateFile);
}

void TFileLineStream::FillBuffer()
{
    const qint64 blockStart = File.pos();
    const QByteArray block = File.read(BlockSize);
    LastBlock = block.size() < BlockSize || blockStart + block.size() >= File.size();
    qsizetype cut = block.size();
    if (!LastBlock) {
        cut = BlockCut(block);
        File.seek(blockStart + cut);
    }
    SplitLines(block, cut, blockStart, Lines, LineStarts);
    // The break that ends a long line given in pieces is no empty line of its own.
    if (PieceOpen && !Lines.isEmpty() && Lines.first().isEmpty() && (block.startsWith('\r') || block.startsWith('\n'))) {
        Lines.removeFirst();
        LineStarts.removeFirst();
    }
    PieceOpen = !LastBlock && cut > 0 && block[cut - 1] != '\n' && block[cut - 1] != '\r';
}

bool TFileLineStream::ReadLine(QByteArray& line)
{
    ++LineIndex;
    while (LineIndex >= Lines.size()) {
        if (LastBlock || !File.isOpen()) {
            line.clear();
            EndFlag = true;
            LineIndex = static_cast<int>(Lines.size());
            return false;
        }
        FillBuffer();
        LineIndex = 0;
    }
    line = Lines[LineIndex];
    return true;
}

bool TFileLineStream::WriteLine(const QByteArray& line)
{
    ++LineIndex;
    const QByteArray data = line + "\r\n";
    return File.write(data) == data.size();
}

qint64 TFileLineStream::LineOffset() const
{
    if (LineIndex >= 0 && LineIndex < LineStarts.size())
        return LineStarts[LineIndex];
    return File.size();
}

// --- Byte ranges ---

bool AppendStreamToFile(QIODevice& stream, const QString& fileName, qint64& oldSize, qint64& added, int* osError,
                        bool flush)
{
    oldSize = 0;
    added = 0;
    int failure = 0;
    const auto failed = [&] {
        if (osError)
            *osError = failure;
        return false;
    };
    QFile file(fileName);
    if (!OpenForAppend(file)) {
        failure = errno;
        return failed();
    }
    oldSize = file.size();
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        return failed();
    stream.seek(0);
    bool ok = true;
    while (ok) {
        const QByteArray piece = stream.read(TFileLineStream::BlockSize);
        if (!piece.isEmpty() && file.write(piece) != piece.size()) {
            failure = errno;
            ok = false;
        }
        if (piece.size() < TFileLineStream::BlockSize)
            break;
    }
    if (ok && flush && !FlushToDisk(file)) {
        failure = errno;
        ok = false;
    }
    if (!ok) {
        // A half-written message at the end would read as a broken one.
        file.resize(oldSize);
        return failed();
    }
    added = file.size() - oldSize;
    return true;
}

bool AppendStreamToFile(const QByteArray& data, const QString& fileName, qint64& oldSize, qint64& added, int* osError,
                        bool flush)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return AppendStreamToFile(buffer, fileName, oldSize, added, osError, flush);
}

QString WriteErrorText(int osError)
{
    switch (osError) {
    case EPERM:
    case EACCES:
        return QStringLiteral("not allowed to write");
    case EFBIG:
        return QStringLiteral("file too large");
    case ENOSPC:
        return QStringLiteral("disk full");
    case EDQUOT:
        return QStringLiteral("disk quota exceeded");
    case EROFS:
        return QStringLiteral("read-only file system");
    case EISDIR:
        return QStringLiteral("a folder is in the way");
    case 0:
        return QStringLiteral("write error");
    default:
        return QString::fromLocal8Bit(std::strerror(osError));
    }
}

bool ReadFileRange(QByteArray& data, const QString& fileName, qint64 offset, qint64 length)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (offset < 0 || offset >= size)
        return false;
    data.clear();
    length = qBound<qint64>(0, length, size - offset);
    if (length == 0)
        return true;
    if (!file.seek(offset))
        return false;
    data = file.read(length);
    return data.size() == length;
}

bool CopyFileRange(const QString& sourceName, const QString& targetName, qint64 offset, const QByteArray& text,
                   qint64& newOffset, qint64& newLength, qint64 length, QString* error, bool flush)
{
    newOffset = 0;
    newLength = 0;
    const QString sourceCanonical = QFileInfo(sourceName).canonicalFilePath();
    if (sourceName.compare(targetName, Qt::CaseInsensitive) == 0
        || (!sourceCanonical.isEmpty() && sourceCanonical == QFileInfo(targetName).canonicalFilePath()))
        return false;
    QFile source(sourceName);
    QFile target(targetName);
    if (!source.open(QIODevice::ReadOnly) || !OpenForAppend(target)) {
        if (error)
            *error = source.isOpen() ? target.errorString() : source.errorString();
        return false;
    }
    if (offset < 0 || !source.seek(qMin(offset, source.size())))
        return false;
    newOffset = target.size();
    length = qBound<qint64>(0, length, source.size() - qMin(offset, source.size()));

    const QByteArray prefix = CrLfLines(text);
    if (!prefix.isEmpty() && target.write(prefix) != prefix.size())
        return false;

    qint64 copied = 0;
    while (copied < length) {
        const QByteArray piece = source.read(qMin(kCopyPiece, length - copied));
        if (piece.isEmpty() || target.write(piece) != piece.size())
            break;
        copied += piece.size();
    }
    if (!(flush ? FlushToDisk(target) : target.flush()))
        return false;
    newLength = prefix.size() + copied;
    return copied == length;
}

void TouchFile(const QString& fileName)
{
    qint64 oldSize = 0;
    qint64 added = 0;
    AppendStreamToFile(QByteArray(), fileName, oldSize, added);
}
