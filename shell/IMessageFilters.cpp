/*
 * Looks up the bound filters on each call and substitutes a do-nothing object, so callers need no
 * null check.
 */
#include "shell/IMessageFilters.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IMessageFilters> GMessageFiltersSlot("IMessageFilters");
}

IMessageFilters& MessageFilters()
{
    // Static, since the returned reference must outlive this call.
    static TPassThroughFilters passThrough;
    IMessageFilters* bound = GMessageFiltersSlot.Get();
    return bound ? *bound : passThrough;
}

IMessageFilters* SetMessageFilters(IMessageFilters* filters)
{
    return GMessageFiltersSlot.Set(filters);
}
