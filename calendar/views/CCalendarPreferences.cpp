/*
 * Turns the stored calendar settings into the values the calendar screen applies.
 * CalendarPreferences calls the other functions, which replace unusable input with a default
 * instead of reporting it.
 */
#include "calendar/views/CCalendarPreferences.h"

#include "calendar/model/CvdTimeText.h"
#include "shell/CSettingsSections.h"

#include <cmath>

namespace {

// The stored fractions are cut to five places (8:30 is 35416, just before
// 8:30): as a time of day they are the nearest minute.
double NearestMinute(double fraction)
{
    // A day has 1440 minutes: 0.35416 * 1440 is 509.99, rounded to 510, which is 8:30.
    return std::round(fraction * 1440.0) / 1440.0;
}

} // namespace

TStartOfWeek MonthStartOfWeek(int startOfWeek)
{
    if (startOfWeek < 0 || startOfWeek > 6)
        return swMon;
    // Shifts from a Monday-based to a Sunday-based count: Monday 0 becomes 1, and Sunday 6 wraps
    // to 0.
    return static_cast<TStartOfWeek>((startOfWeek + 1) % 7);
}

TvdWeekDays WorkDaysFromText(const QString& text)
{
    constexpr TvdWeekDays kMondayToFriday = 0x3E;
    if (text.size() != 7)
        return kMondayToFriday;
    TvdWeekDays days = 0;
    for (int i = 0; i < 7; ++i) {
        // One wrong character drops the days gathered so far as well. "0000000" is valid and gives
        // no work days at all.
        if (text[i] != u'0' && text[i] != u'1')
            return kMondayToFriday;
        if (text[i] == u'1')
            days |= WeekDayBit(static_cast<TvdWeekDay>((i + 1) % 7));
    }
    return days;
}

TCalendarPreferences CalendarPreferences(const TCalendarSettings& settings)
{
    TCalendarPreferences p;
    p.DayBegins = FormatTimeText(QString(), NearestMinute(settings.DayBegins));
    p.DayEnds = FormatTimeText(QString(), NearestMinute(settings.DayEnds));
    p.MonthStartOfWeek = MonthStartOfWeek(settings.StartOfWeek);
    p.WeekNumbers = settings.WeekNumbers;
    p.MonthFontSize = settings.WeekNumbers ? 6 : 8;
    p.WorkDays = WorkDaysFromText(settings.WorkDays);
    return p;
}
