#include "mail/ui/CViewByCommand.h"

#include "shell/ICommandTargets.h"

void ShowViewByCommand(TMenuCommand command, int view, const std::function<void(int view)>& setView)
{
    ICommandTargets* targets = CommandTargets();
    if (targets && targets->CanRunMenuCommand(command))
        targets->RunMenuCommand(command, {});
    else if (setView)
        setView(view);
}
