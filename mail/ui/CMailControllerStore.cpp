#include "mail/ui/CMailController.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CStoreObservers.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"

TIndexItem* TMailController::AddMessage(TtwMailbox* mailbox, TmsMessage* message, bool filtered, bool notify)
{
    if (!mailbox || !message)
        return nullptr;
    TIndexItem* entry = mailbox->AddMessage(message, filtered, notify);
    if (entry && notify && mailbox->GetNotify())
        if (TtwMailbox* newMail = FMain.MailStore()->SystemMailbox(mtNewMail); newMail && newMail != mailbox)
            newMail->AddLinkedItem(entry, mailbox);
    const auto& program = FSettings.Program;
    // A filter that filed the message into Junk Mail taught the filter already.
    if (mailbox->MailboxType == mtJunk && program.JunkFilterEnabled && program.JunkBayesOn && !filtered)
        FMain.Services().JunkMail->BayesMessageIsSpam(*message, false);
    return entry;
}

void TMailController::ObserveStore()
{
    FSubscription.reset();
    if (IMailStore* store = FMain.MailStore())
        FSubscription = std::make_unique<TStoreSubscription>(store->LocalTree(), this);
}

// An entry going: nothing the controller holds points to it afterwards.
void TMailController::OnItemFree(TtwMailbox*, TIndexItem* entry)
{
    if (FLoading == entry)
        FLoading = nullptr;
    for (TDisplayAsk* ask : {&FPreviewAgain, &FWindowAgain})
        if (ask->Item == entry)
            *ask = {};
    if (FMain.Closing())
        return;
    if (FReadItem == entry)
        ResetTimerRead();
    if (FAwaitedItem == entry)
        FAwaitedItem = nullptr;
    if (FBodyAwaited == entry)
        FBodyAwaited = nullptr;
    if (FNextItem == entry)
        FNextItem = nullptr;
    if (FWindows)
        FWindows->ItemGone(entry, nullptr);
    if (FWindows && FWindows->PreviewItem() == entry) {
        FWindows->SetPreviewItem(nullptr);
        FWindows->ClearMessageWindow();
    }
}

void TMailController::MailboxItemExpired(TIndexItem* oldEntry, TIndexItem* newEntry)
{
    if (FLoading == oldEntry)
        FLoading = newEntry;
    for (TDisplayAsk* ask : {&FPreviewAgain, &FWindowAgain})
        if (ask->Item == oldEntry)
            ask->Item = newEntry;
    if (FReadItem == oldEntry)
        FReadItem = newEntry;
    if (FAwaitedItem == oldEntry)
        FAwaitedItem = newEntry;
    if (FBodyAwaited == oldEntry)
        FBodyAwaited = newEntry;
    if (FWindows)
        FWindows->ItemGone(oldEntry, newEntry);
    if (FWindows && FWindows->PreviewItem() == oldEntry)
        FWindows->SetPreviewItem(newEntry);
}

// The message windows showing the entry follow its marks. The body of the
// previewed message came from its server: the preview, which showed its
// headers alone, shows it whole.
void TMailController::ItemChanged(TtwMailbox*, TIndexItem* entry)
{
    if (!entry || FMain.Closing())
        return;
    if (FWindows)
        FWindows->EntryChanged(entry);
    if (entry != FBodyAwaited || !entry->BodyLocal)
        return;
    FBodyAwaited = nullptr;
    if (ShowsItem(entry))
        IndexItemChanged(entry, true);
}

// The list would otherwise keep pointing at a folder that is gone.
void TMailController::OnMailboxDeleted(TtwMailbox* mailbox)
{
    // A folder waiting for its password, or a sub-folder whose password it
    // waits for, that goes opens nothing.
    if (FPasswordWait && mailbox && (FPasswordWait == mailbox || FPasswordWait->IsInside(mailbox)
                                     || mailbox->IsInside(FPasswordWait)))
        ForgetPasswordWait();
    if (!FList || !mailbox || FList->CurrentMailbox != mailbox)
        return;
    ReleaseShownFolder();
}

void TMailController::OnItemDeleted(TtwMailbox* mailbox, TIndexItem*)
{
    if (FList && mailbox && FList->CurrentMailbox == mailbox && !FMain.Closing())
        FTimerCounts.start();
}

void TMailController::ReleaseShownFolder()
{
    ResetTimerRead();
    FTimerDisplay.stop();
    ClearMessageWindow(false);
    FList->Clear();
    UpdateStatusBar();
}
