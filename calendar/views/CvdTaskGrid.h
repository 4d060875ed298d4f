// The task pad without a window: columns bound to task fields by name, the
// grid of one row per task with its add-new-task row, selection, keys and
// mouse, and the control that reports every step of the tasks to the data
// action. The widgets are in forms/FvdTaskGrid.
#pragma once
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdEventMenuState.h"
#include "calendar/model/ITaskGrid.h"
#include "calendar/views/CvdCustomGrid.h"
#include "calendar/views/CvdGridContainer.h"
#include "calendar/views/CvdHeaderControl.h"

#include <memory>

class TvdTask;
class TvdTaskGridModel;
class TvdTasks;

class TvdTaskColumn : public TvdHeaderColumn {
public:
    using TvdHeaderColumn::TvdHeaderColumn;
    const QString& TaskField() const { return FTaskField; }
    // Names the caption too while it is empty.
    void SetTaskField(const QString& value);
    TEventFieldType FieldType() const { return FFieldType; }
    void SetFieldType(TEventFieldType value) { FFieldType = value; }
    void Assign(const TvdCollectionItem& source) override;

private:
    QString FTaskField;
    TEventFieldType FFieldType = vftUnknown;
};

class TvdTaskColumns : public TvdHeaderColumns {
public:
    explicit TvdTaskColumns(TvdHeaderControlModel* header)
        : TvdHeaderColumns(header, ItemClass<TvdTaskColumn>())
    {
    }
    TvdTaskColumn* GetItem(int index) const { return static_cast<TvdTaskColumn*>(Items(index)); }
    TvdTaskColumn* Add() { return static_cast<TvdTaskColumn*>(TvdHeaderColumns::Add()); }
    TvdTaskGridModel* Grid = nullptr;
};

// The task grid's header: its columns are the grid's.
class TvdGridHeaderControlModel : public TvdHeaderControlModel {
public:
    TvdGridHeaderControlModel(TvdTaskGridModel& grid, IvdHeaderView* view = nullptr);
    TvdTaskColumns& Columns() const { return static_cast<TvdTaskColumns&>(HeaderColumns()); }
    void Rearrange() override;

private:
    TvdTaskGridModel& FGrid;
};

class TvdTaskGridControlModel;

class TvdTaskGridModel : public TvdCustomGridModel {
public:
    // ownTasks: the grid makes and frees its own collection.
    explicit TvdTaskGridModel(IvdGridView* view = nullptr, bool ownTasks = false);
    ~TvdTaskGridModel() override;
    TvdTaskGridControlModel* Control = nullptr;

    TvdGridHeaderControlModel& HeaderControl() const { return *FHeader; }
    TvdTaskColumns& Columns() const { return FHeader->Columns(); }
    TvdTasks* Tasks() const { return FTasks; }
    void SetTasks(TvdTasks* tasks);
    QString DefaultEventType;
    QString GetDefaultEventType() const;
    TDateTime TaskGridDate = 0;
    TColor HeaderColor = clBtnFace;
    int PrintWidth = 0;

    TvdTask* SelectedTask() const { return FSelected; }
    void SelectTask(TvdTask* task);
    TvdTask* TaskAt(int x, int y) const;
    TvdTask* NewTask();
    void EditOrCreate();
    // The "Click here to add a new Task" row.
    QRect AddRowRect() const;
    int HeaderControlHeight = 20;

    // Mouse on the grid, after the base handling.
    void TaskMouseDown(Qt::MouseButton button, int x, int y, bool doubleClick);
    // True when an armed drag starts now.
    bool TaskMouseMove(int x, int y);
    void TaskMouseUp();
    void EndTaskDrag();
    TvdTask* HotTask() const { return FHot; }
    bool Dragging() const { return FDragging; }
    // The drag-in-progress flag changed (the calendar manager mirrors it).
    std::function<void(bool)> OnDragChanged;

    void CalcCellSizes() override;
    void DrawCell(TCell& cell) override;
    void DeleteKeyPressed() override;
    void EnterKeyPressed() override;
    void InsertKeyPressed() override;
    void UpdateScrollRange() override;
    bool MoveByKey(int key, Qt::KeyboardModifiers shift) override;
    int GetTopOffset() const override { return HeaderHeight(); }
    void DoBeforeReport() override;
    void DoAfterReport() override;
    void PaintForReport() override;

    // The task of a row, none outside the tasks.
    TvdTask* TaskOfRow(int row) const;
    // Which bitmap a cell shows instead of text ("icon" for the type's icon).
    static constexpr const char* kTaskClosed = "VDTASKCLOSE2";
    static constexpr const char* kTaskOpen = "VDTASKOPEN2";

private:
    void SetSelected(TvdTask* task);
    std::unique_ptr<TvdGridHeaderControlModel> FHeader;
    std::unique_ptr<TvdTasks> FOwnTasks;
    TvdTasks* FTasks = nullptr;
    TvdTask* FSelected = nullptr;
    TvdTask* FHot = nullptr;
    TvdTask* FPressed = nullptr;
    bool FDragPending = false;
    bool FDragging = false;
    int FSavedHeaderHeight = 0;
};

// The task pad's container: the grid, the hooks of the tasks collection and
// their data-action verbs.
class TvdTaskGridControlModel : public TvdGridContainerModel, public ITaskGrid {
public:
    explicit TvdTaskGridControlModel(TvdTaskGridModel& grid);
    ~TvdTaskGridControlModel() override;
    TvdTaskGridModel& Grid() const { return FGrid; }
    TvdDataAction* DataAction = nullptr;
    bool ConfirmDeleteFlag = true;
    TvdVisibleMenuItems VisibleMenuItems = kAllMenuItems;
    bool ColumnsUseParentColor = false;
    // Set while a custom control stands in for the grid.
    void* CustomTaskGrid = nullptr;

    // Sends a verb about the item; true without a data action.
    bool DoDataAction(TvdPersistent* item, TvdDataActionVerb verb);

    std::function<void(TvdTaskGridControlModel*, TvdTask*)> OnTaskClick, OnMouseOverTask, OnMouseLeaveTask,
        OnAfterEdit, OnAfterCreate, OnAfterResourceChange, OnSelectTask;
    std::function<void(TvdTaskGridControlModel*, TvdTask*, bool& allow)> OnBeforeEdit, OnBeforeDelete;
    std::function<void(TvdTaskGridControlModel*, bool& canCreate)> OnBeforeCreate;
    std::function<void(TvdTaskGridControlModel*)> OnAfterDelete;
    std::function<void(TvdTaskGridControlModel*, TvdTask*, TvdResource*, TvdResource*, bool& allow)>
        OnBeforeResourceChange;
    std::function<void(TvdTask*, bool& handled, bool& saveChanges)> OnBeforeShowTaskEditor;
    std::function<void(TvdTaskGridControlModel*, TvdTask* oldTask, TvdTask* newTask)> OnSelectedTaskChanged;
    std::function<void(TvdTaskGridControlModel*, TvdTask*, Qt::MouseButton, int x, int y)> OnMouseDownTask;
    // The cell's text on its way to the screen; handled draws nothing more.
    std::function<void(TvdTaskGridControlModel*, TvdTask*, int column, const QRect& rect, QString& text,
                       bool& handled)>
        OnDrawTask;

    // ITaskGrid
    void DoBeforeCreate(bool& canCreate) override;
    void DoBeforeEdit(TvdTask* task, bool& allow) override;
    void DoAfterEdit(TvdTask* task) override;
    void DoAfterCreate(TvdTask* task) override;
    void DoBeforeDelete(TvdTask* task, bool& allow) override;
    void DoAfterDelete() override;
    void DoBeforeResourceChange(TvdTask* task, TvdResource* oldResource, TvdResource* newResource,
                                bool& allow) override;
    void DoAfterResourceChange(TvdTask* task) override;
    void DoBeforeShowEditor(TvdTask* task, bool& handled, bool& saveChanges) override;
    TvdTasks* Tasks() const override { return FGrid.Tasks(); }
    void ShowTasks(TvdTasks* tasks) override { FGrid.SetTasks(tasks); }
    TvdTask* SelectedTask() const override { return FGrid.SelectedTask(); }
    void ClearSelection() override { FGrid.SelectTask(nullptr); }
    bool ConfirmDelete() const override { return ConfirmDeleteFlag; }
    QString DefaultEventType() const override { return FGrid.GetDefaultEventType(); }
    void SetDefaultEventType(const QString& name) override { FGrid.DefaultEventType = name; }
    void SetBusy(bool busy) override { TvdGridContainerModel::SetBusy(busy); }
    bool SetDialogOpen(bool open) override;
    void Refresh() override;
    void Repaint() override { FGrid.Invalidate(); }
    // The grid's linked print dialog, when one is linked.
    void Print() override { FGrid.ShowPrintDialog(); }
    void* ImageList() const override { return nullptr; }

private:
    TvdTaskGridModel& FGrid;
};
