/*
 * Finds the server's copy of a local message through the account's server folder. Both functions
 * pass a null from step to step, so a missing account, folder or copy needs no handling by the
 * caller.
 */
#include "mail/ui/CServerCopies.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "shell/CMainNetworkHost.h"
#include "shell/IMailFrame.h"

TtwMailbox* LoadedServerMailbox(const IMailFrame& main, const QString& accountName)
{
    TtwAccounts* accounts = main.Accounts();
    TtwAccount* account = accounts && !accountName.isEmpty() ? accounts->FindAccount(accountName) : nullptr;
    TtwMailbox* server = account ? main.NetworkHost().FindAccountMailbox(*account) : nullptr;
    // A folder whose index can't be loaded counts as none.
    return server && server->EnsureIndexLoaded() ? server : nullptr;
}

quint8 ServerCopyFlags(const IMailFrame& main, const QString& messageId, const QString& accountName)
{
    // An empty id is settled first, which spares loading the folder's index.
    TtwMailbox* server = messageId.isEmpty() ? nullptr : LoadedServerMailbox(main, accountName);
    const TIndexItem* copy = server ? server->FindByMessageId(messageId) : nullptr;
    return copy ? copy->ServerFlags : kServerFlagsNotFound;
}
