/*
 * Makes the frame's and the automation's routes anew for each controller and drops the old ones
 * first.
 */
#include "app/shell/CFrameCommandBindings.h"

#include "app/automation/CAutomationBindings.h"
#include "mail/ui/CFilterSelection.h"
#include "shell/FMain.h"

void TFrameCommandBindings::Bind(TFrmMain* main)
{
    FFrameRoutes.reset();
    FAutomationRoutes.reset();
    if (!main)
        return;
    FFrameRoutes.emplace(*main, FUi);
    // The parser is asked for at each call, not kept from binding time.
    FAutomationRoutes.emplace(
        *main, [this] { return FAutomation.Parser(); },
        [this](const QString& item) {
            RunOnShownSelection([&](IFilterSelection& selection) { FAutomation.Filters.RunFiltersFromMenu(item, selection); });
        });
}
