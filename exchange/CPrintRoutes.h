// The frame's print commands: "Print..." (Ctrl+P, the toolbar's Print),
// which follows the shown view, and "Page Set&up...".
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class IPrintTargets;
class TFrmMain;

class TPrintRoutes {
public:
    // pageSetup: sets the page every print takes.
    TPrintRoutes(TFrmMain& main, IPrintTargets& targets, std::function<void()> pageSetup);

private:
    TCommandRoutes FRoutes;
};
