/*
 * Builds the accounts windows on the mail unit's controller, binds them as the accounts service
 * and routes commands to them. Bind reads that controller once, so the mail unit is bound first
 * and a rebind there needs one here too. Teardown runs backwards, because the routes and the
 * service binding both refer to the windows.
 */
#include "app/mail/CAccountsBindings.h"

#include "app/mail/CMailUiBindings.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FAccountsService.h"
#include "mail/ui/forms/FNNTPFetchList.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

TAccountsBindings::TAccountsBindings(TFormUiServices& ui, const TMailUiBindings& mail)
    : FUi(ui)
    , FMail(mail)
{
}

TAccountsBindings::~TAccountsBindings()
{
    Bind(nullptr);
}

void TAccountsBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    FBinding.reset();
    FWindows.reset();
    if (!main)
        return;
    TMailController* controller = FMail.Controller();
    FWindows = std::make_unique<TAccountsWindows>(main->MailFrame(), controller, [ui = &FUi]() -> QWidget* { return ui->Frame(); });
    FWindows->FetchNewsgroups = [](const TNewsgroupFetch& fetch, QWidget* caller) {
        return TFrmNNTPFetchList::FetchGroups(fetch, caller);
    };
    FBinding = std::make_unique<TScopedBinding<SetAccountsService>>(FWindows.get());
    FRoutes.emplace(main->Commands(), *FWindows);
}
