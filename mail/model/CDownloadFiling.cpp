/*
 * Settles the account first and has the tree file the message second, so the header change between
 * the two is made before the entry is. A note the tree hands back goes to the debug log, indented
 * by two blanks.
 */
#include "mail/model/CDownloadFiling.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"

namespace {

const TtwAccount* DownloadAccount(const TmsMessage& message)
{
    // A store without accounts, an empty name and a name no account has all end at the default
    // account, which may itself be null.
    const TtwAccounts* accounts = MailStoreHost().Accounts();
    const QString name = GetHeaderField(message.Headers, QStringLiteral("X-Account:")).trimmed();
    const TtwAccount* named = accounts && !name.isEmpty() ? accounts->FindAccount(name) : nullptr;
    return named ? named : MailTreeHost().DefaultAccount();
}

} // namespace

TIndexItem* FileDownloadedMessage(TmsMessage& message)
{
    TtwMailboxes* tree = MailTreeHost().DownloadTree();
    if (!tree)
        return nullptr;
    const TtwAccount* account = DownloadAccount(message);
    // Without any account it is nobody's: a stale name would tie it to no account.
    if (!account)
        DeleteAllHeaderFields(message.Headers, QStringLiteral("X-Account"));
    QString note;
    TIndexItem* entry = tree->FileDownloaded(message, account, &note);
    if (!note.isEmpty())
        MailTreeHost().AddDebug(QStringLiteral("  ") + note);
    return entry;
}
