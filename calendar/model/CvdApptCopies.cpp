// Copies of appointments: pasted, dropped on the grid, shared into another
// calendar; and the pick of the template new items start from.
#include "calendar/model/CvdAppointments.h"

#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"

// Returns null when DoBeforeCreate vetoes, when the move to the target time is refused or when the
// editor is cancelled. In the last two cases the item was already in the list and is deleted
// again.
TvdAppointment* TvdAppointments::AddCopy(const TvdAppointment& source, bool edit, const QString& startTime,
                                         bool checkConflict)
{
    bool canCreate = true;
    DoBeforeCreate(canCreate);
    if (!canCreate)
        return nullptr;
    // Holds back change reports while the new item is filled and moved. An early return between
    // here and EndUpdate has to close the update itself, as the refused move does.
    BeginUpdate();
    auto* copy = static_cast<TvdAppointment*>(NewItem());
    copy->EditState = esNewInEditor;
    copy->Assign(source);
    copy->ShareID = source.ShareID;
    copy->SetSelected(false);
    IDayViewGrid* grid = Grid();
    IDayViewControl* view = grid ? grid->ViewControl() : nullptr;
    if (grid) {
        // Without a grid this step is skipped, so the copy stays where Assign put it. With a grid
        // but no view the source's own day is used.
        const TDateTime day = view ? view->ControlDate() : source.StartDate();
        if (!copy->MoveToTime(startTime.isEmpty() ? source.StartTime() : startTime, nullptr, checkConflict, day)) {
            Delete(IndexOf(copy));
            EndUpdate();
            return nullptr;
        }
    }
    copy->EditState = esNormal;
    EndUpdate();
    if (!KeepAfterEditor(copy, edit))
        return nullptr;
    DoAfterCreate(copy);
    return copy;
}

// The copy stays on the source's day: the view's day would move a shared
// item made from the editor or the reminder window away from its original.
TvdAppointment* TvdAppointments::AddCopyForShare(const TvdAppointment& source, bool checkConflict)
{
    // Checked before the item exists, so a conflict leaves nothing to undo.
    if (checkConflict
        && CheckConflict(nullptr, source.AllDay(), source.StartDateTime(), source.EndDateTime(), nullptr, false)
               .Conflict)
        return nullptr;
    bool canCreate = true;
    DoBeforeCreate(canCreate);
    if (!canCreate)
        return nullptr;
    auto* copy = static_cast<TvdAppointment*>(NewItem());
    copy->Assign(source);
    copy->ShareID = source.ShareID;
    copy->SetSelected(false);
    DoAfterCreate(copy);
    return copy;
}

TvdAppointment* TvdAppointments::AddFromDrop(const TvdCustomEvent& source, const QString& startTime, bool edit,
                                             const QString& endTime, TDateTime date)
{
    bool canCreate = true;
    DoBeforeCreate(canCreate);
    if (!canCreate)
        return nullptr;
    auto* item = static_cast<TvdAppointment*>(NewItem());
    item->Assign(source);
    IDayViewGrid* grid = Grid();
    // The grid's defaults are stored before Reschedule places the item on the drop date.
    if (grid) {
        QString showTimeAs;
        DefaultShowTimeAs(ShowTimeAsItems(), showTimeAs);
        item->StoreDropDefaults(showTimeAs, grid->GetDefaultEventType());
    }
    // A refused reschedule keeps the copied times.
    item->Reschedule(date, startTime, date, endTime, true);
    if (grid)
        grid->Repaint();
    // On false the item has already been deleted and must not be touched.
    if (!KeepAfterEditor(item, edit))
        return nullptr;
    DoAfterCreate(item);
    return item;
}

bool TvdAppointments::PasteFromClipboard(int index)
{
    if (!CanPaste())
        return false;
    auto* clipboard = static_cast<TvdEventsClipBoard*>(Clipboard());
    // A negative index means the newest entry: with three entries, -1 becomes 2. An empty
    // clipboard also gives -1, which IndexValid turns away.
    const int at = index < 0 ? clipboard->Count() - 1 : index;
    if (!clipboard->IndexValid(at))
        return false;
    auto* source = dynamic_cast<TvdAppointment*>(clipboard->GetItem(at));
    if (!source)
        return false;
    // Cleared on the clipboard's own entry, because AddCopy carries the ShareID over and
    // SharedCopies would then count the pasted item among the source's copies.
    source->ShareID.clear();
    // An empty text makes AddCopy fall back to the source's start time.
    const QString startTime = clipboard->UsePasteTime ? clipboard->PasteTime : QString();
    return AddCopy(*source, false, startTime, true) != nullptr;
}

// The result tells whether the dialog was confirmed, not whether the template changed: with
// showDialog false and index 2, CurrentIndex becomes 2 and the result is false. A negative index
// leaves the current template alone.
bool TvdAppointments::PickTemplate(bool showDialog, int index)
{
    if (!Templates)
        return false;
    bool confirmed = false;
    if (showDialog) {
        int chosen = -1;
        confirmed = CalendarDialogs().PickTemplate(*Templates, chosen);
        if (confirmed)
            index = chosen;
    }
    if (index >= 0)
        Templates->CurrentIndex = index;
    return confirmed;
}
