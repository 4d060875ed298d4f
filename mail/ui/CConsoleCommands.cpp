/*
 * Carries out console requests on one stored message, passing display to the mail controller and
 * deletion to the mailbox that holds the message.
 */
#include "mail/ui/CConsoleCommands.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"

void TConsoleCommands::DisplayMessage(TIndexItem* stored, bool preview)
{
    if (stored)
        FController.DisplayMessage(stored, preview, !preview);
}

// Into Trash; a message that is in Trash already is deleted for good.
void TConsoleCommands::DeleteMessage(TIndexItem* stored)
{
    // A null message, or one whose Mailbox isn't a TtwMailbox, is ignored.
    auto* mailbox = stored ? dynamic_cast<TtwMailbox*>(stored->Mailbox) : nullptr;
    if (!mailbox)
        return;
    IMailStore* store = FController.Main().MailStore();
    TtwMailbox* trash = store ? store->FindMailbox(QStringLiteral("Trash")) : nullptr;
    if (trash && trash != mailbox) {
        mailbox->MoveMessages({stored}, trash);
        return;
    }
    // Also reached when no store or no Trash folder is found.
    mailbox->DeleteMessage(stored);
    mailbox->PurgeDeleted();
}
