// What the mail store tells the windows that show it. A list, a tree, a tab
// bar or a window registers itself with the user's tree
// (TtwMailboxes::AddObserver); every notice goes to every registered observer
// in the order they registered, on the main thread. An observer overrides
// only the notices it cares about.
#pragma once
#include <QList>

class TIndexItem;
class TtwMailbox;
class TtwMailboxesCollection;

class IStoreObserver {
public:
    virtual ~IStoreObserver() = default;

    // An entry was added to a mailbox (none: the add failed). A mailbox that
    // processes its entries is told first by VirtualMailboxProcessor.
    virtual void VirtualMailboxProcessor(TtwMailbox*, TIndexItem*) {}
    virtual void ItemAdded(TtwMailbox*, TIndexItem*) {}
    // Entries were added to a mailbox together, in this order.
    virtual void ItemsAdded(TtwMailbox* mailbox, const QList<TIndexItem*>& items)
    {
        for (TIndexItem* item : items)
            ItemAdded(mailbox, item);
    }
    // An entry's state was edited (read, mark, icon, flags, fields taken
    // anew from its message); its index is due for saving.
    virtual void ItemChanged(TtwMailbox*, TIndexItem*) {}
    // An entry was marked deleted.
    virtual void OnItemDeleted(TtwMailbox*, TIndexItem*) {}
    // An entry is about to be freed: drop every pointer to it.
    virtual void OnItemFree(TtwMailbox*, TIndexItem*) {}
    // Compaction replaced an entry object by a copy (and back when it
    // failed): whoever holds the old one follows.
    virtual void MailboxItemExpired(TIndexItem* oldEntry, TIndexItem* newEntry) {}
    // A long change of a mailbox begins and ends: hold repaints in between.
    virtual void OnLockMailboxUpdates(TtwMailbox*) {}
    virtual void OnUnlockMailboxUpdates(TtwMailbox*) {}
    // The mailbox's counts or state changed: its caption is due again.
    virtual void RefreshMailboxCaption(TtwMailbox*) {}
    // New mail arrived in the mailbox: the rows above it open.
    virtual void ExpandParentRows(TtwMailbox*) {}
    // The mailbox is leaving the tree: tabs on it close.
    virtual void OnMailboxDeleted(TtwMailbox*) {}
    // The mailbox's files are going: a list showing it empties.
    virtual void ClearMessageListOf(TtwMailbox*) {}
    // Bodies were fetched into the mailbox: a list showing it repaints.
    virtual void RepaintMessageList(TtwMailbox*) {}
    // A folder row was repainted: the tab bar follows.
    virtual void RedrawTabs() {}
    // A mailbox was made at the top of the local tree outside the folder
    // pane (an import, a filter's target folder): it has no row yet.
    virtual void TopLevelMailboxAdded(TtwMailbox*) {}
    // A group of the folder pane gained a member.
    virtual void GroupMemberAdded(TtwMailboxesCollection&, TtwMailbox&) {}
};
