// Sends one composed message over SMTP in the background: Outgoing filters,
// the account's server (or the program-wide one), the transfer, Postsend
// filters and the copy in Sent. Every step that touches filters, the store,
// the user or the progress row runs on the main thread through Synchronize.
#pragma once
#include "foundation/CWorkerThread.h"
#include "mail/transport/CmsTlsMode.h"
#include "shell/IProgressTasks.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class IMessageFilters;
class INetworkHost;
class TIdSMTP;
class TmsMessage;
class TtwAccount;

class TSendMail final : public TWorkerThread, public ITaskWorker {
public:
    // Main thread. The message is copied; row is the starter's new row (or -1).
    TSendMail(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks, IMessageFilters& filters);
    ~TSendMail() override;

    void Cancel() override;

    // Main thread, after the row ended: whether the message went out, and
    // whether its copy in Sent is on disk (only then may a caller drop an
    // Out copy).
    std::function<void(const TmsMessage& message, bool sent, bool stored)> OnFinished;

    bool Failed() const { return FFailed; }
    bool Canceled() const { return FCanceled; }
    QStringList TraceLines() const { return FTrace; }

protected:
    void run() override;

private:
    void DoSend();
    bool RefusesUnavailableSigning();
    void RunFilters(int list, const QString& errorText);
    void GetAccountInfo();
    void AskPassword();
    bool Login();
    bool Transfer();
    void StoreSentCopy();
    void Logout();
    void UpdateProgress();
    void Progress(qint64 written);
    void Finish();
    bool Sync(const std::function<void()>& fn);
    void Trace(const QString& text);

    INetworkHost& FHost;
    IProgressTasks* FTasks;
    IMessageFilters& FFilters;
    std::unique_ptr<TmsMessage> FMessage;
    std::unique_ptr<TtwAccount> FAccount;
    std::unique_ptr<TIdSMTP> FClient;
    std::shared_ptr<TCancelToken> FStop;
    int FRow = -1;
    QString FCaption = QStringLiteral("Sending message");
    QString FStatus = QStringLiteral("Starting...");
    int FHighest = 0;
    QString FPending;
    QStringList FLog;
    QStringList FTrace;
    qint64 FTotal = 0;
    QString FSentName = QStringLiteral("Sent");
    bool FDebug = false;
    QString FHost_;
    quint16 FPort = 0;
    TmsTlsMode FTlsMode = TmsTlsMode::None;
    QString FUser;
    QString FPassword;
    int FAuthType = 0;
    bool FAuthRequired = false;
    std::atomic<bool> FCanceled{false};
    bool FFailed = false;
    bool FSent = false;
    bool FStored = false;
    bool FRejected = false;
    bool FSkipStorage = false;
    bool FPromptRefused = false; // nothing is logged then
};
