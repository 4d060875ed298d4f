/*
 * Keeps the calendar settings in fields and forwards each new value to the day view model, the
 * task grid model or both. Every setter except SetReminder goes through Pass, which stores the
 * value and then runs a lambda that writes to the inner controls; several of those lambdas finish
 * by asking the day view for a new layout. RemoveComponent drops links to outside objects by
 * calling the ordinary setters with null. Both models are held by reference and must outlive this
 * object.
 */
#include "calendar/views/CvdCalMgrSettings.h"

#include "calendar/views/CvdDayViewControl.h"
#include "calendar/views/CvdTaskGrid.h"

namespace {

// The field is written before apply runs, so code reached from apply, such as an
// OnEventHintChanged handler, already reads the new value through the getter. There is no test for
// equality: setting the same value again repeats the whole push, relayout included.
template <class T, class Apply>
void Pass(T& field, T value, Apply apply)
{
    field = value;
    apply(value);
}

} // namespace

TvdCalMgrSettings::TvdCalMgrSettings(TvdDayViewControlModel& day, TvdTaskGridControlModel& tasks)
    : FDay(day), FTasks(tasks)
{
    // The fields already hold their in-class defaults when this body runs. These are plain writes
    // without a relayout.
    FDay.Settings.ShowAllDayPanel = FShowAllDayPanel;
    FDay.Settings.ShowResourceDate = FShowResourceDate;
    FDay.Settings.ShowResourceName = FShowResourceName;
    FDay.DragApptShadow = FDragApptShadow;
    FDay.Settings.Options = FDayViewOptions;
    FDay.VisibleMenuItems = FVisibleMenuItems;
    FTasks.VisibleMenuItems = FVisibleMenuItems;
}

void TvdCalMgrSettings::SetWorkDays(TvdWeekDays value)
{
    Pass(FWorkDays, value, [this](TvdWeekDays v) {
        FDay.Settings.WorkDays = v;
        // The relayout has to follow the write, or it would still work from the previous days.
        FDay.Relayout();
    });
}

void TvdCalMgrSettings::SetStartOfWorkWeek(TStartOfWeek value)
{
    Pass(FStartOfWorkWeek, value, [this](TStartOfWeek v) {
        FDay.Settings.StartOfWorkWeek = v;
        FDay.Relayout();
    });
}

void TvdCalMgrSettings::SetStartAtCurrentTime(bool value)
{
    Pass(FStartAtCurrentTime, value, [this](bool v) { FDay.Settings.StartAtCurrentTime = v; });
}

void TvdCalMgrSettings::SetConfirmDelete(bool value)
{
    Pass(FConfirmDelete, value, [this](bool v) {
        // The two controls keep this flag under different names, and both must be written for them
        // to agree.
        FDay.ConfirmDeleteOption = v;
        FTasks.ConfirmDeleteFlag = v;
    });
}

void TvdCalMgrSettings::SetSelectionBorderColor(TColor value)
{
    Pass(FSelectionBorderColor, value, [this](TColor v) { FDay.SelectionBorderColor = v; });
}

void TvdCalMgrSettings::SetDropClueArrowColor(TColor value)
{
    Pass(FDropClueArrowColor, value, [this](TColor v) { FDay.DropClueArrowColor = v; });
}

void TvdCalMgrSettings::SetDragShadowOpacity(int value)
{
    Pass(FDragShadowOpacity, value, [this](int v) { FDay.DragShadowOpacity = v; });
}

void TvdCalMgrSettings::SetDragApptShadow(bool value)
{
    Pass(FDragApptShadow, value, [this](bool v) { FDay.DragApptShadow = v; });
}

void TvdCalMgrSettings::SetShowAllTimeBars(bool value)
{
    // Calls the day view's own setter instead of writing a field, so any follow-up work is left to
    // the day view.
    Pass(FShowAllTimeBars, value, [this](bool v) { FDay.SetShowAllTimeBars(v); });
}

void TvdCalMgrSettings::SetMaxVisibleResourceCount(int value)
{
    Pass(FMaxVisibleResourceCount, value, [this](int v) {
        FDay.MaxVisibleResourceCount = v;
        // The resources are arranged after the new count is in place, since the arrangement should
        // use it.
        FDay.ArrangeResources(true, true, true);
    });
}

void TvdCalMgrSettings::SetShowAllDayPanel(bool value)
{
    Pass(FShowAllDayPanel, value, [this](bool v) {
        FDay.Settings.ShowAllDayPanel = v;
        FDay.Relayout();
    });
}

void TvdCalMgrSettings::SetShowResourceDate(bool value)
{
    Pass(FShowResourceDate, value, [this](bool v) {
        FDay.Settings.ShowResourceDate = v;
        FDay.Relayout();
    });
}

void TvdCalMgrSettings::SetShowResourceName(bool value)
{
    Pass(FShowResourceName, value, [this](bool v) {
        FDay.Settings.ShowResourceName = v;
        FDay.Relayout();
    });
}

void TvdCalMgrSettings::SetDayViewOptions(TvdDayViewOptions value)
{
    Pass(FDayViewOptions, value, [this](TvdDayViewOptions v) {
        FDay.Settings.Options = v;
        FDay.Relayout();
    });
}

void TvdCalMgrSettings::SetVisibleMenuItems(TvdVisibleMenuItems value)
{
    Pass(FVisibleMenuItems, value, [this](TvdVisibleMenuItems v) {
        FDay.VisibleMenuItems = v;
        FTasks.VisibleMenuItems = v;
    });
}

void TvdCalMgrSettings::SetHideOffHrs(bool value)
{
    Pass(FHideOffHrs, value, [this](bool v) { FDay.SetHideOffHrs(v); });
}

void TvdCalMgrSettings::SetKeepColorForAllDayEvent(bool value)
{
    Pass(FKeepColorForAllDayEvent, value, [this](bool v) {
        FDay.KeepColorForAllDay = v;
        FDay.Relayout();
    });
}

void TvdCalMgrSettings::SetEventHint(bool value)
{
    Pass(FEventHint, value, [this](bool v) {
        FDay.Settings.EventHint = v;
        // The hook is optional, and calling an empty std::function would throw. The day view
        // already has the new value when the hook runs.
        if (OnEventHintChanged)
            OnEventHintChanged(v);
    });
}

void TvdCalMgrSettings::SetDataAction(TvdDataAction* value)
{
    Pass(FDataAction, value, [this](TvdDataAction* v) {
        FDay.DataAction = v;
        FTasks.DataAction = v;
    });
}

void TvdCalMgrSettings::SetReminder(TvdReminder* value)
{
    // No inner control takes the reminder, so there is nothing to pass on.
    FReminder = value;
}

void TvdCalMgrSettings::SetTimeBlockList(IvdTimeBlockList* value)
{
    Pass(FTimeBlockList, value, [this](IvdTimeBlockList* v) { FDay.TimeBlocks = v; });
}

void TvdCalMgrSettings::RemoveComponent(const void* component)
{
    // Without this test a null argument would match every link that is unset.
    if (!component)
        return;
    // Links are compared by address only and the component is never dereferenced, so it may
    // already be partly destroyed. The caller must pass the same address the link converts to;
    // with multiple inheritance, a pointer to another base can differ.
    if (component == FDataAction)
        SetDataAction(nullptr);
    if (component == FReminder)
        SetReminder(nullptr);
    if (component == FTimeBlockList)
        SetTimeBlockList(nullptr);
}
