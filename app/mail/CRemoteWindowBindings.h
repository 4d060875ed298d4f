// The View Mail on Server window in the running program: "View Mail on
// &Server..." (Ctrl+K, the toolbar's Server button, the tray menu,
// "menu/viewserver") reaches the window's host
// (mail/transport/forms/FRemoteWindowHost.h); the close asks its account.
#pragma once
#include "app/IBindingUnit.h"
#include "mail/transport/CRemoteRoutes.h"

#include <memory>
#include <optional>

class TFormUiServices;
class TFrmRemoteForm;
class TRemoteWindowHost;

class TRemoteWindowBindings final : public IBindingUnit {
public:
    explicit TRemoteWindowBindings(TFormUiServices& ui);
    ~TRemoteWindowBindings() override;

    void Bind(TFrmMain* main) override;
    TFrmRemoteForm* Window() const;

private:
    TFormUiServices& FUi;
    std::unique_ptr<TRemoteWindowHost> FHost;
    std::optional<TRemoteRoutes> FRoutes;
};
