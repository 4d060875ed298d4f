// Posts one composed news article in the background: Outgoing filters, the
// news account's server (TLS as the account says), POST, Postsend filters and
// the copy in Sent. Main-thread steps go through Synchronize.
#pragma once
#include "foundation/CWorkerThread.h"
#include "shell/IProgressTasks.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class IMessageFilters;
class INetworkHost;
class TmsMessage;
class TmsNNTPClient;
class TtwAccount;

class TPostArticle final : public TWorkerThread, public ITaskWorker {
public:
    TPostArticle(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                 IMessageFilters& filters);
    ~TPostArticle() override;

    void Cancel() override;

    // Main thread, after the row ended.
    std::function<void(const TmsMessage& message, bool posted, bool stored)> OnFinished;

    bool Failed() const { return FFailed; }

protected:
    void run() override;

private:
    void DoPost();
    void RunFilters(int list, const QString& errorText);
    void GetAccountInfo();
    bool Login();
    bool Post();
    void StoreSentCopy();
    void UpdateProgress();
    void Finish();
    void Trace(const QString& text);

    INetworkHost& FHost;
    IProgressTasks* FTasks;
    IMessageFilters& FFilters;
    std::unique_ptr<TmsMessage> FMessage;
    std::unique_ptr<TtwAccount> FAccount;
    std::unique_ptr<TmsNNTPClient> FClient;
    std::shared_ptr<TCancelToken> FStop;
    int FRow = -1;
    QString FStatus = QStringLiteral("Starting...");
    QString FPending;
    QStringList FLog;
    QStringList FTrace;
    QString FSentName = QStringLiteral("Sent");
    QString FServer;
    bool FDebug = false;
    std::atomic<bool> FCanceled{false};
    bool FFailed = false;
    bool FPosted = false;
    bool FStored = false;
    bool FSkipStorage = false;
};
