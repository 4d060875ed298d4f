// The send queue's SMTP exchange: the messages of Out in index order over one
// connection, kept while consecutive messages log in the same way. Loading,
// preparing, the password prompt, the Sent copy and the Out deletion are
// main-thread steps; the row's cancel closes the connection.
#pragma once
#include "mail/transport/COutgoingThread.h"
#include "mail/transport/CSmtpSettings.h"

class TIdSMTP;
class TSendRecord;
class TIndexItem;
class TtwMailbox;

class TSendQueueThread final : public TOutgoingThread {
public:
    // Main thread. keys: the identity keys of the Out items to send.
    TSendQueueThread(const QStringList& keys, int row, INetworkHost& host, IProgressTasks* tasks,
                     IMessageFilters& filters);
    ~TSendQueueThread() override;

    int SentCount() const { return FSent; }
    int FailedCount() const { return FFailedCount; }
    // A login failed or a message could not be settled: the run stopped.
    bool Stopped() const { return FStopped; }
    // Main thread, once the worker ended: a message the server took whose Out
    // copy was left as it was (the run was stopped in between) is settled now,
    // so that it is never sent again.
    void SettleAfterStop();

protected:
    void run() override;

private:
    // False ends the run.
    bool SendOne(const QString& key, int number);
    // Main thread: the item loaded and prepared; false when it is skipped.
    bool LoadQueued(const QString& key);
    bool PrepareQueued();
    void FindAccount(const QString& name);
    bool AskPassword();
    void LogOffWhenServerChanges();
    bool Login();
    bool Transfer();
    void RecordSent(const QString& key);
    bool Settle(const QString& key);
    void ForgetSettledRecord(TtwMailbox& out);
    void SendSummary();
    void Quit();
    void Log(const QString& line);
    void Status(const QString& status, int percent);
    // The client wrote this many bytes of the message's data.
    void DataWritten(qint64 bytes);
    TtwMailbox* Out() const;

    std::unique_ptr<TIdSMTP> FClient;
    std::unique_ptr<TSendRecord> FRecord;
    QStringList FKeys;
    TSmtpSettings FNext;
    TSmtpSettings FCurrent;
    QString FPreviousAccount;
    int FSent = 0;
    int FFailedCount = 0;
    bool FStopped = false;
    bool FLastFailed = false;
    bool FRejected = false;  // a recipient refused in this run
    bool FNoAccount = false;
    // The message the server took and whose Out copy is not settled yet.
    QString FUnsettledKey;
    // The data of the message being sent, in KB, and the highest share of it shown.
    qint64 FDataKB = 0;
    int FShownPercent = -1;
};
