// The File menu's exports, imports and backups, routed to the exchange
// controller while it can run them. Switching to backed-up folders and back
// swaps which of "Switch to Backed Up Folders..." and "Exit Backed Up" runs,
// and the frame's menu enables the second only while it can.
#pragma once
#include "shell/CCommandRouter.h"

class TExchangeController;
class TFormUiServices;

class TExchangeRoutes {
public:
    TExchangeRoutes(TCommandRouter& router, TExchangeController& exchange, TFormUiServices& ui);
    ~TExchangeRoutes();
    TExchangeRoutes(const TExchangeRoutes&) = delete;
    TExchangeRoutes& operator=(const TExchangeRoutes&) = delete;

private:
    void Route();

    TCommandRouter& FRouter;
    TExchangeController& FExchange;
    TCommandRoutes FRoutes;
};
