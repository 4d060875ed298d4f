#include "mail/ui/CMailController.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

#include <QDir>

namespace {

constexpr int kOpenedFolderRefreshTicks = 3;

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
    if (!mailbox || !FList)
        return false;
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
        if (!FMain.AskForPassword(mailbox->GetProtectionPassword(),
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
