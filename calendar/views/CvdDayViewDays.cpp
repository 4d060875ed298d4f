/*
 * Finds day columns by whole date and compares two sets of days regardless of their order, with
 * both checks resting on FindDate.
 */
#include "calendar/views/CvdDayViewDays.h"

#include <cmath>

int TvdDayViewDays::FindDate(TDateTime value) const
{
    const TDateTime day = std::trunc(value);
    for (int i = 0; i < Count(); ++i) {
        if (FDays[i].Date == day)
            return i;
    }
    return -1;
}

bool TvdDayViewDays::SameDates(const TvdDayViewDays& other) const
{
    if (other.Count() != Count())
        return false;
    // With equal counts this one-way check is enough, as long as no date is repeated.
    for (const TvdDayViewDay& day : other.FDays) {
        if (!ContainsDate(day.Date))
            return false;
    }
    return true;
}
