/*
 * Sends the ShowSyncDevices menu command to the devices, captured by reference, so they must
 * outlive it.
 */
#include "exchange/CSyncRoutes.h"

#include "exchange/CSyncDevices.h"

TSyncRoutes::TSyncRoutes(TCommandRouter& router, TSyncDevices& devices) : FRoutes(router, "sync")
{
    FRoutes.Add(TMenuCommand::ShowSyncDevices, [&devices] { devices.ShowSyncDevices(); });
}
