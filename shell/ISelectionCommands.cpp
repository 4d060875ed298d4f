#include "shell/ISelectionCommands.h"

namespace {
ISelectionCommands* GCommands = nullptr;
} // namespace

ISelectionCommands* SelectionCommands()
{
    return GCommands;
}

ISelectionCommands* SetSelectionCommands(ISelectionCommands* commands)
{
    ISelectionCommands* previous = GCommands;
    GCommands = commands;
    return previous;
}
