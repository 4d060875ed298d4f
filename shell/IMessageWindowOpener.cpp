#include "shell/IMessageWindowOpener.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IMessageWindowOpener> GMessageWindowOpenerSlot("IMessageWindowOpener");
}

IMessageWindowOpener* MessageWindowOpener() { return GMessageWindowOpenerSlot.Get(); }

IMessageWindowOpener* SetMessageWindowOpener(IMessageWindowOpener* opener) { return GMessageWindowOpenerSlot.Set(opener); }
