// The Tools and File menu commands around the composer: "Configure
// AutoText...", "Edit Signatures...", "Print Template...", "Templates..."
// and "Configure Spelling...".
#pragma once
#include "shell/CCommandRouter.h"

class IComposerCommands;
class TFormUiServices;
class TFrmMain;

class TComposerToolsRoutes {
public:
    TComposerToolsRoutes(TFrmMain& main, TFormUiServices& ui, IComposerCommands& commands);

private:
    TCommandRoutes FRoutes;
};
