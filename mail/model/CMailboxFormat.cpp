/*
 * Turns message text with mixed line ends into the CR LF form of a mailbox file, by cutting it
 * into lines and joining them again behind a separator line.
 */
#include "mail/model/CMailboxFormat.h"

QByteArrayList SplitMessageLines(const QByteArray& text)
{
    QByteArrayList lines;
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break; otherwise "a\r\nb" would give an empty line between "a" and
        // "b".
        if (c == '\r' && i + 1 < size && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QByteArray FrameStoredMessage(const QByteArray& text, const QString& sender, const QString& date)
{
    const QByteArrayList lines = SplitMessageLines(text);
    if (lines.isEmpty())
        return {};
    QByteArray out;
    out.reserve(text.size() + text.size() / 32 + 128);
    if (!IsSeparatorLine(lines.first()))
        out += QStringLiteral("From %1 %2").arg(sender, date).toUtf8() + "\r\n";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Without the blank, a body line such as "From here on" would read as the start of another
        // message.
        if (i > 0 && IsSeparatorLine(lines.at(i)))
            out += ' ';
        out += lines.at(i);
        out += "\r\n";
    }
    return out;
}
