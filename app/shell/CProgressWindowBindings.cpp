#include "app/shell/CProgressWindowBindings.h"

#include "mail/transport/FError.h"
#include "mail/transport/forms/FErrorForm.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CSkinnedWindows.h"
#include "shell/CMainStoreHost.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FProgress.h"
#include "shell/IProgressTasks.h"
#include "shell/forms/FUiServices.h"

#include <QAction>

namespace {

TFrmErrors* TaskRegistry() { return dynamic_cast<TFrmErrors*>(ProgressTasks()); }

} // namespace

TProgressWindowBindings::~TProgressWindowBindings()
{
    BindBusyView(nullptr);
    FreeWindow();
}

void TProgressWindowBindings::FreeWindow()
{
    // A docked window is the frame's child and may have gone with it.
    delete FWindow.data();
    FUi.OnCloseToolWindows = nullptr;
}

void TProgressWindowBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    BindBusyView(main);
    FreeWindow();
    FMain = main;
    // The cancelable window of compaction; a maker without state, left in
    // place with the controller.
    if (main)
        main->StoreHost().Progress.SetMaker(&TFrmProgress::Make);
    if (!main)
        return;
    FRoutes.emplace(main->Commands(), FUi, [this] { return EnsureWindow(); });
    FUi.OnCloseToolWindows = [this] {
        if (FWindow && FWindow->isVisible())
            FWindow->HideProgressWindow();
    };
    TFrmErrors* errors = TaskRegistry();
    if (!errors)
        return;
    errors->OnShowErrorLog = [this](bool toFront) {
        if (TFrmErrorsForm* window = EnsureWindow())
            window->ShowErrorLog(toFront);
    };
    errors->OnLogChanged = [this] {
        if (FWindow)
            FWindow->LoadLog();
    };
}

void TProgressWindowBindings::BindBusyView(TFrmMain* main)
{
    if (FMain)
        FMain->MainNetworkHost().Busy.View = nullptr;
    if (main)
        main->MainNetworkHost().Busy.View = &FBusyView;
}

TFrmErrorsForm* TProgressWindowBindings::Window() const { return FWindow; }

TFrmErrorsForm* TProgressWindowBindings::EnsureWindow()
{
    TFrmErrors* errors = TaskRegistry();
    if (!FWindow && FMain && errors && FUi.Frame()) {
        FWindow = new TFrmErrorsForm(*errors, FMain->MainNetworkHost().NetworkLog(), *FUi.Frame(),
                                     FMain->PositionFile());
        FWindow->InitSkin(FMain->Settings.Skin);
        SkinnedWindows().Add(TSkinnedWindow::ProgressWindow, FWindow,
                             [window = FWindow.data()](const TSkin& skin) { window->InitSkin(skin); });
    }
    return FWindow;
}
