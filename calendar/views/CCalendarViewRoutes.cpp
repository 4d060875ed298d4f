#include "calendar/views/CCalendarViewRoutes.h"

#include "shell/ICalendarViews.h"

TCalendarViewRoutes::TCalendarViewRoutes(TCommandRouter& router, ICalendarViews& views,
                                         std::function<void()> toggleMiniCalendar)
    : FRoutes(router, "calendar views")
{
    FRoutes.Add(TMenuCommand::OpenCalendar, [&views] { views.DisplayCalendar(); });
    FRoutes.Add(TMenuCommand::OpenTasks, [&views] { views.DisplayTasks(); });
    FRoutes.Add(TMenuCommand::BtnSentClick, std::move(toggleMiniCalendar));
    // There is no list of public calendars to show; the hidden entry runs and
    // does nothing.
    FRoutes.Add(TMenuCommand::DisplayPublicCalendars, [] {});
}
