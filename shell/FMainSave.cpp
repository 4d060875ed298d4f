// TFrmMain: the close sequence, SaveInfo and FormDestroy. Every save step runs
// on its own: a failure is logged, the next step still runs, and one notice
// at the end names what could not be saved.
#include "shell/FMain.h"

#include "foundation/CIniFile32.h"
#include "mail/model/CAccounts.h"
#include "shell/CDialUp.h"
#include "shell/IUiServices.h"

#include <QCoreApplication>
#include <QFileInfo>

void TFrmMain::SaveStep(const QString& what, const std::function<bool(QString*)>& save)
{
    QString error;
    if (save(&error))
        return;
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

bool TFrmMain::CloseProgram()
{
    Closing = true;
    if (QuitWithoutSaving)
        return true;
    if (!FUi.CloseChildWindows()) {
        Closing = false;
        return false;
    }
    if (FServices.MailCheck->Running() &&
        FUi.Ask(QStringLiteral("Network jobs are still running. Close anyway?"), TMessageKind::Confirmation,
                pbYes | pbNo, pbNo) != pbYes) {
        Closing = false;
        return false;
    }
    FServices.Events->RunExitEvents();
    SaveStep(SettingsFileName, [this](QString* e) { return Settings.SaveIni(e); });
    SaveStep(QStringLiteral("filters"), [this](QString* e) { return FServices.Filters->SaveFilters(e); });
    if (Settings.Program.EmptyTrash)
        SaveStep(QStringLiteral("Trash"), [this](QString* e) { return EmptyTrash(e); });
    SaveInfo();
    SaveStep(QStringLiteral("column widths"), [this](QString* e) { return FServices.SaveAll->SaveColumnWidths(e); });
    SaveStep(QStringLiteral("cache"), [this](QString* e) { return FServices.SaveAll->FlushCache(e); });
    SaveStep(QStringLiteral("planner"), [this](QString* e) { return FServices.SaveAll->SavePlannerData(e); });
    return true;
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
    if (!CloseProgram())
        return false;
    FClosed = true;
    // Before the loop runs, the program block sees Closed() and does not start
    // it. An exit() outside the loop would make every later nested loop (the
    // keyring's waits) return at once.
    if (FInEventLoop)
        QCoreApplication::exit(0);
    return true;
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
    FRas.reset();
    DefaultAccount = nullptr;
    DefaultNewsAccount = nullptr;
    FreeMailboxes();
    FAccounts.reset();
}

void TFrmMain::ReportSaveFailures()
{
    if (FSaveFailures.isEmpty())
        return;
    FUi.ShowMessage(QStringLiteral("Some of your data could not be saved:\n") + FSaveFailures.join(QLatin1Char('\n')),
                    TMessageKind::Warning);
    FSaveFailures.clear();
}
