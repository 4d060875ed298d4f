#include "calendar/model/CvdClock.h"

#include <cmath>

namespace {
IClock* gClock = nullptr;
}

IClock& CalendarClock()
{
    return gClock ? *gClock : SystemClock();
}

TDateTime CalendarNow()
{
    return CalendarClock().Now();
}

TDateTime CalendarToday()
{
    return std::floor(CalendarNow());
}

TCalendarClockBinding::TCalendarClockBinding(IClock& clock) : FPrevious(gClock)
{
    gClock = &clock;
}

TCalendarClockBinding::~TCalendarClockBinding()
{
    gClock = FPrevious;
}
