// The accounts unit: the accounts dialog and the account editor made for the
// frame's controller, bound as the program's accounts service and reached by
// "&Accounts Setup..." (F3), the Accounts buttons and the "edit/account" links.
#pragma once
#include "app/IBindingUnit.h"
#include "foundation/CScopedBinding.h"
#include "mail/ui/forms/FAccountsRoutes.h"
#include "shell/IAccountsService.h"

#include <memory>
#include <optional>

class TFormUiServices;
class TMailUiBindings;
class TAccountsWindows;

class TAccountsBindings final : public IBindingUnit {
public:
    // The accounts windows work on the mail unit's controller.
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
    std::optional<TAccountsRoutes> FRoutes;
};
