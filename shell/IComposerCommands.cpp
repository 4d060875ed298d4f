/*
 * Binds and looks up the composer commands through one file-local slot, so other units reach it
 * only by these two functions.
 */
#include "shell/IComposerCommands.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IComposerCommands> GComposerCommandsSlot("IComposerCommands");
}

IComposerCommands* ComposerCommands() { return GComposerCommandsSlot.Get(); }

IComposerCommands* SetComposerCommands(IComposerCommands* commands) { return GComposerCommandsSlot.Set(commands); }
