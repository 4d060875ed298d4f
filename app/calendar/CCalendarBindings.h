// The calendar model bound to the controller: every "now" and "today" of the
// calendar reads the controller's clock, also one set after binding, and the
// calendar's storage with the notes, diaries and calendar commands is the
// controller's calendar data.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/ICalendarDialogs.h"
#include "foundation/CScopedBinding.h"
#include "shell/ICalendarCommands.h"
#include "calendar/model/ICalendarHost.h"

#include <functional>

#include <memory>

class TCalendarControllerHost;
class TFrmCalendarDB;
class TPimController;
class TvdCalendarDialogs;

class TCalendarBindings : public IBindingUnit {
public:
    TCalendarBindings();
    ~TCalendarBindings() override;
    TCalendarBindings(const TCalendarBindings&) = delete;
    TCalendarBindings& operator=(const TCalendarBindings&) = delete;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;
    TFrmCalendarDB& CalendarDB() const { return *FCalendarDB; }
    // The calendar data the controller is given: notes, diaries, the calendar's commands.
    TPimController& Pim() const { return *FPim; }
    // The device targets the storage asks for after a save; unset: none.
    void SetSyncTarget(std::function<bool(TSyncTarget, QString*)> target);
    // What follows a stored change of the main calendar: the month pane's
    // bold days and summary; none when there is no pane.
    void SetRefreshMonth(std::function<void()> refresh) const;
    // What follows a stored change of any calendar and a load: the Today
    // page drawn again when it is shown; none without a frame.
    void SetRedrawToday(std::function<void()> redraw) const;

private:
    class TControllerClock;
    std::unique_ptr<TControllerClock> FClock;
    std::unique_ptr<TCalendarClockBinding> FClockBinding;
    std::unique_ptr<TCalendarControllerHost> FHost;
    std::unique_ptr<TFrmCalendarDB> FCalendarDB;
    std::unique_ptr<TPimController> FPim;
    std::unique_ptr<TvdCalendarDialogs> FDialogs;
    std::unique_ptr<TCalendarDialogsBinding> FDialogsBinding;
    std::unique_ptr<TScopedBinding<SetCalendarCommands>> FCommandsBinding;
};
