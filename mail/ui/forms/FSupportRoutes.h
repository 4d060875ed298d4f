// "&Email Support..." and "Email Support with Screenshot...": the support
// message in a new composer, the second with a picture of the screen.
#pragma once
#include "shell/CCommandRouter.h"

class TMailController;

class TSupportRoutes {
public:
    explicit TSupportRoutes(TMailController& controller);

private:
    TCommandRoutes FRoutes;
};
