// The month pane's day summary: that day's appointments by start time.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdDaySummary.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

const TDateTime kDay = DateTimeUtil::EncodeDate(2026, 3, 10);

TEST(DaySummary, TheDaysAppointmentsByStartTime)
{
    TFormatProfileBinding profile{GermanProfile()};
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding binding{dialogs};
    TvdAppointments appointments;
    const std::tuple<int, int, const char*> items[] = {{0, 14, "Dentist"}, {0, 9, "Standup"}, {1, 9, "Tomorrow"}};
    for (const auto& [offset, hour, subject] : items) {
        auto* a = static_cast<TvdAppointment*>(appointments.Add());
        a->SetStartDateTime(kDay + offset + hour / 24.0);
        a->SetEndDateTime(kDay + offset + (hour + 1) / 24.0);
        a->SetSubject(QLatin1String(subject));
    }
    EXPECT_EQ(DaySummaryText(appointments, kDay + 0.7), QStringLiteral("09:00 Standup\n14:00 Dentist"));
    EXPECT_EQ(DaySummaryText(appointments, kDay + 5), QStringLiteral("No activity on that day."));
}

} // namespace
