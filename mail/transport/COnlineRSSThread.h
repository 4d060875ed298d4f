// The online job of feed accounts: read the feed and store each item not
// seen before (deleted ones included) as a message of the feed folder.
#pragma once
#include "mail/transport/COnlineThread.h"

class TtwOnlineRSSThread final : public TtwOnlineThread {
public:
    explicit TtwOnlineRSSThread(TtwOnlineFolder& folder);

protected:
    bool RunJob(int kind) override;
    // The feed is fetched by the job itself.
    void Connect(const TCheckConnection&) override {}
    bool NeedsPassword() const override { return false; }
    bool Connected() const override { return false; }
    bool Logout() override { return true; }

private:
    bool ReadFeed();
    void StoreItems(const class TRSS& feed);

    QString FFeedUrl;
};
