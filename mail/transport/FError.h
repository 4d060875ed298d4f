// The network task registry behind the progress window: one row per network
// job, the queue of accounts waiting for a check with the thread-slot
// accounting, the network log's display and the end-of-online actions.
// Headless and main-thread only; the window (a form) shows what it holds
// through the table model and the callbacks.
#pragma once
#include "shell/IProgressTasks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class INetworkHost;

// One job row.
struct TTask {
    int Index = 0;
    bool Active = true;
    QString Caption;
    QString Status;
    int Percent = 0;
    ITaskWorker* Worker = nullptr; // not owned
};

// Rows by slot; an ended row leaves a hole so the slots of the others stay
// valid until every row has ended.
using TTasks = std::vector<std::unique_ptr<TTask>>;

class TFrmErrors final : public IProgressTasks {
public:
    static constexpr int kLogLimit = 100;

    explicit TFrmErrors(INetworkHost& host);

    int AddTask(const QString& caption, ITaskWorker* worker) override;
    void SetTaskThread(int slot, ITaskWorker* worker) override;
    void UpdateTask(int slot, const QString& caption, const QString& status, int percent) override;
    bool IsTaskActive(int slot) const override;
    void EndTask(int slot) override;
    void AppendLog(const QStringList& lines) override;
    void CancelAllTasks() override;
    bool QueueAccountChecks(const QStringList& names, QStringList* trace) override;
    bool StartQueuedChecks(QStringList* trace) override;
    bool Busy() const override { return FBusy; }
    void SetBusy(bool busy) override { FBusy = busy; }

    // The Stop button on a display row (1-based, as the grid counts).
    void StopRow(int displayRow);
    void CancelWorker(ITaskWorker* worker);
    void BeginOnline() override;
    void EndOnline() override;
    void UpdateMain();

    const TTasks& Tasks() const { return FTasks; }
    // Live rows in slot order, as the grid shows them.
    std::vector<const TTask*> LiveRows() const;
    const QStringList& AccountQueue() const { return FAccountQueue; }
    bool OnlineOpen() const { return FOnlineOpen; }

    // The window's side: rows changed, the log changed, the error notice
    // selects the Log page (and brings the window up when asked).
    std::function<void()> OnRowsChanged;
    std::function<void()> OnLogChanged;
    std::function<void(bool toFront)> OnShowErrorLog;
    // Starts the virus scanner without a shell; replaceable in tests.
    std::function<bool(const QString& program, const QStringList& arguments)> StartProcess;

private:
    TTask* LiveTask(int slot) const;
    int LiveCount() const;
    bool AnyCheckRunning() const;
    void StopTask(TTask& task);
    void UpdateGrid();
    void EndOfCheck();
    void RunVirusScanner();

    INetworkHost& FHost;
    TTasks FTasks;
    QStringList FAccountQueue;
    bool FBusy = false;
    bool FOnlineOpen = false;
};
