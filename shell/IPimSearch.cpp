/*
 * Publishes the PIM searches through one slot; callers check the pointer before searching.
 */
#include "shell/IPimSearch.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IPimSearch> GPimSearchSlot("IPimSearch");
}

IPimSearch* PimSearch() { return GPimSearchSlot.Get(); }

IPimSearch* SetPimSearch(IPimSearch* search) { return GPimSearchSlot.Set(search); }
