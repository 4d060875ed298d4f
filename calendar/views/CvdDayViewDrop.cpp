// Dragging an appointment in the day view: the drag's start, the drop onto a
// slot, the all-day band, another day or another calendar, every check
// before the move and the putting back of the times when one refuses.
#include "calendar/views/CvdDayViewControl.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/ICalendarDialogs.h"

#include <cmath>

const char* const kDragPastEndOfDay = "Dragging past the end of the day is not\rallowed for a single-day appointment.";
const char* const kDragSharedAcrossResources = "Dragging not allowed across resources when it is shared!";

namespace {

// Used for the refusals the user is told about; the other refusals of a drop only put the item
// back and return.
void Inform(const char* text)
{
    CalendarDialogs().Beep();
    CalendarDialogs().MessageBox(QString(), QLatin1String(text), TMessageKind::Information, pbOK);
}

} // namespace

// Only x is made local to the grid, because the grids differ in Left but share the same y. The day
// can be -1 even when a grid is returned, so callers have to test both parts.
std::pair<TvdDayViewGridModel*, int> TvdDayViewControlModel::DayAtControl(QPoint point) const
{
    TvdResource* resource = ResourceAt(point);
    TvdDayViewGridModel* grid = resource ? GridOf(resource) : nullptr;
    if (!grid)
        return {nullptr, -1};
    return {grid, grid->DayAt(point - QPoint(grid->Left, 0))};
}

// OnBeforeDrag is asked before a field is changed, so a refused drag leaves the control as it was.
// The control's own FSelectedItem serves when the grid has no selection.
bool TvdDayViewControlModel::BeginDragAppointment(TvdDayViewGridModel& grid)
{
    TvdAppointment* item = grid.SelectedAppointment();
    if (!item)
        item = FSelectedItem;
    if (!item)
        return false;
    bool allow = true;
    if (OnBeforeDrag)
        OnBeforeDrag(item, allow);
    if (!allow)
        return false;
    FSelectedItem = item;
    FDragging = true;
    FDropping = false;
    DragPiece = item->SelectedPiece;
    // Without a selected piece the first one with a non-empty Rect stands in, as pieces outside
    // the shown rows carry an empty Rect. DragPiece can still be null after this.
    for (int k = 0; !DragPiece && k < item->DrawItems().Count(); ++k) {
        if (!item->DrawItems().GetItem(k)->Rect.isEmpty())
            DragPiece = item->DrawItems().GetItem(k);
    }
    const QPoint press = grid.LastPress();
    // The press relative to the piece's corner: a press at (130, 212) on a piece at (100, 200)
    // gives (30, 12). Without a drawn piece the offset is zero.
    DragOffset = DragPiece ? press - DragPiece->Rect.topLeft() : QPoint();
    SetBusy(true);
    return true;
}

// Clears FDragging, which DragToTaskPad and DropOnDate use to decide whether there is an item, so
// both read it before calling this.
void TvdDayViewControlModel::CancelDrag()
{
    FDragging = false;
    DragPiece = nullptr;
    SetBusy(false);
    if (OnRepaint)
        OnRepaint();
}

// Returns nullptr when no drag is running or the item is all-day; the drag is over in either case.
TvdTask* TvdDayViewControlModel::DragToTaskPad(TvdTasks& tasks)
{
    TvdAppointment* item = FDragging ? FSelectedItem : nullptr;
    CancelDrag();
    if (!item || item->AllDay())
        return nullptr;
    return tasks.AddTaskFromItem(*item);
}

// Moves the dragged item to another day and keeps its time of day and length. Rescheduling and
// conflicts are checked against computed times before the item is touched, so those refusals have
// nothing to put back. The reminder is checked after the move and needs RestoreTimes.
bool TvdDayViewControlModel::DropOnDate(TDateTime date)
{
    TvdAppointment* item = FDragging ? FSelectedItem : nullptr;
    CancelDrag();
    auto* grid = item ? dynamic_cast<TvdDayViewGridModel*>(item->Grid()) : nullptr;
    TvdAppointments* appointments = item ? item->Appointments() : nullptr;
    if (!grid || !appointments || date < 1)
        return false;
    date = std::trunc(date);
    // Shifts by whole days only: an item from 45000.375 to 45001.5 dropped on 45010 gets 45010.375
    // to 45011.5.
    const TDateTime start = item->StartDateTime() + (date - std::trunc(item->StartDate()));
    const TDateTime end = start + (item->EndDateTime() - item->StartDateTime());
    bool allow = true;
    appointments->DoRescheduling(item, allow, start, end);
    if (!allow || appointments->CheckConflict(item, item->AllDay(), start, end, nullptr, false).Conflict)
        return false;
    // RestoreTimes reads these fields, so they must be filled before the item's first change.
    FSavedStartDate = item->StartDate();
    FSavedEndDate = item->EndDate();
    FSavedStartTime = item->StartTime();
    FSavedEndTime = item->EndTime();
    FSavedAllDay = item->AllDay();
    if (item->IsRecurring()) {
        // An occurrence keeps its move when its series is generated again.
        item->AddExceptionField(QStringLiteral("StartDate"), true);
        for (const char* name : {"StartTime", "EndDate", "EndTime"})
            item->AddExceptionField(QLatin1String(name), false);
    }
    appointments->MoveEventTo(item, item->StartTime(), date);
    if (item->Reminder() && !appointments->VerifyReminder(*item)) {
        RestoreTimes(item);
        item->SetReminderFlag(true);
        return false;
    }
    item->Reindex();
    switch (grid->ViewKind()) {
    case vk1Day:
    case vkMonth: grid->SelectDate(date); break;
    case vk5Days:
    case vk7Days: grid->SetWorkWeek(date); break;
    case vkCustom: grid->SetCustomDays(date, CustomStartDate); break;
    }
    if (grid->ViewKind() == vk7Days)
        grid->SetMultiDayStartDate(date);
    grid->LayoutChanged();
    if (OnAfterDrag)
        OnAfterDrag(item);
    appointments->DoAfterEdit(item);
    return true;
}

// Puts back what the last drop saved in the FSaved fields, so it is only valid for that drop's
// item. The setters run with SuspendIndexing on, and one Reindex follows when all five values
// agree again.
void TvdDayViewControlModel::RestoreTimes(TvdAppointment* item)
{
    item->SuspendIndexing = true;
    item->SetAllDay(FSavedAllDay);
    item->SetStartDate(FSavedStartDate);
    item->SetStartTime(FSavedStartTime);
    item->SetEndDate(FSavedEndDate);
    item->SetEndTime(FSavedEndTime);
    item->SuspendIndexing = false;
    item->Reindex();
}

// Tells whether a moved timed item still has a valid span, and otherwise informs the user and
// restores the times itself. All-day items and page views pass unchecked. An item that covered
// several days or was all-day before the drop may end on a later day; one that lay within a single
// day may not.
bool TvdDayViewControlModel::SingleDayCheck(TvdAppointment* item)
{
    const TvdDayViewGridModel* grid = CurrentGrid();
    if (!grid || !grid->IsTimeSlotView() || item->AllDay())
        return true;
    const int startRow = grid->TimeToRow(item->StartTime(), false);
    // The end row is exclusive, hence the minus one: with half-hour slots and the whole day shown,
    // 9:00 to 10:00 covers rows 18 and 19.
    const int endRow = grid->TimeToRow(item->EndTime(), true) - 1;
    const bool sameDay = std::trunc(item->StartDate()) == std::trunc(item->EndDate());
    // A one-day item pushed past midnight would end before it starts on its day.
    const bool wasSingleDay = std::trunc(FSavedStartDate) == std::trunc(FSavedEndDate) && !FSavedAllDay;
    // Example: 10:00 PM to 11:00 PM moved to start at 11:30 PM ends the next day; sameDay is false
    // and wasSingleDay is true, so it fails.
    const bool passes = item->StartDate() <= item->EndDate() && (sameDay ? endRow >= startRow : !wasSingleDay);
    if (passes)
        return true;
    Inform(kDragPastEndOfDay);
    RestoreTimes(item);
    return false;
}

// Works out the target calendar, day and slot, saves the old times, then changes the item. A drop
// in the same calendar moves the item itself, while a drop in another one goes through
// MoveToResource. Each exit calls finish first, since FDropping and the busy state would otherwise
// stay on.
void TvdDayViewControlModel::DropAppointment(QPoint point)
{
    FDropping = true;
    FDragging = false;
    TvdAppointment* item = FSelectedItem;
    // DragPiece is cleared at once and the local copy is read only below, before the item is
    // changed or indexed again.
    TvdApptDrawItem* piece = DragPiece;
    DragPiece = nullptr;
    auto finish = [this] {
        FDropping = false;
        SetBusy(false);
        Relayout();
    };
    auto* source = item ? dynamic_cast<TvdDayViewGridModel*>(item->Grid()) : nullptr;
    if (!item || !source) {
        finish();
        return;
    }
    // Picks the target from the middle of the box's first row rather than its corner: with a piece
    // 120 wide and rows of 20, (300, 200) becomes (360, 210).
    if (piece)
        point += QPoint(piece->Rect.width() / 2, source->DefaultRowHeight() / 2);
    TvdResource* target = ResourceAt(point);
    TvdDayViewGridModel* grid = target ? GridOf(target) : nullptr;
    if (!grid) {
        finish();
        return;
    }
    const bool sameResource = grid == source;
    // A shared item may still move within its own calendar; only the change of grid is refused.
    if (!sameResource && item->IsShared()) {
        Inform(kDragSharedAcrossResources);
        finish();
        return;
    }
    QPoint local = point - QPoint(grid->Left, 0);
    const bool timeSlot = source->IsTimeSlotView();
    // An all-day item with several pieces is steered into the band when the band is shown, so it
    // is not turned into a timed item by landing on a slot.
    if (timeSlot && item->AllDay() && item->DrawItems().Count() > 1)
        local.setY(grid->BandRect().top() + 1);
    // The caption lines above the band count as the band too, since only the header's lower edge
    // is tested.
    const bool toAllDay = timeSlot && grid->BandHeight() > 0 && local.y() < grid->HeaderHeight();
    const int day = grid->DayAt(local);
    if (day < 0) {
        finish();
        return;
    }
    const TDateTime date = grid->DayViewDays().GetItem(day).Date;
    grid->SelectedDay = day;
    SetControlDate(date);
    // Row -1 means the drop names no time, as on pages and in the band; the item then keeps its
    // own start time.
    const int row = timeSlot && !toAllDay ? grid->RowAtY(local.y()) : -1;
    const QString startText = row >= 0 ? grid->SlotText(row) : item->StartTime();
    // Saved before the all-day switch below, the first change to the item, so that each later
    // refusal can go back to this state.
    FSavedStartDate = item->StartDate();
    FSavedEndDate = item->EndDate();
    FSavedStartTime = item->StartTime();
    FSavedEndTime = item->EndTime();
    FSavedAllDay = item->AllDay();
    const TDateTime length = item->EndDateTime() - item->StartDateTime();
    const TDateTime newStart = ApplyTimeText(startText, date);
    TvdAppointments* appointments = item->Appointments();
    // Only a move within the calendar asks DoRescheduling; a change of calendar asks
    // DoBeforeResourceChange in MoveToResource. The item's times are still untouched here, so a
    // refusal needs no restore.
    if (sameResource) {
        bool allow = true;
        appointments->DoRescheduling(item, allow, newStart, newStart + length);
        if (!allow) {
            finish();
            return;
        }
    }
    if (timeSlot && item->AllDay() && row >= 0) {
        // An all-day item dropped on a slot lasts the grid's Duration, at least one slot.
        const int minutes = std::max(source->Duration, TimeBar.MinutesPerSlot());
        item->SuspendIndexing = true;
        item->SetAllDay(false);
        item->SetStartDate(date);
        item->SetStartTime(startText);
        item->SetEndDate(date);
        item->SetEndTime(AddMinutesToTimeText(startText, minutes));
        item->SuspendIndexing = false;
        item->Reindex();
    } else if (toAllDay && !item->AllDay()) {
        item->SetAllDay(true);
    }
    if (sameResource) {
        if (row >= 0 && !item->MoveToTime(startText, nullptr, true, date)) {
            RestoreTimes(item);
            finish();
            return;
        }
        if (item->Reminder() && !appointments->VerifyReminder(*item)) {
            RestoreTimes(item);
            item->SetReminderFlag(true);
            finish();
            return;
        }
        // Drops without a row have not passed through MoveToTime, so the change of day is made
        // here.
        if (std::trunc(item->StartDate()) != date)
            appointments->MoveEventTo(item, item->StartTime(), date);
        item->Reindex();
        // SingleDayCheck has already restored the times when it returns false.
        if (!SingleDayCheck(item)) {
            finish();
            return;
        }
        grid->SelectDate(date);
        if (OnAfterDrag)
            OnAfterDrag(item);
        appointments->DoAfterEdit(item);
        finish();
        return;
    }
    // Another calendar: the target day and time, the same length, checked there first.
    if (timeSlot && !toAllDay && row < 0) {
        // Neither the band nor a slot was hit, for instance below the last row, so there is no
        // time to move to.
        RestoreTimes(item);
        finish();
        return;
    }
    const TDateTime start = ApplyTimeText(item->AllDay() ? item->StartTime() : startText, date);
    // The length is read from the item again, as an all-day item dropped on a slot has just been
    // given a new one.
    const TDateTime end = start + (item->EndDateTime() - item->StartDateTime());
    auto* targetAppointments = dynamic_cast<TvdAppointments*>(target->Appointments);
    // The item is not part of the target calendar yet, so no item is passed to the conflict check.
    if (!targetAppointments
        || targetAppointments->CheckConflict(nullptr, item->AllDay(), start, end, nullptr, false).Conflict) {
        RestoreTimes(item);
        finish();
        return;
    }
    item->SuspendIndexing = true;
    item->SetStartDateTime(start);
    item->SetEndDateTime(end);
    item->SuspendIndexing = false;
    item->Reindex();
    // After a successful move the item has been deleted and must not be used again. The failing
    // paths return while FSelectedItem still points to it, which is what the test below relies on.
    if (!SingleDayCheck(item) || !MoveToResource(item, target, start, end)) {
        if (FSelectedItem == item)
            RestoreTimes(item);
    }
    finish();
}

// Replaces the item by a copy in the target calendar and deletes the original. Each refusal comes
// before the original is touched, so on false it is still in its calendar and the caller can
// restore it. The two times are unused because the item already carries them.
bool TvdDayViewControlModel::MoveToResource(TvdAppointment* item, TvdResource* target, TDateTime, TDateTime)
{
    TvdAppointments* source = item->Appointments();
    auto* targetAppointments = dynamic_cast<TvdAppointments*>(target->Appointments);
    TvdDayViewGridModel* targetGrid = GridOf(target);
    if (!source || !targetAppointments || !targetGrid)
        return false;
    bool allow = true;
    source->DoBeforeResourceChange(item, item->Resource(), target, allow);
    if (!allow)
        return false;
    const bool wasSelected = FSelectedItem == item;
    // A plain copy at the item's own times, which the drop has set already.
    TvdAppointment* copy = targetAppointments->AddCopyForShare(*item, false);
    if (!copy)
        return false;
    // The copy takes over the event's ID, so the event keeps its identity across the move.
    copy->SetEventID(item->EventID());
    copy->Reindex();
    // The source calendar's record goes with the item: the copy is the only one left.
    DoDataAction(item, davDelete);
    // The grid and the control must drop their pointers before Delete; otherwise SelectAppointment
    // would later call SetSelected on a deleted item.
    if (auto* sourceGrid = dynamic_cast<TvdDayViewGridModel*>(item->Grid()))
        sourceGrid->ForgetAppointment(item);
    FSelectedItem = nullptr;
    source->Delete(item->Index());
    targetAppointments->DoAfterResourceChange(copy);
    // The target is made active before its date and item are selected, so the selection takes
    // place in the calendar the user dropped on.
    ActivateResource(target);
    targetGrid->SelectDate(copy->StartDate());
    if (wasSelected)
        targetGrid->SelectAppointment(copy);
    if (OnAfterDrag)
        OnAfterDrag(copy);
    return true;
}
