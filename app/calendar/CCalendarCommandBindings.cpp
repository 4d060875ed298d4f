/*
 * Routes the controller's calendar commands to the main calendar's storage for as long as a
 * controller is bound.
 */
#include "app/calendar/CCalendarCommandBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "shell/FMain.h"

void TCalendarCommandBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    if (main)
        FRoutes.emplace(main->Commands(), FCalendar.CalendarDB());
}
