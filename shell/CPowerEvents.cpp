/*
 * Forwards suspend and resume to main, held by reference, which must outlive the callbacks.
 */
#include "shell/CPowerEvents.h"

#include "platform/CAPM.h"
#include "shell/FMain.h"

void BindPowerEvents(TAPM& apm, TFrmMain& main)
{
    apm.OnSuspend = [&main] { main.OnSuspendApp(); };
    apm.OnResumeAfterSuspend = [&main] { main.OnSuspendResumeApp(); };
}
