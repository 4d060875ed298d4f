#include "shell/IMessageFilters.h"

namespace {
IMessageFilters* GFilters = nullptr;
}

IMessageFilters& MessageFilters()
{
    static TPassThroughFilters passThrough;
    return GFilters ? *GFilters : passThrough;
}

void SetMessageFilters(IMessageFilters* filters)
{
    GFilters = filters;
}
