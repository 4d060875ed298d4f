// The calendar screen's menu commands: "Show Calendar", "Show Tasks", the
// mini calendar's switch and the hidden public-calendars entry.
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class ICalendarViews;

class TCalendarViewRoutes {
public:
    // toggleMiniCalendar: opens the mini calendar, or closes the open one.
    TCalendarViewRoutes(TCommandRouter& router, ICalendarViews& views, std::function<void()> toggleMiniCalendar);

private:
    TCommandRoutes FRoutes;
};
