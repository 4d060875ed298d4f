#include "shell/ICalendarCommands.h"

#include <utility>

namespace {
ICalendarCommands* GCommands = nullptr;
}

ICalendarCommands* CalendarCommands() { return GCommands; }

ICalendarCommands* SetCalendarCommands(ICalendarCommands* commands) { return std::exchange(GCommands, commands); }
