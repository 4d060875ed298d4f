#include "calendar/views/CCalendarPreferences.h"

TStartOfWeek MonthStartOfWeek(int startOfWeek)
{
    if (startOfWeek < 0 || startOfWeek > 6)
        return swMon;
    return static_cast<TStartOfWeek>((startOfWeek + 1) % 7);
}

TvdWeekDays WorkDaysFromText(const QString& text)
{
    constexpr TvdWeekDays kMondayToFriday = 0x3E;
    if (text.size() != 7)
        return kMondayToFriday;
    TvdWeekDays days = 0;
    for (int i = 0; i < 7; ++i) {
        if (text[i] != u'0' && text[i] != u'1')
            return kMondayToFriday;
        if (text[i] == u'1')
            days |= WeekDayBit(static_cast<TvdWeekDay>((i + 1) % 7));
    }
    return days;
}
