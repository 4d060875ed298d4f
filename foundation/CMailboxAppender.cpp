#include "foundation/CMailboxAppender.h"

#include "foundation/CTranslate.h"
#include "foundation/FTavoStream.h"

#include <algorithm>

namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool NeedsEscape(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 6 || u == 26;
}

// Plain runs go in whole: almost every line has nothing to escape.
void AddEscapedLine(QByteArray& data, const QByteArray& line)
{
    static const char kHex[] = "0123456789abcdef";
    const char* at = line.constData();
    const char* const end = at + line.size();
    while (at < end) {
        const char* special = std::find_if(at, end, NeedsEscape);
        data.append(at, special - at);
        if (special == end)
            break;
        const unsigned char u = static_cast<unsigned char>(*special);
        const char escaped[] = {'=', kHex[u >> 4], kHex[u & 15]};
        data.append(escaped, 3);
        at = special + 1;
    }
}

QByteArray JoinLines(const QByteArrayList& lines, bool escape)
{
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    QByteArray data;
    data.reserve(size);
    for (const QByteArray& line : lines) {
        if (escape)
            AddEscapedLine(data, line);
        else
            data += line;
        data += "\r\n";
    }
    return data;
}

bool EndsMidLine(const QString& fileName, qint64 size)
{
    QFile file(fileName);
    if (size <= 0 || !file.open(QIODevice::ReadOnly) || !file.seek(size - 1))
        return false;
    char last = '\n';
    return file.getChar(&last) && last != '\n';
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
    if (!File.isOpen() && !File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, kPrivateFile))
        return Fail(-1, error);
    // Read each time: another process may have added to the file meanwhile.
    const qint64 oldSize = File.size();
    QByteArray data = JoinLines(lines, escape);
    // A file cut short mid-line would take the next separator into that line,
    // and with it the message: the first line added starts a line of its own.
    if (!FEndChecked) {
        FEndChecked = true;
        if (EndsMidLine(File.fileName(), oldSize))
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
