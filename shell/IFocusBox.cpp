/*
 * One static slot serves both functions, so callers share a single quick-search box binding.
 */
#include "shell/IFocusBox.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IFocusBox> GFocusBoxSlot("IFocusBox");
}

IFocusBox* FocusBox() { return GFocusBoxSlot.Get(); }

IFocusBox* SetFocusBox(IFocusBox* box) { return GFocusBoxSlot.Set(box); }
