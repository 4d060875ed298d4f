// The year planner's menu command: "Show Planner", the Planner toolbar
// button and the folder tree's "Planner".
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class TPlannerRoutes {
public:
    // display: shows the planner pane, made on first use.
    TPlannerRoutes(TCommandRouter& router, std::function<void()> display);

private:
    TCommandRoutes FRoutes;
};
