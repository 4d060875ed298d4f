#include "foundation/CMailboxAppender.h"

#include "foundation/CTranslate.h"
#include "foundation/FTavoStream.h"

#include <QtEndian>

#include <bit>
#include <cstring>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Whether a byte of the sixteen at p is to be escaped, and where the first is.
bool FindInBlock(const char* p, const char*& found)
{
    using TBytes = unsigned char __attribute__((vector_size(16)));
    TBytes bytes;
    std::memcpy(&bytes, p, 16);
    const auto marks = (bytes < 6) | (bytes == 26);
    quint64 half[2];
    std::memcpy(half, &marks, 16);
    if (half[0])
        found = p + std::countr_zero(qFromLittleEndian(half[0])) / 8;
    else if (half[1])
        found = p + 8 + std::countr_zero(qFromLittleEndian(half[1])) / 8;
    return half[0] || half[1];
}

// The first byte of [p, end) to escape, sixteen bytes at a time; the last
// few are looked at in a block filled up with plain bytes.
const char* FirstToEscape(const char* p, const char* end)
{
    const char* found = end;
    for (; end - p >= 16; p += 16)
        if (FindInBlock(p, found))
            return found;
    if (p == end)
        return end;
    char last[16];
    std::memset(last, 'a', sizeof last);
    std::memcpy(last, p, size_t(end - p));
    return FindInBlock(last, found) ? p + (found - last) : end;
}

qsizetype EscapedSize(const QByteArray& line)
{
    qsizetype size = line.size();
    const char* const end = line.end();
    for (const char* at = FirstToEscape(line.begin(), end); at != end; at = FirstToEscape(at + 1, end))
        size += 2;
    return size;
}

// Plain runs go in whole: almost every line has nothing to escape.
char* CopyEscaped(const QByteArray& line, char* out)
{
    static const char kHex[] = "0123456789abcdef";
    const char* at = line.begin();
    const char* const end = line.end();
    for (;;) {
        const char* special = FirstToEscape(at, end);
        std::memcpy(out, at, size_t(special - at));
        out += special - at;
        if (special == end)
            return out;
        const unsigned char u = static_cast<unsigned char>(*special);
        *out++ = '=';
        *out++ = kHex[u >> 4];
        *out++ = kHex[u & 15];
        at = special + 1;
    }
}

// The lines as the file takes them, written straight into their room.
QByteArray JoinLines(const QByteArrayList& lines, bool escape)
{
    qsizetype size = 0;
    qsizetype plain = 0;
    for (const QByteArray& line : lines) {
        size += (escape ? EscapedSize(line) : line.size()) + 2;
        plain += line.size() + 2;
    }
    // Almost every message has nothing to escape: it is copied as it stands.
    escape = size != plain;
    QByteArray data(size, Qt::Uninitialized);
    char* out = data.data();
    for (const QByteArray& line : lines) {
        if (escape) {
            out = CopyEscaped(line, out);
        } else {
            std::memcpy(out, line.constData(), size_t(line.size()));
            out += line.size();
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    return data;
}

// Read through the appending handle: no second open of the file.
bool EndsMidLine(QFile& file, qint64 size)
{
    char last = '\n';
    return size > 0 && ::pread(file.handle(), &last, 1, size - 1) == 1 && last != '\n';
}

QString NoSpaceText()
{
    return SorlaTr("Could not add the message to the mailbox,") + u'\n' + SorlaTr("most likely due to lack of free space!");
}

} // namespace

TMailboxAppender::TMailboxAppender(const QString& fileName) : File(fileName) {}

TMailboxAppender::~TMailboxAppender() { Finish(); }

bool TMailboxAppender::Append(const QByteArrayList& lines, bool escape, bool durable, QString* error)
{
    // Unbuffered: after a short write nothing is left in a buffer to land past the cut.
    if (!File.isOpen() && !File.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered, kPrivateFile))
        return Fail(-1, error);
    // Read each time: another process may have added to the file meanwhile.
    const qint64 oldSize = File.size();
    QByteArray data = JoinLines(lines, escape);
    // A file cut short mid-line would take the next separator into that line,
    // and with it the message: the first line added starts a line of its own.
    if (!FEndChecked) {
        FEndChecked = true;
        if (EndsMidLine(File, oldSize))
            data.prepend("\r\n");
    }
    if (File.write(data) == data.size() && (!durable || FlushToDisk(File)))
        return true;
    return Fail(oldSize, error);
}

bool TMailboxAppender::Finish(QString* error)
{
    if (!File.isOpen())
        return true;
    const bool ok = FlushToDisk(File);
    File.close();
    if (!ok && error)
        *error = NoSpaceText();
    return ok;
}

bool TMailboxAppender::Fail(qint64 oldSize, QString* error)
{
    // A half-written message at the end would read as a broken one.
    if (oldSize >= 0)
        File.resize(oldSize);
    if (error)
        *error = NoSpaceText();
    return false;
}
