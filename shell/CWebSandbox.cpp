/*
 * Turns the web engine's sandbox off for user id 0 through the process environment, which later
 * child processes inherit.
 */
#include "shell/CWebSandbox.h"

#include <QtGlobal>

bool SwitchOffWebSandboxForRoot(uid_t effectiveUser)
{
    if (effectiveUser != 0)
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qWarning("Sorla runs as root: the web view's sandbox is switched off. Start Sorla as a normal user.");
    return true;
}
