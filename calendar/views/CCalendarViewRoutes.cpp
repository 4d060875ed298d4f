#include "calendar/views/CCalendarViewRoutes.h"

#include "shell/ICalendarViews.h"
#include "shell/ICommandTargets.h"

TCalendarViewRoutes::TCalendarViewRoutes(TCommandRouter& router, ICalendarViews& views,
                                         std::function<void()> toggleMiniCalendar)
    : FRoutes(router, "calendar views")
{
    // Both open as their rows in the folder tree do, so the list lets its
    // folder go and that folder's row or tab shows it again. The calendar's
    // row only switches the view: its own display still sets the day view.
    FRoutes.Add(TMenuCommand::OpenCalendar, [&views] {
        if (ICommandTargets* targets = CommandTargets())
            targets->OpenViewFolderThroughTree(TViewFolder::Calendar);
        views.DisplayCalendar();
    });
    FRoutes.Add(TMenuCommand::OpenTasks, [&views] {
        if (ICommandTargets* targets = CommandTargets(); targets && targets->OpenViewFolderThroughTree(TViewFolder::Tasks))
            return;
        views.DisplayTasks();
    });
    FRoutes.Add(TMenuCommand::BtnSentClick, std::move(toggleMiniCalendar));
    // There is no list of public calendars to show; the hidden entry runs and
    // does nothing.
    FRoutes.Add(TMenuCommand::DisplayPublicCalendars, [] {});
}
