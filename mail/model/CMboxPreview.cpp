/*
 * Picks out of raw header lines and gathered body bytes what a message's preview needs.
 * TakeBoundary reads header lines one at a time and keeps the boundary it finds, CleanPreview then
 * uses it to cut a multipart body down to its first part's text, and MarksAttachment judges a
 * header line by itself.
 */
#include "mail/model/CMboxPreview.h"

bool StartsWithNoCase(QByteArrayView line, const char* prefix)
{
    const qsizetype n = qsizetype(qstrlen(prefix));
    return line.size() >= n && qstrnicmp(line.data(), prefix, n) == 0;
}

namespace {

// Where the lower-case ASCII word first stands in text in any case; -1 when
// nowhere. Header lines are short: a plain walk beats building a lower copy.
qsizetype IndexOfNoCase(QByteArrayView text, QByteArrayView lower)
{
    // Negative when text is shorter than the word: the loop never runs and the answer is -1.
    const qsizetype last = text.size() - lower.size();
    for (qsizetype i = 0; i <= last; ++i)
        if ((text[i] | 0x20) == lower[0] && qstrnicmp(text.data() + i, lower.data(), lower.size()) == 0)
            return i;
    return -1;
}

} // namespace

void TakeBoundary(QByteArrayView line, QByteArray& boundary)
{
    // Most header lines hold no "=" at all.
    if (!line.contains('='))
        return;
    const int at = int(IndexOfNoCase(line, "boundary="));
    if (at < 0)
        return;
    // The 9 is the length of "boundary=". From boundary="abc"; x the cuts leave abc"; x, then
    // abc"; and at last abc.
    QByteArray b = line.sliced(at + 9).trimmed().toByteArray();
    if (b.startsWith('"'))
        b.remove(0, 1);
    const int blank = int(b.indexOf(' ', 1));
    if (blank > 0)
        b.truncate(blank);
    const int quote = int(b.indexOf('"', 1));
    if (quote > 0)
        b.truncate(quote);
    boundary = b;
}

QByteArray CleanPreview(QByteArray text, const QByteArray& boundary)
{
    if (!boundary.isEmpty()) {
        const int first = int(text.indexOf(boundary));
        if (first >= 0) {
            // The extra byte is the CR ending the boundary line. The first "\r\r" after it is the
            // blank line that closes the part's headers.
            text.remove(0, first + boundary.size() + 1);
            const int blank = int(text.indexOf("\r\r"));
            if (blank >= 0)
                text.remove(0, blank + 2);
            const int next = int(text.indexOf(boundary));
            if (next >= 0)
                text.truncate(next);
        }
    }
    return text;
}

bool MarksAttachment(QByteArrayView line)
{
    return StartsWithLowerNoCase(line, "x-tavo-attachment:")
        || (StartsWithLowerNoCase(line, "content-type:") && IndexOfNoCase(line, "multipart/mixed") > 0);
}
