#include "shell/IMessageFilters.h"

#include <utility>

namespace {
IMessageFilters* GFilters = nullptr;
}

IMessageFilters& MessageFilters()
{
    static TPassThroughFilters passThrough;
    return GFilters ? *GFilters : passThrough;
}

IMessageFilters* SetMessageFilters(IMessageFilters* filters)
{
    return std::exchange(GFilters, filters);
}
