#include "mail/model/CmsTextLines.h"

QByteArrayList SplitTextLines(QByteArrayView text)
{
    QByteArrayList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.sliced(start, i - start).toByteArray());
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start).toByteArray());
    return lines;
}

QByteArray WithCrLfBreaks(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out.append("\r\n", 2);
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out.append("\r\n", 2);
        } else {
            out.append(c);
        }
    }
    return out;
}

bool HasEightBitBytes(QByteArrayView text)
{
    for (char c : text)
        if (static_cast<uchar>(c) >= 128)
            return true;
    return false;
}
