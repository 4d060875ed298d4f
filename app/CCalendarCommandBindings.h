// The frame's calendar commands that the running program can serve before
// the calendar screen exists: New Appointment and New Task open their editors
// on a new item of the main calendar, which keeps it on OK.
#pragma once
#include "app/IBindingUnit.h"
#include "shell/CCommandRouter.h"

class TCalendarBindings;
class TMailUiBindings;

class TCalendarCommandBindings final : public IBindingUnit {
public:
    TCalendarCommandBindings(const TMailUiBindings& mail, const TCalendarBindings& calendar)
        : FMail(mail), FCalendar(calendar)
    {
    }
    void Bind(TFrmMain* main) override;

private:
    const TMailUiBindings& FMail;
    const TCalendarBindings& FCalendar;
    TCommandRoutes FRoutes{"calendar"};
};
