/*
 * Stores the bound automation windows in one file-local slot, reached only through the getter and
 * setter here.
 */
#include "shell/IAutomationWindows.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<IAutomationWindows> GAutomationWindowsSlot("IAutomationWindows");
}

IAutomationWindows* AutomationWindows() { return GAutomationWindowsSlot.Get(); }

IAutomationWindows* SetAutomationWindows(IAutomationWindows* windows) { return GAutomationWindowsSlot.Set(windows); }
