// What the task collection reads from and calls on the task grid that shows
// it; the views implement it one layer up.
#pragma once
#include <QString>

class TvdResource;
class TvdTask;
class TvdTasks;

class ITaskGrid {
public:
    virtual ~ITaskGrid() = default;
    // The control's per-task hooks, called after the collection's own.
    virtual void DoBeforeCreate(bool& canCreate) = 0;
    virtual void DoBeforeEdit(TvdTask* task, bool& allow) = 0;
    virtual void DoAfterEdit(TvdTask* task) = 0;
    virtual void DoAfterCreate(TvdTask* task) = 0;
    virtual void DoBeforeDelete(TvdTask* task, bool& allow) = 0;
    virtual void DoAfterDelete() = 0;
    virtual void DoBeforeResourceChange(TvdTask* task, TvdResource* oldResource, TvdResource* newResource,
                                        bool& allow) = 0;
    virtual void DoAfterResourceChange(TvdTask* task) = 0;
    virtual void DoBeforeShowEditor(TvdTask* task, bool& handled, bool& saveChanges) = 0;

    // The collection the grid shows, and switching it.
    virtual TvdTasks* Tasks() const = 0;
    virtual void ShowTasks(TvdTasks* tasks) = 0;
    virtual TvdTask* SelectedTask() const = 0;
    virtual void ClearSelection() = 0;
    virtual bool ConfirmDelete() const = 0;
    virtual QString DefaultEventType() const = 0;
    virtual void SetDefaultEventType(const QString& name) = 0;
    // The container is busy while a task is opened; a dialog is open over it.
    virtual void SetBusy(bool busy) = 0;
    // Answers the previous mark.
    virtual bool SetDialogOpen(bool open) = 0;
    virtual void Refresh() = 0;
    virtual void Repaint() = 0;
    virtual void Print() = 0;
    // The forms side's image list of the task lines; opaque here.
    virtual void* ImageList() const = 0;
};
