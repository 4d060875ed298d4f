#include "mail/ui/CMailController.h"

#include "foundation/CSecretStore.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

#include <QDir>

namespace {

constexpr int kOpenedFolderRefreshTicks = 3;
// The status bar's panel of the list's counts.
constexpr int kCountsKind = 5;

} // namespace

TtwMailbox* TMailController::ShownMailbox() const
{
    return FList ? FList->CurrentMailbox : nullptr;
}

void TMailController::ReopenFolders(bool mailFolderChanged, bool addToTopChanged)
{
    if (mailFolderChanged) {
        OpenMailbox(GetMailbox(QStringLiteral("In")), false);
        return;
    }
    TtwMailbox* shown = ShownMailbox();
    if (!addToTopChanged || !shown)
        return;
    // The index is written first: reopening reads it in the new order.
    shown->SaveIndex();
    OpenMailbox(shown, false);
}

bool TMailController::OpenMailbox(TtwMailbox* mailbox, bool askPassword)
{
    return OpenMailboxNow(mailbox, askPassword, false);
}

namespace {

void CollectUnknownPasswords(TtwMailbox* mailbox, QList<TtwMailbox*>& unknown)
{
    if (mailbox->Protected && !mailbox->PasswordKnown(TtwMailbox::TFolderSecret::Protection))
        unknown.append(mailbox);
    if (mailbox->Children)
        for (TtwMailbox* child : std::as_const(mailbox->Children->Mailboxes))
            CollectUnknownPasswords(child, unknown);
}

} // namespace

bool TMailController::AskFolderPasswords(TtwMailbox* mailbox)
{
    QList<TtwMailbox*> unknown;
    CollectUnknownPasswords(mailbox, unknown);
    if (unknown.isEmpty())
        return false;
    // The store may hold its answer behind an unlock prompt for as long as
    // the user takes: the windows stay usable meanwhile, and the folder opens
    // with the question for its password once every answer came. The answer
    // runs the question from the event loop, not inside the store's reply.
    FPasswordWait = mailbox;
    const quint64 turn = FOpenTurn;
    const std::weak_ptr<int> alive = FAlive;
    auto left = std::make_shared<int>(int(unknown.size()));
    for (TtwMailbox* box : std::as_const(unknown)) {
        const auto answered = [this, alive, turn, box, left](const TSecretAnswer& answer) {
            if (!alive.lock() || turn != FOpenTurn || !FPasswordWait)
                return;
            box->TakePassword(TtwMailbox::TFolderSecret::Protection, answer);
            if (--*left > 0)
                return;
            QTimer::singleShot(0, [this, alive, turn] {
                if (!alive.lock() || turn != FOpenTurn || !FPasswordWait)
                    return;
                TtwMailbox* waited = FPasswordWait;
                FPasswordWait = nullptr;
                OpenMailboxNow(waited, true, true);
            });
        };
        if (!box->AskPassword(TtwMailbox::TFolderSecret::Protection, answered) && --*left == 0)
            return false;
    }
    return true;
}

void TMailController::ForgetPasswordWait()
{
    ++FOpenTurn;
    FPasswordWait = nullptr;
}

bool TMailController::OpenMailboxNow(TtwMailbox* mailbox, bool askPassword, bool storeAsked)
{
    if (!mailbox || !FList)
        return false;
    // An answer of the store for a folder asked before goes unused.
    ForgetPasswordWait();
    TFrmIndex& list = *FList;
    Trace(QStringLiteral("    Loading mailbox: ") + mailbox->GetPath());
    Trace(QStringLiteral("     Set dir"));
    list.Unload();
    list.Clear();
    QDir::setCurrent(FMain.DataFolder());
    Trace(QStringLiteral("     Set defaults"));
    Trace(QStringLiteral("     Assign index"));
    Trace(QStringLiteral("     Clear index"));
    Trace(QStringLiteral("     Clear message pane"));
    // A display running below this call shows nothing of the folder left.
    FDisplaying = false;
    FLoading = nullptr;
    ForgetDisplayAsks();
    ClearMessageWindow(false);
    if (FWindows)
        list.ListWidth = FWindows->ListWidth();
    list.InitColumns(mailbox);
    ShowPreviewOfFolder(mailbox);
    if (FWindows)
        FWindows->SetIndexOrientation(false, mailbox);
    if (askPassword && mailbox->Protected) {
        Trace(QStringLiteral("      Protected mailbox"));
        if (!storeAsked && AskFolderPasswords(mailbox)) {
            Trace(QStringLiteral("     Waiting for the keyring"));
            list.MailboxUnavailable();
            UpdateStatusMessage(kCountsKind, QStringLiteral("Waiting for the keyring..."));
            return false;
        }
        // A password the store did not give (none runs, or the unlock was
        // refused) reads empty and opens nothing.
        if (!FMain.AskForPassword(mailbox->KnownPassword(TtwMailbox::TFolderSecret::Protection),
                                  QStringLiteral("Password for ") + mailbox->GetFolderCaption())) {
            Trace(QStringLiteral("     Mailbox locked"));
            FUi.ShowMessage(QStringLiteral("Wrong password entered!"), TMessageKind::Warning);
            UpdateStatusBar();
            list.MailboxUnavailable();
            return false;
        }
        Trace(QStringLiteral("       Secured"));
    }
    Trace(QStringLiteral("     Init index"));
    list.LoadMailboxSettings(mailbox);
    Trace(QStringLiteral("     Init user columns"));
    Trace(QStringLiteral("     Load IDX"));
    if (!mailbox->LoadIndexOrCompress(true)) {
        list.MailboxUnavailable();
        if (FWindows)
            FWindows->ListOpened();
        return true;
    }
    list.ChangeMailbox(mailbox);
    SoonRefreshOnlineFolder(mailbox);
    Trace(QStringLiteral("     Filter index"));
    list.PopulateIndex();
    list.ScrollLastIntoView(false);
    list.EnsureOneSelected();
    if (FWindows)
        FWindows->ListOpened();
    Trace(QStringLiteral("     Update status bar"));
    UpdateStatusBar();
    Trace(QStringLiteral("     Finished section"));
    return true;
}

// Online, a server folder is synchronised three ticks after it opens; an
// IMAP account's root holds no messages of its own.
void TMailController::SoonRefreshOnlineFolder(TtwMailbox* mailbox)
{
    TtwAccount* account = mailbox->Account;
    if (!account || !FSettings.Program.OnLine)
        return;
    const int folder = Online().FolderIndexOf(*account);
    if (folder < 0 || (account->Protocol == apIMAP4 && mailbox == GetAccountOnlineMailbox(account)))
        return;
    Online().SetSyncCountdown(folder, kOpenedFolderRefreshTicks);
}

// A folder with its own preview setting shows or hides the pane for itself;
// the others follow the program's setting, which the folder's never changes.
void TMailController::ShowPreviewOfFolder(TtwMailbox* mailbox)
{
    if (!FWindows)
        return;
    const bool wanted = mailbox->GetPreviewCustom() ? mailbox->GetPreviewShow() : FSettings.Program.ShowPreview;
    if (FWindows->PreviewShown() != wanted)
        ApplyPreview(wanted);
}

void TMailController::ApplyPreview(bool shown)
{
    FWindows->SetPreviewShown(shown);
    if (shown) {
        FWindows->SetPreviewItem(nullptr);
        OpenSelectedInPreview(true);
    } else {
        OpenSelectedInPreview(true);
        ClearMessageWindow(false);
    }
}

void TMailController::PreviewMenuClick()
{
    if (!FWindows)
        return;
    const bool shown = !FWindows->PreviewShown();
    if (TtwMailbox* mailbox = ShownMailbox(); mailbox && mailbox->GetPreviewCustom())
        mailbox->SetPreviewShow(shown);
    else
        FMain.ChangeSettings([shown](TMainSettings& settings) { settings.Program.ShowPreview = shown; });
    ApplyPreview(shown);
}
