/*
 * Registers two menu commands whose handlers create a new item in the main calendar. Each handler
 * fetches the collection of resource 0 when the command runs, not when it is registered, and does
 * nothing if there is none.
 */
#include "calendar/model/CCalendarRoutes.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"

#include <cmath>

namespace {

// An hour from the next whole slot, in the editor; a cancelled editor leaves nothing behind.
void NewAppointment(TFrmCalendarDB& db)
{
    TvdAppointments* appointments = db.AppointmentsOf(0);
    if (!appointments)
        return;
    const TDateTime start = appointments->NextSlotStart(CalendarNow());
    // Day and time travel apart: for a start of 45000.625 the fraction .625 becomes the text for
    // 15:00 and the floor 45000 the date.
    appointments->AddAppointmentForDuration(FormatTimeText(QString(), start - std::floor(start)), 60, false, false,
                                            -1, false, false, true, QString(), QString(), std::floor(start));
}

// From today, due tomorrow.
void NewTask(TFrmCalendarDB& db)
{
    if (TvdTasks* tasks = db.TasksOf(0))
        tasks->AddTask(QString(), QString(), CalendarToday(), CalendarToday() + 1, true);
}

} // namespace

TCalendarRoutes::TCalendarRoutes(TCommandRouter& router, TFrmCalendarDB& db) : FRoutes(router, "calendar")
{
    // Both handlers capture db by reference, so it has to outlive the routes.
    FRoutes.Add(TMenuCommand::NewAppointment, [&db] { NewAppointment(db); });
    FRoutes.Add(TMenuCommand::NewTask, [&db] { NewTask(db); });
}
