// Posts one composed news article in the background: Outgoing filters, the
// news account's server (TLS as the account says), POST, the send record,
// Postsend filters and the copy in Sent. Main-thread steps go through
// Synchronize.
#pragma once
#include "mail/transport/COutgoingThread.h"

class TmsNNTPClient;

class TPostArticle final : public TOutgoingThread {
public:
    TPostArticle(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                 IMessageFilters& filters);
    ~TPostArticle() override;

protected:
    void run() override;

private:
    void DoPost();
    void GetAccountInfo();
    bool Login();
    bool Post();

    std::unique_ptr<TmsNNTPClient> FClient;
    QString FServer;
};
