/*
 * Keeps the bound address picker in a single slot shared by the getter and setter below.
 */
#include "shell/IAddressPicker.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IAddressPicker> GAddressPickerSlot("IAddressPicker");
}

IAddressPicker* AddressPicker() { return GAddressPickerSlot.Get(); }

IAddressPicker* SetAddressPicker(IAddressPicker* picker) { return GAddressPickerSlot.Set(picker); }
