// TPimController: the Today page's lists over every calendar, the planner and
// the address books.
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdClock.h"
#include "calendar/views/CPimController.h"
#include "shell/FMain.h"

// Collects pointers to live data afresh on each call, so the result is for immediate use and must
// not be kept while calendars or books change.
TTodaySources TPimController::TodaySources() const
{
    TTodaySources s;
    const int count = FCalendar.Resources.Count();
    for (int i = 0; i < count; ++i) {
        // A resource without a user is still added, with an empty name, so list positions stay
        // equal to resource indexes.
        const TtwCalendarUser* user = FCalendar.CalendarUsers.At(i);
        s.Calendars << TTodayCalendar{user ? user->Name : QString(), FCalendar.AppointmentsOf(i), FCalendar.TasksOf(i)};
    }
    s.Today = CalendarToday();
    if (FMain) {
        s.Planner = &FMain->Planner.Items;
        s.TodayDays = FMain->Settings.Calendar.TodayDays;
        s.TodayTasks = FMain->Settings.Calendar.TodayTasks;
    }
    s.PlannerType = Roads.PlannerType;
    s.Books = Roads.Books ? Roads.Books() : nullptr;
    return s;
}

QString TPimController::NextAppointmentsHtml() const
{
    // The -1 takes in every calendar.
    return GetNextAppointments(TodaySources(), true, -1);
}

QString TPimController::NextTasksHtml() const
{
    return GetNextTasks(TodaySources(), true, -1);
}
