// The calendar options as the views take them: the first day of the week of
// the month controls and the work days of the day view and the manager.
#pragma once
#include "calendar/model/CvdTypes.h"

struct TCalendarSettings;

#include <QString>

// [Calendar] StartOfWeek counts 0 Monday to 6 Sunday; the month controls
// count from Sunday. Anything else starts on Monday.
TStartOfWeek MonthStartOfWeek(int startOfWeek);

// [Calendar] WorkDays: seven "1" or "0" from Monday; a text that is not
// seven such characters gives Monday to Friday.
TvdWeekDays WorkDaysFromText(const QString& text);

// The [Calendar] options as the calendar screen applies them.
struct TCalendarPreferences {
    QString DayBegins, DayEnds;
    TStartOfWeek MonthStartOfWeek = swSun;
    bool WeekNumbers = false;
    // The manager's month calendar: 6 points beside week numbers, else 8.
    int MonthFontSize = 8;
    TvdWeekDays WorkDays = 0x3E;
};
TCalendarPreferences CalendarPreferences(const TCalendarSettings& settings);
