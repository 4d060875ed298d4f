// TMailController: the server-backed folders. Each operation finds the online
// folder of the mailbox's account and starts its job there; the server marks
// of messages whose copies a server keeps; the list's online commands.
#include "mail/ui/CMailController.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/CServerCopies.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"

namespace {

// Passes work on server folders to the service behind Online(), once there is a mailbox with an
// account to do it for. The two refresh routines discard local state before asking the server
// again: the list releases the folder, then its contents and files go. Marks take two paths:
// MarkServerCopy and MarkServerMessage flag an entry in the account's loaded server mailbox, while
// MarkSelectedOnServer sets requests on the selected rows. RouteOnlineCommands ties the menu
// commands to the shown folder.
bool IsServerBacked(const TtwMailbox* mailbox)
{
    // This is a range over the store types, so it depends on the order of the enumerators: a type
    // declared between stPOP3 and stFeed counts as server-backed.
    return mailbox && mailbox->StoreType >= stPOP3 && mailbox->StoreType <= stFeed;
}

} // namespace

IOnlineFolders& TMailController::Online() const
{
    return *FMain.Services().OnlineFolders;
}

bool TMailController::GetOnlineFolders(TtwMailbox* mailbox)
{
    return mailbox && mailbox->Account && Online().ListFolders(*mailbox->Account);
}

bool TMailController::GetOnlineMailboxIndex(TtwMailbox* mailbox)
{
    return mailbox && mailbox->Account && Online().SyncServerMailbox(mailbox);
}

bool TMailController::RefreshShownServerFolder()
{
    TtwMailbox* shown = ShownMailbox();
    if (!shown || shown->StoreType == stLocal)
        return false;
    // The result of the sync is dropped: true says that the shown folder is not a local one, not
    // that a job started.
    GetOnlineMailboxIndex(shown);
    return true;
}

bool TMailController::ExpungeOnlineFolder(TtwMailbox* mailbox)
{
    return mailbox && mailbox->Account && Online().Expunge(mailbox);
}

bool TMailController::GetOnlineMessage(TtwMailbox* mailbox, TIndexItem* item)
{
    return mailbox && mailbox->Account && Online().FetchMessages(mailbox, item);
}

bool TMailController::DeleteOnlineMessages(TtwMailbox* mailbox, const QString& trashName)
{
    return mailbox && mailbox->Account && Online().DeleteMessages(mailbox, trashName, nullptr);
}

bool TMailController::MoveOnlineMessages(TtwMailbox* mailbox, TtwMailbox* target)
{
    return mailbox && mailbox->Account && target && Online().MoveMessages(mailbox, target, nullptr);
}

bool TMailController::AppendOnlineMessages(TtwMailbox* source, TtwMailbox* target)
{
    // The target's account counts here, since the upload goes there; the source may be a folder
    // without one.
    return source && target && target->Account && Online().UploadMessages(source, target, nullptr);
}

// The list lets go of a folder about to be emptied; true when it showed one
// of the account's (or the mailbox itself).
bool TMailController::ReleaseShownServerFolder(const TtwAccount* account, const TtwMailbox* mailbox)
{
    TtwMailbox* shown = ShownMailbox();
    // With a mailbox given, the account is ignored and only that very folder matches; without one,
    // any shown folder of the account does.
    if (!shown || (mailbox ? shown != mailbox : shown->Account != account))
        return false;
    ClearMessageWindow(true);
    FList->Unload();
    return true;
}

bool TMailController::RefreshOnlineFolder(TtwAccount* account)
{
    TtwMailbox* root = GetAccountOnlineMailbox(account);
    // A null account gives a null root, so this test also guards the dereferences of account that
    // follow.
    if (!root || !Online().HasFolder(*account) || !Online().OnlineState(root).ServerRoot)
        return false;
    // Jobs are stopped before the folders they may be working on are deleted.
    Online().StopThreads(*account);
    // Read before the release, which unloads the list. Only the root is reopened: a child folder
    // that was shown is deleted below, and the list stays unloaded.
    const bool rootShown = ShownMailbox() == root;
    ReleaseShownServerFolder(account, nullptr);
    if (root->Children && !root->Children->Mailboxes.isEmpty()) {
        root->Children->DeleteAll();
        root->Children->Clear();
    }
    root->EmptyMailbox();
    root->DeleteFiles(false);
    const bool listed = GetOnlineFolders(root);
    if (rootShown)
        OpenMailbox(root, false);
    return listed;
}

bool TMailController::RefreshOnlineMailbox(TtwMailbox* mailbox)
{
    // Emptying a local folder would destroy messages that no server can give back, so it is
    // refused before anything is touched.
    if (!IsServerBacked(mailbox))
        return false;
    const bool shown = ReleaseShownServerFolder(nullptr, mailbox);
    mailbox->EmptyMailbox();
    mailbox->DeleteFiles(false);
    if (shown)
        OpenMailbox(mailbox, false);
    return GetOnlineMailboxIndex(mailbox);
}

void TMailController::StopOnlineFolder(TtwAccount* account)
{
    if (account)
        Online().StopThreads(*account);
}

bool TMailController::ProcessOnlineMailboxOrders(TtwMailbox* mailbox)
{
    // While the account is busy the orders stay unprocessed and false is returned; a mailbox
    // without an account passes this test.
    if (!mailbox || (mailbox->Account && mailbox->Account->Busy()))
        return false;
    return mailbox->ProcessServerQueue(mailbox->StoreType == stNews);
}

TtwMailbox* TMailController::GetAccountOnlineMailbox(TtwAccount* account) const
{
    return account ? FMain.NetworkHost().FindAccountMailbox(*account) : nullptr;
}

namespace {

// MarkServerMessage shifts 1 by the mark to get the flag, so the build must stop when marks and
// flags no longer match.
static_assert((1 << smLeave) == sfFromCheck && (1 << smDelete) == sfDelete && (1 << smDownload) == sfDownload);

bool AddServerFlag(TtwMailbox* server, TIndexItem* copy, int flag)
{
    if (!copy)
        return false;
    server->AddEntryServerFlags(copy, quint8(flag));
    return true;
}

} // namespace

bool TMailController::MarkServerCopy(TIndexItem* item, int flag)
{
    TtwMailbox* server = item ? LoadedServerMailbox(FMain, item->Account) : nullptr;
    if (!server)
        return false;
    // The server's UID decides when the item has one: if no entry is found by it, the message id
    // is not tried as well.
    TIndexItem* copy = !item->ServerUID.isEmpty() ? server->FindByServerUID(item->ServerUID)
                       : !item->MessageId.isEmpty() ? server->FindByMessageId(item->MessageId)
                                                    : nullptr;
    return AddServerFlag(server, copy, flag);
}

// The mark (TServerMark) is the number of its flag's bit.
bool TMailController::MarkServerMessage(const QString& accountName, const QString& messageId, int mark)
{
    if (mark < smLeave || mark > smDownload)
        return false;
    TtwMailbox* server = messageId.isEmpty() ? nullptr : LoadedServerMailbox(FMain, accountName);
    return server && AddServerFlag(server, server->FindByMessageId(messageId), 1 << mark);
}

quint8 TMailController::GetServerFlags(const QString& messageId, const QString& accountName) const
{
    return ServerCopyFlags(FMain, messageId, accountName);
}

// The marks go into the rows' items only: no index change, no linked items.
void TMailController::MarkSelectedOnServer(quint8 flag)
{
    TtwMailbox* shown = ShownMailbox();
    if (!IsServerBacked(shown))
        return;
    for (TIndexItem* item : Selection(false)) {
        // Leaving withdraws the other two requests, while those two add up: a row marked for
        // download and then for deletion carries both flags, and a later sfFromCheck clears both
        // and sets its own. Other bits survive in either case.
        const quint8 flags = flag == sfFromCheck ? quint8((item->ServerFlags & ~(sfDownload | sfDelete)) | sfFromCheck)
                                                 : quint8(item->ServerFlags | flag);
        if (TtwMailbox* holder = TtwMailbox::Holding(item))
            holder->SetEntryServerRequests(item, flags);
        else
            shown->SetEntryServerRequests(item, flags);
    }
}

void TMailController::RouteOnlineCommands()
{
    const auto shown = [this](TMenuCommand command, std::function<void(TtwMailbox*)> routine) {
        FRoutes.Add(command, [this, routine = std::move(routine)](const TCommandSender&) {
            // The mailbox is looked up when the command runs, not when it is routed; with no
            // folder shown the command does nothing.
            if (TtwMailbox* mailbox = ShownMailbox())
                routine(mailbox);
        });
    };
    shown(TMenuCommand::MenuOnlineToGetClick, [this](TtwMailbox*) { MarkSelectedOnServer(sfDownload); });
    shown(TMenuCommand::MenuOnlineToDeleteClick, [this](TtwMailbox*) { MarkSelectedOnServer(sfDelete); });
    shown(TMenuCommand::MenuOnlineToLeaveClick, [this](TtwMailbox*) { MarkSelectedOnServer(sfFromCheck); });
    shown(TMenuCommand::OnlineGetMarked, [this](TtwMailbox* m) { GetOnlineMessage(m, nullptr); });
    shown(TMenuCommand::OnlineDeleteMarked, [this](TtwMailbox* m) { DeleteOnlineMessages(m, QStringLiteral("Trash")); });
    shown(TMenuCommand::OnlineRefreshFromScratch, [this](TtwMailbox* m) { RefreshOnlineMailbox(m); });
    shown(TMenuCommand::OnlineExpunge, [this](TtwMailbox* m) { ExpungeOnlineFolder(m); });
}

// --- The program links "online/refresh/<account>" and "online/stop/<account>" ---

void TMailController::RefreshOnlineFolder(const QString& accountName)
{
    TtwAccounts* accounts = FMain.Accounts();
    // An unknown name does nothing, and whether the refresh started is not reported to the caller.
    if (TtwAccount* account = accounts ? accounts->FindAccount(accountName) : nullptr)
        RefreshOnlineFolder(account);
}

void TMailController::StopOnlineFolder(const QString& accountName)
{
    TtwAccounts* accounts = FMain.Accounts();
    if (TtwAccount* account = accounts ? accounts->FindAccount(accountName) : nullptr)
        StopOnlineFolder(account);
}
