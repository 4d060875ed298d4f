#include "mail/transport/FCheckThread.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CCheckRecord.h"

// The server folder's items, kept in step with what the check meets. These
// run on the main thread (through Sync), where the folder lives.

void TCheckThread::AddServerItem()
{
    if (!FCurrentItem || !FServerFolder)
        return;
    // A feed account's folder may be the one its items are read in: a bare
    // record there would be an item without date or text.
    const TIndexItem* item = FAccount->Protocol == apRSS && FMessage && !FMessage->Headers.isEmpty()
                                 ? FServerFolder->AddServerMessage(*FMessage, FUniqueId)
                                 : nullptr;
    if (!item)
        item = FServerFolder->AddServerItem(*FCurrentItem, FUniqueId, FFlags & cfTooBig);
    FSnapshot.push_back({item->ServerUID, item->MessageId, true, item->ServerFlags, item->ServerState, item->Date});
}

QString TCheckThread::CurrentMessageId() const { return FCurrentItem ? FCurrentItem->MessageId : QString(); }

void TCheckThread::RemoveServerItem()
{
    if (FServerFolder)
        FServerFolder->RemoveServerItem(FUniqueId, CurrentMessageId());
    FMatched.remove(CurrentKey());
    std::erase_if(FSnapshot, [this](const TServerItemSnapshot& s) {
        return ServerItemKey(s.ServerUID, s.MessageId) == CurrentKey();
    });
}

void TCheckThread::MarkServerItemFetched()
{
    if (FServerFolder)
        FServerFolder->MarkServerItemFetched(FUniqueId, CurrentMessageId());
}

void TCheckThread::ClearServerRequests()
{
    if (FServerFolder)
        FServerFolder->ClearServerRequests(FUniqueId, CurrentMessageId());
    for (TServerItemSnapshot& s : FSnapshot)
        if (ServerItemKey(s.ServerUID, s.MessageId) == CurrentKey())
            s.ServerFlags &= quint8(~6);
}

// The server numbered its messages anew: the ids kept name other messages
// now. The items stay, known by Message-Id, and take their new ids as the
// check meets them; the index is saved before the new validity is.
void TCheckThread::KeepIdValidity(quint32 validity, bool changed)
{
    if (!FServerFolder)
        return;
    if (changed) {
        Trace(QStringLiteral(" Server ids renewed (%1), items known by Message-Id").arg(validity));
        for (TServerItemSnapshot& s : FSnapshot)
            s.ServerUID.clear();
    }
    FServerFolder->RenewServerIds(validity, changed);
}

void TCheckThread::RekeyServerItem()
{
    const QString messageId = CurrentMessageId();
    FServerFolder->RekeyServerItem(messageId, FUniqueId);
    for (TServerItemSnapshot& s : FSnapshot)
        if (s.ServerUID.isEmpty() && s.MessageId == messageId) {
            s.ServerUID = FUniqueId;
            break;
        }
}

// Marks what was seen on the server; after a complete check that logged out,
// drops the items of messages no longer there. Then saves the folder.
void TCheckThread::EndOfScan(bool purge)
{
    if (!FServerFolder)
        return;
    FServerFolder->EndServerScan(
        [this](const TIndexItem& item) { return FMatched.contains(ServerItemKey(item.ServerUID, item.MessageId)); },
        purge);
    if (FServerFolder->IndexSaved)
        FRecord->Remove();
}
