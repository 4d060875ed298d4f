// "Send Queued Messages": the messages waiting in Out go to their accounts'
// servers on a worker with one progress row. Started by the menu, Ctrl+Y and
// the toolbar, "/s", event actions and the end of a check with SendOnCheck.
#pragma once
#include "shell/IMailServices.h"

#include <QStringList>
#include <functional>
#include <vector>

class INetworkHost;
class IProgressTasks;
class IMessageFilters;
class TSendQueueThread;

class TSendQueue final : public ISendQueue {
public:
    // The host, registry and filters of the running program by default.
    TSendQueue();
    ~TSendQueue() override;
    TSendQueue(const TSendQueue&) = delete;
    TSendQueue& operator=(const TSendQueue&) = delete;

    // Sendqueuedmessages1Click. A start while a run is under way is
    // answered when that run ends.
    void SendQueued(bool unattended, std::function<void()> finished) override;
    void FileInterruptedSends() override;
    bool Sending() const { return FThread != nullptr; }
    // TerminateThread, CancelSMTP: the row's connection closed.
    void CancelSMTP();
    // Stops a run and waits for its worker, without the end steps (the
    // program's bindings go).
    void Shutdown();

    // Main thread, after each run: sent and failed counts.
    std::function<void(int sent, int failed)> OnRunEnded;

private:
    void SettleRecordedSends(INetworkHost& host);
    // The identity keys of Out's messages, in index order.
    QStringList QueuedKeys(INetworkHost& host) const;
    void ReportEmpty(INetworkHost& host, bool unattended);
    void RunEnded();
    void CallWaiting();

    TSendQueueThread* FThread = nullptr;
    std::vector<std::function<void()>> FWaiting;
};
