// "View Mail on &Server..." (Ctrl+K, the toolbar's Server button, the tray
// menu): the View Mail on Server window.
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class TRemoteRoutes {
public:
    // show: shows the window, made on first use.
    TRemoteRoutes(TCommandRouter& router, std::function<void()> show);

private:
    TCommandRoutes FRoutes;
};
