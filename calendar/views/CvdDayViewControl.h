// The day view control without a window: the calendars side by side, one
// grid each, sharing one time bar; the active calendar and the current grid;
// the dates and view kinds all grids move through together; paging; and the
// one place where the views reach storage: every load and change leaves
// through the data action as a verb. Dragging and dropping is in
// CvdDayViewDrop.cpp.
#pragma once
#include "calendar/model/CvdDataAction.h"
#include "calendar/model/CvdEventMenuState.h"
#include "calendar/views/CvdDayViewResources.h"
#include "calendar/views/CvdTimeBar.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDay;
class TvdMultiMonthsModel;
class TvdResources;
class TvdTask;
class TvdTasks;

extern const char* const kResourceExists;
extern const char* const kSelectEventToEdit;
extern const char* const kDragPastEndOfDay;
extern const char* const kDragSharedAcrossResources;
extern const char* const kInvalidRow;

// A new timed appointment asked for where no day is.
class EInvalidRow : public std::runtime_error {
public:
    EInvalidRow() : std::runtime_error(kInvalidRow) {}
};

class TvdDayViewControlModel : public IDayViewControl, public IvdTimeBarControl {
public:
    // resources: the calendars, each with its appointments collection.
    explicit TvdDayViewControlModel(TvdResources& resources, TvdDataAction* dataAction = nullptr);
    ~TvdDayViewControlModel() override;
    TvdDayViewControlModel(const TvdDayViewControlModel&) = delete;
    TvdDayViewControlModel& operator=(const TvdDayViewControlModel&) = delete;

    TvdDayViewSettings Settings;
    TvdTimeBar TimeBar;
    TvdDataAction* DataAction = nullptr;
    int MaxVisibleResourceCount = 1;
    int ClientWidth = 400;
    bool DragApptShadow = true;
    int DragShadowOpacity = 150;
    bool KeepColorForAllDay = false;
    // The pop-up menu's entries the calendar manager lets show.
    TvdVisibleMenuItems VisibleMenuItems = kAllMenuItems;
    bool ConfirmDeleteOption = true;
    TColor SelectionBorderColor = 0xFF0000;
    TColor DropClueArrowColor = clRed;
    TDateTime CustomStartDate = 0;
    TDateTime PageStart = 0;
    // The blocks a new time is checked against; none unless the form links them.
    IvdTimeBlockList* TimeBlocks = nullptr;

    // ---- resources
    TvdResources& Resources() const { return FResources; }
    // Makes the grids of the calendars that have none yet.
    void AttachResources();
    TvdDayViewGridModel* GridOf(const TvdResource* resource) const;
    // Each calendar's grid and settings record.
    const TvdDayViewResources& DayViewResources() const { return FColumns; }
    TvdDayViewProps* PropsOf(const TvdResource* resource) const;
    // The calendars shown side by side, left to right.
    const QList<TvdResource*>& InView() const { return FInView; }
    QList<TvdResource*> VisibleResources() const;
    void ArrangeResources(bool rebuild, bool reset, bool mark);
    // The in-view calendars by caption (or ResourceID), in the list's order or
    // sorted; they stay in view (Filtered) until the choice changes. With the
    // dialog, or no names, the resource selector asks instead.
    void SetVisibleResources(const QStringList& names, bool sorted, bool withDialog, bool byId);
    std::function<void()> ShowResourceSelector;
    // The visible calendars out of view, in order.
    QList<TvdResource*> HiddenResources() const;
    bool InViewSorted() const;
    // A window of MaxVisibleResourceCount visible calendars from start, pulled back to be full.
    void FillInView(int start);
    void ScrollResources(int delta);
    void MoveActive(int delta);
    TvdResource* ActiveResource() const { return FActive; }
    TvdDayViewGridModel* CurrentGrid() const { return FActive ? GridOf(FActive) : nullptr; }
    // Verb 9 first; a refusal keeps the active calendar.
    bool ActivateResource(TvdResource* resource);
    TvdResource* ResourceAt(QPoint point) const;
    // A new calendar with its appointments; "Resource already exists!" for a taken name.
    TvdResource* AddResource(const QString& name);
    // Never the last calendar; the active one removed hands over to the first shown.
    bool RemoveResource(TvdResource* resource);
    // Frees the calendars from the last down to the second (all: down to the
    // first) with their grids; the first, or none, is the active one.
    void ClearResources(bool all);
    // Every calendar's item of that ShareID, one per calendar at most.
    const QList<TvdAppointment*>& FindSharedCopies(const QString& shareID);
    // A selected shared item marks its copies in every calendar.
    void SelectSharedCopies(TvdAppointment* item);
    // No ShareID: every marked copy is unmarked; else only that item's.
    void DeselectSharedCopies(const QString& shareID = QString());
    const QList<TvdAppointment*>& SharedSelection() const { return FSharedSelection; }
    // The first in-view calendar offers the picker and the left arrow, the last the right arrow.
    bool PickerAvailable(const TvdResource* resource) const;
    // The picker button of a calendar's name header, in its grid's pixels:
    // the caption's width + 48, centred; the whole header when wider.
    QRect GetPickerButtonRect(const TvdResource* resource) const;
    // The mouse over the button: the calendar whose button is lit, or none.
    TvdResource* PickerHot = nullptr;
    void HotTrackPickerButton(TvdResource* resource, bool over);
    // A click on the button: OnShowResourcePicker may refuse; else the
    // window's picker opens under the button.
    void ShowPicker(TvdResource* resource);
    void ClosePicker();
    bool PickerShowing() const { return FPickerShowing; }
    // The visible calendars out of view, in order: what the picker lists.
    QList<TvdResource*> PickerResources() const;
    // The picked calendar starts the window in view and becomes the active one.
    void PickResource(TvdResource* resource);
    std::function<void(TvdResource*, const QList<TvdResource*>& inView, bool& canShow)> OnShowResourcePicker;
    std::function<void(TvdResource*)> OpenPicker;
    std::function<void()> HidePicker;
    bool ShowsLeftArrow(const TvdResource* resource) const;
    bool ShowsRightArrow(const TvdResource* resource) const;

    // ---- dates and view kinds
    TDateTime ControlDate() const override { return FControlDate; }
    void SetControlDate(TDateTime date) { FControlDate = std::trunc(date); }
    TViewKind ViewKind() const { return FViewKind; }
    // Asked for the custom range: the first day and the number of days; false cancels.
    std::function<bool(TDateTime& from, int& days)> AskDateRange;
    // "Go to Date": the date and the view kind to show it in; false cancels.
    std::function<bool(TDateTime& date, TViewKind& kind)> AskGoToDate;
    // "Quick Jump": the day offset, 0 after Cancel.
    std::function<int()> AskQuickJump;
    void ChangeViewKind(TViewKind kind);
    // A zero date is the selected day, else today.
    void GoToDate(TDateTime date, bool withDialog = false);
    void GoToToday() { GoToDate(CalendarTodayDate()); }
    // With 0 days the jump dialog asks for them.
    void QuickJump(int days);
    void SetHideOffHrs(bool value);
    // After loading: the first calendar's week or month page starts at the
    // saved page start again.
    void RestoreMultiDayStart();
    // The month calendar the grids show their range in; none when not linked.
    TvdMultiMonthsModel* MultiMonths = nullptr;
    void ShowDate(TDateTime date);
    // A week number of the linked month was clicked: that week on the 7-day page.
    void ShowWeekOf(const TDay& weekCell);
    // Pages move by weeks: a step is 7 days on the week page, 7 (or 35) on the month page.
    void ScrollPage(int steps);
    void ScrollPixels(int position);
    int ScrollPosition() const;
    void ScrollToTime(const QString& timeText, bool useDayBegins, bool selectRow);
    // A grid's shown days changed: every grid follows, then the range loads.
    void RangeChanged(TvdDayViewGridModel& grid);
    // The all-day band follows the busiest shown day of all calendars.
    void BandChanged();

    // ---- verbs and selection
    bool DoDataAction(TvdPersistent* sender, TvdDataActionVerb verb);
    bool ActivateFor(TvdAppointment* item);
    void SelectedItemChanged(TvdDayViewGridModel& grid, TvdAppointment* item);
    void ForgetAppointment(TvdAppointment* item);
    TvdAppointment* SelectedItem() const { return FSelectedItem; }
    void Relayout();

    // ---- dragging (CvdDayViewDrop.cpp)
    bool BeginDragAppointment(TvdDayViewGridModel& grid);
    bool DragInProgress() const { return FDragging; }
    // A task is being dragged from the task pad: the grids take it.
    bool TaskDragInProgress = false;
    // The drop point is in control pixels, the box's top-left corner.
    void DropAppointment(QPoint point);
    bool MoveToResource(TvdAppointment* item, TvdResource* target, TDateTime start, TDateTime end);
    void CancelDrag();
    // The drag ends on the task pad: a timed item becomes a task due on its
    // start date, opened in the task editor; an all-day one makes none.
    TvdTask* DragToTaskPad(TvdTasks& tasks);
    // The drag ends on a day of the linked month calendar: the item moves to
    // that date at its time after the checks of a grid drop, and the view shows it.
    bool DropOnDate(TDateTime date);
    // The day under a control point: its grid and index.
    std::pair<TvdDayViewGridModel*, int> DayAtControl(QPoint point) const;

    // ---- IDayViewControl
    void DoBeforeCreate(bool& canCreate) override;
    void DoAfterCreate(TvdAppointment* item) override;
    void DoBeforeEdit(TvdAppointment* item, bool& allow) override;
    void DoAfterEdit(TvdAppointment* item) override;
    void DoBeforeDelete(TvdAppointment* item, bool& allow) override;
    void DoAfterDelete() override;
    void DoRescheduling(TvdAppointment* item, bool& allow, TDateTime newStart, TDateTime newEnd) override;
    void DoRescheduled(TvdAppointment*) override {}
    void DoBeforeShowEditor(TvdAppointment* item, bool& handled, bool& saveChanges) override;
    void DoBeforeResourceChange(TvdAppointment* item, TvdResource* oldResource, TvdResource* newResource,
                                bool& allow) override;
    void DoAfterResourceChange(TvdAppointment* item) override;
    bool Loading() const override { return FLoading; }
    void SetLoading(bool value) { FLoading = value; }
    TvdDayViewOptions DayViewOptions() const override { return Settings.Options; }
    bool KeepColorForAllDayEvent() const override { return KeepColorForAllDay; }
    bool ConfirmDelete() const override { return ConfirmDeleteOption; }
    IvdTimeBlockList* TimeBlockList() const override { return TimeBlocks; }
    bool DragScroll(int direction) override;
    void DragDrop(QPoint position) override { DropAppointment(position); }
    void DragOver(QPoint, bool& accept) override { accept = FDragging; }
    void ResourceVisibilityChanged() override { ArrangeResources(true, false, true); }
    void SetActiveResource(TvdResource* resource) override { ActivateResource(resource); }
    void SetBusy(bool busy) override { FBusy = busy; }
    void SelectAppointment(TvdAppointment* item) override;
    bool Busy() const { return FBusy; }

    // ---- IvdTimeBarControl
    void DoBeforeIntervalsChange(TIntervals, TIntervals, bool&) override {}
    void ReslotGrids(TIntervals intervals) override;
    bool WantsAllTimeBars() const override { return false; }
    void SetShowAllTimeBars(bool value) override;
    void DoAfterIntervalsChange(TIntervals) override {}

    // Events.
    std::function<void(TvdAppointment*, TDateTime newStart, TDateTime newEnd, bool& allow)> OnRescheduling;
    std::function<void(TvdAppointment*, bool& allow)> OnBeforeDrag;
    // A drag across calendars, before the item moves.
    std::function<void(TvdAppointment*, TvdResource* from, TvdResource* to, bool& allow)> OnBeforeResourceChange;
    std::function<void(TvdAppointment*)> OnAfterDrag;
    std::function<void(const QString& caption, TDateTime first, TDateTime last)> OnDateRangeChange;
    std::function<void()> OnViewKindChange;
    // The appointments' own steps, none while loading.
    std::function<void(bool& canCreate)> OnBeforeCreate;
    std::function<void(TvdAppointment*, bool& allow)> OnBeforeEdit, OnBeforeDelete;
    std::function<void(TvdAppointment*)> OnAfterCreate, OnAfterEdit;
    std::function<void()> OnAfterDelete;
    std::function<void(TvdAppointment*, bool& handled, bool& saveChanges)> OnBeforeShowEditor;
    // The widget repaints everything on this.
    std::function<void()> OnRepaint;
    // The drag's box offset from the mouse and the piece it shows.
    QPoint DragOffset;
    TvdApptDrawItem* DragPiece = nullptr;

private:
    TDateTime CalendarTodayDate() const;
    void SetAllGridDates(TvdDayViewGridModel& source);
    bool SingleDayCheck(TvdAppointment* item);
    void DetachColumn(TvdResource* resource);
    void CalendarRemoving(TvdResource* resource);
    void RestoreTimes(TvdAppointment* item);

    TvdResources& FResources;
    TvdDayViewResources FColumns;
    QList<TvdResource*> FInView;
    TvdResource* FActive = nullptr;
    TvdAppointment* FSelectedItem = nullptr;
    QList<TvdAppointment*> FSharedCopies;
    QList<TvdAppointment*> FSharedSelection;
    TDateTime FControlDate = 0;
    TViewKind FViewKind = vk1Day;
    TDateTime FLoadedFirst = 0, FLoadedLast = 0;
    bool FLoading = false;
    bool FBusy = false;
    bool FDragging = false;
    bool FPickerShowing = false;
    bool FDropping = false;
    // Re-entrance guards.
    bool FActivating = false;
    bool FSettingDates = false;
    bool FChangingKind = false;
    // The dragged item's times before the drop, for putting back.
    TDateTime FSavedStartDate = 0, FSavedEndDate = 0;
    QString FSavedStartTime, FSavedEndTime;
    bool FSavedAllDay = false;
};
