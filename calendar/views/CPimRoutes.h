// The notes' and diaries' menu commands, and the calendar and task exports.
#pragma once
#include "shell/CCommandRouter.h"

class TPimController;

class TPimRoutes {
public:
    TPimRoutes(TCommandRouter& router, TPimController& pim);

private:
    TCommandRoutes FRoutes;
};
