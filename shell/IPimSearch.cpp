#include "shell/IPimSearch.h"

#include <utility>

namespace {

IPimSearch* GSearch = nullptr;

} // namespace

IPimSearch* PimSearch()
{
    return GSearch;
}

IPimSearch* SetPimSearch(IPimSearch* search)
{
    return std::exchange(GSearch, search);
}
