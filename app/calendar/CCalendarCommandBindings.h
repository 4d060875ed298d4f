// The frame's calendar commands that the running program can serve before
// the calendar screen exists: New Appointment and New Task open their editors
// on a new item of the main calendar, which keeps it on OK.
#pragma once
#include "app/IBindingUnit.h"
#include "shell/CCommandRouter.h"

class TCalendarBindings;

class TCalendarCommandBindings final : public IBindingUnit {
public:
    explicit TCalendarCommandBindings(const TCalendarBindings& calendar) : FCalendar(calendar)
    {
    }
    void Bind(TFrmMain* main) override;

private:
    const TCalendarBindings& FCalendar;
    TCommandRoutes FRoutes{"calendar"};
};
