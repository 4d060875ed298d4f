// The web engine's own sandbox cannot run for root, and the engine ends the
// program when it is asked to. Sorla is meant for a normal user; a start as
// root still gets its windows, without that sandbox.
#pragma once
#include <sys/types.h>

// Switches the sandbox off (QTWEBENGINE_DISABLE_SANDBOX) when effectiveUser
// is root, saying so on the standard error; true when it did. Must run
// before the first web view exists.
bool SwitchOffWebSandboxForRoot(uid_t effectiveUser);
