// The online jobs of a newsgroup account: the newest article headers of a
// group as header-only entries, article bodies on request, and the groups
// the server carries as folders under the account's root. One job per
// thread.
#pragma once
#include "mail/transport/COnlineThread.h"

#include <optional>

class TmsNNTPClient;

class TtwOnlineNNTPThread final : public TtwOnlineThread {
public:
    explicit TtwOnlineNNTPThread(TtwOnlineFolder& folder);
    ~TtwOnlineNNTPThread() override;

protected:
    bool RunJob(int kind) override;
    void Connect(const TCheckConnection& connection) override;
    // A news server asks for a login only when it wants one.
    bool NeedsPassword() const override { return false; }
    bool Connected() const override;
    bool Logout() override;

private:
    QString GroupName();
    bool Synchronise();
    bool Fetch();
    bool ListGroups();
    // The article of an item; empty when the server said it has none, none
    // when it cannot be asked for. Other failures raise.
    std::optional<QByteArray> Article(const TOnlineWorkItem& item, qint32 high);
    // The body, or the placeholder for an article gone.
    void DeliverArticle(const TOnlineWorkItem& item, const QByteArray& article);

    std::unique_ptr<TmsNNTPClient> FClient;
};
