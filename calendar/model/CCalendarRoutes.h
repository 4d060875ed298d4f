// The frame's calendar commands that need no calendar screen: New
// Appointment and New Task open their editors on a new item of the main
// calendar, which keeps it on OK.
#pragma once
#include "shell/CCommandRouter.h"

class TFrmCalendarDB;

class TCalendarRoutes {
public:
    TCalendarRoutes(TCommandRouter& router, TFrmCalendarDB& db);

private:
    TCommandRoutes FRoutes;
};
