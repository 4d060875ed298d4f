// The calendar manager's published settings: each setter keeps the value
// and sets the same property of the day view and the task pad it names.
// Links to other components are cleared here when those go away.
#pragma once
#include "calendar/model/CvdEventMenuState.h"
#include "calendar/views/CvdDayViewGrid.h"

class TvdDataAction;
class TvdDayViewControlModel;
class TvdReminder;
class TvdTaskGridControlModel;
class IvdTimeBlockList;

class TvdCalMgrSettings {
public:
    // Only the header switches, the drag shadow, the day view options and
    // the menu items reach the inner controls now; the rest when set.
    TvdCalMgrSettings(TvdDayViewControlModel& day, TvdTaskGridControlModel& tasks);

    TvdWeekDays WorkDays() const { return FWorkDays; }
    void SetWorkDays(TvdWeekDays value);
    TStartOfWeek StartOfWorkWeek() const { return FStartOfWorkWeek; }
    void SetStartOfWorkWeek(TStartOfWeek value);
    bool StartAtCurrentTime() const { return FStartAtCurrentTime; }
    void SetStartAtCurrentTime(bool value);
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool value);
    TColor SelectionBorderColor() const { return FSelectionBorderColor; }
    void SetSelectionBorderColor(TColor value);
    TColor DropClueArrowColor() const { return FDropClueArrowColor; }
    void SetDropClueArrowColor(TColor value);
    int DragShadowOpacity() const { return FDragShadowOpacity; }
    void SetDragShadowOpacity(int value);
    bool DragApptShadow() const { return FDragApptShadow; }
    void SetDragApptShadow(bool value);
    bool ShowAllTimeBars() const { return FShowAllTimeBars; }
    void SetShowAllTimeBars(bool value);
    int MaxVisibleResourceCount() const { return FMaxVisibleResourceCount; }
    void SetMaxVisibleResourceCount(int value);
    bool ShowAllDayPanel() const { return FShowAllDayPanel; }
    void SetShowAllDayPanel(bool value);
    bool ShowResourceDate() const { return FShowResourceDate; }
    void SetShowResourceDate(bool value);
    bool ShowResourceName() const { return FShowResourceName; }
    void SetShowResourceName(bool value);
    TvdDayViewOptions DayViewOptions() const { return FDayViewOptions; }
    void SetDayViewOptions(TvdDayViewOptions value);
    TvdVisibleMenuItems VisibleMenuItems() const { return FVisibleMenuItems; }
    void SetVisibleMenuItems(TvdVisibleMenuItems value);
    bool HideOffHrs() const { return FHideOffHrs; }
    void SetHideOffHrs(bool value);
    bool KeepColorForAllDayEvent() const { return FKeepColorForAllDayEvent; }
    void SetKeepColorForAllDayEvent(bool value);
    bool EventHint() const { return FEventHint; }
    void SetEventHint(bool value);

    TvdDataAction* DataAction() const { return FDataAction; }
    void SetDataAction(TvdDataAction* value);
    TvdReminder* Reminder() const { return FReminder; }
    void SetReminder(TvdReminder* value);
    IvdTimeBlockList* TimeBlockList() const { return FTimeBlockList; }
    void SetTimeBlockList(IvdTimeBlockList* value);
    // A linked component is going away: whatever refers to it is cleared
    // through its setter, so the inner controls forget it too.
    void RemoveComponent(const void* component);

    // The manager's own hints follow EventHint.
    std::function<void(bool)> OnEventHintChanged;

private:
    TvdDayViewControlModel& FDay;
    TvdTaskGridControlModel& FTasks;
    TvdWeekDays FWorkDays = 0x3E; // Monday to Friday
    TStartOfWeek FStartOfWorkWeek = swMon;
    bool FStartAtCurrentTime = true;
    bool FConfirmDelete = true;
    TColor FSelectionBorderColor = clBlue;
    TColor FDropClueArrowColor = clRed;
    int FDragShadowOpacity = 150;
    bool FDragApptShadow = true;
    bool FShowAllTimeBars = false;
    int FMaxVisibleResourceCount = 1;
    bool FShowAllDayPanel = true;
    bool FShowResourceDate = true;
    bool FShowResourceName = true;
    TvdDayViewOptions FDayViewOptions = dvoCreateApptOnCellsSelection;
    TvdVisibleMenuItems FVisibleMenuItems = kAllMenuItems;
    bool FHideOffHrs = false;
    bool FKeepColorForAllDayEvent = false;
    bool FEventHint = false;
    TvdDataAction* FDataAction = nullptr;
    TvdReminder* FReminder = nullptr;
    IvdTimeBlockList* FTimeBlockList = nullptr;
};
