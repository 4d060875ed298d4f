// "&Accounts Setup..." (F3, the Accounts buttons): the accounts dialog.
#pragma once
#include "shell/CCommandRouter.h"

class IAccountsService;

class TAccountsRoutes {
public:
    TAccountsRoutes(TCommandRouter& router, IAccountsService& accounts);

private:
    TCommandRoutes FRoutes;
};
