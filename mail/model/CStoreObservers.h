// The observers of one mail store, in the order they registered. An observer
// may remove itself or another while a notice runs; it is not called after.
#pragma once
#include "mail/model/IStoreObserver.h"

#include <memory>
#include <vector>

class TtwMailboxes;

class TStoreObservers {
public:
    void Add(IStoreObserver* observer);
    void Remove(IStoreObserver* observer);

    template <class Notice>
    void Notify(const Notice& notice)
    {
        ++FDepth;
        // By index: the list may grow while a notice runs.
        for (size_t i = 0; i < FList.size(); ++i)
            if (IStoreObserver* observer = FList[i])
                notice(*observer);
        if (--FDepth == 0)
            std::erase(FList, nullptr);
    }

private:
    std::vector<IStoreObserver*> FList;
    int FDepth = 0;
};

// Keeps an observer registered with a tree for its own life; harmless when
// the tree went first.
class TStoreSubscription {
public:
    TStoreSubscription() = default;
    TStoreSubscription(TtwMailboxes& tree, IStoreObserver* observer);
    ~TStoreSubscription();
    TStoreSubscription(const TStoreSubscription&) = delete;
    TStoreSubscription& operator=(const TStoreSubscription&) = delete;

private:
    std::weak_ptr<TStoreObservers> FObservers;
    IStoreObserver* FObserver = nullptr;
};
