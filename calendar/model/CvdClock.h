// The clock every "now" and "today" of the calendar reads. The program binds
// the controller's clock; tests bind a fixed one for their scope.
#pragma once
#include "shell/IClock.h"

IClock& CalendarClock();
TDateTime CalendarNow();
TDateTime CalendarToday();

class TCalendarClockBinding {
public:
    explicit TCalendarClockBinding(IClock& clock);
    ~TCalendarClockBinding();
    TCalendarClockBinding(const TCalendarClockBinding&) = delete;
    TCalendarClockBinding& operator=(const TCalendarClockBinding&) = delete;

private:
    IClock* FPrevious;
};
