/*
 * Cuts and joins text through two templates, so that bytes and QString follow the same rules.
 */
#include "foundation/CTextLines.h"

namespace TextLines {

namespace {

template <class List, class Text>
List Split(const Text& text) {
    List lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        // "a\r\n\nb" gives "a", "" and "b": the CR takes its LF along, and the second LF ends an
        // empty line.
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last break is added, so "a\n" gives one line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

template <class Text, class List>
Text Join(const List& lines) {
    // Two more for each line's CR LF, so the text is allocated once.
    qsizetype size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    Text text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += '\r';
        text += '\n';
    }
    return text;
}

} // namespace

QByteArrayList SplitLines(const QByteArray& text) { return Split<QByteArrayList>(text); }
QStringList SplitLines(const QString& text) { return Split<QStringList>(text); }
QByteArray JoinLines(const QByteArrayList& lines) { return Join<QByteArray>(lines); }
QString JoinLines(const QStringList& lines) { return Join<QString>(lines); }

} // namespace TextLines
