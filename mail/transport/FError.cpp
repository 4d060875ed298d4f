/*
 * Keeps the running network jobs as rows in a slot vector and decides when the program goes online
 * and offline. AddTask() opens the online period and returns a slot number, which the later calls
 * on that job take. EndTask() empties the slot, lets waiting account checks use the freed place,
 * and after the last row clears the vector and closes the online period. Stopping a job that has a
 * worker takes two steps: the row turns inactive at once, and it goes when EndTask() is called for
 * it.
 */
#include "mail/transport/FError.h"

#include "mail/model/CAccounts.h"
#include "shell/CNetworkLog.h"
#include "shell/INetworkHost.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QString StatusStopping()
{
    return QStringLiteral("Stopping...");
}

int EffectiveThreadLimit(int configured)
{
    // Zero or a negative setting means three threads, so 0 gives 3 while 5 stays 5.
    return configured <= 0 ? 3 : configured;
}

} // namespace

TFrmErrors::TFrmErrors(INetworkHost& host) : FHost(host)
{
    StartProcess = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

int TFrmErrors::AddTask(const QString& caption, ITaskWorker* worker)
{
    FHost.NetworkFlags().CloseConfirmPending = false;
    BeginOnline();
    auto task = std::make_unique<TTask>();
    // The row carries its own slot number so that StopTask() and StopRow() can get from a row back
    // to its slot.
    task->Index = int(FTasks.size());
    task->Worker = worker;
    task->Caption = caption;
    task->Status = QStringLiteral("Starting...");
    FTasks.push_back(std::move(task));
    FBusy = true;
    UpdateGrid();
    return int(FTasks.size()) - 1;
}

void TFrmErrors::SetTaskThread(int slot, ITaskWorker* worker)
{
    if (TTask* task = LiveTask(slot))
        task->Worker = worker;
}

void TFrmErrors::UpdateTask(int slot, const QString& caption, const QString& status, int percent)
{
    TTask* task = LiveTask(slot);
    // A stopped row keeps "Stopping..." until its worker ends it.
    if (!task || !task->Active)
        return;
    // Clamped before the comparison below, so a repeated 130 on a row already at 100 counts as no
    // change and causes no redraw.
    percent = std::clamp(percent, 0, 100);
    if (task->Caption == caption && task->Status == status && task->Percent == percent)
        return;
    task->Caption = caption;
    task->Status = status;
    task->Percent = percent;
    UpdateGrid();
}

bool TFrmErrors::IsTaskActive(int slot) const
{
    const TTask* task = LiveTask(slot);
    return task && task->Active;
}

void TFrmErrors::EndTask(int slot)
{
    TTask* task = LiveTask(slot);
    if (!task)
        return;
    // The worker is asked before the row is destroyed, since the row holds the pointer. If the
    // question throws, the row still ends, as a job that was no mail check.
    bool wasCheck = false;
    try {
        wasCheck = task->Worker && task->Worker->IsMailCheck();
    } catch (const std::exception&) {
    }
    FTasks[size_t(slot)].reset();
    UpdateGrid();
    // Runs after the slot is emptied, so that StartQueuedChecks() counts it as free. It may add
    // new rows, which is why the live count is taken only afterwards.
    if (wasCheck)
        EndOfCheck();
    if (LiveCount() == 0) {
        // Dropping the holes lets the next job start at slot 0 again. FBusy must be false before
        // EndOnline(), which otherwise returns early.
        TTasks().swap(FTasks);
        FBusy = false;
        UpdateMain();
        EndOnline();
    }
}

void TFrmErrors::EndOfCheck()
{
    FHost.SaveNewMailIndex();
    // StartQueuedChecks() also returns true when names wait but no slot is free, so the end is
    // announced only with an empty queue and no other check running.
    if (!StartQueuedChecks(nullptr) && !AnyCheckRunning())
        FHost.CheckMailEnded();
}

void TFrmErrors::AppendLog(const QStringList& lines)
{
    AppendToNetworkLog(FHost.NetworkLog(), lines, kLogLimit);
    if (OnLogChanged)
        OnLogChanged();
}

void TFrmErrors::StopRow(int displayRow)
{
    FHost.NetworkFlags().QuitAfterOnline = false;
    const auto rows = LiveRows();
    if (displayRow < 1 || displayRow > int(rows.size()))
        return;
    // With slots 0 and 2 live, display row 2 is the second live row and its Index leads to slot 2.
    StopTask(*FTasks[size_t(rows[size_t(displayRow - 1)]->Index)]);
    UpdateGrid();
}

void TFrmErrors::CancelAllTasks()
{
    FHost.NetworkFlags().QuitAfterOnline = false;
    // Emptied before any worker is cancelled, because a check that ends during the loop would
    // otherwise start the next account in the queue.
    FAccountQueue.clear();
    // Stopping may end rows (those without a worker): walk the slots by number.
    for (size_t slot = 0; slot < FTasks.size(); ++slot)
        if (FTasks[slot] && FTasks[slot]->Active)
            StopTask(*FTasks[slot]);
    UpdateGrid();
    if (FHost.NetworkFlags().Dialling)
        FHost.CancelDialUp();
}

// The row stays, inactive, with its thread slot, until its worker ends it; a
// row nobody will end ends now.
void TFrmErrors::StopTask(TTask& task)
{
    task.Active = false;
    task.Status = StatusStopping();
    // Read out first, because EndTask() destroys the row that the reference points to.
    const int slot = task.Index;
    if (!task.Worker) {
        EndTask(slot);
        return;
    }
    CancelWorker(task.Worker);
}

void TFrmErrors::CancelWorker(ITaskWorker* worker)
{
    if (worker)
        worker->Cancel();
}

bool TFrmErrors::QueueAccountChecks(const QStringList& names, QStringList* trace)
{
    FAccountQueue = names;
    return StartQueuedChecks(trace);
}

// False means the queue was empty on entry; true means it held names, even if none could start.
// With a setting of 0 and two live rows, 3 - 2 leaves one place: the first of two known accounts
// starts, the second waits until a check ends.
bool TFrmErrors::StartQueuedChecks(QStringList* trace)
{
    const int configured = FHost.NetworkSettings().ThreadLimit;
    int free = EffectiveThreadLimit(configured) - LiveCount();
    if (trace) {
        trace->append(QStringLiteral("*  Thread limit: ") + QString::number(configured));
        trace->append(QStringLiteral("*  Free thread slots: ") + QString::number(free));
    }
    if (FAccountQueue.isEmpty()) {
        if (trace)
            trace->append(QStringLiteral("*  No accounts found"));
        return false;
    }
    if (free <= 0) {
        if (trace)
            trace->append(QStringLiteral("*  Thread limit exceeded"));
        return true;
    }
    try {
        while (free > 0 && !FAccountQueue.isEmpty()) {
            const QString name = FAccountQueue.takeFirst();
            TtwAccounts* accounts = FHost.Accounts();
            TtwAccount* account = accounts ? accounts->FindAccount(name) : nullptr;
            if (!account) {
                if (trace)
                    trace->append(QStringLiteral("*   No account named ") + name);
                // An unknown name leaves the queue without using up a thread slot.
                continue;
            }
            account->SetBusy(true);
            FHost.DoCheckMail(*account);
            --free;
        }
    } catch (const std::exception& e) {
        // An exception ends this pass. The name being handled has already left the queue; those
        // behind it stay for the next call.
        if (trace)
            trace->append(QStringLiteral("*   Exception: ") + QString::fromUtf8(e.what()));
    }
    if (trace)
        trace->append(QString());
    return true;
}

void TFrmErrors::BeginOnline()
{
    FOnlineOpen = true;
    FHost.DoGoOnline();
}

void TFrmErrors::EndOnline()
{
    FHost.DoGoOffline();
    // From here on the work is done once per online period, and not while jobs are still running.
    if (!FOnlineOpen || FBusy)
        return;
    const bool newMail = FHost.HasNewMail();
    FOnlineOpen = false;
    FHost.AnimateStop();
    if (newMail)
        FHost.AnimateNewMail();
    TNetworkFlags& flags = FHost.NetworkFlags();
    flags.CheckKind = 0;
    if (flags.ErrorOccurred) {
        FHost.UpdateStatusMessage(1, QStringLiteral("Error occurred, check the error log."));
        if (OnShowErrorLog)
            OnShowErrorLog(FHost.NetworkSettings().ErrorsToFront);
    }
    FHost.UpdateStatusBar();
    // When mail is to be sent next, the line stays up and a wish to quit is left pending; hanging
    // up and closing belong to the other branch.
    if (flags.SendAfterCheck || flags.SendQueuedOnStart) {
        flags.AutoSend = true;
        flags.SendQueuedOnStart = false;
        FHost.SendQueuedMessages();
    } else {
        FHost.HangUp();
        if (flags.QuitAfterOnline)
            FHost.CloseProgram();
    }
    RunVirusScanner();
}

void TFrmErrors::RunVirusScanner()
{
    TNetworkFlags& flags = FHost.NetworkFlags();
    const TNetworkSettings settings = FHost.NetworkSettings();
    if (!flags.AttachmentsSaved || !settings.VirusScan)
        return;
    if (!settings.VirusScanner.isEmpty() && StartProcess)
        StartProcess(settings.VirusScanner, QProcess::splitCommand(settings.VirusParam));
    // Cleared so that a later online period scans again only after more attachments were saved.
    flags.AttachmentsSaved = false;
}

// Halves go to the even neighbour (the default rounding mode).
void TFrmErrors::UpdateMain()
{
    const auto rows = LiveRows();
    int average = 0;
    if (!rows.empty()) {
        double sum = 0;
        for (const TTask* task : rows)
            sum += task->Percent;
        // Rows at 50 and 51 average 50.5 and show 50; rows at 51 and 52 average 51.5 and show 52.
        average = int(std::nearbyint(sum / double(rows.size())));
    }
    // The bar moves only forward here: a new row at 0 that pulls the average from 80 down to 40
    // leaves it at 80.
    if (average <= 100 && FHost.ProgressValue() < average)
        FHost.SetProgress(average, QString::number(average) + QStringLiteral("%"));
}

void TFrmErrors::UpdateGrid()
{
    const auto rows = LiveRows();
    // With two or more rows the status text is left as it was, since no single job speaks for all.
    if (rows.empty())
        FHost.UpdateStatusMessage(3, QString());
    else if (rows.size() == 1)
        FHost.UpdateStatusMessage(3, rows.front()->Status);
    if (OnRowsChanged)
        OnRowsChanged();
    UpdateMain();
}

std::vector<const TTask*> TFrmErrors::LiveRows() const
{
    std::vector<const TTask*> rows;
    for (const auto& task : FTasks)
        if (task)
            rows.push_back(task.get());
    return rows;
}

TTask* TFrmErrors::LiveTask(int slot) const
{
    // Null covers a negative slot, one past the end and the hole of an ended row, so callers need
    // one test.
    if (slot < 0 || slot >= int(FTasks.size()))
        return nullptr;
    return FTasks[size_t(slot)].get();
}

int TFrmErrors::LiveCount() const
{
    // Stopped rows count too, because they hold their thread slot until they end.
    return int(LiveRows().size());
}

bool TFrmErrors::AnyCheckRunning() const
{
    for (const TTask* task : LiveRows())
        if (task->Worker && task->Worker->IsMailCheck())
            return true;
    return false;
}
