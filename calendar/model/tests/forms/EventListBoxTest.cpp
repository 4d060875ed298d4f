// The event list box: the lines of one day, a double-click's new item, and a
// line removed with its item.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/forms/FvdEventListBox.h"
#include "calendar/model/tests/support/CalendarStandIns.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Monday 1 January 2024; a constant, since the date epoch of another file may not be set up yet.
constexpr TDateTime kMonday = 45292;

// Makes an appointment from 09:00 on the first day to 10:30 on the last, both counted from
// kMonday, so 0 and 2 run from Monday to Wednesday. Fetching the item again by its index gives the
// appointment type without a cast.
TvdAppointment* Add(TvdAppointments& appointments, int firstDay, int lastDay, const char* subject, TColor color)
{
    TvdAppointment* item = appointments.GetItem(appointments.Add()->Index());
    item->SetStartDate(kMonday + firstDay);
    item->SetStartTime(QStringLiteral("09:00"));
    item->SetEndDate(kMonday + lastDay);
    item->SetEndTime(QStringLiteral("10:30"));
    item->SetSubject(QLatin1String(subject));
    item->SetColor(color);
    return item;
}

} // namespace

TEST(EventListBox, DayLinesDoubleClickAndRemoval)
{
    // Tuesday at 14:00. The clock is declared before its binding and so outlives it.
    TFixedClock clock(kMonday + 1 + 14.0 / 24);
    TCalendarClockBinding clockBinding(clock);
    TFormatProfileBinding profile(GermanProfile());
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding binding(dialogs);
    TvdAppointments appointments;
    TvdAppointment* conference = Add(appointments, 0, 2, "Conference", 0xE0F0FF);
    Add(appointments, 1, 1, "Dentist", 0xD0FFD0);
    Add(appointments, 3, 3, "Thursday only", 0xFFFFFF);

    TvdEventListBox box;
    // Low enough to give a small list, yet with room below its two lines for the double-click at y
    // 80.
    box.resize(260, 90);
    box.SetAppointments(&appointments);
    for (int day : {0, 1, 2}) {
        // The added 0.75 is 18:00; the time of day must not matter when the box picks the lines of
        // a day.
        box.SetEventListBoxDate(kMonday + day + 0.75);
        EXPECT_EQ(box.ItemOfLine(0), conference) << day;
    }
    box.SetEventListBoxDate(kMonday + 1);
    // Tuesday has the conference, which runs over it, and the dentist; Thursday's item stays out.
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.EventListBoxDate(), kMonday + 1);
    box.show();
    QApplication::processEvents();
    box.grab().save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath())
                    + QStringLiteral("/calendar-event-list-box.png"));

    // Hits the empty area below the lines, which adds an item on the shown day at the clock's
    // hour.
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(20, 80));
    ASSERT_EQ(appointments.Count(), 4);
    TvdAppointment* added = appointments.GetItem(3);
    EXPECT_EQ(added->Subject(), QStringLiteral("New Appointment"));
    EXPECT_EQ(added->EventTypeName(), QStringLiteral("Appt"));
    EXPECT_EQ(added->StartDate(), kMonday + 1);
    EXPECT_EQ(added->StartTime(), QStringLiteral("14:00"));

    // Counted afresh, since the double-click may have added a line.
    const int before = box.count();
    TvdEventListBox::RemoveItemLine(&box, conference);
    EXPECT_EQ(box.count(), before - 1);
    EXPECT_NE(box.ItemOfLine(0), conference);
}

// With tasks a double-click asks the editor first, and the new task stays only if the dialog is
// accepted. The recording dialogs give the answer set in EditorAnswer, so no window opens.
TEST(EventListBox, TasksDoubleClickOpensTheEditor)
{
    TFixedClock clock(kMonday);
    TCalendarClockBinding clockBinding(clock);
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding binding(dialogs);
    TvdTasks tasks;
    TvdEventListBox box;
    box.SetTasks(&tasks);
    box.SetEventListBoxDate(kMonday + 2);
    dialogs.EditorAnswer = false;
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Declined, so no half-made task may be left in the collection.
    EXPECT_EQ(tasks.Count(), 0);
    dialogs.EditorAnswer = true;
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(tasks.Count(), 1);
    EXPECT_EQ(tasks.GetItem(0)->Subject(), QStringLiteral("New ToDo"));
    // One day after the date shown in the box, which is kMonday + 2; the clock stands at kMonday.
    EXPECT_EQ(tasks.GetItem(0)->DueDate(), kMonday + 3);
    EXPECT_EQ(box.count(), 1);
}
