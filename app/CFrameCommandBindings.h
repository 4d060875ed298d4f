// The frame's own operations as menu commands of the switchboard, so the
// program links, scripts and buttons that name them reach the frame: the
// Today page, the QuickGuide, the side-bar toggles, the toolbar and the
// cancel of network work; the script slots and the scripts menu; the filter
// and script windows; the about box.
#pragma once
#include "app/IBindingUnit.h"

class TAutomationBindings;
class TFormUiServices;
class TMailController;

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
    void RouteScripts(TMailController& controller, TFrmMain& main);
    static void RouteAutomationWindows(TMailController& controller);
    void RouteRefresh(TMailController& controller, TFrmMain& main);

    TFormUiServices& FUi;
    const TAutomationBindings& FAutomation;
};
