/*
 * Receives a dot-terminated reply into memory and strips its framing in one pass: the closing line
 * goes, and so does a dot that starts a line.
 */
#include "mail/transport/CmsMultiLine.h"

#include "mail/transport/CmsSocket.h"

#include <QBuffer>

QByteArray UnstuffMultiLine(const QByteArray& reply)
{
    QByteArray text = reply;
    // An empty reply is the closing line alone. Otherwise "a\r\n.\r\n" loses three bytes and keeps
    // the line end of "a".
    if (text == ".\r\n")
        text.clear();
    else if (text.endsWith("\r\n.\r\n"))
        text.chop(3);
    QByteArray result;
    result.reserve(text.size());
    bool lineStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!(lineStart && c == '.'))
            result += c;
        lineStart = c == '\n';
    }
    return result;
}

QByteArray ReceiveUnstuffed(TmsSocket& socket, qint64 expectedSize, QByteArray* partial)
{
    QByteArray raw;
    QBuffer stream(&raw);
    stream.open(QIODevice::WriteOnly);
    try {
        socket.ReceiveMultiLine(&stream, expectedSize);
    } catch (...) {
        if (partial)
            *partial = UnstuffMultiLine(raw);
        throw;
    }
    stream.close();
    return UnstuffMultiLine(raw);
}
