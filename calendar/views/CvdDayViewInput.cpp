// The day view grid answering the mouse and the keys: selecting, creating,
// opening, deleting and resizing appointments, moving through days and pages.
#include "calendar/views/CvdDayViewGrid.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/views/CvdDayViewControl.h"
#include "calendar/views/CvdTimeBar.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace {

// Turns mouse presses, moves, keys and wheel steps on one grid into selections, new items, resizes
// and page moves. A press is sorted once by MouseDown, which leaves its result in the state flags;
// later moves act on those flags, and the release clears them and may turn a run of cells into an
// appointment. The ways of creating an item meet in one ending: reindex the item, select it, lay
// the grid out again. Keys go to the selected appointment first and to the cells otherwise. The
// drag and double click code needs the preceding press, since it works from the stored press point
// and selection.
constexpr int kHandle = 5;

// Pieces with an empty rectangle are skipped as having no place on the grid. The loop gives the
// first placed piece, or with last set runs on and keeps the final one; null means that none is
// placed.
TvdApptDrawItem* FirstPlacedPiece(TvdAppointment& item, bool last)
{
    TvdApptDrawItem* found = nullptr;
    for (int k = 0; k < item.DrawItems().Count(); ++k) {
        TvdApptDrawItem* piece = item.DrawItems().GetItem(k);
        if (piece->Rect.isEmpty())
            continue;
        if (!last)
            return piece;
        found = piece;
    }
    return found;
}

} // namespace

void TvdDayViewGridModel::MouseDown(QPoint point, bool left, bool doubleClick)
{
    // The right button keeps a selection it lands in, for the menu's new items.
    const bool keepsRun = !left && InCellSelection(point);
    // Stored before any of the early returns: MouseMove measures the drag distance from this
    // point, and DoubleClick and NewAppointmentAt take it as the place to act on.
    FLastPress = point;
    FPressInBand = InBand(point);
    FDragPending = false;
    if (Control && Resource)
        Control->ActivateResource(Resource);
    // The name line's arrows page through the calendars.
    if (Control && Resource && point.y() < NameLineHeight() && !doubleClick) {
        // The arrows are 15 pixels wide, the left one following the time bar. With a bar of 50 and
        // a grid width of 400, the left arrow takes x below 65 and the right arrow x from 385.
        const int bar = GetTimeBarWidth();
        if (Control->ShowsLeftArrow(Resource) && point.x() < bar + 15) {
            Control->ScrollResources(-1);
            return;
        }
        if (Control->ShowsRightArrow(Resource) && point.x() >= Width - 15) {
            Control->ScrollResources(1);
            return;
        }
        if (left && Control->PickerAvailable(Resource) && Control->GetPickerButtonRect(Resource).contains(point)) {
            Control->ShowPicker(Resource);
            return;
        }
    }
    // Tested before the cells because the resize strips lie outside the selected box, over the
    // neighbouring cells. Tested later, the press would count as one on the cell or box there.
    const int edge = left && !doubleClick ? ResizeEdgeAt(point) : -1;
    if (edge >= 0) {
        StartResize(edge);
        return;
    }
    const int day = DayAt(point);
    if (day >= 0 && FMoreDays.contains(day) && Control) {
        const QRect cell = DayCellRect(day);
        // The arrow's area is the lower right corner of the cell, 24 pixels wide and 10 high, as
        // both corner points count as inside.
        if (QRect(QPoint(cell.right() - 23, cell.bottom() - 9), cell.bottomRight()).contains(point)) {
            // The more-items arrow opens the day.
            Control->SetControlDate(FDays.GetItem(day).Date);
            Control->ChangeViewKind(vk1Day);
            return;
        }
    }
    // A press selects its day even when it lands on an appointment. Any earlier run of days
    // shrinks to this one, unless the right button was pressed inside the run.
    if (day >= 0 && !keepsRun) {
        SelectedDay = day;
        SelectedDates = {FDays.GetItem(day).Date};
        LastSelectedDate = FDays.GetItem(day).Date;
        if (Control)
            Control->SetControlDate(LastSelectedDate);
    }
    TvdApptDrawItem* piece = DrawPieceAt(point, day);
    TvdAppointment* item = piece ? piece->Appointment : nullptr;
    // An appointment can have several pieces, so the one that was hit is noted before the
    // selection changes.
    if (item)
        item->SelectedPiece = piece;
    SelectAppointment(item);
    const int row = RowAtY(point.y());
    if (IsTimeSlotView() && !item && row >= 0 && !keepsRun) {
        CurrentRow = row;
        SelectionAnchorRow = -1;
    }
    // Only a left press on an empty cell can start a run; the time-slot layouts also need a row
    // under the point. As this needs no item and a drag needs one, a single press never starts
    // both.
    FCellSelecting = left && !item && !doubleClick && day >= 0 && (!IsTimeSlotView() || row >= 0);
    FAnchorDay = day;
    // SelectAppointment can be refused and keep the old selection, so the item must really be the
    // selected one before it may be dragged.
    FDragPending = left && item && item == FSelected && !item->IsReadonly();
    FDragStarted = false;
    Repaint();
}

void TvdDayViewGridModel::MouseMove(QPoint point, bool leftHeld)
{
    // A running resize takes every move for itself. A move without the button held means the
    // release was not seen here, so the resize is finished now.
    if (FResizing) {
        if (leftHeld)
            FollowResize(point);
        else
            EndResize();
        return;
    }
    // Only a move of more than one pixel starts a drag.
    if (FDragPending && leftHeld && !FDragStarted
        && (std::abs(point.x() - FLastPress.x()) > 1 || std::abs(point.y() - FLastPress.y()) > 1)) {
        // Cleared before the control is asked, so one press asks for a drag at most once, even if
        // the control declines. From a press at (100, 50), a move to (101, 51) does nothing and
        // one to (102, 50) gets here.
        FDragPending = false;
        FDragStarted = Control && Control->BeginDragAppointment(*this);
    }
    if (FCellSelecting && leftHeld)
        ExtendCellSelection(point);
    if (Control && Resource)
        Control->HotTrackPickerButton(Resource, Control->GetPickerButtonRect(Resource).contains(point));
    HotAppointment = AppointmentAt(point, DayAt(point));
}

void TvdDayViewGridModel::MouseUp(QPoint)
{
    if (FResizing)
        EndResize();
    FDragPending = false;
    FDragStarted = false;
    if (FCellSelecting) {
        // Lowered before CellSelectionEnded, which can open an editor: moves arriving meanwhile
        // must not stretch the run.
        FCellSelecting = false;
        CellSelectionEnded();
    }
}

// On a time-slot layout only the row follows the pointer, and the run stays in the selected day
// whatever column the pointer is over. On a page the dates are rebuilt from the pressed day to the
// one under the pointer, so pressing day 10 and moving to day 7 selects days 7 to 10.
void TvdDayViewGridModel::ExtendCellSelection(QPoint point)
{
    if (IsTimeSlotView()) {
        const int row = RowAtY(point.y());
        if (row < 0 || FPressInBand)
            return;
        // The anchor is fixed once, at the pressed row; later moves change only CurrentRow, so the
        // run can grow, shrink and turn over.
        if (SelectionAnchorRow < 0)
            SelectionAnchorRow = CurrentRow;
        CurrentRow = row;
    } else {
        const int day = DayAt(point);
        if (day < 0 || FAnchorDay < 0)
            return;
        SelectedDates.clear();
        for (int d = std::min(day, FAnchorDay); d <= std::max(day, FAnchorDay); ++d)
            SelectedDates.append(FDays.GetItem(d).Date);
    }
    Repaint();
}

void TvdDayViewGridModel::CellSelectionEnded()
{
    // More than one cell is required, or each plain click on an empty cell would create an
    // appointment.
    if ((FSettings->Options & dvoCreateApptOnCellsSelection) && SelectedCellCount() > 1)
        CreateFromSelection(false, false);
}

std::pair<int, int> TvdDayViewGridModel::SelectedRows() const
{
    if (SelectionAnchorRow < 0)
        return {CurrentRow, CurrentRow};
    // The anchor may lie below the current row: pressing row 8 and moving up to row 5 gives 5 and
    // 8.
    return {std::min(CurrentRow, SelectionAnchorRow), std::max(CurrentRow, SelectionAnchorRow)};
}

bool TvdDayViewGridModel::CellSelected(int dayIndex, int row) const
{
    const auto [top, bottom] = SelectedRows();
    // The test for a negative row matters when nothing is selected: the run is then -1 to -1, and
    // a point outside the rows would otherwise match it.
    return dayIndex == SelectedDay && row >= 0 && row >= top && row <= bottom;
}

void TvdDayViewGridModel::EnsureCurrentCell()
{
    if (FDays.Count() == 0)
        return;
    // The index can also be too high, when fewer days are shown than at the time of the selection.
    if (SelectedDay < 0 || SelectedDay >= FDays.Count()) {
        SelectedDay = 0;
        SelectedDates = {FDays.GetItem(0).Date};
    }
    // Starts at the row just below the header, so in a scrolled grid the first visible row is
    // taken rather than the first of the day.
    if (IsTimeSlotView() && CurrentRow < 0)
        CurrentRow = std::max(RowAtY(HeaderHeight()), 0);
}

bool TvdDayViewGridModel::InCellSelection(QPoint point) const
{
    const int day = DayAt(point);
    if (day < 0)
        return false;
    if (IsTimeSlotView())
        return CellSelected(day, RowAtY(point.y()));
    // Pages compare dates, not indexes, because their selection is kept as a list of dates.
    return SelectedDates.contains(FDays.GetItem(day).Date);
}

int TvdDayViewGridModel::SelectedCellCount() const
{
    if (!IsTimeSlotView())
        return SelectedDates.size();
    if (SelectedDay < 0 || CurrentRow < 0)
        return 0;
    const auto [top, bottom] = SelectedRows();
    // Both ends count: rows 5 to 8 are four cells.
    return bottom - top + 1;
}

// Only a timed item on a time-slot layout can be resized, and not while a drag is pending or
// running. The strips lie just outside the box: for a box from y 100 to 139 they cover 95 to 99
// and 140 to 144. For an item in several pieces the top edge belongs to the first placed piece and
// the bottom edge to the last.
int TvdDayViewGridModel::ResizeEdgeAt(QPoint point) const
{
    if (!IsTimeSlotView() || !FSelected || FSelected->AllDay() || FDragPending
        || (Control && Control->DragInProgress()))
        return -1;
    const int strip = IsTimeSlotView() ? kHandle : 1;
    const TvdApptDrawItem* first = FirstPlacedPiece(*FSelected, false);
    const TvdApptDrawItem* last = FirstPlacedPiece(*FSelected, true);
    if (!first || !last)
        return -1;
    if (QRect(first->Rect.left(), first->Rect.top() - strip, first->Rect.width(), strip).contains(point))
        return 0;
    if (QRect(last->Rect.left(), last->Rect.bottom() + 1, last->Rect.width(), strip).contains(point))
        return 1;
    return -1;
}

// Needs a selected appointment, which ResizeEdgeAt has checked by returning an edge. The saved
// times are what a refused resize goes back to, and the busy state set here must be lifted on each
// way out.
void TvdDayViewGridModel::StartResize(int edge)
{
    if (Control)
        Control->SetBusy(true);
    FSavedStart = FSelected->StartDateTime();
    FSavedEnd = FSelected->EndDateTime();
    FResizing = true;
    FResizeEdge = edge;
}

// Changes the appointment itself during the move, not a preview. Each step proposes the new times
// to DoRescheduling and writes them only if allow is still true.
void TvdDayViewGridModel::FollowResize(QPoint point)
{
    TvdAppointment* item = FSelected;
    if (!item)
        return;
    // A pointer above the rows counts as being on the first visible row.
    point.setY(std::max(point.y(), HeaderHeight()));
    const int row = RowAtY(point.y());
    TvdApptDrawItem* piece = FirstPlacedPiece(*item, FResizeEdge == 1);
    if (row < 0 || !piece)
        return;
    bool allow = true;
    if (FResizeEdge == 0) {
        // The start may enter the piece's end row but not pass it: with an end row of 39, row 38
        // is accepted and row 40 ignored.
        if (row > piece->GetEndRow())
            return;
        FAppointments->DoRescheduling(item, allow, ApplyTimeText(SlotText(row), item->StartDate()),
                                      item->EndDateTime());
        if (allow)
            item->SetStartTime(SlotText(row));
    } else {
        // Keeps the box about one line high. With its top at 100 and a row height of 18, positions
        // down to y 115 are ignored.
        if (point.y() <= piece->Rect.top() + FDefaultRowHeight - 3)
            return;
        const int lastRow = FRowCount - 1;
        // The end is otherwise set to the start of the row under the pointer, which could never
        // cover the last row. Of 96 rows, a piece ending in row 94 or 95 with the pointer in row
        // 95 therefore gets the end of the day.
        if (piece->GetEndRow() >= lastRow - 1 && row == lastRow) {
            // Into the last row: the end of the day.
            FAppointments->DoRescheduling(item, allow, item->StartDateTime(),
                                          ApplyTimeText(GetEndOfDayTime(), item->StartDate()));
            if (allow) {
                // The end of the day belongs to the day the item starts on, so the date is set
                // along with the time.
                item->SetEndDate(item->StartDate());
                item->SetEndTime(GetEndOfDayTime());
            }
        } else if (row > piece->GetStartRow()) {
            // The item ends where the pointer's row begins: with 15-minute slots, the row of 09:30
            // gives an end of 09:30. The row must lie below the start row, or nothing of the item
            // would be left.
            FAppointments->DoRescheduling(item, allow, item->StartDateTime(),
                                          ApplyTimeText(SlotText(row), item->EndDate()));
            if (allow)
                item->SetEndTime(SlotText(row));
        }
    }
    // A failed reminder check puts both saved times back and ends the resize right here. EndResize
    // will not run for it, so the busy state is lifted here too.
    if (item->Reminder() && !FAppointments->VerifyReminder(*item)) {
        item->SetStartDateTime(FSavedStart);
        item->SetEndDateTime(FSavedEnd);
        item->SetReminderFlag(true);
        FResizing = false;
        if (Control)
            Control->SetBusy(false);
    }
    // The item is reindexed before the layout, so the boxes are placed by the new times and the
    // next move measures against the new rectangle.
    item->Reindex();
    LayoutChanged();
}

void TvdDayViewGridModel::EndResize()
{
    FResizing = false;
    TvdAppointment* item = FSelected;
    if (item) {
        // The times were already written during the moves; passing them to Reschedule again is the
        // final check. A refusal restores the saved times, and DoAfterEdit runs only if a time
        // changed, so a mere click on the edge reports no edit.
        const bool valid = item->Reschedule(item->StartDate(), item->StartTime(), item->EndDate(), item->EndTime(),
                                            true, nullptr, true);
        if (!valid) {
            item->SetStartDateTime(FSavedStart);
            item->SetEndDateTime(FSavedEnd);
            item->Reindex();
        } else if (item->StartDateTime() != FSavedStart || item->EndDateTime() != FSavedEnd) {
            FAppointments->DoAfterEdit(item);
        }
    }
    if (Control)
        Control->SetBusy(false);
    LayoutChanged();
}

// A timed item reads like "09:00 - 10:00: Subject", an all-day item gives its subject alone. An
// empty place gives the slot's time, or on a page the long date.
QString TvdDayViewGridModel::HintAt(QPoint point) const
{
    const int day = DayAt(point);
    if (day < 0)
        return {};
    if (TvdAppointment* item = AppointmentAt(point, day)) {
        if (item->AllDay())
            return item->Subject();
        return item->StartTime() + QStringLiteral(" - ") + item->EndTime() + QStringLiteral(": ") + item->Subject();
    }
    if (IsTimeSlotView())
        return SlotText(RowAtY(point.y()));
    return FormatDateTime(FormatProfile().LongDateFormat, FDays.GetItem(day).Date);
}

// ---- creating, opening, deleting

TvdAppointment* TvdDayViewGridModel::NewAppointmentAt(QPoint point)
{
    // A point negative in both coordinates stands for the place of the last press.
    if (point.x() < 0 && point.y() < 0)
        point = FLastPress;
    if (!FAppointments)
        return nullptr;
    TvdAppointment* item = nullptr;
    if (InBand(point) || !IsTimeSlotView()) {
        // In the band or on a page the selected day wins; the point decides only when no day is
        // selected.
        if (SelectedDay < 0)
            SelectedDay = DayAt(point);
        item = NewDayAppointment();
    } else {
        const int row = RowAtY(point.y());
        // Only the column matters here, so the day is looked up at the top of the band whatever
        // the height of the point.
        const int day = DayAt(QPoint(point.x() - 1, BandRect().top() + 1));
        // A point without a day or row, or on a disabled day, throws instead of returning null, so
        // callers must expect the exception.
        if (day < 0 || row < 0 || !FDays.GetItem(day).Enabled)
            throw EInvalidRow();
        // The row and day are set first because the selected start and end times are read from the
        // selection in the call below.
        CurrentRow = row;
        SelectedDay = day;
        const TDateTime date = FDays.GetItem(day).Date;
        item = FAppointments->AddAppointment(GetSelectedStartTime(), GetSelectedEndTime(), true, false, -1,
                                             FAppointments->HasTemplates(), false, true, DefaultEventType, QString(),
                                             date, date);
    }
    if (item)
        item->Reindex();
    SelectAppointment(item);
    LayoutChanged();
    return item;
}

TvdAppointment* TvdDayViewGridModel::NewDayAppointment(TDateTime date)
{
    // A date of 0 means the selected day; with neither there is nothing to create and null is
    // returned.
    if (date == 0 && SelectedDay >= 0 && SelectedDay < FDays.Count())
        date = FDays.GetItem(SelectedDay).Date;
    if (date == 0 || !FAppointments)
        return nullptr;
    // The item is all-day but still carries the day's begin and end as its times.
    TvdAppointment* item = FAppointments->AddAppointment(FDayBegins, FDayEnds, true, false, -1, false, true, true,
                                                         DefaultEventType, QString(), date, date);
    if (item)
        item->Reindex();
    SelectAppointment(item);
    LayoutChanged();
    return item;
}

TvdAppointment* TvdDayViewGridModel::CreateFromSelection(bool share, bool fromTemplate)
{
    if (!FAppointments || SelectedCellCount() == 0)
        return nullptr;
    QList<TDateTime> dates;
    QString start = FDayBegins, end = FDayEnds;
    const bool timed = IsTimeSlotView();
    if (timed) {
        if (SelectedDay >= FDays.Count())
            return nullptr;
        dates = {FDays.GetItem(SelectedDay).Date};
        const auto [top, bottom] = SelectedRows();
        start = SlotText(top);
        // The end is the start of the slot after the run: with 15-minute slots, the four rows from
        // 09:00 to 09:45 give 09:00 to 10:00.
        end = SlotText(bottom + 1);
    } else {
        dates = SelectedDates;
        // The first and last dates become the ends of the item, so they must be in order.
        std::sort(dates.begin(), dates.end());
    }
    // Every selected date is checked before the template is asked for, so a disabled day stops the
    // whole action with nothing made.
    for (TDateTime date : dates) {
        const int day = FDays.FindDate(date);
        if (day < 0 || !FDays.GetItem(day).Enabled)
            return nullptr;
    }
    if (fromTemplate && !FAppointments->PickTemplate(true, -1))
        return nullptr;
    // The end date comes before the start date in this call.
    TvdAppointment* item = FAppointments->AddAppointment(start, end, true, share, -1, fromTemplate, !timed, true,
                                                         DefaultEventType, QString(), dates.last(), dates.first());
    // The run has been used up; the selection falls back to the current row alone.
    SelectionAnchorRow = -1;
    if (item)
        item->Reindex();
    SelectAppointment(item);
    LayoutChanged();
    return item;
}

TvdAppointment* TvdDayViewGridModel::DropTask(TvdTask& task, QPoint point)
{
    const int day = DayAt(point);
    if (day < 0 || !FAppointments)
        return nullptr;
    const TDateTime date = FDays.GetItem(day).Date;
    const bool allDay = !IsTimeSlotView() || InBand(point);
    const int row = allDay ? -1 : RowAtY(point.y());
    if (!allDay && row < 0)
        return nullptr;
    // In a slot the task gets exactly one slot, from its own start to the start of the next.
    const QString start = allDay ? FDayBegins : SlotText(row);
    const QString end = allDay ? FDayEnds : SlotText(row + 1);
    // The copy takes the all-day flag from the task, which keeps its own.
    const bool taskAllDay = task.AllDay();
    // The flag is changed only for the call and put back straight after it, so no return may come
    // between. A task that is already all-day stays so even when dropped on a slot.
    task.SetAllDay(allDay || taskAllDay);
    TvdAppointment* item = FAppointments->AddFromDrop(task, start, true, end, date);
    task.SetAllDay(taskAllDay);
    if (item)
        item->Reindex();
    SelectAppointment(item);
    LayoutChanged();
    return item;
}

// Works from the press before it: the stored point tells whether the name line was hit, and the
// selection made by that press decides between opening an item and creating one.
void TvdDayViewGridModel::DoubleClick()
{
    if (FLastPress.y() < NameLineHeight() && (FSettings->Options & dvoEditResourceOnDblClickCaption)) {
        if (Resource)
            Resource->Edit();
        return;
    }
    if (FSelected) {
        FAppointments->OpenAppointment(FSelected);
        LayoutChanged();
    } else {
        NewAppointmentAt(FLastPress);
    }
}

void TvdDayViewGridModel::EnterKeyPressed()
{
    if (FSelected) {
        FAppointments->OpenAppointment(FSelected);
        LayoutChanged();
    } else if (FSettings->Options & dvoNewApptOnEnterKey) {
        InsertKeyPressed();
    } else {
        CalendarDialogs().MessageBox(QString(), QLatin1String(kSelectEventToEdit), TMessageKind::Information, pbOK);
    }
}

void TvdDayViewGridModel::InsertKeyPressed()
{
    const int day = std::max(SelectedDay, 0);
    if (!IsTimeSlotView()) {
        SelectedDay = day;
        NewDayAppointment();
        return;
    }
    const int row = std::max(CurrentRow, 0);
    // Goes through a point 2 pixels inside the cell, which NewAppointmentAt turns back into the
    // same row and day; its lookup one pixel to the left still stays in the column.
    NewAppointmentAt(QPoint(ColumnRect(day).left() + 2, RowTop(row) + 2));
}

void TvdDayViewGridModel::DeleteKeyPressed()
{
    if (!FSelected || !FAppointments)
        return;
    // Held in a local because deleting can change the selection. Without a control the confirm
    // argument is true.
    TvdAppointment* item = FSelected;
    FAppointments->DeleteAppointment(item, Control ? Control->ConfirmDelete() : true, false);
    LayoutChanged();
}

// ---- keys

bool TvdDayViewGridModel::MoveSelectionDays(int delta)
{
    // Counts from the selected day, else the control's date, else the first shown date. The target
    // is a date, not an index, so it may lie outside the shown days.
    const TDateTime current = SelectedDay >= 0 ? FDays.GetItem(SelectedDay).Date
                                               : (Control ? Control->ControlDate() : FirstShownDate());
    SelectDate(current + delta);
    return true;
}

bool TvdDayViewGridModel::KeyDown(int key, bool ctrl, bool shift)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // With an appointment selected these keys walk through the appointments; Left, Right and the
    // page keys still go on to the cells below.
    if (FSelected && FAppointments
        && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End)) {
        if (key == Qt::Key_Home)
            FAppointments->First();
        else if (key == Qt::Key_End)
            FAppointments->Last();
        else
            FAppointments->Navigate(key == Qt::Key_Up ? -1 : 1, 0);
        return true;
    }
    if (ctrl && arrow)
        return true;
    const int day = SelectedDay;
    if (IsTimeSlotView()) {
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            const QString text = key == Qt::Key_Home ? FDayBegins : FDayEnds;
            CurrentRow = std::clamp(TimeToRow(text, false), 0, FRowCount - 1);
            if (Control)
                Control->ScrollToTime(text, false, false);
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const bool left = key == Qt::Key_Left;
            const int edge = left ? 0 : FDays.Count() - 1;
            // At the outer column the whole range moves by the number of shown days, but five days
            // move by 7, so the weekdays stay the same over the two days left out. Inside the
            // range only the selection moves.
            if (day == edge || day < 0) {
                const int step = FDays.Count() + (FKind == vk5Days ? 2 : 0);
                SetDayViewDate(FDayViewDate + (left ? -step : step), true);
                // The column stays the outer one, and its date is read only after the range has
                // moved. Left from the first column thus lands on the first day of the earlier
                // range.
                SelectedDay = edge;
                SelectedDates = {FDays.GetItem(edge).Date};
                LastSelectedDate = SelectedDates.first();
                if (Control)
                    Control->SetControlDate(LastSelectedDate);
            } else {
                MoveSelectionDays(left ? -1 : 1);
            }
            Repaint();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
            // Only Shift with Up or Down builds a run, and only from an existing row; any other
            // move drops the anchor.
            const bool run = shift && (key == Qt::Key_Up || key == Qt::Key_Down) && CurrentRow >= 0;
            if (run && SelectionAnchorRow < 0)
                SelectionAnchorRow = CurrentRow;
            else if (!run)
                SelectionAnchorRow = -1;
            CurrentRow = std::clamp(CurrentRow + (up ? -1 : 1), 0, FRowCount - 1);
            // Scrolls by one row's height when the new row is not fully between the header and the
            // bottom of the client area.
            if (Control && (RowTop(CurrentRow) < HeaderHeight() || RowTop(CurrentRow + 1) > FSettings->ClientHeight))
                Control->ScrollPixels(ScrollY + (up ? -1 : 1) * RowHeight(CurrentRow));
            Repaint();
            return true;
        }
        return false;
    }
    if (FKind == vk7Days) {
        // Days 0 to 2 form the left column and 3 to 6 the right, with day 6 beside day 5 at the
        // bottom. Left therefore takes 3 to 0 and 5 to 2 by -3, and 6 to 2 by -4; moves out of the
        // outer columns go a whole week.
        const bool lowerHalf = day == 6, leftColumn = day >= 0 && day < 3;
        switch (key) {
        case Qt::Key_Left: return MoveSelectionDays(leftColumn ? -7 : (lowerHalf ? -4 : -3));
        case Qt::Key_Right: return MoveSelectionDays(!leftColumn ? 7 : 3);
        case Qt::Key_Up:
        case Qt::Key_PageUp: return MoveSelectionDays(-1);
        case Qt::Key_Down:
        case Qt::Key_PageDown: return MoveSelectionDays(1);
        default: return false;
        }
    }
    switch (key) {
    case Qt::Key_Left: return MoveSelectionDays(-1);
    case Qt::Key_Right: return MoveSelectionDays(1);
    case Qt::Key_Up:
    case Qt::Key_PageUp: return MoveSelectionDays(-7);
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (day >= 28) {
            // From the last row the page moves a week on, keeping the day in the last row.
            const TDateTime next = FDays.GetItem(day).Date + 7;
            SetMultiDayStartDate(FMultiDayStart + 7);
            SelectDate(next);
            return true;
        }
        return MoveSelectionDays(7);
    default: return false;
    }
}

void TvdDayViewGridModel::Wheel(int steps)
{
    if (!Control)
        return;
    // Three rows per step: at a row height of 18, one step scrolls 54 pixels. Pages have no pixel
    // scroll here and leave the step to the control.
    if (IsTimeSlotView())
        Control->ScrollPixels(ScrollY + steps * 3 * FRowHeight);
    else
        Control->ScrollPage(steps);
}
