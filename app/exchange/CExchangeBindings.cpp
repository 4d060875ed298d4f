/*
 * Creates one exchange controller and puts it in front of the program's import and save-all
 * services; Bind then hands it the main form and routes its commands. The dialogs are the caller's
 * or an own set, which is declared before the controller and so outlives it.
 */
#include "app/exchange/CExchangeBindings.h"

#include "app/mail/CMailUiBindings.h"
#include "exchange/CExchangeController.h"
#include "exchange/forms/FExchangeDialogs.h"
#include "mail/ui/forms/FFolderTabsBinding.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

TExchangeBindings::TExchangeBindings(TFormUiServices& ui, const TMailUiBindings& mail, IExchangeDialogs* dialogs)
    : FUi(ui), FMail(mail)
{
    if (!dialogs) {
        FOwnDialogs = TExchangeDialogs::ForProgram([&ui]() -> QWidget* { return ui.Frame(); });
        dialogs = FOwnDialogs.get();
    }
    FController = std::make_unique<TExchangeController>(*dialogs);
    FController->FirstRunWindows = [&ui] { return ui.ModalPrompts; };
    // The tabs are looked up at each call because there may be none: reading then gives an empty
    // string and writing does nothing.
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
    // The earlier services are saved before their slots are overwritten; a second call would make
    // the controller its own predecessor.
    FController->PreviousImports = services.Imports;
    FController->PreviousSaveAll = services.SaveAll;
    services.Imports = FController.get();
    services.SaveAll = FController.get();
}

void TExchangeBindings::Bind(TFrmMain* main)
{
    FController->SetMain(main);
    FRoutes.reset();
    if (main)
        FRoutes.emplace(main->Commands(), *FController, FUi);
}
