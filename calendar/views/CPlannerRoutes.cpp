#include "calendar/views/CPlannerRoutes.h"

TPlannerRoutes::TPlannerRoutes(TCommandRouter& router, std::function<void()> display) : FRoutes(router, "planner")
{
    FRoutes.Add(TMenuCommand::OpenPlanner, std::move(display));
}
