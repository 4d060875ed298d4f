#include "app/calendar/CCalendarCommandBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "mail/ui/CMailController.h"
#include "shell/FMain.h"

#include <cmath>

namespace {

// An hour from the next whole slot, in the editor; a cancelled editor leaves nothing behind.
void NewAppointment(TFrmCalendarDB& db)
{
    TvdAppointments* appointments = db.AppointmentsOf(0);
    if (!appointments)
        return;
    const TDateTime start = appointments->NextSlotStart(CalendarNow());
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

void TCalendarCommandBindings::Bind(TFrmMain* main)
{
    FRoutes.Reset(main ? &main->Commands() : nullptr);
    if (!main)
        return;
    const TCalendarBindings* calendar = &FCalendar;
    FRoutes.Add(TMenuCommand::NewAppointment,
                [calendar](const TCommandSender&) { NewAppointment(calendar->CalendarDB()); });
    FRoutes.Add(TMenuCommand::NewTask,
                [calendar](const TCommandSender&) { NewTask(calendar->CalendarDB()); });
}
