// The observers of a mail store, kept by the top level of its tree.
#include "mail/model/CStoreObservers.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"

#include <algorithm>

// Null and duplicates are ignored, so an observer gets a notice once and one Remove is enough.
void TStoreObservers::Add(IStoreObserver* observer)
{
    if (observer && std::find(FList.begin(), FList.end(), observer) == FList.end())
        FList.push_back(observer);
}

void TStoreObservers::Remove(IStoreObserver* observer)
{
    // In a list A, B, C, erasing A during its own notice would move B to index 0 and the walk
    // would skip it.
    const auto at = std::find(FList.begin(), FList.end(), observer);
    if (at == FList.end())
        return;
    // While a notice runs the slot is emptied, so the walk keeps its place.
    if (FDepth > 0)
        *at = nullptr;
    else
        FList.erase(at);
}

TStoreSubscription::TStoreSubscription(TtwMailboxes& tree, IStoreObserver* observer)
    : FObservers(tree.ObserverList()), FObserver(observer)
{
    tree.AddObserver(observer);
}

TStoreSubscription::~TStoreSubscription()
{
    // The lock fails once the tree's list is gone, and for a default-made subscription; there is
    // nothing to remove then.
    if (const std::shared_ptr<TStoreObservers> observers = FObservers.lock())
        observers->Remove(FObserver);
}

TtwMailboxes& TtwMailboxes::Top()
{
    TtwMailboxes* level = this;
    while (level->Owner)
        if (auto* up = dynamic_cast<TtwMailboxes*>(level->Owner->Level))
            level = up;
        else
            break;
    // A shared top is followed one step only, not through its own owners.
    return level->FSharedTop ? *level->FSharedTop : *level;
}

TStoreObservers* TtwMailboxes::StoreObservers() const
{
    // Unlike ObserverList this makes no list; null means that none exists yet.
    if (Owner)
        return Owner->Level ? Owner->Level->StoreObservers() : nullptr;
    return FSharedTop ? FSharedTop->StoreObservers() : FObservers.get();
}

std::weak_ptr<TStoreObservers> TtwMailboxes::ObserverList()
{
    // Made on first use at the top, so levels below it share one list.
    TtwMailboxes& top = Top();
    if (!top.FObservers)
        top.FObservers = std::make_shared<TStoreObservers>();
    return top.FObservers;
}

// The lock cannot fail here: the top level owns the list just returned.
void TtwMailboxes::AddObserver(IStoreObserver* observer) { ObserverList().lock()->Add(observer); }

void TtwMailboxes::RemoveObserver(IStoreObserver* observer)
{
    if (TStoreObservers* observers = StoreObservers())
        observers->Remove(observer);
}

// Only the address is kept, so top must outlive its use here; observers added earlier are not
// carried over.
void TtwMailboxes::ShareObservers(TtwMailboxes& top) { FSharedTop = &top; }
