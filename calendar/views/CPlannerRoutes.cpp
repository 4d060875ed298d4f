#include "calendar/views/CPlannerRoutes.h"

#include "shell/ICommandTargets.h"

TPlannerRoutes::TPlannerRoutes(TCommandRouter& router, std::function<void()> display) : FRoutes(router, "planner")
{
    // Opens as the planner's row in the folder tree does, so the list lets its
    // folder go and that folder's row or tab shows it again.
    FRoutes.Add(TMenuCommand::OpenPlanner, [display = std::move(display)] {
        if (ICommandTargets* targets = CommandTargets(); targets && targets->OpenViewFolderThroughTree(TViewFolder::Planner))
            return;
        display();
    });
}
