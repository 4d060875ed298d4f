// The date index of a collection's appointments: each draw piece filed under
// its day, in the order the pieces were filed.
#pragma once
#include "foundation/CDateTime.h"

#include <QList>

class TvdApptDrawItem;
class TvdCustomEvent;

class TvdEventIndexer {
public:
    // Nothing for an item whose start or end date is 0.
    void IndexItem(TvdCustomEvent* item);
    void RemoveItem(TvdCustomEvent* item);
    int IndexOfPiece(const TvdApptDrawItem* piece) const;
    int Count() const { return int(FEntries.size()); }
    TvdApptDrawItem* Piece(int index) const { return FEntries.value(index).Piece; }
    TDateTime DateAt(int index) const { return FEntries.value(index).Day; }
    // The pieces filed under the day of date, in index order.
    QList<TvdApptDrawItem*> PiecesOn(TDateTime date) const;
    void Clear() { FEntries.clear(); }

private:
    struct TEntry {
        TDateTime Day = 0;
        TvdApptDrawItem* Piece = nullptr;
    };
    QList<TEntry> FEntries;
};
