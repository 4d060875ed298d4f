/*
 * Cuts body text into lines and rebuilds it with uniform breaks. SplitTextLines and WithCrLfBreaks
 * both walk the text through TTextLineReader, so they agree on where a line ends. The reader hands
 * out views into the caller's text, which must outlive them.
 */
#include "mail/model/CmsTextLines.h"

#include <cstring>

namespace {

// The first CR or LF at or after from, or the text's size.
qsizetype FindLineBreak(QByteArrayView text, qsizetype from)
{
    const char* begin = text.data() + from;
    const qsizetype length = text.size() - from;
    const void* lf = std::memchr(begin, '\n', static_cast<size_t>(length));
    const qsizetype lfAt = lf ? static_cast<const char*>(lf) - begin : length;
    // CR is sought only before the LF just found, so the nearer break wins.
    const void* cr = std::memchr(begin, '\r', static_cast<size_t>(lfAt));
    return from + (cr ? static_cast<const char*>(cr) - begin : lfAt);
}

} // namespace

bool TTextLineReader::Next(QByteArrayView& line, bool& broken)
{
    if (Done)
        return false;
    const qsizetype end = FindLineBreak(Text, Start);
    line = Text.sliced(Start, end - Start);
    broken = end < Text.size();
    if (!broken) {
        Done = true;
        return true;
    }
    // For "a\r\n" Start becomes 3, the text's size, so the next call gives an empty last line with
    // broken false.
    Start = end + (Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n' ? 2 : 1);
    return true;
}

QByteArrayList SplitTextLines(QByteArrayView text)
{
    QByteArrayList lines;
    TTextLineReader reader(text);
    QByteArrayView line;
    bool broken = false;
    while (reader.Next(line, broken))
        lines.append(line.toByteArray());
    return lines;
}

QByteArray WithCrLfBreaks(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 64);
    TTextLineReader reader(text);
    QByteArrayView line;
    bool broken = false;
    while (reader.Next(line, broken)) {
        out.append(line);
        // A last line without a break gains none.
        if (broken)
            out.append("\r\n", 2);
    }
    return out;
}

bool HasEightBitBytes(QByteArrayView text)
{
    // Plain char may be signed, where bytes from 128 up would compare as negative without the
    // cast.
    for (char c : text)
        if (static_cast<uchar>(c) >= 128)
            return true;
    return false;
}
