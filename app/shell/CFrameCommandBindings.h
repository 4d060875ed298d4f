// The frame's route sets: the frame's own commands (views, side bars, the
// toolbar, the about box, the privacy sheet, the network's cancel and online
// switch, help, Refresh) and the automation's (scripts, the filter and
// script windows, the filters run by hand).
#pragma once
#include "app/IBindingUnit.h"
#include "automation/CAutomationRoutes.h"
#include "shell/forms/FFrameRoutes.h"

#include <optional>

class TAutomationBindings;
class TFormUiServices;

class TFrameCommandBindings final : public IBindingUnit {
public:
    // Scripts run on selected messages through the automation unit's interpreter.
    TFrameCommandBindings(TFormUiServices& ui, const TAutomationBindings& automation)
        : FUi(ui), FAutomation(automation)
    {
    }

    void Bind(TFrmMain* main) override;

private:
    TFormUiServices& FUi;
    const TAutomationBindings& FAutomation;
    std::optional<TFrameRoutes> FFrameRoutes;
    std::optional<TAutomationRoutes> FAutomationRoutes;
};
