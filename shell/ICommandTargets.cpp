#include "shell/ICommandTargets.h"

#include <utility>

namespace {
TCommandTargets* gTargets = nullptr;
}

TCommandTargets* CommandTargets()
{
    return gTargets;
}

TCommandTargets* SetCommandTargets(TCommandTargets* targets)
{
    return std::exchange(gTargets, targets);
}
