#include "shell/ICalendarViews.h"

#include <utility>

namespace {
ICalendarViews* GViews = nullptr;
}

ICalendarViews* CalendarViews() { return GViews; }

ICalendarViews* SetCalendarViews(ICalendarViews* views) { return std::exchange(GViews, views); }
