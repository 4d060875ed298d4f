/*
 * Supplies the calendar's time from the bound clock, or the system clock when none is bound; each
 * binding restores its predecessor on destruction, so bindings must nest.
 */
#include "calendar/model/CvdClock.h"

#include "foundation/CBindingSlot.h"

#include <cmath>

namespace {
TBindingSlot<IClock> GClockSlot("CalendarClock");
}

IClock& CalendarClock()
{
    IClock* clock = GClockSlot.Get();
    return clock ? *clock : SystemClock();
}

TDateTime CalendarNow()
{
    return CalendarClock().Now();
}

TDateTime CalendarToday()
{
    return std::floor(CalendarNow());
}

TCalendarClockBinding::TCalendarClockBinding(IClock& clock) : FPrevious(GClockSlot.Set(&clock)) {}

TCalendarClockBinding::~TCalendarClockBinding()
{
    GClockSlot.Set(FPrevious);
}
