#include "app/exchange/CExchangeBindings.h"

#include "app/mail/CFolderTabsBinding.h"
#include "app/mail/CMailUiBindings.h"
#include "exchange/CExchangeController.h"
#include "exchange/forms/FExchangeDialogs.h"
#include "mail/ui/CMailController.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FUiServices.h"

namespace {

const TMenuCommand kExchangeCommands[] = {
    TMenuCommand::Netscape2Click,       TMenuCommand::OtherRFC822mailbox2Click, TMenuCommand::Eudora2Click,
    TMenuCommand::MenuCSVExportClick,   TMenuCommand::MenuExportLDIFClick,      TMenuCommand::HTMLFile1Click,
    TMenuCommand::Mailbox2Click,        TMenuCommand::AddressBook2Click,        TMenuCommand::MenuImportTavoClick,
    TMenuCommand::BackupMailboxes1Click, TMenuCommand::RestoreMailboxes1Click,  TMenuCommand::SwitchtoBackedUp1Click,
    TMenuCommand::ExitBackedUp1Click,   TMenuCommand::DisplayImportWizard,      TMenuCommand::StartCalendarImport,
    TMenuCommand::ImportOutlookClick,
};

} // namespace

TExchangeBindings::TExchangeBindings(TFormUiServices& ui, const TMailUiBindings& mail, IExchangeDialogs* dialogs)
    : FUi(ui), FMail(mail)
{
    if (!dialogs) {
        auto own = std::make_unique<TExchangeDialogs>(
            [&ui]() -> QWidget* { return ui.Frame(); },
            [] { return FrmMain() ? FrmMain()->PositionFile() : nullptr; });
        own->Skin = []() -> const TSkin* { return FrmMain() ? &FrmMain()->Settings.Skin : nullptr; };
        dialogs = own.get();
        FOwnDialogs = std::move(own);
    }
    FController = std::make_unique<TExchangeController>(*dialogs);
    FController->FirstRunWindows = [&ui] { return ui.ModalPrompts; };
    FController->GetTabList = [&mail] {
        TFolderTabsBinding* tabs = mail.FolderTabs();
        return tabs ? tabs->Tabs().GetTabList() : QString();
    };
    FController->SetTabList = [&mail](const QString& commaText) {
        if (TFolderTabsBinding* tabs = mail.FolderTabs())
            tabs->SetTabList(commaText);
    };
}

TExchangeBindings::~TExchangeBindings() = default;

void TExchangeBindings::AddServices(TShellServices& services)
{
    FController->PreviousImports = services.Imports;
    FController->PreviousSaveAll = services.SaveAll;
    services.Imports = FController.get();
    services.SaveAll = FController.get();
}

void TExchangeBindings::Bind(TFrmMain* main)
{
    FController->SetMain(main);
    FRoutes.Reset(main ? &main->Commands() : nullptr);
    FController->CommandsChanged = nullptr;
    if (!main)
        return;
    // The imports this unit binds as the program's (AddServices).
    IImports& imports = *FController;
    Route(*main, imports);
    // Switching to backed-up folders and back swaps which of the two items runs.
    FController->CommandsChanged = [this, main, &imports] {
        Route(*main, imports);
        if (TFrmApp* frame = FUi.Frame(); frame && frame->Menus)
            frame->Menus->SetItemEnabled(QStringLiteral("ExitBackedUp1"), FController->ShowsBackedUpFolders());
    };
}

// The exchange rows the imports can run now go to them.
void TExchangeBindings::Route(TFrmMain& main, IImports& imports)
{
    FRoutes.Reset(&main.Commands());
    for (TMenuCommand command : kExchangeCommands)
        if (imports.CanRunCommand(command))
            FRoutes.Add(command, [&imports, command](const TCommandSender& sender) {
                imports.RunCommand(command, sender);
            });
}
