#include "shell/ICommandTargets.h"

#include <utility>

namespace {
ICommandTargets* gTargets = nullptr;
}

ICommandTargets* CommandTargets()
{
    return gTargets;
}

ICommandTargets* SetCommandTargets(ICommandTargets* targets)
{
    return std::exchange(gTargets, targets);
}

const char* MenuCommandName(TMenuCommand command)
{
#define SORLA_MENU_COMMAND_NAME(name) #name,
    static const char* const kNames[] = {SORLA_MENU_COMMANDS(SORLA_MENU_COMMAND_NAME)};
#undef SORLA_MENU_COMMAND_NAME
    const int index = int(command);
    return index >= 0 && index < kMenuCommandCount ? kNames[index] : "";
}
