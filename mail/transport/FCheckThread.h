// The mail check of one account in the background: log in, list what waits
// on the server, decide message by message what to fetch, store, leave or
// delete, log out. Every step that touches the store, filters, the progress
// rows or the user runs on the main thread through Synchronize.
//
// A server copy is deleted only after its message is parsed, stored and on
// disk: the stored files are synced before QUIT (POP3 deletes at QUIT) and
// before the UID STORE of an IMAP message.
#pragma once
#include "foundation/CWorkerThread.h"
#include "mail/transport/CCheckDecision.h"
#include "shell/IProgressTasks.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ICheckSession;
class INetworkHost;
class IMessageFilters;
enum class TFilterList;
class TCheckRecord;
class TIndexItem;
class TmsMessage;
class TtwAccount;
class TtwMailbox;
struct TCheckConnection;

// A server-folder item as the worker sees it: copied on the main thread when
// the check is made.
struct TServerItemSnapshot {
    QString ServerUID;
    QString MessageId;
    bool Fetched = false;
    quint8 ServerFlags = 0;
    int ServerState = 0;
    double Date = 0;
};

// An item's key in one check: its server id, or its Message-Id while the
// server numbered its messages anew.
inline QString ServerItemKey(const QString& uid, const QString& messageId)
{
    return uid.isEmpty() ? QStringLiteral("mid:") + messageId : QStringLiteral("uid:") + uid;
}

class TCheckThread final : public TWorkerThread, public ITaskWorker {
public:
    // Main thread. startDelay in seconds; taskSlot from AddTask (or -1).
    TCheckThread(TtwAccount& account, int startDelay, int taskSlot, INetworkHost& host, IProgressTasks* tasks,
                 IMessageFilters& filters);
    ~TCheckThread() override;

    // ITaskWorker
    void Cancel() override;
    bool IsMailCheck() const override { return true; }

    // Where a test may stop the process: "after-store" (a message filed, not
    // yet synced nor recorded), "after-record" (its record on disk),
    // "before-quit" (POP3, the stored messages synced) and
    // "before-store-flag" (IMAP).
    std::function<void(const char* where)> FaultPoint;
    // A test may make the parse of a message fail.
    std::function<void(int number)> ParseFault;
    // Makes the session; tests give another.
    std::function<std::unique_ptr<ICheckSession>(const TCheckConnection&)> MakeSession;
    // Main thread, after the row ended.
    std::function<void()> OnFinished;

    QStringList TraceLines() const { return FTrace; }
    bool Failed() const { return FFailed; }
    bool Canceled() const { return FCanceled; }
    // How often the worker waited for the main thread.
    int MainThreadSteps() const { return FMainThreadSteps; }

protected:
    void run() override;

private:
    // Session (worker).
    void RunSession();
    bool LoginStep();
    bool CountStep();
    int StartPosition();
    void MessageLoop(int start);
    void HandleMessage(int i);
    bool CheckHeaders(int i, qint64 size);
    void StoreStep(int i);
    void NotStored(int i, const QString& reason);
    QString FiledMessageId() const;
    bool Retrieve(int i, bool headersOnly);
    bool ParseRaw(int i, const QByteArray& raw);
    void KeepUnparsed(int i, const QByteArray& raw);
    void DownloadSteps(int i);
    void ServerSide(int i, qint64 size);
    void Finish(bool regular);
    void WaitStartDelay();
    QString CurrentKey() const;
    QString CurrentMessageId() const;
    const TServerItemSnapshot* SnapshotItem(int i) const;
    const TServerItemSnapshot* SnapshotByKey(const QString& uid, const QString& messageId) const;
    TServerItemFacts FactsOf(const TServerItemSnapshot* item) const;
    void SyncStoredFiles();

    // Main-thread steps.
    bool Sync(const std::function<void()>& fn);
    void AskPassword();
    void ReportProgress();
    void FlushLogLine();
    void ProcessMessage();
    void RunFilters(TFilterList list);
    bool RunFiltersUnlessBusy(TFilterList list);
    void SaveMessage();
    void AddServerItem();
    void RemoveServerItem();
    void MarkServerItemFetched();
    void ClearServerRequests();
    void KeepIdValidity(quint32 validity, bool changed);
    void RekeyServerItem();
    void EndOfScan(bool purge);
    void AppendThreadLog();
    void ThreadTerminated();

    void Trace(const QString& text);
    void Log(const QString& line);
    void LogError(const QString& text, int number, const QString& error, bool leftOnServer);

    INetworkHost& FHost;
    IProgressTasks* FTasks;
    IMessageFilters& FFilters;
    std::unique_ptr<TtwAccount> FAccount;
    TCheckRules FRules;
    TtwMailbox* FServerFolder = nullptr;
    std::vector<TServerItemSnapshot> FSnapshot;
    quint32 FStoredIdValidity = 0;
    std::shared_ptr<TCancelToken> FStop;
    std::unique_ptr<ICheckSession> FSession;
    std::unique_ptr<TmsMessage> FMessage;
    std::unique_ptr<TmsMessage> FScratch;
    std::unique_ptr<TIndexItem> FCurrentItem;
    std::unique_ptr<TCheckRecord> FRecord;
    QString FSaveError;
    double FMessageDate = 0;
    int FUnstored = 0;
    bool FMarkFetched = false;

    QString FPassword;
    QString FVirusExtensions;
    int FStartDelay = 0;
    int FTaskSlot = -1;
    QString FTaskCaption;
    QString FTaskStatus;
    int FPercent = 0;
    int FMessageCount = 0;
    qint64 FMailboxSize = 0;
    qint64 FBytesDone = 0;
    qint64 FBytesDeleted = 0;
    int FDeleted = 0;
    int FFirstFailed = -1;
    std::vector<qint64> FSizes;
    QStringList FIds;
    QStringList FLogLines;
    QStringList FTrace;
    QString FPendingLogLine;
    bool FDebug = false;
    bool FOk = true;
    std::atomic<bool> FCanceled{false};
    bool FFailed = false;
    bool FSaveFailed = false;
    bool FLoggedOut = false;
    bool FAttachmentsSaved = false;
    bool FDeleteRequested = false;
    bool FEncryptionAsked = false; // the account's encryption password was waited for
    bool FKnownOnServer = false;
    int FFlags = 0;
    std::atomic<int> FMainThreadSteps{0};
    QString FUniqueId;
    QSet<QString> FMatched;      // keys of server items seen in this check
    QSet<QString> FStoredFiles;  // files appended to, synced before deletions
};
