/*
 * Opens the results mailbox through the running mail controller, by its path unless it is the one
 * shown already.
 */
#include "mail/ui/forms/FSearchResults.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "shell/CViewPages.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"

void ShowSearchResults(TtwMailbox* results, TFrmApp* frame)
{
    auto* controller = RunningMailController();
    if (!controller || !results)
        return;
    if (controller->ShownMailbox() != results) {
        controller->OpenMailboxByName(results->GetPath(false));
        return;
    }
    // This branch opens the mailbox object itself and switches the frame to the messages.
    controller->OpenMailbox(results, false);
    if (frame)
        frame->SetView(mvMessages);
}
