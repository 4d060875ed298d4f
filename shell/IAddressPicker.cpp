#include "shell/IAddressPicker.h"

#include <utility>

namespace {
IAddressPicker* gPicker = nullptr;
}

IAddressPicker* AddressPicker()
{
    return gPicker;
}

IAddressPicker* SetAddressPicker(IAddressPicker* picker)
{
    return std::exchange(gPicker, picker);
}
