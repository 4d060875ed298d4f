// The accounts unit: the accounts dialog and the account editor made for the
// frame's controller, bound as the program's accounts service and reached by
// "&Accounts Setup..." (F3), the Accounts buttons and the "edit/account" links.
#pragma once
#include "app/IBindingUnit.h"
#include "foundation/CScopedBinding.h"
#include "shell/CCommandRouter.h"
#include "shell/IAccountsService.h"

#include <memory>

class TFormUiServices;
class TMailUiBindings;
class TAccountsWindows;

class TAccountsBindings final : public IBindingUnit {
public:
    // The mail unit's controller routes the command and clears the list.
    TAccountsBindings(TFormUiServices& ui, const TMailUiBindings& mail);
    ~TAccountsBindings() override;

    void Bind(TFrmMain* main) override;
    // None while no controller is bound.
    TAccountsWindows* Windows() const { return FWindows.get(); }

private:
    TFormUiServices& FUi;
    const TMailUiBindings& FMail;
    std::unique_ptr<TAccountsWindows> FWindows;
    std::unique_ptr<TScopedBinding<SetAccountsService>> FBinding;
    TCommandRoutes FRoutes{"accounts"};
};
