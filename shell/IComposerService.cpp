#include "shell/IComposerService.h"

#include <utility>

namespace {
IComposerService* gComposers = nullptr;
}

IComposerService* ComposerService()
{
    return gComposers;
}

IComposerService* SetComposerService(IComposerService* service)
{
    return std::exchange(gComposers, service);
}
