// TFrmMain: the way out. The frame's close and the Exit command come here,
// and so do a logout and a termination signal. Child windows may refuse,
// running network tasks need a second close, then the "on quit" events run,
// every worker is stopped and waited for, and everything is saved, each step
// on its own.
#include "shell/FMain.h"

#include "foundation/CWorkerThread.h"
#include "mail/model/CAccounts.h"
#include "shell/CMainNetworkHost.h"
#include "shell/INetworkHost.h"
#include "shell/IProgressTasks.h"
#include "shell/IUiServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {

constexpr int kShuttingDownStatus = 12;

bool TasksRunning(const TShellServices& services)
{
    return (ProgressTasks() && ProgressTasks()->Busy()) || services.MailCheck->Running();
}

} // namespace

bool TFrmMain::RequestFrameClose(bool exitRequested)
{
    exitRequested = exitRequested || FExitRequested;
    FExitRequested = false;
    FUi.ShutdownStep(TShutdownStep::SaveFramePlacement);
    FUi.ShutdownStep(TShutdownStep::HideHint);
    if (Settings.Program.HideForm && !exitRequested && !QuitWithoutSaving) {
        FUi.HideToTray();
        return false;
    }
    try {
        return Close();
    } catch (const std::exception& e) {
        // A close that failed on the way still ends the program.
        AddDebug(QStringLiteral("  Close failed: ") + QString::fromLocal8Bit(e.what()));
        FClosed = true;
        Close();
        return true;
    }
}

void TFrmMain::Exit1Click()
{
    FExitRequested = true;
    RequestFrameClose(true);
}

bool TFrmMain::CloseFromSignal()
{
    ++FSignalCloses;
    return EndSession(FSignalCloses < 2);
}

// Nobody is left to answer the balloon or to read a box at the end.
bool TFrmMain::EndSession(bool askWindows)
{
    FQuietReport = true;
    if (FClosed)
        return true;
    if ((askWindows && PutOffBehindWorkerCall([this] { EndSession(true); })) || !RunClose(true, askWindows)) {
        FQuietReport = false;
        return false;
    }
    FClosed = true;
    LeaveEventLoop();
    return true;
}

// A close asked inside a worker's call would wait for that worker, which
// waits for the call below the close: it is asked again once the call has
// returned. A close that asks no windows goes on, and names the worker.
bool TFrmMain::PutOffBehindWorkerCall(std::function<void()> again)
{
    if (!TWorkerThread::ServingCall())
        return false;
    TWorkerThread::AfterServedCalls(this, std::move(again));
    return true;
}

bool TFrmMain::CloseProgram()
{
    return RunClose(false, true);
}

bool TFrmMain::RunClose(bool logout, bool askWindows)
{
    if (QuitWithoutSaving) {
        Closing = true;
        return true;
    }
    // A close asked while one runs (from a nested event loop) waits for it.
    if (FCloseRunning || Closing)
        return false;
    FCloseRunning = true;
    const struct TRunning {
        bool& Flag;
        ~TRunning() { Flag = false; }
    } running{FCloseRunning};

    if (askWindows && !FUi.CloseChildWindows())
        return false;
    TNetworkFlags& flags = NetworkHost().NetworkFlags();
    if (!logout && TasksRunning(FServices) && !flags.CloseConfirmPending) {
        flags.CloseConfirmPending = true;
        FUi.ShowNotice(QStringLiteral("There are active online tasks!\r\nClose again to really close."));
        return false;
    }
    DoEvents(TEventTrigger::OnQuit, nullptr, nullptr, FUi.ShownMailbox());
    Closing = true;
    // Before the wait for the workers, which serves the event loop.
    FUi.ShutdownStep(TShutdownStep::CloseBegins);
    CancelAndJoinWorkers();
    FServices.Scripts->StopScript();
    RunShutdownSaves();
    SaveStep(QStringLiteral("accounts.ini"), [this](QString* e) { return SaveAccountsAtClose(e); });
    // Trees that a stuck worker may still reach stay until the process ends.
    if (FStuckWorkers.isEmpty())
        FreeMailboxes();
    return true;
}

// Every network task and every other worker is asked to stop; their calls on
// the main thread are served while they end. One still running after the
// wait is named.
void TFrmMain::CancelAndJoinWorkers()
{
    if (ProgressTasks())
        ProgressTasks()->CancelAllTasks();
    // The main thread keeps serving: a call a worker began there finishes,
    // later ones of a cancelled worker return unrun.
    FStuckWorkers = TWorkerThread::CancelAllAndWait(WorkerWaitMs);
    // A stopped worker's end was queued to this thread: it runs now, while
    // what it reaches still exists, not in whatever event loop comes later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    for (const QString& name : FStuckWorkers)
        RecordSaveFailure(QStringLiteral("%1: still running, its data may be incomplete").arg(name));
}

void TFrmMain::RunShutdownSaves()
{
    FUi.SetStatusText(kShuttingDownStatus, QStringLiteral("Shutting down..."));
    // Which windows were open, for the next start to show them again.
    const INetworkBusyView* busy = MainNetworkHost().Busy.View;
    Settings.Program.ErrorVisible = busy && busy->ProgressWindowVisible();
    FUi.HideFrame();
    Settings.Program.TavoConsoleVisible = FUi.CloseConsole();
    FUi.ShutdownStep(TShutdownStep::DetachTrayMenu);
    QString remote;
    Settings.SaveState.RemoteWindowVisible = FUi.RemoteWindowAccount(remote);
    if (Settings.SaveState.RemoteWindowVisible)
        Settings.Program.RemoteDefault = remote;
    RecordShownFolder();
    FUi.ShutdownStep(TShutdownStep::UnloadMessageList);
    SaveStep(QStringLiteral("backup"), [this](QString* e) { return FServices.SaveAll->IncBackup(e); });
    FUi.ShutdownStep(TShutdownStep::CloseContacts);
    SaveStep(SettingsFileName, [this](QString* e) { return Settings.SaveIni(e); });
    SaveStep(QStringLiteral("filters"), [this](QString* e) { return FServices.Filters->SaveFilters(e); });
    FUi.ShutdownStep(TShutdownStep::CloseToolWindows);
    if (Settings.Program.EmptyTrash)
        SaveStep(QStringLiteral("Trash"), [this](QString* e) { return EmptyTrash(e); });
    SaveInfo();
    SaveStep(QStringLiteral("column widths"), [this](QString* e) { return FServices.SaveAll->SaveColumnWidths(e); });
    SaveStep(QStringLiteral("cache"), [this](QString* e) { return FlushCache(e); });
    SaveDatabases();
    FUi.ShutdownStep(TShutdownStep::CloseShortcutsAndCalendar);
}

// SaveInfo has written the accounts where the protection asks. With it
// switched off, an enciphered file goes once the clear one is written.
bool TFrmMain::SaveAccountsAtClose(QString* error)
{
    const QString protectedFile = DataFolder + QStringLiteral("accounts.enc");
    if (!FAccounts || FAccountsSaveBlocked || Settings.Program.PassStart || FAccounts->Password.isEmpty() ||
        !QFileInfo::exists(protectedFile))
        return true;
    FAccounts->SetFileName(DataFolder + QStringLiteral("accounts.ini"));
    FAccounts->Password.clear();
    for (int i = 0; i < FAccounts->Count(); ++i)
        FAccounts->Items(i)->Modified = true;
    if (!FAccounts->SaveAccounts(error))
        return false;
    if (!QFile::remove(protectedFile)) {
        if (error)
            *error = QStringLiteral("\"accounts.enc\" could not be removed");
        return false;
    }
    return true;
}
