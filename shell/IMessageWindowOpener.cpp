#include "shell/IMessageWindowOpener.h"

#include <utility>

namespace {
IMessageWindowOpener* gOpener = nullptr;
}

IMessageWindowOpener* MessageWindowOpener()
{
    return gOpener;
}

IMessageWindowOpener* SetMessageWindowOpener(IMessageWindowOpener* opener)
{
    return std::exchange(gOpener, opener);
}
