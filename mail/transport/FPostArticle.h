// Posts one composed news article in the background: Outgoing filters, the
// news account's server (TLS as the account says), POST, the post record,
// Postsend filters and the copy in Sent. Main-thread steps go through
// Synchronize.
#pragma once
#include "mail/transport/COutgoingThread.h"

class TmsNNTPClient;
class TSendRecord;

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
    void RecordPosted();
    void Settle();

    std::unique_ptr<TmsNNTPClient> FClient;
    std::unique_ptr<TSendRecord> FRecord;
    QString FRecordKey;
    QString FServer;
};
