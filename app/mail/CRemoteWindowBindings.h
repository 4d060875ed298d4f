// The View Mail on Server window in the running program: "View Mail on
// &Server..." (Ctrl+K, the toolbar's Server button, the tray menu,
// "menu/viewserver") makes it on first use over the controller's accounts and
// shows it. Closed with rows listed it only hides; closed empty it goes and
// its account becomes [Program] RemoteDefault. The close asks its account.
#pragma once
#include "app/IBindingUnit.h"
#include "mail/transport/CRemoteRoutes.h"

#include <QPointer>

#include <memory>
#include <optional>

class TFormUiServices;
class TFrmRemote;
class TFrmRemoteForm;

class TRemoteWindowBindings final : public IBindingUnit {
public:
    explicit TRemoteWindowBindings(TFormUiServices& ui);
    ~TRemoteWindowBindings() override;

    void Bind(TFrmMain* main) override;
    TFrmRemoteForm* Window() const;
    void ViewMessagesonServer1Click();

private:
    void FreeWindow();
    void SaveSettings();

    TFormUiServices& FUi;
    TFrmMain* FMain = nullptr;
    std::unique_ptr<TFrmRemote> FRemote;
    QPointer<TFrmRemoteForm> FWindow;
    std::optional<TRemoteRoutes> FRoutes;
};
