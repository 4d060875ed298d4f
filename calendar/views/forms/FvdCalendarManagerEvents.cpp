// The manager's own events, fired from its inner controls' steps unless the
// calendars are loading.
#include "calendar/views/forms/FvdCalendarManager.h"

namespace {

// Calls the event with the arguments when it is set and firing is allowed.
template <class Event, class... Args>
void Fire(const TvdCalendarManager& manager, const Event& event, Args&&... args)
{
    // With no handler set, or while the manager may not fire, nothing is called and flags passed
    // by reference keep the value the inner control gave them: a canCreate that comes in as true
    // goes back as true. Forwarding hands on those same variables, so a handler's answer reaches
    // the control that asked.
    if (event && manager.CanFireEvents())
        event(std::forward<Args>(args)...);
}

} // namespace

// Gives the steps of the day view's model lambdas that look up the manager's event when the step
// runs, so an event may be set or changed after the wiring. FDayView must already exist, and each
// assignment replaces the handler the model held before.
void TvdCalendarManager::WireApptEvents()
{
    TvdDayViewControlModel& day = FDayView->Model();
    // Handlers get the view widget as sender, not its model.
    QWidget* sender = FDayView;
    day.OnBeforeCreate = [this, sender](bool& canCreate) { Fire(*this, OnBeforeApptCreate, sender, canCreate); };
    day.OnAfterCreate = [this, sender](TvdAppointment* item) { Fire(*this, OnAfterApptCreate, sender, item); };
    day.OnBeforeEdit = [this, sender](TvdAppointment* item, bool& allow) {
        Fire(*this, OnBeforeApptEdit, sender, item, allow);
    };
    day.OnAfterEdit = [this, sender](TvdAppointment* item) { Fire(*this, OnAfterApptEdit, sender, item); };
    day.OnBeforeDelete = [this, sender](TvdAppointment* item, bool& allow) {
        Fire(*this, OnBeforeApptDelete, sender, item, allow);
    };
    // No item is passed on after a delete, unlike after a create or an edit.
    day.OnAfterDelete = [this, sender] { Fire(*this, OnAfterApptDelete, sender); };
    // The drags run while loading too; only the manager's events wait.
    day.OnBeforeDrag = [this, sender](TvdAppointment* item, bool& allow) {
        Fire(*this, OnBeforeApptDrag, sender, item, allow);
    };
    day.OnAfterDrag = [this, sender](TvdAppointment* item) { Fire(*this, OnAfterApptDrag, sender, item); };
    day.OnBeforeShowEditor = [this](TvdAppointment* item, bool& handled, bool& saveChanges) {
        Fire(*this, OnBeforeShowApptEditor, item, handled, saveChanges);
    };
}

// Same scheme as for the appointments, on the task pad's model, so FTaskControl must exist first.
// Most of these callbacks bring the model as first argument; it is left unnamed and the widget
// goes out as sender instead.
void TvdCalendarManager::WireTaskEvents()
{
    TvdTaskGridControlModel& pad = FTaskControl->Control();
    QWidget* sender = FTaskControl;
    pad.OnBeforeCreate = [this, sender](TvdTaskGridControlModel*, bool& canCreate) {
        Fire(*this, OnBeforeTaskCreate, sender, canCreate);
    };
    pad.OnAfterCreate = [this, sender](TvdTaskGridControlModel*, TvdTask* task) {
        Fire(*this, OnAfterTaskCreate, sender, task);
    };
    pad.OnBeforeEdit = [this, sender](TvdTaskGridControlModel*, TvdTask* task, bool& allow) {
        Fire(*this, OnBeforeTaskEdit, sender, task, allow);
    };
    pad.OnAfterEdit = [this, sender](TvdTaskGridControlModel*, TvdTask* task) {
        Fire(*this, OnAfterTaskEdit, sender, task);
    };
    pad.OnBeforeDelete = [this, sender](TvdTaskGridControlModel*, TvdTask* task, bool& allow) {
        Fire(*this, OnBeforeTaskDelete, sender, task, allow);
    };
    pad.OnAfterDelete = [this, sender](TvdTaskGridControlModel*) { Fire(*this, OnAfterTaskDelete, sender); };
    pad.OnBeforeResourceChange = [this, sender](TvdTaskGridControlModel*, TvdTask* task, TvdResource* from,
                                                TvdResource* to, bool& allow) {
        Fire(*this, OnBeforeTaskResourceChange, sender, task, from, to, allow);
    };
    pad.OnAfterResourceChange = [this, sender](TvdTaskGridControlModel*, TvdTask* task) {
        Fire(*this, OnAfterTaskResourceChange, sender, task);
    };
    // This callback brings no model, and its event gets no sender either.
    pad.OnBeforeShowTaskEditor = [this](TvdTask* task, bool& handled, bool& saveChanges) {
        Fire(*this, OnBeforeShowTaskEditor, task, handled, saveChanges);
    };
}
