/*
 * Ties one menu command to the callback that shows the server window.
 */
#include "mail/transport/CRemoteRoutes.h"

TRemoteRoutes::TRemoteRoutes(TCommandRouter& router, std::function<void()> show) : FRoutes(router, "server window")
{
    FRoutes.Add(TMenuCommand::ViewMessagesonServer1Click, std::move(show));
}
