#include "shell/IComposerCommands.h"

#include <utility>

namespace {
IComposerCommands* gCommands = nullptr;
}

IComposerCommands* ComposerCommands()
{
    return gCommands;
}

IComposerCommands* SetComposerCommands(IComposerCommands* commands)
{
    return std::exchange(gCommands, commands);
}
