/*
 * Keeps lines as offset and length pairs into one byte buffer. Offsets rather than pointers let
 * the buffer grow and move without touching earlier spans.
 */
#include "automation/CScriptLines.h"

#include "automation/CScriptText.h"

TScriptLines::TScriptLines(const QByteArrayList& lines)
{
    qsizetype bytes = 0;
    for (const QByteArray& line : lines)
        bytes += line.size();
    FText.reserve(bytes);
    FSpans.reserve(size_t(lines.size()));
    for (const QByteArray& line : lines)
        Append(line);
}

TScriptLines TScriptLines::FromText(const QByteArray& text)
{
    // Spans store 32-bit numbers, so a larger text would not fit them.
    Q_ASSERT(text.size() <= kMostBytes);
    TScriptLines lines;
    // The text is kept as it is (shared, not copied); the spans skip the line ends.
    lines.FText = text;
    lines.FSpans.reserve(size_t(text.count('\n') + 1));
    ScriptText::ForEachLine(text, [&](qsizetype start, qsizetype size) {
        lines.FSpans.push_back({quint32(start), quint32(size)});
    });
    return lines;
}

QByteArrayView TScriptLines::View(qsizetype i) const
{
    const TSpan span = FSpans[size_t(i)];
    return QByteArrayView(FText.constData() + span.Start, span.Size);
}

void TScriptLines::Append(QByteArrayView line)
{
    Q_ASSERT(Fits(line.size()));
    // The span comes first because its start is the buffer's size before the text is added.
    FSpans.push_back({quint32(FText.size()), quint32(line.size())});
    FText.append(line);
}

void TScriptLines::Append(const TScriptLines& lines)
{
    // Going line by line gives each span a new offset in this buffer.
    for (qsizetype i = 0; i < lines.size(); ++i)
        Append(lines.View(i));
}
