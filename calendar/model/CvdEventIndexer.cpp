#include "calendar/model/CvdEventIndexer.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"

#include <cmath>

void TvdEventIndexer::IndexItem(TvdCustomEvent* item)
{
    if (!item || item->StartDate() == 0 || item->EndDate() == 0)
        return;
    RemoveItem(item);
    auto* appointment = dynamic_cast<TvdAppointment*>(item);
    if (!appointment || !appointment->Appointments())
        return;
    appointment->Appointments()->BuildDrawPieces(appointment);
    TvdApptDrawItems& pieces = appointment->DrawItems();
    for (int i = 0; i < pieces.Count(); ++i)
        FEntries.append({std::trunc(pieces.GetItem(i)->Date), pieces.GetItem(i)});
}

void TvdEventIndexer::RemoveItem(TvdCustomEvent* item)
{
    auto* appointment = dynamic_cast<TvdAppointment*>(item);
    if (!appointment || appointment->DrawItems().Count() == 0)
        return;
    // An item's pieces are filed together, so they stand in one run; it is
    // sought from the end, where an item just added and moved again (as an
    // import does thousands of times) has its run.
    qsizetype last = FEntries.size() - 1;
    while (last >= 0 && FEntries[last].Piece->Appointment != appointment)
        --last;
    qsizetype first = last;
    while (first > 0 && FEntries[first - 1].Piece->Appointment == appointment)
        --first;
    if (last >= 0)
        FEntries.remove(first, last - first + 1);
    appointment->SelectedPiece = nullptr;
    appointment->DrawItems().Clear();
}

int TvdEventIndexer::IndexOfPiece(const TvdApptDrawItem* piece) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FEntries[i].Piece == piece)
            return i;
    }
    return -1;
}

QList<TvdApptDrawItem*> TvdEventIndexer::PiecesOn(TDateTime date) const
{
    const TDateTime day = std::trunc(date);
    QList<TvdApptDrawItem*> pieces;
    for (const TEntry& e : FEntries) {
        if (e.Day == day)
            pieces.append(e.Piece);
    }
    return pieces;
}
