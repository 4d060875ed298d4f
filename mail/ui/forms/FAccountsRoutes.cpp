/*
 * Binds the accounts menu command to the accounts service, which must outlive the router's route.
 */
#include "mail/ui/forms/FAccountsRoutes.h"

#include "shell/IAccountsService.h"

TAccountsRoutes::TAccountsRoutes(TCommandRouter& router, IAccountsService& accounts) : FRoutes(router, "accounts")
{
    FRoutes.Add(TMenuCommand::Accounts1Click, [&accounts] { accounts.Accounts1Click(); });
}
