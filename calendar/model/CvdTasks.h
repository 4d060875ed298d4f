// Tasks: calendar items with a start and a due date but no times. The
// collection makes them with their defaults, opens and deletes them, and
// passes each step to the task grid, or without one to storage.
#pragma once
#include "calendar/model/CvdCustomEvents.h"

#include <functional>

class ITaskGrid;
class TvdTasks;

class TvdTask : public TvdCustomEvent {
public:
    explicit TvdTask(TvdCollection& collection) : TvdCustomEvent(collection) {}
    TvdTasks* Tasks() const;
    int EventKind() const override { return 1; }
    // An occurrence of a task series stands for its due date.
    TDateTime OccurrenceStart() const override { return DueDate(); }
    TvdCollectionItem* SetEditing(bool value) override;
    bool Edit() override;
};

class TvdTasks : public TvdCustomEvents {
public:
    using TvdTaskActionEvent = std::function<void(TvdTasks*, TvdTask*, bool& allow)>;
    using TvdNotifyTaskEvent = std::function<void(TvdTasks*, TvdTask*)>;

    explicit TvdTasks(TItemFactory itemClass = ItemClass<TvdTask>(), std::function<void()> repaintOwner = {});

    TvdTask* GetItem(int index) const { return static_cast<TvdTask*>(TvdCollection::GetItem(index)); }
    ITaskGrid* TaskGrid() const { return FTaskGrid; }
    void SetTaskGrid(ITaskGrid* grid) { FTaskGrid = grid; }

    // Today to tomorrow, "Not Started", "Normal"; no hook fires.
    TvdTask* NewTask();
    TvdTask* AddTask(const QString& subject, const QString& eventTypeName, TDateTime startDate, TDateTime dueDate,
                     bool edit, ITaskGrid* grid = nullptr);
    // An appointment dropped on the task grid becomes a "ToDo" due at its start.
    TvdTask* AddTaskFromItem(const TvdCustomEvent& item);
    bool OpenTask(TvdTask* task);
    bool DeleteTask(TvdTask* task, bool confirm);
    void ClearTasks();

    void DoBeforeCreate(bool& canCreate);
    void DoBeforeEdit(TvdTask* task, bool& allow);
    void DoAfterEdit(TvdTask* task);
    void DoAfterCreate(TvdTask* task);
    void DoBeforeDelete(TvdTask* task, bool& allow);
    void DoAfterDelete();
    void DoBeforeResourceChange(TvdTask* task, TvdResource* oldResource, TvdResource* newResource, bool& allow);
    void DoAfterResourceChange(TvdTask* task);
    void DoBeforeShowEditor(TvdTask* task, bool& handled, bool& saveChanges);

    TvdTaskActionEvent OnBeforeDelete, OnBeforeEdit;
    std::function<void(TvdTasks*, bool& canCreate)> OnBeforeCreate;
    TvdNotifyTaskEvent OnAfterEdit, OnAfterCreate, OnAfterResourceChange;
    std::function<void(TvdTasks*)> OnAfterDelete;
    std::function<void(TvdTasks*, TvdTask*, TvdResource*, TvdResource*, bool& allow)> OnBeforeResourceChange;
    std::function<void(TvdTask*, bool& handled, bool& saveChanges)> OnBeforeShowEditor;
    // Whether the collection lives under a control; without one an edit is stored at once.
    bool HasOwnerControl = false;

private:
    void DeleteItem(TvdTask* task);
    ITaskGrid* FTaskGrid = nullptr;
};
