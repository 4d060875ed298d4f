/*
 * Runs at most one send worker at a time and answers the callers who asked for a send when it
 * ends. SendQueued first settles what an earlier run delivered, then collects the keys of the
 * messages in Out and hands them to a TSendQueueThread, whose end arrives at RunEnded. FThread
 * doubles as the running flag and FWaiting holds the callbacks; neither is locked, so the methods
 * belong on the main thread.
 */
#include "mail/transport/CSendQueue.h"

#include "foundation/IUiPrompts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CSendQueueThread.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/CSentOutItem.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"
#include "shell/IProgressTasks.h"

namespace {

constexpr int kStatusMain = 0;
constexpr int kStatusProgress = 10;

// The folder a recorded copy goes to, made when it is missing.
std::function<TtwMailbox*(const QString&)> SentFolderOf(INetworkHost& host)
{
    // The host is captured by reference, so the returned function must not outlive it.
    return [&host](const QString& name) {
        TtwMailbox* sent = host.GetMailbox(name);
        return sent ? sent : host.VerifyAndCreateMailbox(name, QStringLiteral("Sent"));
    };
}

} // namespace

TSendQueue::TSendQueue() = default;

TSendQueue::~TSendQueue()
{
    Shutdown();
}

void TSendQueue::Shutdown()
{
    if (!FThread)
        return;
    // Cleared first so that the worker's end cannot reach RunEnded, which would dispose of the
    // same thread and call the waiting callbacks.
    FThread->OnFinished = nullptr;
    FThread->Cancel();
    FThread->CancelAndJoin();
    // Runs after the join, since it reads the worker's fields without a lock, and before the
    // delete, which takes the unsettled key with it.
    FThread->SettleAfterStop();
    delete FThread;
    FThread = nullptr;
    // Callers still waiting are dropped without being called.
    FWaiting.clear();
}

void TSendQueue::SendQueued(bool unattended, std::function<void()> finished)
{
    // Stored before the running check, so RunEnded also answers a request made during a run. The
    // running worker's key list is not extended: a message added to Out meanwhile waits for the
    // next run.
    if (finished)
        FWaiting.push_back(std::move(finished));
    if (FThread)
        return;
    INetworkHost& host = NetworkHost();
    TNetworkFlags& flags = host.NetworkFlags();
    flags.SendAfterCheck = false;
    flags.SendQueuedOnStart = false;
    // AutoSend is read before the paths below clear it; when it is set, even an attended start
    // shows no notice for an empty Out.
    const bool silent = unattended || flags.AutoSend;
    // Must precede QueuedKeys, so that messages already delivered are dealt with before the list
    // of messages to send is built.
    SettleRecordedSends(host);
    const QStringList keys = QueuedKeys(host);
    if (keys.isEmpty()) {
        ReportEmpty(host, silent);
        flags.AutoSend = false;
        host.HangUp();
        CallWaiting();
        return;
    }
    IProgressTasks* tasks = ProgressTasks();
    if (tasks)
        tasks->BeginOnline();
    host.UpdateStatusMessage(kStatusMain, QStringLiteral("Sending queued messages..."));
    const int row = tasks ? tasks->AddTask(QStringLiteral("Sending queued messages"), nullptr) : -1;
    FThread = new TSendQueueThread(keys, row, host, tasks, MessageFilters());
    FThread->OnFinished = [this](const TmsMessage&, bool, bool) { RunEnded(); };
    FThread->start();
}

void TSendQueue::CancelSMTP()
{
    if (FThread)
        FThread->Cancel();
}

// What an earlier run sent but could not settle before it was stopped.
void TSendQueue::SettleRecordedSends(INetworkHost& host)
{
    TtwMailbox* out = host.GetMailbox(QStringLiteral("Out"));
    if (!out || !out->EnsureIndexLoaded())
        return;
    TSendRecord record(out->GetPath(true));
    QStringList log;
    // A count of zero with no log lines means there is nothing to write; either one alone still
    // saves the index and logs.
    if (SettleRecordedOutItems(*out, record, SentFolderOf(host), log) == 0 && log.isEmpty())
        return;
    out->SaveIndex();
    AppendToNetworkLog(host.NetworkLog(), log, NetworkLogLimit::Controller);
}

void TSendQueue::FileInterruptedSends()
{
    INetworkHost& host = NetworkHost();
    TtwMailbox* out = host.GetMailbox(QStringLiteral("Out"));
    if (!out)
        return;
    // Out only supplies the path of this record, so its index is neither loaded nor saved here.
    TSendRecord record = TSendRecord::Direct(out->GetPath(true));
    QStringList log;
    if (SettleRecordedDirectSends(record, SentFolderOf(host), log) == 0 && log.isEmpty())
        return;
    AppendToNetworkLog(host.NetworkLog(), log, NetworkLogLimit::Controller);
}

QStringList TSendQueue::QueuedKeys(INetworkHost& host) const
{
    QStringList keys;
    TtwMailbox* out = host.GetMailbox(QStringLiteral("Out"));
    if (!out || !out->EnsureIndexLoaded())
        return keys;
    for (const TIndexItem* item : std::as_const(out->Items))
        if (!item->Deleted)
            keys << item->GetThreadKey();
    return keys;
}

void TSendQueue::ReportEmpty(INetworkHost& host, bool unattended)
{
    if (host.DebugLog())
        host.AddDebugLines({QStringLiteral(" Out mailbox empty, nothing to send")});
    QString line = QStringLiteral("<li>Out mailbox is empty, no messages sent.");
    if (!unattended) {
        UiPrompts().ShowNotice(QStringLiteral("Out mailbox is empty -\nnothing to send (e63)"));
        line = QStringLiteral("<li>Out mailbox is empty - nothing to send (e63)");
    }
    AppendToNetworkLog(host.NetworkLog(), {line}, NetworkLogLimit::Controller);
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->AppendLog({});
}

void TSendQueue::RunEnded()
{
    TSendQueueThread* thread = FThread;
    // Cleared before the callbacks, so a SendQueued made from OnRunEnded or from a waiting
    // callback starts a new run.
    FThread = nullptr;
    thread->SettleAfterStop();
    INetworkHost& host = NetworkHost();
    host.NetworkFlags().AutoSend = false;
    // After a failure or a stop the main status text is left standing for the user to read.
    if (thread->FailedCount() == 0 && !thread->Stopped())
        host.UpdateStatusMessage(kStatusMain, QString());
    host.UpdateStatusMessage(kStatusProgress, QString());
    host.SetProgress(0, QString());
    host.UpdateStatusBar();
    if (OnRunEnded)
        OnRunEnded(thread->SentCount(), thread->FailedCount());
    // The thread's own OnFinished is what called this method, so the object is deleted later and
    // not under its running callback.
    thread->deleteLater();
    CallWaiting();
}

void TSendQueue::CallWaiting()
{
    std::vector<std::function<void()>> waiting;
    // Swapped out first, because a callback may call SendQueued and add to FWaiting, which would
    // invalidate the loop.
    waiting.swap(FWaiting);
    for (const auto& finished : waiting)
        finished();
}
