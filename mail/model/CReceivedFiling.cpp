// Filing into the user's tree: what is filed with its events is linked into
// New Mail, and received mail never goes missing because its own mailbox
// refused it: In takes it, and only when In refuses too is it left where it
// came from.
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsMessage.h"

#include <exception>

namespace {

// The account's "Mailbox" value, made when missing; In without one.
TtwMailbox* ReceivedTarget(TtwMailboxes& tree, const TtwAccount* account)
{
    const QString name = account ? account->Mailbox.trimmed() : QString();
    if (!name.isEmpty()) {
        if (TtwMailbox* mailbox = tree.FindMailbox(name))
            return mailbox;
        if (TtwMailbox* mailbox = tree.CreateMailboxFromPath(name))
            return mailbox;
    }
    return tree.InMailbox();
}

} // namespace

TtwMailbox* TtwMailboxes::InMailbox() const
{
    for (TtwMailbox* mailbox : Mailboxes)
        if (mailbox->MailboxType == mtIn)
            return mailbox;
    return FindByName(QStringLiteral("In"));
}

TIndexItem* TtwMailboxes::FileMessage(TtwMailbox* mailbox, TmsMessage& message, bool runEvents, bool isNewMail)
{
    if (!mailbox)
        return nullptr;
    TIndexItem* entry = mailbox->AddMessage(&message, runEvents, isNewMail);
    if (entry && !entry->Deleted && runEvents && NewMailList && mailbox->GetNotify())
        NewMailList->AddLinkedItem(entry, mailbox);
    return entry;
}

TIndexItem* TtwMailboxes::FileReceived(TmsMessage& message, const TtwAccount* account)
{
    TtwMailbox* target = ReceivedTarget(*this, account);
    if (target)
        target->ArrivalEventsRun = false;
    if (TIndexItem* entry = FileMessage(target, message, true, true))
        return entry;
    TtwMailbox* in = InMailbox();
    if (!in || in == target)
        return nullptr;
    // The events of the arrival may have run before target refused the
    // message: In files it as they left it, without running them again.
    if (!target || !target->ArrivalEventsRun)
        return FileMessage(in, message, true, true);
    TIndexItem* entry = in->AddMessage(&message, false, true);
    if (entry && !entry->Deleted && NewMailList && in->GetNotify())
        NewMailList->AddLinkedItem(entry, in);
    return entry;
}

TIndexItem* TtwMailboxes::FileDownloaded(TmsMessage& message, const TtwAccount* account, QString* note)
{
    bool scan = false;
    bool detached = false;
    try {
        PrepareReceivedMessage(message, account, scan, detached, QString());
    } catch (const std::exception& e) {
        // The message is kept as it came; attachments saved before stay.
        if (note)
            *note = QStringLiteral("Attachments not saved: ") + QString::fromUtf8(e.what());
    }
    return FileReceived(message, account);
}
