// TFrmMain: the close sequence, SaveInfo and FormDestroy. Every save step runs
// on its own: a failure is logged, the next step still runs, and one notice
// at the end names what could not be saved.
#include "shell/FMain.h"

#include "foundation/CIniFile32.h"
#include "mail/model/CAccounts.h"
#include "shell/CDialUp.h"
#include "shell/CMainNetworkHost.h"
#include "shell/IUiServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <exception>

void TFrmMain::SaveStep(const QString& what, const std::function<bool(QString*)>& save)
{
    QString error;
    try {
        if (save(&error))
            return;
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (error.isEmpty())
        error = QStringLiteral("not saved");
    RecordSaveFailure(what + QStringLiteral(": ") + error);
}

// Logged whether or not the debug log is on.
void TFrmMain::RecordSaveFailure(const QString& failure)
{
    FSaveFailures << failure;
    AddDebug(QStringLiteral("  Save failed: ") + failure);
}

void TFrmMain::SaveInfo()
{
    if (NetTrace)
        AddDebug(QStringLiteral("    Save mailbox"));
    SaveMailboxes();
    SaveStep(QStringLiteral("address books"), [this](QString* e) { return FServices.AddressBooks->SaveChangedBooks(e); });
    SaveStep(FAccounts && !FAccounts->Password.isEmpty() ? QStringLiteral("accounts.enc")
                                                        : QStringLiteral("accounts.ini"),
             [this](QString* e) { return SaveAccounts(e); });
    SaveStep(QStringLiteral("events.ini"), [this](QString* e) { return FServices.Events->SaveIfChanged(e); });
    SaveSystemFolders();
}

bool TFrmMain::Close()
{
    if (FClosed)
        return true;
    if (PutOffBehindWorkerCall([this] { Close(); }) || !CloseProgram())
        return false;
    FClosed = true;
    LeaveEventLoop();
    return true;
}

// Before the loop runs, the program block sees Closed() and does not start
// it. An exit() outside the loop would make every later nested loop (the
// keyring's waits) return at once.
void TFrmMain::LeaveEventLoop()
{
    if (FInEventLoop)
        QCoreApplication::exit(0);
}

void TFrmMain::RunEventLoop()
{
    if (FClosed)
        return;
    FInEventLoop = true;
    QCoreApplication::exec();
    FInEventLoop = false;
}

// "position.ini" is written when it changed, and once at the end of the
// first run that reached the close sequence.
bool TFrmMain::SavePositionFile(QString* error)
{
    // A file that could not be read is never written over.
    if (FPositionFile->LoadFailed()) {
        if (error)
            *error = FPositionFile->LoadError();
        return false;
    }
    const bool missing = !QFileInfo::exists(FPositionFile->FileName());
    if (!FPositionFile->Modified() && !(missing && FClosed && !QuitWithoutSaving))
        return true;
    return FPositionFile->UpdateFile(error);
}

void TFrmMain::FormDestroy()
{
    if (FDestroyed || !FCreated)
        return;
    FDestroyed = true;
    if (FPositionFile)
        SaveStep(QStringLiteral("position.ini"), [this](QString* e) { return SavePositionFile(e); });
    FPositionFile.reset();
    FNetworkHost->DialUp.Ras = nullptr;
    FRas.reset();
    DefaultAccount = nullptr;
    DefaultNewsAccount = nullptr;
    // A worker that would not stop may still hold them; the process ends
    // around it.
    if (!FStuckWorkers.isEmpty())
        return;
    FreeMailboxes();
    FAccounts.reset();
}

void TFrmMain::ReportSaveFailures()
{
    if (FSaveFailures.isEmpty())
        return;
    const QString text = QStringLiteral("Some of your data could not be saved:\n") + FSaveFailures.join(QLatin1Char('\n'));
    FSaveFailures.clear();
    // Nobody is there to read a box after a logout or a signal.
    if (FQuietReport) {
        fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    FUi.ShowMessage(text, TMessageKind::Warning);
}
