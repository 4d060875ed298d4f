// The day columns of a day view grid: one day per column in the time-slot
// layouts, one per cell on the week and month pages.
#pragma once
#include "calendar/model/CvdColors.h"
#include "foundation/CDateTime.h"

#include <QList>

struct TvdDayViewDay {
    TDateTime Date = 0;
    TColor Color = clWindow;
    bool Enabled = true;
    // The day's cell on the week and month pages.
    int Col = 0;
    int Row = 0;
};

class TvdDayViewDays {
public:
    int Count() const { return int(FDays.size()); }
    TvdDayViewDay& GetItem(int index) { return FDays[index]; }
    const TvdDayViewDay& GetItem(int index) const { return FDays[index]; }
    TvdDayViewDay& AddDay() { return FDays.emplace_back(); }
    void DeleteDay(int index) { FDays.removeAt(index); }
    void ClearDays() { FDays.clear(); }
    // The index of the day whose date is the day of value; -1 when none.
    int FindDate(TDateTime value) const;
    bool ContainsDate(TDateTime value) const { return FindDate(value) >= 0; }
    bool SameDates(const TvdDayViewDays& other) const;

private:
    QList<TvdDayViewDay> FDays;
};
