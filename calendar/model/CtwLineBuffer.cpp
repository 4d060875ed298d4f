#include "calendar/model/CtwLineBuffer.h"

#include <algorithm>

QByteArrayList TtwLineBuffer::ToList() const
{
    QByteArrayList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(at(i));
    return lines;
}

void TtwLineBuffer::Assign(QByteArrayList lines)
{
    // Room for the file to double: untouched room costs no memory, while
    // moving every line to a larger block touches all of it again.
    FData = std::move(lines);
    FData.reserve(FData.size() * 2 + 64);
    FGapStart = FGapEnd = qsizetype(FData.size());
    if (OnRelaid)
        OnRelaid();
}

void TtwLineBuffer::Insert(qsizetype i, const QByteArray& line)
{
    if (GapSize() == 0)
        Grow();
    MoveGap(i);
    FData[FGapStart++] = line;
}

void TtwLineBuffer::Erase(qsizetype first, qsizetype end)
{
    if (first >= end)
        return;
    MoveGap(first);
    for (qsizetype slot = FGapEnd; slot < FGapEnd + (end - first); ++slot)
        FData[slot] = QByteArray();
    FGapEnd += end - first;
}

void TtwLineBuffer::MoveGap(qsizetype to)
{
    // Lines before the gap go behind it, or lines behind it come before it.
    while (FGapStart > to) {
        --FGapStart;
        --FGapEnd;
        FData[FGapEnd] = std::move(FData[FGapStart]);
        if (OnMoved)
            OnMoved(FGapStart, FGapEnd);
    }
    while (FGapStart < to) {
        FData[FGapStart] = std::move(FData[FGapEnd]);
        if (OnMoved)
            OnMoved(FGapEnd, FGapStart);
        ++FGapStart;
        ++FGapEnd;
    }
}

void TtwLineBuffer::Grow()
{
    // A gap of as many lines again: a file that keeps growing (a pass adding
    // record after record) moves its lines to a larger block half as often.
    // A list of lines grows its block in place where it can (its lines move
    // as bytes), where a vector copies every line into fresh memory.
    const qsizetype extra = std::max<qsizetype>(64, size());
    // A gap at the end moves no line: every slot stays what it was.
    const bool moves = FGapEnd < qsizetype(FData.size());
    FData.insert(FGapEnd, extra, QByteArray());
    FGapEnd += extra;
    if (moves && OnRelaid)
        OnRelaid();
}
