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
    FEntries.removeIf([appointment](const TEntry& e) { return e.Piece->Appointment == appointment; });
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
