/*
 * Looks through three mailboxes for entries that answer a given message and encodes each hit as
 * one string. FindRepliesToMessage takes the id and the account from the message's headers,
 * AccountOrSystemMailbox picks the draft and sent mailboxes, and CollectReplies appends the hits,
 * so results come in the order draft, Out, sent.
 */
#include "mail/model/CMessageReplies.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailStoreHost.h"

namespace {

// The account's own mailbox of that name, else the system one.
TtwMailbox* AccountOrSystemMailbox(const TtwAccount* account, const QString& accountMailbox, const QString& systemName)
{
    const IMailStoreHost& host = MailStoreHost();
    TtwMailbox* mailbox = account ? host.GetMailbox(accountMailbox) : nullptr;
    return mailbox ? mailbox : host.GetSystemMailbox(systemName);
}

void CollectReplies(TtwMailbox* mailbox, QChar digit, const QString& messageId, QStringList& results)
{
    // A null mailbox, or one whose index does not load, adds nothing, and the search goes on with
    // the next mailbox.
    if (!mailbox || !mailbox->EnsureIndexLoaded())
        return;
    // Nothing separates the digit from the path: digit "1", path "Out" and thread key "k7" give
    // "1Out/k7".
    const QString path = mailbox->GetPath(false);
    for (const TIndexItem* entry : mailbox->Items)
        if (!entry->Deleted && entry->InReplyTo == messageId)
            results.append(digit + path + QLatin1Char('/') + entry->GetThreadKey());
}

} // namespace

void FindRepliesToMessage(const TmsCustomMessage& message, QStringList* results)
{
    if (!results)
        return;
    // Cleared before the id is checked, so a message without one leaves an empty list, not earlier
    // results.
    results->clear();
    // Every entry without In-Reply-To would match an empty id.
    const QString messageId = GetHeaderField(message.Headers, QStringLiteral("Message-Id"));
    if (messageId.isEmpty())
        return;
    const TtwAccounts* accounts = MailStoreHost().Accounts();
    const TtwAccount* account =
        accounts ? accounts->FindAccount(GetHeaderField(message.Headers, QLatin1String(PrivateHeaders::kAccount))) : nullptr;
    const QString noName;
    CollectReplies(AccountOrSystemMailbox(account, account ? account->DraftMailbox : noName, QStringLiteral("Draft")),
                   QLatin1Char('0'), messageId, *results);
    CollectReplies(MailStoreHost().GetSystemMailbox(QStringLiteral("Out")), QLatin1Char('1'), messageId, *results);
    CollectReplies(AccountOrSystemMailbox(account, account ? account->SentMailbox : noName, QStringLiteral("Sent")),
                   QLatin1Char('2'), messageId, *results);
}
