// The items of a server folder (what a check leaves on the server): the check
// thread changes them only through these, on the main thread.
#include "mail/model/CMailbox.h"

#include "foundation/CDateTime.h"
#include "mail/model/CMailboxSyncKey.h"

// A given uid decides alone, and messageId counts only when uid is empty. With both empty nothing
// matches, so entries lacking an id are not picked by accident. Deleted entries are skipped and
// the first match wins.
TIndexItem* TtwMailbox::FindServerItem(const QString& uid, const QString& messageId) const
{
    for (TIndexItem* item : Items)
        if (!item->Deleted && (uid.isEmpty() ? (!messageId.isEmpty() && item->MessageId == messageId)
                                              : item->ServerUID == uid))
            return item;
    return nullptr;
}

TIndexItem* TtwMailbox::AddServerItem(const TIndexItem& seen, const QString& uid, bool tooBig)
{
    auto* item = new TIndexItem;
    item->Assign(seen);
    item->ServerUID = uid;
    item->FromServer = true;
    item->ServerFlags = 1;
    item->Matched = true;
    item->BodyLocal = false;
    // State 2 keeps a message that is too big out of ProcessServerQueue, which takes state 1.
    item->ServerState = tooBig ? 2 : 1;
    item->Mailbox = this;
    Items.append(item);
    MarkIndexModified();
    return item;
}

TIndexItem* TtwMailbox::AddServerMessage(TmsMessage& message, const QString& uid)
{
    TIndexItem* item = AddMessage(&message, false, false);
    if (!item)
        return nullptr;
    item->ServerUID = uid;
    item->FromServer = true;
    item->ServerFlags = 1;
    item->Matched = true;
    // Unlike AddServerItem, this one was given the whole message, so the body is already held
    // here.
    item->BodyLocal = true;
    MarkIndexModified();
    return item;
}

bool TtwMailbox::RemoveServerItem(const QString& uid, const QString& messageId)
{
    return EditEntry(FindServerItem(uid, messageId), [](TIndexItem& item) { item.Deleted = true; });
}

bool TtwMailbox::MarkServerItemFetched(const QString& uid, const QString& messageId)
{
    return EditEntry(FindServerItem(uid, messageId), [](TIndexItem& item) { item.FromServer = true; });
}

bool TtwMailbox::ClearServerRequests(const QString& uid, const QString& messageId)
{
    // Clears the bits worth 2 and 4 and keeps the rest: 7 becomes 1, and 5 becomes 1.
    return EditEntry(FindServerItem(uid, messageId), [](TIndexItem& item) { item.ServerFlags &= quint8(~6); });
}

bool TtwMailbox::RekeyServerItem(const QString& messageId, const QString& uid)
{
    // Only an entry without a server id is given one; an id already set is not replaced.
    for (TIndexItem* item : Items)
        if (!item->Deleted && item->ServerUID.isEmpty() && item->MessageId == messageId)
            return EditEntry(item, [&](TIndexItem& found) { found.ServerUID = uid; });
    return false;
}

void TtwMailbox::RenewServerIds(quint32 validity, bool changed)
{
    if (changed) {
        WriteServerSyncState(*this, {}); // it counted the ids dropped here
        for (TIndexItem* item : Items)
            item->ServerUID.clear();
        MarkIndexModified();
        // The index without the old ids is saved before the new validity is, so a stop in between
        // cannot pair the new validity with old ids on disk.
        SaveIndex();
    }
    UIDValidity = validity;
    SettingsChanged = true;
    SaveSettings();
}

void TtwMailbox::StoreServerCounts(qint32 size, qint32 total)
{
    ServerSize = size;
    ServerTotal = total;
    LastChecked = DateTimeUtil::Now();
    SettingsChanged = true;
}

void TtwMailbox::EndServerScan(const std::function<bool(const TIndexItem&)>& seen, bool purge)
{
    bool dropped = false;
    for (TIndexItem* item : Items) {
        if (item->Deleted)
            continue;
        // Updated for each live entry, whether or not purge is set.
        item->Matched = seen(*item);
        if (purge && !item->Matched) {
            // Only marked here; the removal waits until the loop over Items has ended.
            item->Deleted = true;
            dropped = true;
        }
    }
    if (dropped) {
        MarkIndexModified();
        PurgeDeleted();
    }
    SaveSettings();
    SaveIndex();
}
