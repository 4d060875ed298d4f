/*
 * Binds four menu commands to calls on the controller, which the handlers hold by reference, so it
 * must live as long as they can run.
 */
#include "calendar/views/CPimRoutes.h"

#include "calendar/views/CPimController.h"

TPimRoutes::TPimRoutes(TCommandRouter& router, TPimController& pim) : FRoutes(router, "notes and diaries")
{
    FRoutes.Add(TMenuCommand::NewNote, [&pim] { pim.NewNote(); });
    FRoutes.Add(TMenuCommand::NewDiary, [&pim] { pim.NewDiary(); });
    FRoutes.Add(TMenuCommand::StartCalendarExport, [&pim] { pim.StartCalendarExport(); });
    FRoutes.Add(TMenuCommand::StartTasksExport, [&pim] { pim.StartTasksExport(); });
}
