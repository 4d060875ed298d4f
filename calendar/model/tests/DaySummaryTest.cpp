// The month pane's day summary: that day's appointments by start time.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdDaySummary.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

// A TDateTime counts days, so this is midnight and the tests add fractions for times: 9 / 24.0 is
// 09:00.
const TDateTime kDay = DateTimeUtil::EncodeDate(2026, 3, 10);

TEST(DaySummary, TheDaysAppointmentsByStartTime)
{
    TFormatProfileBinding profile{GermanProfile()};
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding binding{dialogs};
    TvdAppointments appointments;
    // Each row is a day offset, an hour and a subject. Dentist is added before Standup, so plain
    // insertion order would fail the expected text, and the row with offset 1 must be left out of
    // it.
    const std::tuple<int, int, const char*> items[] = {{0, 14, "Dentist"}, {0, 9, "Standup"}, {1, 9, "Tomorrow"}};
    for (const auto& [offset, hour, subject] : items) {
        auto* a = static_cast<TvdAppointment*>(appointments.Add());
        a->SetStartDateTime(kDay + offset + hour / 24.0);
        a->SetEndDateTime(kDay + offset + (hour + 1) / 24.0);
        a->SetSubject(QLatin1String(subject));
    }
    // The time within the queried day does not matter: 0.7 is 16:48, later than both appointments,
    // yet both are listed.
    EXPECT_EQ(DaySummaryText(appointments, kDay + 0.7), QStringLiteral("09:00 Standup\n14:00 Dentist"));
    EXPECT_EQ(DaySummaryText(appointments, kDay + 5), QStringLiteral("No activity on that day."));
}

TEST(DaySummary, ActiveDatesSpanEachAppointment)
{
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding binding{dialogs};
    TvdAppointments appointments;
    struct TSpan {
        TDateTime Start, End;
        const char* Why;
    } spans[] = {
        {kDay + 0.4, kDay + 2.5, "three days"},
        {kDay + 1.4, kDay + 1.5, "inside the first: listed once"},
        {kDay + 9.4, kDay + 8.5, "an end before the start: its day alone"},
        {kDay + 20.4, kDay + 2000000.5, "a damaged end: cut at ten years"},
    };
    for (const TSpan& span : spans) {
        auto* a = static_cast<TvdAppointment*>(appointments.Add());
        a->SetStartDateTime(span.Start);
        a->SetEndDateTime(span.End);
    }
    TvdDateList dates;
    ActiveDatesOf(appointments, dates);
    // The first span gives days 0, 1 and 2, the second adds none, the reversed one gives day 9,
    // and the damaged one gives day 20 to day 20 + 3660 inclusive, which is 3661 dates.
    ASSERT_EQ(dates.Count(), 3 + 1 + 3661);
    EXPECT_EQ(dates.GetDate(0), kDay);
    EXPECT_EQ(dates.GetDate(2), kDay + 2);
    EXPECT_EQ(dates.GetDate(3), kDay + 9);
    EXPECT_EQ(dates.GetDate(dates.Count() - 1), kDay + 20 + 3660);
}

} // namespace
