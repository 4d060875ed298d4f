/*
 * Holds the binding of the command targets and turns menu command values into their names.
 */
#include "shell/ICommandTargets.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<ICommandTargets> GCommandTargetsSlot("ICommandTargets");
}

ICommandTargets* CommandTargets()
{
    return GCommandTargetsSlot.Get();
}

ICommandTargets* SetCommandTargets(ICommandTargets* targets)
{
    return GCommandTargetsSlot.Set(targets);
}

const char* MenuCommandName(TMenuCommand command)
{
// Stringizes the same list that builds the enum, so order and names cannot drift apart: NewMessage
// is fifth, value 4, and kNames[4] is "NewMessage".
#define SORLA_MENU_COMMAND_NAME(name) #name,
    static const char* const kNames[] = {SORLA_MENU_COMMANDS(SORLA_MENU_COMMAND_NAME)};
#undef SORLA_MENU_COMMAND_NAME
    const int index = int(command);
    // A value outside the enum yields an empty string, not null.
    return index >= 0 && index < kMenuCommandCount ? kNames[index] : "";
}
