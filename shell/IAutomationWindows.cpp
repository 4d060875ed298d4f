#include "shell/IAutomationWindows.h"

#include <utility>

namespace {
IAutomationWindows* GWindows = nullptr;
}

IAutomationWindows* AutomationWindows() { return GWindows; }

IAutomationWindows* SetAutomationWindows(IAutomationWindows* windows) { return std::exchange(GWindows, windows); }
