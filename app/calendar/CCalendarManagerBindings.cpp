/*
 * Publishes the calendar screen as the program's calendar views and routes the controller's
 * commands to it while one is bound.
 */
#include "app/calendar/CCalendarManagerBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "shell/FMain.h"

TCalendarManagerBindings::TCalendarManagerBindings(TFormUiServices& ui, const TCalendarBindings& calendar)
    : TCalendarScreen(ui, calendar.CalendarDB())
{
}

TCalendarManagerBindings::~TCalendarManagerBindings()
{
    Bind(nullptr);
}

void TCalendarManagerBindings::Bind(TFrmMain* main)
{
    // Routes go first, so no command reaches the screen while it is reset.
    FRoutes.reset();
    Reset(main != nullptr);
    FBinding.reset();
    if (!main)
        return;
    FBinding.emplace(this);
    FRoutes.emplace(main->Commands(), *this, [this] { ToggleMiniCalendar(); });
}
