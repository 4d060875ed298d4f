/*
 * Wraps the calendar data service for the planner, then, while a main form is bound, routes the
 * command that displays it; a rebind drops the old routes first.
 */
#include "app/calendar/CPlannerBindings.h"

#include "shell/CShellServices.h"
#include "shell/FMain.h"

TPlannerBindings::TPlannerBindings(TFormUiServices& ui) : TPlannerScreen(ui) {}

TPlannerBindings::~TPlannerBindings()
{
    Bind(nullptr);
}

void TPlannerBindings::AddServices(TShellServices& services)
{
    services.Calendar = WrapCalendarData(services.Calendar);
}

void TPlannerBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    SetMain(main);
    if (!main)
        return;
    FRoutes.emplace(main->Commands(), [this] { DisplayPlanner(); });
}
