// The year planner (calendar/views/forms/FPlannerScreen.h) in the program:
// its settings file joins the calendar data, its routes the controller's.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/views/CPlannerRoutes.h"
#include "calendar/views/forms/FPlannerScreen.h"

#include <optional>

class TPlannerBindings final : public TPlannerScreen, public IBindingUnit {
public:
    explicit TPlannerBindings(TFormUiServices& ui);
    ~TPlannerBindings() override;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;

private:
    std::optional<TPlannerRoutes> FRoutes;
};
