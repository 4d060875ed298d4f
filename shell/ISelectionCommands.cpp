/*
 * Holds the process-wide binding behind both functions; replacing it hands back the old pointer,
 * so callers can restore it.
 */
#include "shell/ISelectionCommands.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<ISelectionCommands> GSelectionCommandsSlot("ISelectionCommands");
}

ISelectionCommands* SelectionCommands() { return GSelectionCommandsSlot.Get(); }

ISelectionCommands* SetSelectionCommands(ISelectionCommands* commands) { return GSelectionCommandsSlot.Set(commands); }
