/*
 * Answers a composer's requests by passing them on to the main frame, the mail controller or the
 * program-wide services. The controller is fetched anew on each call because it may not be
 * running; methods then fall back to the frame or the mailbox, return an empty result or do
 * nothing. Calls that touch the message list first compare the composer's mailbox with the one on
 * show, so that a change elsewhere leaves the list alone. The object holds no state but the frame
 * reference.
 */
#include "mail/ui/forms/FComposeServices.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/transport/FError.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessagePrinting.h"
#include "shell/CShellServices.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/ICommandTargets.h"
#include "shell/IComposerCommands.h"
#include "shell/IMailStore.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"
#include "shell/IPimServices.h"
#include "shell/IProgressTasks.h"
#include "shell/IUiServices.h"

#include <QApplication>

TtwAccounts* TProgramComposeServices::Accounts() { return FFrame.Accounts(); }

// The default account is verified before it is handed out; when that fails the caller gets null
// and must cope with it.
TtwAccount* TProgramComposeServices::DefaultAccount()
{
    return FFrame.VerifyDefaultAccount() ? FFrame.DefaultAccount() : nullptr;
}

TtwMailboxes* TProgramComposeServices::MailTree()
{
    IMailStore* store = FFrame.MailStore();
    return store ? &store->SystemTree() : nullptr;
}

TtwMailbox* TProgramComposeServices::OutMailbox() { return FFrame.SystemMailbox(mtOut); }

TtwMailbox* TProgramComposeServices::DraftMailbox() { return FFrame.SystemMailbox(mtDraft); }

void TProgramComposeServices::UpdateStatusMessage(int kind, const QString& text)
{
    if (TMailController* controller = RunningMailController())
        controller->UpdateStatusMessage(kind, text);
    else
        FFrame.Ui().SetStatusText(kind, text);
}

// A change in a mailbox that is not on show is dropped here, as no visible row needs repainting.
void TProgramComposeServices::IndexItemChanged(TIndexItem* item, TtwMailbox* mailbox, bool refresh)
{
    TMailController* controller = RunningMailController();
    if (controller && controller->ShownMailbox() == mailbox)
        controller->IndexItemChanged(item, refresh);
}

// Empty when there is no controller, no window set or no previewed item, so an empty key means
// that nothing is displayed.
QString TProgramComposeServices::DisplayedThreadKey()
{
    TMailController* controller = RunningMailController();
    const IMailWindows* windows = controller ? controller->Windows() : nullptr;
    const TIndexItem* shown = windows ? windows->PreviewItem() : nullptr;
    return shown ? shown->GetThreadKey() : QString();
}

void TProgramComposeServices::DisplayMessage(TIndexItem* item, TtwMailbox* mailbox)
{
    TMailController* controller = RunningMailController();
    if (controller && controller->ShownMailbox() == mailbox)
        controller->DisplayMessage(item, true, false);
}

// Through the mail controller when it runs: the preview lets the message go
// and the list's counts follow.
void TProgramComposeServices::DeleteMessage(TIndexItem* item, TtwMailbox* mailbox)
{
    TMailController* controller = RunningMailController();
    // The controller takes only an item that belongs to the given mailbox; otherwise the mailbox
    // deletes it directly.
    if (controller && item->Mailbox == mailbox)
        controller->DeleteMessage(item, false, false, false, false);
    else
        mailbox->DeleteMessage(item);
    // The purge follows either way of deleting, and the status bar is updated after it so that it
    // reflects the purged mailbox.
    mailbox->PurgeDeleted();
    if (controller)
        controller->UpdateStatusBar();
}

bool TProgramComposeServices::SelectForDisplay(TIndexItem* item)
{
    TMailController* controller = RunningMailController();
    return controller && controller->ShowsItem(item);
}

// Looks for the item's counterpart in the shown mailbox only. The result is null when no mailbox
// is shown or it holds no match, even if another mailbox has the message.
TIndexItem* TProgramComposeServices::GetOriginalItem(const TIndexItem& item)
{
    TMailController* controller = RunningMailController();
    TtwMailbox* shown = controller ? controller->ShownMailbox() : nullptr;
    return shown ? shown->FindItem(item) : nullptr;
}

// The leading :: is needed: without it the name would find this method and call itself without
// end.
INetworkHost& TProgramComposeServices::NetworkHost() { return ::NetworkHost(); }

IProgressTasks* TProgramComposeServices::Tasks() { return ProgressTasks(); }

IMessageFilters& TProgramComposeServices::Filters() { return MessageFilters(); }

void TProgramComposeServices::AnimateSendMail() { FFrame.AnimateSendMail(); }

void TProgramComposeServices::AnimateStop() { FFrame.AnimateStop(); }

// The progress window's log page, as a failed check shows it.
void TProgramComposeServices::ShowErrorLog(bool toFront)
{
    // The cast gives null both for no task window and for another implementation of the interface;
    // then, or with no handler set, nothing happens.
    if (auto* errors = dynamic_cast<TFrmErrors*>(ProgressTasks()); errors && errors->OnShowErrorLog)
        errors->OnShowErrorLog(toFront);
}

IClock& TProgramComposeServices::Clock() { return FFrame.Clock(); }

bool TProgramComposeServices::FileDialogOpen() { return FFrame.FileDialogOpen(); }

void TProgramComposeServices::TemplatesChanged()
{
    // The scan has to come before InitTemplates, which would otherwise list the templates from
    // before the change.
    if (ITemplates* templates = FFrame.Services().Templates)
        templates->ScanTemplates();
    // The scan replaced every template: an open organiser lists the new ones.
    if (IComposerCommands* commands = ComposerCommands())
        commands->InitTemplates();
}

void TProgramComposeServices::OpenFolder(const QString& path)
{
    if (ICommandTargets* targets = CommandTargets())
        targets->ShellOpen(path);
}

void TProgramComposeServices::KeepSpellAnswer(bool proceed)
{
    // Both values go in through one settings change: the question is switched off and the answer
    // is kept to stand in for it. With proceed false, later checks find AskSpell false and
    // SpellProceed false.
    FFrame.ChangeSettings([proceed](TMainSettings& settings) {
        settings.Program.AskSpell = false;
        settings.Program.SpellProceed = proceed;
    });
}

// The composer's message filled into the print template, in the print preview.
void TProgramComposeServices::PrintPreviewMsg(TmsMessage& message)
{
    // The active window can be null when the program does not have the focus.
    PreviewMessagePrint(FFrame, message, QApplication::activeWindow());
}
