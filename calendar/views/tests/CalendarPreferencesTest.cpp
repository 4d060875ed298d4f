// The calendar options as the month controls and the day view take them.
#include "calendar/views/CCalendarPreferences.h"

#include <gtest/gtest.h>

namespace {

// Checks how two stored calendar options, the first day of the week and the work days, are
// converted, including the fallback for bad input.
TEST(CalendarPreferences, StartOfWeekFromMondayCountedFromSunday)
{
    // Stored days run from 0 for Monday to 6 for Sunday; 9 and -1 are out of range and give
    // Monday.
    const std::pair<int, TStartOfWeek> kCases[] = {{6, swSun}, {0, swMon}, {1, swTue}, {5, swSat}, {9, swMon}, {-1, swMon}};
    for (const auto& [stored, shown] : kCases)
        EXPECT_EQ(MonthStartOfWeek(stored), shown) << stored;
}

TEST(CalendarPreferences, WorkDaysFromMonday)
{
    const auto bit = [](TvdWeekDay d) { return WeekDayBit(d); };
    // The first character is Monday; Monday to Friday fill bits 1 to 5, which is 0x3E.
    EXPECT_EQ(WorkDaysFromText(QStringLiteral("1111100")), 0x3E);
    EXPECT_EQ(WorkDaysFromText(QStringLiteral("1111110")), 0x3E | bit(wdSat));
    EXPECT_EQ(WorkDaysFromText(QStringLiteral("0000001")), bit(wdSun));
    EXPECT_EQ(WorkDaysFromText(QStringLiteral("11111")), 0x3E) << "too short: the default";
    EXPECT_EQ(WorkDaysFromText(QStringLiteral("11x1100")), 0x3E) << "not a digit: the default";
}

} // namespace
