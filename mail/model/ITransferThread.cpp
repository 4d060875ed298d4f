/*
 * Keeps one factory slot for the whole program and creates transfer threads through it; while the
 * bound factory is empty, CreateTransferThread returns null, so callers must check its result.
 */
#include "mail/model/ITransferThread.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<TTransferThreadFactory> GFactorySlot("TTransferThreadFactory");
} // namespace

TTransferThreadFactory SetTransferThreadFactory(TTransferThreadFactory factory)
{
    return GFactorySlot.Set(std::move(factory));
}

const TTransferThreadFactory& TransferThreadFactory() { return GFactorySlot.Get(); }

ITransferThread* CreateTransferThread(TtwMailbox& mailbox, int storeType)
{
    const TTransferThreadFactory& factory = GFactorySlot.Get();
    return factory ? factory(mailbox, storeType) : nullptr;
}
