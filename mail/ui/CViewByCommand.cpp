/*
 * Calls setView only when nothing ran the command and setView is bound.
 */
#include "mail/ui/CViewByCommand.h"

#include "shell/CCommandRouter.h"

void ShowViewByCommand(TMenuCommand command, int view, const std::function<void(int view)>& setView)
{
    if (!RunMenuCommand(command) && setView)
        setView(view);
}
