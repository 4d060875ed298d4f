// The base of the online threads: one job (or, for IMAP4, a loop of jobs) of
// an online folder on one server mailbox. It opens and closes the server
// session, shows status and progress, writes the job's log lines and offers
// the main-thread steps through which a protocol job touches mailboxes. Each
// protocol class gives the connection and the job bodies.
#pragma once
#include "foundation/CWorkerThread.h"
#include "mail/transport/CCheckSession.h"
#include "mail/transport/COnlineJob.h"
#include "shell/IProgressTasks.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class TmsHeaders;
class TtwAccount;
class TtwOnlineFolder;

// A header a synchronisation read, made into an entry on the main thread.
struct TOnlineHeader {
    QByteArray HeaderText;
    int Number = 0;
    QString ServerUID;
    qint64 Size = 0;
};

class TtwOnlineThread : public TWorkerThread, public ITaskWorker {
public:
    // Main thread, not running: marks the account busy.
    explicit TtwOnlineThread(TtwOnlineFolder& folder);
    ~TtwOnlineThread() override;

    // Main thread, before the thread runs.
    void SetJob(TOnlineJob job);

    // Main thread: a job for this thread's mailbox while it waits between
    // jobs; false when it cannot take one now (the folder keeps it waiting).
    virtual bool TakeJob(TOnlineJob& job);

    // Main thread: stops the job under way; its next server call fails.
    void Stop();
    void Cancel() override { Stop(); }

    bool IsActive() const { return !FStopped.load() && !Terminated(); }
    bool HasActiveJob() const { return Job() != ojFetch && Job() != ojIdle; }
    int Job() const { return FJobKind.load(); }
    TtwMailbox* JobMailbox() const { return FJob.Mailbox; }
    qint64 LastActivity() const { return FLastActivity.load(); }
    int SyncAmount() const { return FSyncAmount; }
    TtwAccount* Account() const { return FAccount; }
    // Main-thread steps the worker waited for, and the job's result.
    int MainThreadSteps() const { return FSteps.load(); }
    bool Succeeded() const { return FSucceeded.load(); }

    // Main thread, once the worker ended: the log, the row, the folder's
    // list. Runs once; a folder that joins its threads at the close calls it
    // before it frees them.
    void Finish();
    // Main thread, once the thread ended and left its folder.
    std::function<void(TtwOnlineThread&)> OnEnded;

protected:
    void run() override;
    // The job itself; its result.
    virtual bool RunJob(int kind) = 0;
    // Logs in (raises on failure); NeedsPassword asks for one first.
    virtual void Connect(const TCheckConnection& connection) = 0;
    virtual bool NeedsPassword() const { return true; }
    virtual bool Connected() const = 0;
    // Logs out; false when the server refused or the line broke.
    virtual bool Logout() = 0;

    // An IMAP4 thread sets its own next job (idle wait, a sync after an upload).
    void SetJobKind(int kind) { FJobKind = kind; }
    void SetSucceeded(bool value) { FSucceeded = value; }
    // withRow: the job shows a progress row (a reconnect of the idle wait does not).
    bool OpenSession(bool withRow = true);
    bool CloseSession();
    void SetStatus(const QString& text);
    // Shows the percent when it grew.
    void ShowPercent(int percent);
    void LogLine(const QString& text);
    void LogError(const QString& text);
    void DebugStatus(const QString& text);

    // Main-thread steps; false when the thread was stopped before it ran.
    bool Step(const std::function<void(TtwMailbox& mailbox)>& fn);
    void CollectWorkItems();
    void ClearMatchMarks();
    bool FindByServerUID(const QString& uid);
    bool FindByMessageId(const QString& id, bool includeDeleted);
    // New header entries, in order; duplicates of work items are dropped
    // (includeDeleted: also of items deleted here, which stay away).
    void AddHeaders(std::vector<TOnlineHeader>& headers, bool includeDeleted = false);
    // The job's callback with the entry of uid (none: a new message).
    bool DeliverMessage(const QString& uid, const QByteArray& stream);
    // Several fetched bodies in one step, in order; an empty stream is a
    // message no longer on the server.
    struct TDelivery {
        QString UID;
        QByteArray Stream;
    };
    void DeliverMessages(const QList<TDelivery>& results);
    void ShowStatusBar();

    TtwOnlineFolder& Folder() const { return *FFolder; }

    TOnlineJob FJob;
    TCheckConnection FConnection;
    QString FAccountName;
    QString FMailboxName;
    bool FDebug = false;
    qint64 FBytesDone = 0;
    qint64 FBytesTotal = 0;

private:
    QString LoginPassword();
    void ReportLoginFailure(const std::exception& error);
    void AddProgressRow();
    void EndProgressRow();
    void Touch();
    QHash<QString, qsizetype>& ServerUidIndex();

    TtwOnlineFolder* FFolder;
    TtwAccount* FAccount;
    std::atomic<int> FJobKind{ojSync};
    std::atomic<bool> FStopped{false};
    std::atomic<bool> FSucceeded{false};
    std::atomic<qint64> FLastActivity{0};
    std::atomic<int> FSteps{0};
    int FSyncAmount = 500;
    int FPercent = 0;
    QString FStatusText;
    // Main thread only.
    int FRow = -1;
    bool FEnded = false;
    // Worker only until the thread ended.
    QStringList FLogLines;
    // Positions of the collected work items by server id (checked on use),
    // made at the first look-up: a synchronise the server reports no change
    // to never needs it.
    std::optional<QHash<QString, qsizetype>> FServerUids;
};
