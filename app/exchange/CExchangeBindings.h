// The import, export and backup commands of the File menu: the exchange
// controller bound as the program's imports and save-all (the backup at exit),
// its menu commands on the frame's router (TExchangeRoutes), its windows those of
// exchange/forms/ unless a test hands others.
#pragma once
#include "app/IBindingUnit.h"
#include "exchange/forms/FExchangeRoutes.h"

#include <memory>
#include <optional>

class IExchangeDialogs;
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
    TFormUiServices& FUi;
    const TMailUiBindings& FMail;
    std::unique_ptr<IExchangeDialogs> FOwnDialogs;
    std::unique_ptr<TExchangeController> FController;
    std::optional<TExchangeRoutes> FRoutes;
};
