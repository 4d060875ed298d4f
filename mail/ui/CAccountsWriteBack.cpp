/*
 * Carries edits made to an account over to the online folders, the account's root mailboxes and
 * the message list on screen. ServerRoots finds the mailboxes to act on by comparing account
 * pointers, and Shown supplies the mailbox on display, or null without a controller. Renaming and
 * deletion both combine the two, because the list may be showing a root or a folder below one.
 */
#include "mail/ui/CAccountsWriteBack.h"

#include "foundation/FProcs.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "shell/CServerRoot.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"

TProgramAccountsWriteBack::TProgramAccountsWriteBack(IMailFrame& main, TMailController* controller)
    : FMain(main)
    , FController(controller)
{
}

QList<TtwMailbox*> TProgramAccountsWriteBack::ServerRoots(const TtwAccount& account) const
{
    // The result is a separate list, so AccountDeleted can remove mailboxes from the Children
    // collection while it walks the roots.
    QList<TtwMailbox*> roots;
    IMailStore* store = FMain.MailStore();
    TtwMailbox* accounts = store ? store->SystemMailbox(mtOnlineFolders) : nullptr;
    if (!accounts || !accounts->Children)
        return roots;
    for (TtwMailbox* mailbox : std::as_const(accounts->Children->Mailboxes))
        if (mailbox->Account == &account)
            roots << mailbox;
    return roots;
}

TtwMailbox* TProgramAccountsWriteBack::Shown() const
{
    return FController ? FController->ShownMailbox() : nullptr;
}

void TProgramAccountsWriteBack::AccountAdded(TtwAccount& account)
{
    IOnlineFolders& online = *FMain.Services().OnlineFolders;
    online.AddFolder(account);
    online.RebuildFolder(account);
}

void TProgramAccountsWriteBack::NewsgroupsChanged(TtwAccount& account)
{
    FMain.Services().OnlineFolders->RebuildFolder(account);
}

void TProgramAccountsWriteBack::AccountChanged(TtwAccount& account)
{
    const QString name = CleanedFileName(account.Name);
    for (TtwMailbox* root : ServerRoots(account)) {
        if (root->Name != name) {
            // The root's own guard keeps the folder commands off it; the
            // account's rename is the one road that may move its files.
            root->AccountRoot = false;
            root->RenameFiles(name);
            root->AccountRoot = true;
        }
        root->Server = account.POPServer;
        root->Username = account.POPUser;
        root->RefreshNode();
        // A folder below the root counts too. A non-null Shown() also proves that FController is
        // set.
        if (root == Shown() || (Shown() && Shown()->IsInside(root)))
            FController->SetFolderCaption(Shown()->GetDisplayName());
    }
}

void TProgramAccountsWriteBack::AccountDeleted(TtwAccount& account)
{
    account.Removed = true;
    FMain.Services().OnlineFolders->RemoveFolder(account);
    TtwMailbox* accounts = FMain.MailStore() ? FMain.MailStore()->SystemMailbox(mtOnlineFolders) : nullptr;
    for (TtwMailbox* root : ServerRoots(account)) {
        TtwMailbox* shown = Shown();
        // The list is emptied before the files of the folder it shows are deleted.
        if (shown && (shown == root || shown->IsInside(root)) && FController->MessageList())
            FController->MessageList()->Clear();
        root->DeleteFiles(true);
        root->Account = nullptr;
        if (TtwMailboxesCollection* group = FMain.MailStore()->Collection(ServerGroupType(account.Protocol)))
            group->Remove(root);
        // accounts can't be null here: ServerRoots returns entries only after finding this same
        // mailbox and its Children.
        accounts->Children->RemoveMailbox(root);
    }
    // Comes last because the loop still reads account.Protocol and compares nothing after its
    // roots are unlinked.
    FMain.ForgetAccount(account);
}

bool TProgramAccountsWriteBack::SaveAccountsFile(QString* error)
{
    FMain.VerifyDefaultAccount();
    FMain.VerifyDefaultNewsAccount();
    return FMain.SaveAccounts(error);
}
