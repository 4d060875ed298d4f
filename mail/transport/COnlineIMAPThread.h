// The online thread of one IMAP server folder: it stays logged in with the
// folder selected and runs the folder's jobs one after another. Between jobs
// it waits with IDLE; a change the server reports makes it synchronise at
// once, and a job the folder hands over ends the wait. Without IDLE it waits
// on its job queue and keeps the connection alive with NOOP.
#pragma once
#include "mail/transport/COnlineSyncState.h"
#include "mail/transport/COnlineThread.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

class TIMAPSession;

class TtwOnlineIMAPThread final : public TtwOnlineThread {
public:
    explicit TtwOnlineIMAPThread(TtwOnlineFolder& folder);
    ~TtwOnlineIMAPThread() override;

    bool TakeJob(TOnlineJob& job) override;

    // Set before the thread runs. The keep-alive interval without IDLE, and
    // the first wait before a failed reconnect is tried again (doubled up to
    // five minutes).
    int NoopIntervalMs = 25 * 60 * 1000;
    int RetryMs = 5000;
    // The protocol lines, secrets redacted (tests and the debug log).
    std::function<void(bool client, const QByteArray& line)> OnTrace;

protected:
    void run() override;
    bool RunJob(int kind) override;
    void Connect(const TCheckConnection& connection) override;
    bool Connected() const override;
    bool Logout() override;

private:
    // Opens the session when needed and selects the job's server folder.
    bool Open(bool withRow = true);
    bool SelectFolder();
    bool Synchronise();
    quint64 HighestModSeq() const;
    std::optional<TOnlineSyncState> StillHolds(const std::optional<TOnlineSyncState>& stored,
                                               const TOnlineHeld& held, int first);
    std::optional<TOnlineSyncState> FindWanted(const std::optional<TOnlineSyncState>& stored, const TOnlineHeld& held,
                                               int amount, std::vector<TOnlineHeader>& wanted);
    bool AddWanted(std::vector<TOnlineHeader>& wanted);
    void KeepSyncState(std::optional<TOnlineSyncState> state, std::optional<TOnlineHeld> held,
                       const QString& storedText);
    bool Fetch();
    void FetchBodies(const QList<TOnlineWorkItem>& batch);
    void ReadHeaders(std::vector<TOnlineHeader>& batch);
    bool Remove(bool move);
    bool Expunge();
    bool Upload();
    bool ListFolders();
    void IdleWait();
    // Waits until a job is handed over, the thread is stopped or ms passed;
    // true when it was woken.
    bool WaitForJob(int ms);
    // The next job after one ended: one the folder kept waiting, else idle.
    void NextJob();
    void TakeHandedJob();
    void SynchroniseNext();
    // The server UID of a work item: its own, else found by Message-ID.
    quint32 ServerUidOf(const TOnlineWorkItem& item);
    // Runs transfer on each work item with the progress bar over their sizes,
    // then closes the session; transfer answers the bytes it moved.
    bool TransferEachItem(const std::function<qint64(const TOnlineWorkItem&)>& transfer);

    // The worker's; set under FLock, which the main thread holds to reach it.
    std::unique_ptr<TIMAPSession> FSession;
    std::mutex FLock;
    std::condition_variable FWake;
    std::optional<TOnlineJob> FHanded;
    int FCancelHook = 0;
    int FRetryWait = 0;
};
