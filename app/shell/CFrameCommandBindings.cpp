#include "app/shell/CFrameCommandBindings.h"

#include "app/automation/CAutomationBindings.h"
#include "app/automation/CFilterSelection.h"
#include "shell/FMain.h"

void TFrameCommandBindings::Bind(TFrmMain* main)
{
    FFrameRoutes.reset();
    FAutomationRoutes.reset();
    if (!main)
        return;
    FFrameRoutes.emplace(*main, FUi);
    FAutomationRoutes.emplace(
        *main, [this] { return FAutomation.Parser(); },
        [this](const QString& item) { RunFiltersFromMenu(FAutomation.Filters.Current(), item); });
}
