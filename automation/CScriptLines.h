// The lines of a run in one buffer: a long script costs its text and eight
// bytes a line, not an allocation per line.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <limits>
#include <vector>

class TScriptLines {
public:
    // The most bytes the lines of one run may hold.
    static constexpr qsizetype kMostBytes = std::numeric_limits<quint32>::max();

    TScriptLines() = default;
    explicit TScriptLines(const QByteArrayList& lines);
    // The lines of text (at most kMostBytes) as ScriptText::ForEachLine splits it.
    static TScriptLines FromText(const QByteArray& text);

    qsizetype size() const { return qsizetype(FSpans.size()); }
    qsizetype Bytes() const { return FText.size(); }
    // Valid until the next Append.
    QByteArrayView View(qsizetype i) const;
    QByteArray at(qsizetype i) const { return View(i).toByteArray(); }
    // Whether bytes more still fit.
    bool Fits(qsizetype bytes) const { return bytes <= kMostBytes - FText.size(); }
    void Append(QByteArrayView line);
    void Append(const TScriptLines& lines);

private:
    struct TSpan {
        quint32 Start;
        quint32 Size;
    };
    QByteArray FText;
    std::vector<TSpan> FSpans;
};
