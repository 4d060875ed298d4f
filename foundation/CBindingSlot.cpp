/*
 * Keeps the list of living binding slots: construction appends a slot, destruction erases it.
 */
#include "foundation/CBindingSlot.h"

namespace {
std::vector<TBindingSlotBase*>& Slots()
{
    // Built on first use, so slots that are globals in other files can enter themselves during
    // static initialization.
    static std::vector<TBindingSlotBase*> slots;
    return slots;
}
} // namespace

TBindingSlotBase::TBindingSlotBase(const char* name) : FName(name)
{
    Slots().push_back(this);
}

TBindingSlotBase::~TBindingSlotBase()
{
    std::erase(Slots(), this);
}

const std::vector<TBindingSlotBase*>& TBindingSlotBase::All()
{
    return Slots();
}
