/*
 * Turns a drawn piece of an appointment into grid rows and a start moment, and owns the pieces in
 * a list. Row lookups go through the appointment's grid, so a start row of -1 means that there is
 * no appointment or no grid.
 */
#include "calendar/model/CvdDrawItems.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/IvdDayView.h"

#include <algorithm>

bool TvdApptDrawItem::Selected() const
{
    // The appointment points at one selected piece, so selecting another deselects this one
    // without touching it.
    return Appointment && Appointment->SelectedPiece == this;
}

void TvdApptDrawItem::Assign(const TvdApptDrawItem& source)
{
    Rect = source.Rect;
    Sized = source.Sized;
    BarRect = source.BarRect;
    StartTime = source.StartTime;
    Appointment = source.Appointment;
}

TDateTime TvdApptDrawItem::GetStartDateTime() const
{
    return TryApplyTimeText(StartTime, Date).value_or(Date);
}

int TvdApptDrawItem::GetStartRow() const
{
    IDayViewGrid* grid = Appointment ? Appointment->Grid() : nullptr;
    if (!grid)
        return -1;
    return std::min(grid->TimeToRow(StartTime, false), grid->RowCount() - 1);
}

int TvdApptDrawItem::GetEndRow() const
{
    if (!Appointment)
        return -1;
    IDayViewGrid* grid = Appointment->Grid();
    const int lastRow = grid ? grid->RowCount() - 1 : 0;
    const auto normalized = [](const char* text) {
        try {
            return NormalizeTimeText(QLatin1String(text));
        } catch (...) {
            return QString();
        }
    };
    int row = lastRow;
    // An end at midnight or 11:59 pm, like an empty one, keeps the last row; otherwise the piece
    // stops one row earlier than TimeToRow says, so 10 gives 9.
    if (!EndTime.isEmpty() && EndTime != normalized("12:00 am") && EndTime != normalized("11:59 pm") && grid)
        row = grid->TimeToRow(EndTime, true) - 1;
    // An end above the start is moved down to the start row, so the piece still covers one row.
    return std::max(std::min(row, lastRow), GetStartRow());
}

TvdApptDrawItem* TvdApptDrawItems::Add()
{
    FItems.push_back(std::make_unique<TvdApptDrawItem>(FOwner));
    return FItems.back().get();
}

TvdApptDrawItem* TvdApptDrawItems::GetItem(int index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

int TvdApptDrawItems::IndexOf(const TvdApptDrawItem* piece) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems[size_t(i)].get() == piece)
            return i;
    }
    return -1;
}
