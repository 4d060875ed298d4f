#include "shell/IConsoleCommands.h"

namespace {
IConsoleCommands* GCommands = nullptr;
} // namespace

IConsoleCommands* ConsoleCommands()
{
    return GCommands;
}

IConsoleCommands* SetConsoleCommands(IConsoleCommands* commands)
{
    IConsoleCommands* previous = GCommands;
    GCommands = commands;
    return previous;
}
