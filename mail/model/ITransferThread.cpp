#include "mail/model/ITransferThread.h"

namespace {
TTransferThreadFactory& Factory()
{
    static TTransferThreadFactory factory;
    return factory;
}
} // namespace

void SetTransferThreadFactory(TTransferThreadFactory factory) { Factory() = std::move(factory); }

ITransferThread* CreateTransferThread(TtwMailbox& mailbox, int storeType)
{
    return Factory() ? Factory()(mailbox, storeType) : nullptr;
}
