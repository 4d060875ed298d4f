#include "shell/ICommandTargets.h"

namespace {
TCommandTargets* gTargets = nullptr;
}

TCommandTargets* CommandTargets()
{
    return gTargets;
}

void SetCommandTargets(TCommandTargets* targets)
{
    gTargets = targets;
}
