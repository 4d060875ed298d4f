#include "mail/model/ITransferThread.h"

#include <utility>

namespace {
TTransferThreadFactory& Factory()
{
    static TTransferThreadFactory factory;
    return factory;
}
} // namespace

TTransferThreadFactory SetTransferThreadFactory(TTransferThreadFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

const TTransferThreadFactory& TransferThreadFactory() { return Factory(); }

ITransferThread* CreateTransferThread(TtwMailbox& mailbox, int storeType)
{
    return Factory() ? Factory()(mailbox, storeType) : nullptr;
}
