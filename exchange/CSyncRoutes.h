// The device syncs' menu command: "Sync Devices..." in the Tools menu.
#pragma once
#include "shell/CCommandRouter.h"

class TSyncDevices;

class TSyncRoutes {
public:
    TSyncRoutes(TCommandRouter& router, TSyncDevices& devices);

private:
    TCommandRoutes FRoutes;
};
