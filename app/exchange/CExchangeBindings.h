// The import, export and backup commands of the File menu: the exchange
// controller bound as the program's imports and save-all (the backup at exit),
// its menu commands routed from the switchboard, its windows those of
// exchange/forms/ unless a test hands others.
#pragma once
#include "app/IBindingUnit.h"
#include "shell/CCommandRouter.h"

#include <memory>

class IExchangeDialogs;
class IImports;
class TExchangeController;
class TFormUiServices;
class TMailUiBindings;

class TExchangeBindings final : public IBindingUnit {
public:
    TExchangeBindings(TFormUiServices& ui, const TMailUiBindings& mail, IExchangeDialogs* dialogs = nullptr);
    ~TExchangeBindings() override;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;
    TExchangeController& Controller() const { return *FController; }

private:
    void Route(TFrmMain& main, IImports& imports);

    TFormUiServices& FUi;
    const TMailUiBindings& FMail;
    std::unique_ptr<IExchangeDialogs> FOwnDialogs;
    std::unique_ptr<TExchangeController> FController;
    TCommandRoutes FRoutes{"exchange"};
};
