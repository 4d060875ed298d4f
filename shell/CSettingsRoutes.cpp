/*
 * Connects four menu commands to two callbacks handed in by the owner; three commands share the
 * customize callback and differ in the page they pass.
 */
#include "shell/CSettingsRoutes.h"

#include <utility>

TSettingsRoutes::TSettingsRoutes(TCommandRouter& router, std::function<void()> showOptions,
                                 std::function<void(int page)> showCustomize)
    : FRoutes(router, "settings")
{
    FRoutes.Add(TMenuCommand::Programpreferences1Click, std::move(showOptions));
    const std::pair<TMenuCommand, int> customize[] = {{TMenuCommand::CustomizeClick, -1},
                                                      {TMenuCommand::CustomizeToolbarClick, 0},
                                                      {TMenuCommand::MenuLayoutClick, 2}};
    // Each handler holds its own copies, since the table ends with the constructor.
    for (const auto& [command, page] : customize)
        FRoutes.Add(command, [showCustomize, page = page] { showCustomize(page); });
}
