// Runs the frame's enabling rules again whenever what they read changes: the
// list's selection, the folder it opened, and the messages waiting in Out.
#pragma once
#include "mail/model/IStoreObserver.h"

#include <memory>

class IMailStore;
class TFrmApp;
class TMessageListPane;
class TStoreSubscription;

class TEnabledButtonsWatch final : public IStoreObserver {
public:
    // store: none before the mailboxes are loaded.
    TEnabledButtonsWatch(TFrmApp& frame, IMailStore* store, TMessageListPane& list);
    ~TEnabledButtonsWatch() override;

    void ItemAdded(TtwMailbox* mailbox, TIndexItem*) override;
    void OnItemDeleted(TtwMailbox* mailbox, TIndexItem*) override;

private:
    void OutChanged(const TtwMailbox* mailbox);

    TFrmApp& FFrame;
    std::unique_ptr<TStoreSubscription> FSubscription;
};
