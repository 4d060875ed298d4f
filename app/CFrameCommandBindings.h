// The frame's own operations as menu commands of the switchboard, so the
// program links, scripts and buttons that name them reach the frame: the
// Today page, the QuickGuide, the side-bar toggles, the toolbar and the
// cancel of network work; the script slots and the scripts menu; the filter
// and script windows; the about box.
#pragma once
#include "app/IBindingUnit.h"
#include "shell/CCommandRouter.h"

class TAutomationBindings;
class TFormUiServices;

class TFrameCommandBindings final : public IBindingUnit {
public:
    // Scripts run on selected messages through the automation unit's interpreter.
    TFrameCommandBindings(TFormUiServices& ui, const TAutomationBindings& automation)
        : FUi(ui), FAutomation(automation)
    {
    }

    // Binds into the mail controller bound as the command targets.
    void Bind(TFrmMain* main) override;

private:
    void RouteScripts(TFrmMain& main);
    void RouteAutomationWindows();
    void RouteRefresh(TFrmMain& main);

    TFormUiServices& FUi;
    const TAutomationBindings& FAutomation;
    TCommandRoutes FRoutes{"frame"};
};
