/*
 * Keeps the calendar commands' binding in one slot, so callers need no link to the implementing
 * class.
 */
#include "shell/ICalendarCommands.h"

#include "foundation/CBindingSlot.h"

namespace {
TBindingSlot<ICalendarCommands> GCalendarCommandsSlot("ICalendarCommands");
}

ICalendarCommands* CalendarCommands() { return GCalendarCommandsSlot.Get(); }

ICalendarCommands* SetCalendarCommands(ICalendarCommands* commands) { return GCalendarCommandsSlot.Set(commands); }
