// The frame's own menu commands: its views and side bars, the toolbar, the
// about box, the privacy sheet, the network's cancel and online switch,
// saving everything, changing user, help, the script help and the web
// pages, and Refresh of what the frame shows.
#pragma once
#include "shell/CCommandRouter.h"

class TFormUiServices;
class TFrmMain;

class TFrameRoutes {
public:
    TFrameRoutes(TFrmMain& main, TFormUiServices& ui);

private:
    void RouteViews();
    void RouteWindows();
    void RouteRefresh();

    TFrmMain& FMain;
    TFormUiServices& FUi;
    TCommandRoutes FRoutes;
};
