// The Today page shows folder counts ("In: 3 unread of 10"). While it is
// shown, a folder whose counts change (a message filed by a filter, moved,
// imported or read) has the page made again, as a mail check's end does,
// at most a few times a second however many messages a batch files.
#pragma once
#include "mail/model/IStoreObserver.h"

#include <QTimer>
#include <memory>

class IMailStore;
class TFrmApp;
class TStoreSubscription;

class TTodayCounts : public IStoreObserver {
public:
    explicit TTodayCounts(TFrmApp& frame);
    ~TTodayCounts() override;
    // Hears the store's counts from now on; again for the same store: nothing.
    void Follow(IMailStore& store);

    void RefreshMailboxCaption(TtwMailbox*) override;

private:
    TFrmApp& FFrame;
    IMailStore* FStore = nullptr;
    std::unique_ptr<TStoreSubscription> FSubscription;
    QTimer FRedraw;
};
