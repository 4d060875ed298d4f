/*
 * Shows a task list as a grid with one task per row and one named task field per column, and turns
 * mouse and key input into selecting, creating, editing, deleting and dragging tasks. The header
 * owns the columns and sets the grid's column count; the grid maps rows to tasks through its
 * scroll offset and fetches cell text by field name. The control model carries the application's
 * callbacks and the data action, which can refuse a selection or a deletion. The grid works
 * without a control, so its code checks that pointer. Changes in the number of tasks must be
 * followed by UpdateScrollRange, or new rows can't be reached.
 */
#include "calendar/views/CvdTaskGrid.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCustomEvents.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/CvdTaskFields.h"

#include <stdexcept>

namespace {

bool SameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The field kinds are the same for every task; the lookup wants one to ask.
TEventFieldType FieldTypeOfName(const QString& name)
{
    // The probe task is made once, on the first lookup, and kept for the rest of the program. It
    // comes from the container above it, so their order matters.
    static TvdTasks tasks;
    static TvdTask* probe = tasks.NewTask();
    try {
        return TvdCustomEvents::GetFieldType(*probe, name);
    } catch (const std::invalid_argument&) {
        return vftUnknown;
    }
}

} // namespace

void TvdTaskColumn::SetTaskField(const QString& value)
{
    // A caption that is already set is kept; only an empty one takes the field name.
    if (Caption().isEmpty())
        SetCaption(value);
    FTaskField = value;
    // The type is cached here, so the field name must change through this setter to keep the two
    // in step.
    FFieldType = FieldTypeOfName(value);
}

void TvdTaskColumn::Assign(const TvdCollectionItem& source)
{
    if (const auto* other = dynamic_cast<const TvdTaskColumn*>(&source)) {
        FFieldType = other->FFieldType;
        FTaskField = other->FTaskField;
        return;
    }
    TvdHeaderColumn::Assign(source);
}

TvdGridHeaderControlModel::TvdGridHeaderControlModel(TvdTaskGridModel& grid, IvdHeaderView* view)
    : TvdHeaderControlModel(view), FGrid(grid)
{
    // The task columns have to be installed before the grid pointer is set on them.
    SetHeaderColumns(std::make_unique<TvdTaskColumns>(this));
    Columns().Grid = &grid;
    SetFlat(true);
    Client = QRect(0, 0, 0, 20);
}

void TvdGridHeaderControlModel::Rearrange()
{
    TvdHeaderControlModel::Rearrange();
    // The grid keeps at least one column even when the header has none.
    const int count = std::max(1, Columns().Count());
    if (FGrid.ColCount() != count)
        FGrid.SetColCount(count);
    // This runs even when the count is unchanged, since a column's width or visibility may have
    // changed.
    FGrid.LayoutChanged();
}

TvdTaskGridModel::TvdTaskGridModel(IvdGridView* view, bool ownTasks)
    : TvdCustomGridModel(view), FHeader(std::make_unique<TvdGridHeaderControlModel>(*this))
{
    if (ownTasks) {
        FOwnTasks = std::make_unique<TvdTasks>();
        // The control attaches later and then registers itself with these tasks.
        SetTasks(FOwnTasks.get());
    }
    SetColor(clWhite);
    SetHeaderHeight(46);
    SetGridSize(60, 3);
    SetDefaultRowHeight(18);
    SizeRowsToFit = false;
    SizeColsToFit = false;
    // The two narrow columns have a fixed width of 18 and show marks instead of text; the subject
    // column takes the remaining width.
    const struct {
        const char* Glyph;
        const char* Field;
    } narrow[] = {{"VDDOC", "EventTypeName"}, {"VDTASKCLOSE", "Complete"}};
    for (const auto& n : narrow) {
        TvdTaskColumn* column = Columns().Add();
        column->SetWidth(18);
        column->Resizable = false;
        column->SetGlyph(QString::fromLatin1(n.Glyph));
        column->SetTaskField(QString::fromLatin1(n.Field));
    }
    TvdTaskColumn* subject = Columns().Add();
    subject->SetAutoResize(true);
    subject->SetCaption(QStringLiteral("TaskPad"));
    subject->SetTaskField(QStringLiteral("Subject"));
    SetGridOptions(goRowSelect | goSizeToFit);
    SetShowSelection(true);
    PerCellFonts = true;
}

TvdTaskGridModel::~TvdTaskGridModel()
{
    // The link is cut only if the tasks still point at this control, so a pad that took them over
    // stays connected.
    if (FTasks && FTasks->TaskGrid() == Control)
        FTasks->SetTaskGrid(nullptr);
}

void TvdTaskGridModel::SetTasks(TvdTasks* tasks)
{
    if (FTasks && FTasks->TaskGrid() == Control)
        FTasks->SetTaskGrid(nullptr);
    FTasks = tasks;
    // These point into the previous list, so they are dropped together with it; no selection event
    // is raised.
    FSelected = FHot = FPressed = nullptr;
    if (FTasks) {
        FTasks->SetTaskGrid(Control);
        if (Control && Control->DataAction)
            TvdCollection::SetDataAction(FTasks, Control->DataAction);
    }
    UpdateScrollRange();
    LayoutChanged();
}

QString TvdTaskGridModel::GetDefaultEventType() const
{
    if (!FTasks)
        return DefaultEventType;
    const TvdEventTypes& types = FTasks->GetEventTypes();
    // The fallback applies only when types are defined and the default isn't among them; an empty
    // type list leaves the name as it is.
    if (types.Count() > 0 && types.IndexOfType(DefaultEventType) < 0)
        return types.GetDefaultTaskTypeName();
    return DefaultEventType;
}

TvdTask* TvdTaskGridModel::TaskOfRow(int row) const
{
    // Row numbers count from the top of the view: row 2 with first visible row 5 is task 7. Blank
    // rows below the last task give null.
    const int index = row + FirstVisibleRow;
    return FTasks && FTasks->IndexValid(index) ? FTasks->GetItem(index) : nullptr;
}

TvdTask* TvdTaskGridModel::TaskAt(int x, int y) const
{
    const TCell* cell = CellAtPoint(x, y);
    return cell ? TaskOfRow(cell->Row) : nullptr;
}

// Updates the pointer and the highlighted range only; the data action, the events and the task's
// own flag belong to SelectTask. FTasks must be set when a task is passed.
void TvdTaskGridModel::SetSelected(TvdTask* task)
{
    FSelected = task;
    if (task) {
        const int row = FTasks->IndexOf(task) - FirstVisibleRow;
        // A task scrolled out of view has no cell, so it becomes the selection without the range
        // being moved.
        if (TCell* cell = CellAt(row, 0)) {
            AnchorRow = row;
            SelectRange(cell->Index, cell->Index);
        }
    } else {
        AnchorRow = -1;
        ClearRange();
    }
}

void TvdTaskGridModel::SelectTask(TvdTask* task)
{
    // The data action is asked before anything changes, so a refusal leaves the old selection
    // whole. Clearing the selection with null isn't asked about.
    if (task && Control && !Control->DoDataAction(task, davActivateResource))
        return;
    TvdTask* old = FSelected;
    if (old && old != task)
        old->SetSelected(false);
    SetSelected(task);
    // Selecting the same task again renews its highlight but raises no events.
    if (old != task && Control) {
        if (Control->OnSelectedTaskChanged)
            Control->OnSelectedTaskChanged(Control, old, task);
        if (task && Control->OnSelectTask)
            Control->OnSelectTask(Control, task);
    }
    // The flag is set after the callbacks, so a handler sees a newly chosen task before it is
    // marked as selected.
    if (task)
        task->SetSelected(true);
    Invalidate();
}

TvdTask* TvdTaskGridModel::NewTask()
{
    if (!FTasks)
        return nullptr;
    TvdTask* task = FTasks->AddTask(QString(), GetDefaultEventType(), 0, 0, true, Control);
    // A creation that returns no task leaves the selection alone.
    if (task)
        SelectTask(task);
    UpdateScrollRange();
    return task;
}

void TvdTaskGridModel::EditOrCreate()
{
    if (FSelected)
        FSelected->Edit();
    else
        NewTask();
    Invalidate();
}

QRect TvdTaskGridModel::AddRowRect() const
{
    const int right = View() ? View()->ClientRect().right() : 0;
    // The strip starts at x 50 and overlaps the header by one pixel. With a row height of 18 it
    // runs from header height - 1 to header height + 20, both included.
    return QRect(QPoint(50, HeaderControlHeight - 1), QPoint(right, HeaderControlHeight + DefaultRowHeight() + 2));
}

void TvdTaskGridModel::DoBeforeReport()
{
    // The height is kept in one field, so each DoBeforeReport needs its DoAfterReport before the
    // next; a second call in a row would save 18 as the height to restore.
    FSavedHeaderHeight = HeaderHeight();
    SetHeaderHeight(18);
    TvdCustomGridModel::DoBeforeReport();
}

void TvdTaskGridModel::DoAfterReport()
{
    SetHeaderHeight(FSavedHeaderHeight);
    TvdCustomGridModel::DoAfterReport();
}

void TvdTaskGridModel::TaskMouseDown(Qt::MouseButton button, int x, int y, bool doubleClick)
{
    FDragPending = FDragging = false;
    FPressed = nullptr;
    // A press on the add row creates a task and leaves FPressed null, so the release raises no
    // click.
    if (!Printing && AddRowRect().contains(x, y)) {
        NewTask();
        return;
    }
    TvdTask* task = TaskAt(x, y);
    if (task && task != FSelected)
        SelectTask(task);
    FPressed = task;
    // The comparison is made after SelectTask, so a task whose selection was refused can't be
    // dragged. A double click doesn't arm a drag either.
    if (task && task == FSelected && button == Qt::LeftButton && !doubleClick)
        FDragPending = true;
    if (FPressed && Control && Control->OnMouseDownTask)
        Control->OnMouseDownTask(Control, FPressed, button, x, y);
}

// Returns true only on the move that starts a drag, which is the first one after an armed press,
// whatever the distance. The leave event comes before the over event, and the over event repeats
// on each move over a task.
bool TvdTaskGridModel::TaskMouseMove(int x, int y)
{
    TvdTask* task = TaskAt(x, y);
    if (FHot && FHot != task && Control && Control->OnMouseLeaveTask)
        Control->OnMouseLeaveTask(Control, FHot);
    FHot = task;
    if (task && Control && Control->OnMouseOverTask)
        Control->OnMouseOverTask(Control, task);
    if (!FDragPending)
        return false;
    FDragPending = false;
    FDragging = true;
    if (Control)
        Control->SetBusy(true);
    if (OnDragChanged)
        OnDragChanged(true);
    return true;
}

void TvdTaskGridModel::TaskMouseUp()
{
    // The release that ends a drag is no click; the drag state stays until EndTaskDrag clears it.
    if (FDragging)
        return;
    FDragPending = false;
    if (FPressed && Control && Control->OnTaskClick)
        Control->OnTaskClick(Control, FPressed);
}

// May be called without a drag under way: busy is cleared regardless, but OnDragChanged(false)
// follows only a drag that had started.
void TvdTaskGridModel::EndTaskDrag()
{
    const bool was = FDragging;
    FDragging = FDragPending = false;
    if (Control)
        Control->SetBusy(false);
    if (was && OnDragChanged)
        OnDragChanged(false);
}

bool TvdTaskGridModel::MoveByKey(int key, Qt::KeyboardModifiers)
{
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || !FSelected || !FTasks)
        return false;
    const int next = FTasks->IndexOf(FSelected) + (key == Qt::Key_Up ? -1 : 1);
    if (FTasks->IndexValid(next))
        SelectTask(FTasks->GetItem(next));
    // The key counts as handled at the ends too: Up on the first task gives index -1, which isn't
    // valid, so the selection stays.
    return true;
}

void TvdTaskGridModel::DeleteKeyPressed()
{
    // Without a control to hold the setting, true is passed for the confirmation.
    if (FTasks && FSelected)
        FTasks->DeleteTask(FSelected, Control ? Control->ConfirmDeleteFlag : true);
    UpdateScrollRange();
    Invalidate();
}

void TvdTaskGridModel::EnterKeyPressed()
{
    EditOrCreate();
}

void TvdTaskGridModel::InsertKeyPressed()
{
    NewTask();
}

void TvdTaskGridModel::UpdateScrollRange()
{
    if (!FTasks)
        return;
    // Rows follow the tasks, so the container scrolls to the last one.
    if (FTasks->Count() + 1 > RowCount())
        SetRowCount(FTasks->Count() + 1);
    // The range is set only when the tasks fill the rows. For 10 tasks in 11 rows of height 18 it
    // is (10 + 3) * 18 = 234.
    if (Control && FTasks->Count() >= RowCount() - 1)
        Control->VertScrollBar().SetRange((FTasks->Count() + 3) * DefaultRowHeight());
}

void TvdTaskGridModel::CalcCellSizes()
{
    TvdCustomGridModel::CalcCellSizes();
    QList<int>& widths = ColWidthArray();
    int sum = 0;
    int last = -1;
    for (int i = 0; i < widths.size(); ++i) {
        const bool visible = i < Columns().Count() && Columns().GetItem(i)->Visible();
        // Two pixels are added to each visible column, so 18 becomes 20; hidden columns and those
        // without a header column get 0.
        widths[i] = visible ? Columns().GetItem(i)->Width() + 2 : 0;
        sum += widths[i];
        if (visible)
            last = i;
    }
    // In print the last visible column takes up the difference: widths 20, 20 and 160 on a print
    // width of 500 make the last one 460.
    if (Printing && last >= 0)
        widths[last] += PrintWidth - sum;
    QList<int>& heights = RowHeightArray();
    for (int& height : heights)
        height = DefaultRowHeight();
}

void TvdTaskGridModel::DrawCell(TCell& cell)
{
    const TvdTaskColumn* column = cell.Col < Columns().Count() ? Columns().GetItem(cell.Col) : nullptr;
    cell.SetColor(column && (!Control || !Control->ColumnsUseParentColor) ? column->Color() : Color());
    // Cells are reused between paints, so old content must go or a row without a task would keep
    // showing it.
    cell.Text.clear();
    cell.Data.clear();
    cell.FontStyle = 0;
    cell.ParentFontColor = true;
    TvdTask* task = TaskOfRow(cell.Row);
    if (task && task->Visible() && column && !column->TaskField().isEmpty()) {
        // The selection colour wins on screen, while in print the task's own colour is used even
        // for a selected row.
        if (!cell.Selected() || Printing)
            cell.SetColor(task->Color());
        // Strike-out goes before the red test, so a completed task isn't shown as late; a due date
        // of 0 isn't late either.
        if (task->Complete())
            cell.FontStyle |= fsStrikeOut;
        else if (task->DueDate() > 0 && task->DueDate() < CalendarNow())
            cell.SetFontColor(clRed);
        const QString& field = column->TaskField();
        if (SameName(field, "EventTypeName"))
            cell.Data = QStringLiteral("icon");
        else if (SameName(field, "Complete"))
            cell.Data = QLatin1String(task->Complete() ? kTaskClosed : kTaskOpen);
        else
            cell.Text = TaskFieldText(*task, field);
        if (Control && Control->OnDrawTask) {
            // The handler's answer travels to the base drawing in cell.Handled and is reset after
            // it, so it doesn't carry over to the next paint.
            bool handled = false;
            Control->OnDrawTask(Control, task, cell.Col, cell.Rect.adjusted(1, 1, 0, -1), cell.Text, handled);
            cell.Handled = handled;
        }
    }
    TvdCustomGridModel::DrawCell(cell);
    cell.Handled = false;
}

void TvdTaskGridModel::PaintForReport()
{
    // Nothing to show, or an editor open over the pad: the last picture stays.
    if (!FTasks || (Control && Control->EditorActive()))
        return;
    TvdCustomGridModel::PaintForReport();
}

TvdTaskGridControlModel::TvdTaskGridControlModel(TvdTaskGridModel& grid) : FGrid(grid)
{
    grid.Control = this;
    grid.Container = this;
    SetSingleGrid(&grid);
    // Tasks given to the grid before the control existed were registered without one, so that is
    // made up for here.
    if (grid.Tasks())
        grid.Tasks()->SetTaskGrid(this);
}

// The grid may outlive its control inside the widgets' teardown.
TvdTaskGridControlModel::~TvdTaskGridControlModel()
{
    if (Tasks() && Tasks()->TaskGrid() == this)
        Tasks()->SetTaskGrid(nullptr);
    // The grid tests these for null, so its events simply stop once the control is gone.
    FGrid.Control = nullptr;
    FGrid.Container = nullptr;
}

bool TvdTaskGridControlModel::DoDataAction(TvdPersistent* item, TvdDataActionVerb verb)
{
    // With no data action connected every step is allowed; a connected one can refuse by clearing
    // success.
    bool success = true;
    if (DataAction)
        DataAction->DataAction(item, verb, success);
    return success;
}

// While the calendars load, the pad's steps and their events wait.
void TvdTaskGridControlModel::DoBeforeCreate(bool& canCreate)
{
    if (!Loading() && OnBeforeCreate)
        OnBeforeCreate(this, canCreate);
}

void TvdTaskGridControlModel::DoBeforeEdit(TvdTask* task, bool& allow)
{
    if (!Loading() && OnBeforeEdit)
        OnBeforeEdit(this, task, allow);
}

void TvdTaskGridControlModel::DoAfterEdit(TvdTask* task)
{
    if (Loading())
        return;
    if (OnAfterEdit)
        OnAfterEdit(this, task);
    // The data action comes after the handler, so changes the handler made to the task are already
    // in place; DoAfterCreate keeps the same order.
    DoDataAction(task, davUpdate);
}

void TvdTaskGridControlModel::DoAfterCreate(TvdTask* task)
{
    if (Loading())
        return;
    if (OnAfterCreate)
        OnAfterCreate(this, task);
    DoDataAction(task, davInsert);
}

void TvdTaskGridControlModel::DoBeforeDelete(TvdTask* task, bool& allow)
{
    if (Loading())
        return;
    if (OnBeforeDelete)
        OnBeforeDelete(this, task, allow);
    if (!allow)
        return;
    auto* rule = dynamic_cast<TvdRecurrence*>(task->GetRecurrence());
    // The data action is asked for a task without a recurrence rule, or for an occurrence with its
    // own exception fields when the series isn't being deleted. In other cases the deletion stays
    // allowed without asking it.
    if (!rule || (task->HasExceptionFields() && !rule->DeletingSeries))
        allow = DoDataAction(task, davDelete);
}

void TvdTaskGridControlModel::DoAfterDelete()
{
    if (!Loading() && OnAfterDelete)
        OnAfterDelete(this);
}

void TvdTaskGridControlModel::DoBeforeResourceChange(TvdTask* task, TvdResource* oldResource,
                                                     TvdResource* newResource, bool& allow)
{
    if (!Loading() && OnBeforeResourceChange)
        OnBeforeResourceChange(this, task, oldResource, newResource, allow);
}

void TvdTaskGridControlModel::DoAfterResourceChange(TvdTask* task)
{
    if (!Loading() && OnAfterResourceChange)
        OnAfterResourceChange(this, task);
}

void TvdTaskGridControlModel::DoBeforeShowEditor(TvdTask* task, bool& handled, bool& saveChanges)
{
    if (!Loading() && OnBeforeShowTaskEditor)
        OnBeforeShowTaskEditor(task, handled, saveChanges);
}

bool TvdTaskGridControlModel::SetDialogOpen(bool open)
{
    const bool previous = EditorActive();
    SetEditorActive(open);
    // The former state is returned so that a caller can put it back after a nested dialog.
    return previous;
}

void TvdTaskGridControlModel::Refresh()
{
    // The range goes first because it may add rows, which the layout then has to include.
    FGrid.UpdateScrollRange();
    FGrid.LayoutChanged();
}
