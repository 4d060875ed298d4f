/*
 * Reads raw mailbox files as bytes, to cut out one message as lines or count the messages, and
 * trims empty lines at the top of a line list.
 */
#include "mail/ui/CMailboxFileText.h"

#include "foundation/CDataPaths.h"
#include "foundation/FMailboxFiles.h"

#include <QFile>

bool ExtractLines1(int number, qint64 offset, const QString& fileName, QByteArrayList& lines, qint64 length)
{
    const QString file = DataPaths::ResolveDataFile(fileName);
    QByteArray data;
    const bool read = length < 0 ? ReadMboxMessageByNumber(data, file, number)
                                 : ReadFileBlock(data, file, offset, length);
    lines.clear();
    // Without this, split would add an empty last line: "a\r\nb\n" gives just "a" and "b".
    if (data.endsWith('\n'))
        data.chop(1);
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    // split returns one empty element for empty data, so the list is cleared again.
    if (data.isEmpty())
        lines.clear();
    return read;
}

void StripMsgTop(QByteArrayList& lines)
{
    while (lines.size() > 1 && lines.first().isEmpty())
        lines.removeFirst();
}

void FindLastIndex(int& count, const QString& fileName)
{
    count = 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Line by line: a mailbox may be far larger than memory allows at once.
    while (!file.atEnd())
        if (file.readLine().startsWith("From "))
            ++count;
}
