/*
 * Finds or makes the mailbox that stands for an account's server and ties it to that account.
 * BindServerRoot does the whole job in one call; a caller with sub-folders to fill calls
 * PrepareServerRoot, fills them, then calls JoinServerGroup. While the store has no "Accounts"
 * mailbox with children, the result is null and nothing is joined.
 */
#include "shell/CServerRoot.h"

#include "foundation/FProcs.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailStore.h"

int ServerStoreType(TAccountProtocol protocol) { return int(protocol) + 1; }

int ServerGroupType(TAccountProtocol protocol)
{
    switch (protocol) {
    case apNNTP: return 23;
    case apRSS: return 26;
    default: return 24;
    }
}

namespace {

TtwMailbox* LastBoundTo(const TtwMailboxes& level, const TtwAccount& account)
{
    TtwMailbox* found = nullptr;
    // The loop has no break on purpose of the result: with two mailboxes bound to one account, the
    // later one wins.
    for (TtwMailbox* mailbox : level.Mailboxes)
        if (mailbox->Account == &account)
            found = mailbox;
    return found;
}

} // namespace

TtwMailbox* BindServerRoot(IMailStore& store, TtwAccount& account)
{
    TtwMailbox* root = PrepareServerRoot(store, account);
    if (root)
        JoinServerGroup(store, *root);
    return root;
}

TtwMailbox* PrepareServerRoot(IMailStore& store, TtwAccount& account)
{
    TtwMailbox* accounts = store.SystemMailbox(mtOnlineFolders);
    if (!accounts || !accounts->Children)
        return nullptr;
    TtwMailboxes& level = *accounts->Children;
    const QString name = CleanedFileName(account.Name);
    TtwMailbox* root = LastBoundTo(level, account);
    if (!root)
        root = level.FindByName(name);
    if (!root) {
        root = level.AddMailbox(name, mtUser, ServerStoreType(account.Protocol));
        root->LoadSettings();
    }
    // Set on every call, also for a root found again, and after LoadSettings, so the account's
    // current server details replace older ones.
    root->Account = &account;
    root->StoreType = quint8(ServerStoreType(account.Protocol));
    root->Server = account.POPServer;
    root->Username = account.POPUser;
    root->ServerMailbox = account.Protocol == apIMAP4 ? account.IMAPMailbox : account.Newsgroup;
    // The root holds the server's items itself, so it is no virtual mailbox
    // of the store; being an account root keeps the folder commands off it.
    root->AccountRoot = true;
    root->Movable = false;
    root->AcceptsSubfolders = false;
    return root;
}

void JoinServerGroup(IMailStore& store, TtwMailbox& root)
{
    if (!root.Account)
        return;
    // A root already in the group is not added twice, so joining again changes nothing.
    if (TtwMailboxesCollection* group = store.Collection(ServerGroupType(root.Account->Protocol));
        group && !group->Mailboxes.contains(&root))
        group->Add(&root);
}
