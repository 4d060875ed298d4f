/*
 * Runs the import dialogs and does what has to follow them. The IImports entries check that the
 * controller is bound and the dialog exists; the wizard and the calendar import otherwise go to
 * whatever was bound before. The dialog pages share ShowImportPage, whose result decides whether
 * the folder tree is rebuilt or the program restarted. The wizard runs under the interface lock
 * and leaves its outcome in End, which is acted on once the lock is back as it was.
 */
#include "exchange/CExchangeController.h"

#include "exchange/CImportDialog.h"
#include "exchange/CImportPIM.h"
#include "exchange/CImportWizard.h"
#include "shell/FMain.h"
#include "shell/ICalendarCommands.h"
#include "shell/CCommandRouter.h"
#include "shell/IUiServices.h"

#include <QDir>

// --- IImports ---

void TExchangeController::ShowImportWizard()
{
    // FirstRunWindows is tested before it is called, since calling an empty std::function throws.
    // Unset counts as no, and the wizard request goes to the previous imports.
    if (FMain && FDialogs.HasImportWizard() && FirstRunWindows && FirstRunWindows())
        DisplayImportWizard();
    else if (PreviousImports)
        PreviousImports->ShowImportWizard();
}

void TExchangeController::ImportTavoData()
{
    if (FMain && FDialogs.HasImportDialog())
        MenuImportTavoClick();
}

void TExchangeController::ImportCalendar()
{
    if (CanRunCommand(TMenuCommand::StartCalendarImport))
        StartCalendarImport();
    else if (PreviousImports)
        PreviousImports->ImportCalendar();
}

void TExchangeController::ImportMailboxes()
{
    if (FMain && FDialogs.HasImportDialog() && ShowImportPage(int(TImportPage::Wizard)))
        FMain->Ui().StartupStep(TStartupStep::RebuildFolderTree);
}

void TExchangeController::ImportAddressBooks()
{
    if (FMain && FDialogs.HasImportDialog())
        AddressBook2Click();
}

// --- The import dialog's commands ---

bool TExchangeController::ShowImportPage(int page, QString* ended)
{
    TImportDialog dialog(*FMain, TImportPage(page));
    dialog.Restore = [this](const QString& folder, const TImportDialog::TTavoChoices& parts) {
        // What this run would save later must not land over the restored settings.
        FMain->Settings.SaveIni();
        // Saving comes before freezing: the current settings must reach the file while saving
        // still works.
        FMain->Settings.Freeze();
        return PerformRestore(folder, parts, true);
    };
    const bool accepted = FDialogs.RunImportDialog(dialog);
    // Filled in after a cancelled dialog too; AddressBook2Click reads it only after OK.
    if (ended)
        *ended = dialog.Ended;
    return accepted;
}

void TExchangeController::Mailbox2Click()
{
    if (!ShowImportPage(int(TImportPage::Single)))
        return;
    FMain->Ui().StartupStep(TStartupStep::RebuildFolderTree);
    RunMenuCommand(TMenuCommand::CompressMailbox1Click);
}

// The dialog closes as the import ends: how it ended is said over the program.
void TExchangeController::AddressBook2Click()
{
    QString ended;
    if (!ShowImportPage(int(TImportPage::Address), &ended))
        return;
    FMain->Ui().StartupStep(TStartupStep::RebuildFolderTree);
    if (!ended.isEmpty())
        FMain->Ui().ShowNotice(ended);
}

void TExchangeController::DisplayImportWizard()
{
    TImportWizard wizard(*FMain);
    // The wizard asks its own restart question after the hand-off.
    wizard.ImportOutlook = [this](bool mail, bool contacts) { return ImportOutlook(mail, contacts, false); };
    wizard.AskRestart = [this] {
        return FMain->Ui().Ask(QStringLiteral("You will need to restart the program\rto complete the process. "
                                              "Restart now?"),
                               TMessageKind::Information, pbOK | pbCancel, pbOK, nullptr) == pbOK;
    };
    // No check files mail into the mailboxes the imports write meanwhile.
    const bool locked = FMain->UILocked;
    // The earlier state is kept and put back, not simply cleared, so a lock already held by a
    // caller survives. ImportOutlook, called from inside the wizard, does the same and leaves this
    // lock on.
    FMain->UILocked = true;
    FDialogs.RunImportWizard(wizard);
    FMain->UILocked = locked;
    switch (wizard.End) {
    case TWizardEnd::OtherInstall:
        // The menu import opens a dialog of its own, so it waits until the wizard has ended, and
        // it is skipped when the command can't run now.
        if (CanRunCommand(TMenuCommand::MenuImportTavoClick))
            MenuImportTavoClick();
        break;
    case TWizardEnd::Restart:
        FMain->RestartWithProfile(QStringLiteral("<default>"));
        break;
    case TWizardEnd::Closed:
        FMain->Ui().StartupStep(TStartupStep::RebuildFolderTree);
        break;
    }
}

void TExchangeController::MenuImportTavoClick()
{
    // The restart lets the restored parts be swapped in, which happens only at the next start; a
    // cancelled dialog restarts nothing.
    if (ShowImportPage(int(TImportPage::Tavo)))
        FMain->RestartWithProfile(QStringLiteral("<default>"));
}

void TExchangeController::StartCalendarImport()
{
    ICalendarCommands* calendar = CalendarCommands();
    if (!FMain || !calendar)
        return;
    TImportPIM dialog(*FMain);
    dialog.ImportCalendar = [calendar](const QString& fileName, QString* error,
                                       const std::function<bool(int)>& progress) {
        return calendar->ImportCalendarFile(fileName, error, progress);
    };
    FDialogs.RunImportPIM(dialog);
    // Done whether or not anything was imported: choosing a file can move the current folder, and
    // relative paths are resolved against it.
    QDir::setCurrent(FMain->DataFolder);
}
