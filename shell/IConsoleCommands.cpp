/*
 * Holds the program's one console-commands binding; the slot has internal linkage, so it is read
 * and changed only through these functions.
 */
#include "shell/IConsoleCommands.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IConsoleCommands> GConsoleCommandsSlot("IConsoleCommands");
}

IConsoleCommands* ConsoleCommands() { return GConsoleCommandsSlot.Get(); }

IConsoleCommands* SetConsoleCommands(IConsoleCommands* commands) { return GConsoleCommandsSlot.Set(commands); }
