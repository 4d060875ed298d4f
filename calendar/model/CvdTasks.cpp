/*
 * Carries a task through creation, opening in the editor and deletion, with hooks before and after
 * these steps. A hook goes first to the collection's own handler and then to the task grid;
 * without a grid, some of them write to storage instead. Answers travel in a bool passed by
 * reference, so the grid sees what the handler decided. AddTask reaches OpenTask through
 * TvdTask::Edit, and EditState tells OpenTask whether the task is new, which decides if the edit
 * hooks run.
 */
#include "calendar/model/CvdTasks.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/ITaskGrid.h"

namespace {

const char* const kNotStarted = "Not Started";
const char* const kNormal = "Normal";

// The grid's dialog mark and busy mark for the time a task is open.
class TOpenMarks {
public:
    // A null grid is allowed and turns both marks into no-ops.
    explicit TOpenMarks(ITaskGrid* grid) : FGrid(grid)
    {
        if (FGrid)
            FGrid->SetBusy(true);
    }
    // Runs once OpenTask has computed its return value, so the task has already left its editing
    // state when the busy mark goes. The dialog mark is put back only if DialogOpen ran, since
    // FPrevious holds nothing read from the grid before that.
    ~TOpenMarks()
    {
        if (FDialog && FGrid)
            FGrid->SetDialogOpen(FPrevious);
        if (FGrid)
            FGrid->SetBusy(false);
    }
    void DialogOpen()
    {
        FDialog = true;
        if (FGrid)
            FPrevious = FGrid->SetDialogOpen(true);
    }

private:
    ITaskGrid* FGrid;
    bool FDialog = false;
    bool FPrevious = false;
};

} // namespace

// Null when the task sits in a collection that is not a TvdTasks; the callers here then skip the
// hooks.
TvdTasks* TvdTask::Tasks() const
{
    return dynamic_cast<TvdTasks*>(&Collection());
}

// Changes the editing state through the edit hooks. OpenTask calls the TvdCollectionItem version
// by name instead, because it fires the hooks itself and they would otherwise run twice.
TvdCollectionItem* TvdTask::SetEditing(bool value)
{
    TvdCustomEvent::SetEditing(value);
    TvdTasks* tasks = Tasks();
    if (!tasks)
        return this;
    if (value) {
        // The hooks start from what the base class accepted, and a refusal takes the editing state
        // back.
        bool allow = Editing();
        tasks->DoBeforeEdit(this, allow);
        if (!allow)
            TvdCustomEvent::SetEditing(false);
    } else {
        tasks->DoAfterEdit(this);
    }
    return this;
}

bool TvdTask::Edit()
{
    TvdCustomEvent::Edit();
    TvdTasks* tasks = Tasks();
    return tasks && tasks->OpenTask(this);
}

TvdTasks::TvdTasks(TItemFactory itemClass, std::function<void()> repaintOwner)
    : TvdCustomEvents(std::move(itemClass), true, std::move(repaintOwner))
{
}

TvdTask* TvdTasks::NewTask()
{
    auto* task = static_cast<TvdTask*>(NewItem());
    task->SetStartDate(CalendarToday());
    task->SetDueDate(CalendarToday() + 1);
    task->SetStatus(QLatin1String(kNotStarted));
    task->SetPriority(QLatin1String(kNormal));
    return task;
}

void TvdTasks::DeleteItem(TvdTask* task)
{
    Delete(IndexOf(task));
}

// Gives null when creation is refused or the editor is not accepted; in the second case the new
// task is taken out again.
TvdTask* TvdTasks::AddTask(const QString& subject, const QString& eventTypeName, TDateTime startDate,
                           TDateTime dueDate, bool edit, ITaskGrid* grid)
{
    bool canCreate = true;
    DoBeforeCreate(canCreate);
    if (!canCreate)
        return nullptr;
    TvdTask* task = NewTask();
    task->SetStartDate(startDate);
    task->SetDueDate(dueDate);
    task->SetEventTypeName(eventTypeName);
    // The event type is applied before the subject, so a subject passed in has the last word,
    // while an empty one leaves what the task holds by then.
    task->ApplyEventType();
    if (!subject.isEmpty())
        task->SetSubject(subject);
    if (edit) {
        // Marks the task as new, so OpenTask leaves out the edit hooks and DoAfterCreate reports
        // it instead.
        task->EditState = esNewInEditor;
        if (!task->Edit()) {
            DeleteItem(task);
            return nullptr;
        }
    }
    task->EditState = esNormal;
    // A grid passed in takes precedence over the collection's own, and is switched to this
    // collection only if it shows another.
    if (ITaskGrid* shown = grid ? grid : FTaskGrid) {
        if (shown->Tasks() != this)
            shown->ShowTasks(this);
        shown->Refresh();
    }
    DoAfterCreate(task);
    return task;
}

TvdTask* TvdTasks::AddTaskFromItem(const TvdCustomEvent& item)
{
    bool canCreate = true;
    DoBeforeCreate(canCreate);
    if (!canCreate)
        return nullptr;
    TvdTask* task = NewTask();
    // The copy comes first, because it could overwrite the task values set below.
    task->Assign(item);
    task->SetEventTypeName(QStringLiteral("ToDo"));
    task->SetDueDate(item.StartDateTime());
    task->SetStartDate(0);
    task->SetStatus(QLatin1String(kNotStarted));
    task->SetPriority(QLatin1String(kNormal));
    if (!OpenTask(task)) {
        DeleteItem(task);
        return nullptr;
    }
    DoAfterCreate(task);
    return task;
}

// Shows the editor and returns whether its changes are to be kept. Past the null check, each way
// out goes through finish, which resets EditState and the editing flag; after that the destructor
// of marks releases the grid.
bool TvdTasks::OpenTask(TvdTask* task)
{
    if (!task)
        return false;
    task->TvdCollectionItem::SetEditing(true);
    TOpenMarks marks(FTaskGrid);
    const bool isNew = task->EditState == esNewInEditor;
    auto finish = [task](bool result) {
        task->EditState = esNormal;
        task->TvdCollectionItem::SetEditing(false);
        return result;
    };
    // A task marked new by AddTask has already passed DoBeforeCreate, so only the others ask for
    // permission here.
    if (!isNew) {
        bool allow = true;
        DoBeforeEdit(task, allow);
        if (!allow)
            return finish(false);
        task->EditState = esEditing;
    }
    std::unique_ptr<IvdItemEditor> editor = CalendarDialogs().CreateTaskEditor(*task);
    marks.DialogOpen();
    // A choice of 0 calls the opening off, 1 means the occurrence and 2 the series. With
    // OpenOccurrenceSilently set the question is skipped and the rule keeps its series mode.
    if (IvdSeries* series = task->GetRecurrence(); series && !OpenOccurrenceSilently) {
        const int choice = AskRecurringChoice(
            QStringLiteral("Open Recurring Item"),
            QStringLiteral("\"%1\" is a recurring item.  Do you want to open only this occurrence or the series?")
                .arg(task->Subject()),
            QStringLiteral("Open this occurrence."), QStringLiteral("Open the series."));
        if (choice == 0)
            return finish(false);
        if (auto* rule = dynamic_cast<TvdRecurrence*>(series))
            rule->SetSeriesMode(choice == 2);
    }
    bool handled = false;
    bool saveChanges = true;
    // A hook that sets handled replaces the built-in editor, and saveChanges becomes the result.
    // Otherwise the editor decides, and without an editor the result is false.
    DoBeforeShowEditor(task, handled, saveChanges);
    const bool result = handled ? saveChanges : editor && editor->ShowModal();
    editor.reset();
    if (FTaskGrid)
        FTaskGrid->Repaint();
    // Runs while EditState is still esEditing; finish resets it afterwards.
    if (result && !isNew)
        DoAfterEdit(task);
    return finish(result);
}

bool TvdTasks::DeleteTask(TvdTask* task, bool confirm)
{
    if (!task)
        return false;
    if (task->IsReadonly()) {
        CalendarDialogs().Beep();
        CalendarDialogs().MessageBox(QString(), QStringLiteral("You cannot delete a read-only item!"),
                                     TMessageKind::Information, pbOK);
        return false;
    }
    auto* rule = dynamic_cast<TvdRecurrence*>(task->GetRecurrence());
    bool series = false;
    bool occurrence = false;
    // The recurring question replaces the plain confirmation, so it appears even when confirm is
    // false. Where it is skipped, a task with a rule is deleted as a series.
    if (rule && !OpenOccurrenceSilently) {
        const int choice = AskRecurringChoice(
            QStringLiteral("Confirm Delete"),
            QStringLiteral("Do you want to delete all occurrences of the recurring item \"%1\", or just this one?")
                .arg(task->Subject()),
            QStringLiteral("Delete this occurrence."), QStringLiteral("Delete the series."));
        if (choice == 0)
            return false;
        series = choice == 2;
        occurrence = choice == 1;
    } else {
        if (confirm
            && CalendarDialogs().MessageBox(QString(), QStringLiteral("Are you sure you want to delete the\rselected item?"),
                                            TMessageKind::Confirmation, pbYes | pbNo)
                != pbYes)
            return false;
        series = rule != nullptr;
    }
    // Set before the hooks run, so they can tell that the whole series is going. It is taken back
    // when they refuse or storage fails.
    if (series)
        rule->DeletingSeries = true;
    bool allow = true;
    DoBeforeDelete(task, allow);
    if (allow) {
        task->EditState = esDestroying;
        if (FTaskGrid)
            FTaskGrid->ClearSelection();
        if (occurrence) {
            // The due date is the key because OccurrenceStart of a task is its due date. An
            // occurrence due on day 45010 adds 45010 to the exceptions, and the rule itself stays.
            rule->ExceptDates().AddDateKey(task->DueDate());
            DoDataAction(task, davUpdate, DataActionSuccess);
            // The occurrence leaves the list as an appointment occurrence does.
            DeleteItem(task);
        } else if (series) {
            // Preset to true, so the rule is kept only if the action reports failure.
            DataActionSuccess = true;
            DoDataAction(task, davDeleteSeries, DataActionSuccess);
            if (DataActionSuccess) {
                auto* rules = static_cast<TvdRecurrences*>(Recurrences());
                rules->DeleteRecurrence(rules->IndexOf(rule));
            } else {
                rule->DeletingSeries = false;
                task->EditState = esNormal;
            }
        } else {
            DeleteItem(task);
        }
    } else if (series) {
        rule->DeletingSeries = false;
    }
    // Runs after a refusal by the hooks too, so a handler cannot take it as proof that something
    // was deleted.
    DoAfterDelete();
    if (FTaskGrid)
        FTaskGrid->Repaint();
    return allow;
}

void TvdTasks::ClearTasks()
{
    Clear();
    if (FTaskGrid)
        FTaskGrid->ClearSelection();
}

void TvdTasks::DoBeforeCreate(bool& canCreate)
{
    if (OnBeforeCreate)
        OnBeforeCreate(this, canCreate);
    if (FTaskGrid)
        FTaskGrid->DoBeforeCreate(canCreate);
}

void TvdTasks::DoBeforeEdit(TvdTask* task, bool& allow)
{
    if (OnBeforeEdit)
        OnBeforeEdit(this, task, allow);
    if (FTaskGrid)
        FTaskGrid->DoBeforeEdit(task, allow);
}

void TvdTasks::DoAfterEdit(TvdTask* task)
{
    if (OnAfterEdit)
        OnAfterEdit(this, task);
    // With a grid, the edit is handed to it. Without one, the update is stored here only if no
    // owner control exists.
    if (FTaskGrid)
        FTaskGrid->DoAfterEdit(task);
    else if (!HasOwnerControl)
        DoDataAction(task, davUpdate, DataActionSuccess);
}

void TvdTasks::DoAfterCreate(TvdTask* task)
{
    if (OnAfterCreate)
        OnAfterCreate(this, task);
    // Unlike an edit, a creation without a grid is stored whatever HasOwnerControl says.
    if (FTaskGrid)
        FTaskGrid->DoAfterCreate(task);
    else
        DoDataAction(task, davInsert, DataActionSuccess);
}

void TvdTasks::DoBeforeDelete(TvdTask* task, bool& allow)
{
    if (OnBeforeDelete)
        OnBeforeDelete(this, task, allow);
    // Recurring tasks are passed over in the branch without a grid, because DeleteTask sends
    // davUpdate or davDeleteSeries for them later.
    if (FTaskGrid) {
        FTaskGrid->DoBeforeDelete(task, allow);
    } else if (allow && !task->IsRecurring()) {
        // Without a grid storage answers for the deletion.
        DoDataAction(task, davDelete, allow);
    }
}

void TvdTasks::DoAfterDelete()
{
    if (OnAfterDelete)
        OnAfterDelete(this);
    if (FTaskGrid)
        FTaskGrid->DoAfterDelete();
}

void TvdTasks::DoBeforeResourceChange(TvdTask* task, TvdResource* oldResource, TvdResource* newResource,
                                      bool& allow)
{
    if (OnBeforeResourceChange)
        OnBeforeResourceChange(this, task, oldResource, newResource, allow);
    if (FTaskGrid)
        FTaskGrid->DoBeforeResourceChange(task, oldResource, newResource, allow);
}

void TvdTasks::DoAfterResourceChange(TvdTask* task)
{
    if (OnAfterResourceChange)
        OnAfterResourceChange(this, task);
    if (FTaskGrid)
        FTaskGrid->DoAfterResourceChange(task);
}

void TvdTasks::DoBeforeShowEditor(TvdTask* task, bool& handled, bool& saveChanges)
{
    if (OnBeforeShowEditor)
        OnBeforeShowEditor(task, handled, saveChanges);
    if (FTaskGrid)
        FTaskGrid->DoBeforeShowEditor(task, handled, saveChanges);
}
