// The options and customize commands: "&Options..." (F7, Shift+F7, the
// tray's "Options...") on the page used last, and "Customize..."
// (Ctrl+Shift+F7), "Customize Toolbar..." and "Change &Pane Layout..." on
// their pages.
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class TSettingsRoutes {
public:
    // showCustomize: the page to open, -1 for the page used last.
    TSettingsRoutes(TCommandRouter& router, std::function<void()> showOptions,
                    std::function<void(int page)> showCustomize);

private:
    TCommandRoutes FRoutes;
};
