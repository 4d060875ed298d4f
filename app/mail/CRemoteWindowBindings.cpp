/*
 * Connects the server window's command and the close's account question to one window host, which
 * exists only while a controller is bound.
 */
#include "app/mail/CRemoteWindowBindings.h"

#include "mail/transport/forms/FRemoteWindowHost.h"
#include "shell/FMain.h"
#include "shell/forms/FUiServices.h"

TRemoteWindowBindings::TRemoteWindowBindings(TFormUiServices& ui) : FUi(ui) {}

TRemoteWindowBindings::~TRemoteWindowBindings() { Bind(nullptr); }

void TRemoteWindowBindings::Bind(TFrmMain* main)
{
    // Routes and hook hold the host's bare pointer, so both are cut before the host is destroyed.
    FRoutes.reset();
    FUi.OnRemoteWindowAccount = nullptr;
    FHost.reset();
    if (!main)
        return;
    FHost = std::make_unique<TRemoteWindowHost>(main->MailFrame());
    FRoutes.emplace(main->Commands(), [host = FHost.get()] { host->ViewMessagesonServer1Click(); });
    FUi.OnRemoteWindowAccount = [host = FHost.get()](QString& account) { return host->WindowAccount(account); };
}

TFrmRemoteForm* TRemoteWindowBindings::Window() const { return FHost ? FHost->Window() : nullptr; }
