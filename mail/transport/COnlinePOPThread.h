// The online jobs of POP3 accounts on the account's server root: synchronise
// the headers of what waits on the server, fetch bodies, delete on the
// server. One job per thread.
#pragma once
#include "mail/transport/COnlineThread.h"

#include <QMap>

class TmsPOPClient;

class TtwOnlinePOPThread final : public TtwOnlineThread {
public:
    explicit TtwOnlinePOPThread(TtwOnlineFolder& folder);
    ~TtwOnlinePOPThread() override;

    // Header entries added per main-thread step while synchronising.
    static constexpr int kHeaderBatch = 50;

protected:
    bool RunJob(int kind) override;
    void Connect(const TCheckConnection& connection) override;
    bool Connected() const override;
    bool Logout() override;

private:
    void PrepareClient(const TCheckConnection& connection);
    // UIDL: each id under the number its line carries.
    bool ReadUidList();
    int NumberOf(const QString& uid) const;
    int ServerCount();
    qint64 WorkSize() const;
    bool Synchronise();
    bool Fetch();
    bool Delete();
    void ScanHeaders(int first, int count);

    std::unique_ptr<TmsPOPClient> FClient;
    QMap<int, QString> UidList;
};
