#include "exchange/CExchangeController.h"

#include "exchange/CImportDialog.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/IUiServices.h"

// --- IImports ---

void TExchangeController::ShowImportWizard()
{
    if (PreviousImports)
        PreviousImports->ShowImportWizard();
}

void TExchangeController::ImportTavoData()
{
    if (FMain && FDialogs.HasImportDialog())
        MenuImportTavoClick();
}

void TExchangeController::ImportCalendar()
{
    if (PreviousImports)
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

bool TExchangeController::ShowImportPage(int page)
{
    TImportDialog dialog(*FMain, TImportPage(page));
    return FDialogs.RunImportDialog(dialog);
}

void TExchangeController::Mailbox2Click()
{
    if (!ShowImportPage(int(TImportPage::Single)))
        return;
    FMain->Ui().StartupStep(TStartupStep::RebuildFolderTree);
    if (TCommandTargets* targets = CommandTargets())
        targets->RunMenuCommand(TMenuCommand::CompressMailbox1Click, {});
}

void TExchangeController::AddressBook2Click()
{
    if (ShowImportPage(int(TImportPage::Address)))
        FMain->Ui().StartupStep(TStartupStep::RebuildFolderTree);
}

void TExchangeController::MenuImportTavoClick()
{
    if (ShowImportPage(int(TImportPage::Tavo)))
        FMain->ChangeAppPath(FMain->DataFolder, QStringLiteral("<default>"));
}
