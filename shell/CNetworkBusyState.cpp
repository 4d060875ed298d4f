/*
 * Moves the frame in and out of its busy state and remembers whether the progress window was
 * hidden at the start. FBusy falls at once in DoGoOffline, while the controls stay busy until a
 * call without work left.
 */
#include "shell/CNetworkBusyState.h"

bool TNetworkBusyState::DoGoOnline(bool showWindow)
{
    const bool wasBusy = FBusy;
    FBusy = true;
    FControlsBusy = true;
    if (wasBusy || !View)
        return !wasBusy;
    View->ShowBusyControls(true);
    View->ShowProgressCaption(true);
    // A visible window leaves the flag alone, so work resumed while rows remain still gets it
    // hidden at the end.
    if (!View->ProgressWindowVisible()) {
        FWindowOpenedByBusy = true;
        if (showWindow)
            View->ShowProgressWindow();
    }
    return true;
}

bool TNetworkBusyState::DoGoOffline(bool workLeft, bool showWindow)
{
    FBusy = false;
    if (workLeft)
        return true;
    CheckRunning = false;
    FControlsBusy = false;
    if (!View)
        return true;
    View->ShowBusyControls(false);
    View->ShowProgressCaption(false);
    if (showWindow && FWindowOpenedByBusy && View->ProgressWindowVisible())
        View->HideProgressWindow();
    FWindowOpenedByBusy = false;
    return true;
}
