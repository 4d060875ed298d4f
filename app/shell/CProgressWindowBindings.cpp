/*
 * Puts one window host between the frame, the network's task registry and the controller's busy
 * state. Binding moves the busy view from the old controller to the new one, and the show command
 * asks for the window only when it runs.
 */
#include "app/shell/CProgressWindowBindings.h"

#include "mail/transport/FError.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CMainStoreHost.h"
#include "shell/FMain.h"
#include "shell/IProgressTasks.h"
#include "shell/forms/FProgress.h"

TProgressWindowBindings::TProgressWindowBindings(TFormUiServices& ui)
    : FUi(ui), FHost(ui, [] { return dynamic_cast<TFrmErrors*>(ProgressTasks()); })
{
}

TProgressWindowBindings::~TProgressWindowBindings()
{
    BindBusyView(nullptr);
}

void TProgressWindowBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    // Needs FMain to be still the old controller, whose view it clears.
    BindBusyView(main);
    FMain = main;
    FHost.Bind(main ? &main->MailFrame() : nullptr);
    if (!main)
        return;
    // The cancelable window of compaction; a maker without state, left in
    // place with the controller.
    main->StoreHost().Progress.SetMaker(&TFrmProgress::Make);
    FRoutes.emplace(main->Commands(), FUi, [this] { return FHost.EnsureWindow(); });
}

void TProgressWindowBindings::BindBusyView(TFrmMain* main)
{
    if (FMain)
        FMain->MainNetworkHost().Busy.View = nullptr;
    if (main)
        main->MainNetworkHost().Busy.View = &FHost.BusyView();
}
