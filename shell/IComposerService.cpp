/*
 * Getter and setter share a single slot with static storage, which gives the whole program one
 * composer service binding.
 */
#include "shell/IComposerService.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IComposerService> GComposerServiceSlot("IComposerService");
}

IComposerService* ComposerService() { return GComposerServiceSlot.Get(); }

IComposerService* SetComposerService(IComposerService* service) { return GComposerServiceSlot.Set(service); }
