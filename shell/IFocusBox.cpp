#include "shell/IFocusBox.h"

#include <utility>

namespace {

IFocusBox* GBox = nullptr;

} // namespace

IFocusBox* FocusBox()
{
    return GBox;
}

IFocusBox* SetFocusBox(IFocusBox* box)
{
    return std::exchange(GBox, box);
}
