/*
 * Keeps the command router in step with what the exchange controller can run. The routes are built
 * once at construction and again whenever the controller reports a change, which also updates the
 * frame's "ExitBackedUp1" menu item.
 */
#include "exchange/forms/FExchangeRoutes.h"

#include "exchange/CExchangeController.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FUiServices.h"

namespace {

// Only commands listed here are ever routed, so a new exchange command needs an entry even if the
// controller can run it.
const TMenuCommand kExchangeCommands[] = {
    TMenuCommand::Netscape2Click,       TMenuCommand::OtherRFC822mailbox2Click, TMenuCommand::Eudora2Click,
    TMenuCommand::MenuCSVExportClick,   TMenuCommand::MenuExportLDIFClick,      TMenuCommand::HTMLFile1Click,
    TMenuCommand::Mailbox2Click,        TMenuCommand::AddressBook2Click,        TMenuCommand::MenuImportTavoClick,
    TMenuCommand::BackupMailboxes1Click, TMenuCommand::RestoreMailboxes1Click,  TMenuCommand::SwitchtoBackedUp1Click,
    TMenuCommand::ExitBackedUp1Click,   TMenuCommand::DisplayImportWizard,      TMenuCommand::StartCalendarImport,
    TMenuCommand::ImportOutlookClick,
};

} // namespace

TExchangeRoutes::TExchangeRoutes(TCommandRouter& router, TExchangeController& exchange, TFormUiServices& ui)
    : FRouter(router), FExchange(exchange), FRoutes(router, "exchange")
{
    Route();
    FExchange.CommandsChanged = [this, &ui] {
        Route();
        if (TFrmApp* frame = ui.Frame(); frame && frame->Menus)
            frame->Menus->SetItemEnabled(QStringLiteral("ExitBackedUp1"), FExchange.ShowsBackedUpFolders());
    };
}

TExchangeRoutes::~TExchangeRoutes()
{
    // The callback captures this object and must not outlive it.
    FExchange.CommandsChanged = nullptr;
}

// The rows the controller can run now go to it.
void TExchangeRoutes::Route()
{
    // Dropping the old routes first removes those of commands that can no longer run.
    FRoutes.Reset(&FRouter);
    for (TMenuCommand command : kExchangeCommands)
        if (FExchange.CanRunCommand(command))
            FRoutes.Add(command, [this, command](const TCommandSender& sender) { FExchange.RunCommand(command, sender); });
}
