// The lines of a record file with a gap at the place of the last edit: lines
// inserted or erased next to the previous edit move nothing else, so a pass
// that edits record after record from the top costs one sweep of the file.
// Every line keeps its slot until the gap passes over it; OnMoved tells where
// such a line went, OnRelaid that every slot changed.
#pragma once
#include <QByteArrayList>

#include <functional>
#include <vector>

class TtwLineBuffer {
public:
    qsizetype size() const { return qsizetype(FData.size()) - GapSize(); }
    bool isEmpty() const { return size() == 0; }
    const QByteArray& at(qsizetype i) const { return FData[Slot(i)]; }
    const QByteArray& last() const { return at(size() - 1); }
    QByteArrayList ToList() const;

    void Assign(QByteArrayList lines);
    void Clear() { Assign({}); }
    void Set(qsizetype i, const QByteArray& line) { FData[Slot(i)] = line; }
    void Insert(qsizetype i, const QByteArray& line);
    void Append(const QByteArray& line) { Insert(size(), line); }
    void Erase(qsizetype first, qsizetype end);

    // The slot of a line, stable until OnMoved or OnRelaid names it.
    qsizetype Slot(qsizetype i) const { return i < FGapStart ? i : i + GapSize(); }
    qsizetype LineOfSlot(qsizetype slot) const { return slot < FGapStart ? slot : slot - GapSize(); }

    std::function<void(qsizetype from, qsizetype to)> OnMoved;
    std::function<void()> OnRelaid;

private:
    qsizetype GapSize() const { return FGapEnd - FGapStart; }
    void MoveGap(qsizetype to);
    void Grow();

    QList<QByteArray> FData;
    qsizetype FGapStart = 0;
    qsizetype FGapEnd = 0;
};
