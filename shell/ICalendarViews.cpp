/*
 * Holds the calendar screen's binding in one slot; callers fetch it through the getter.
 */
#include "shell/ICalendarViews.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<ICalendarViews> GCalendarViewsSlot("ICalendarViews");
}

ICalendarViews* CalendarViews() { return GCalendarViewsSlot.Get(); }

ICalendarViews* SetCalendarViews(ICalendarViews* views) { return GCalendarViewsSlot.Set(views); }
