/*
 * Puts the event list behind the IEvents interface: InitEvents sets the file name and loads it,
 * Event returns a copied summary, and SaveIfChanged writes the list back.
 */
#include "automation/CEventsService.h"

#include "automation/CDebugTrace.h"

void TEventsService::Bind(TFrmMain* main) { List.OnLog = DebugTrace(main); }

void TEventsService::InitEvents(const QString& fileName)
{
    List.FileName = fileName;
    List.LoadFromFile();
}

TEventInfo TEventsService::Event(int index) const { return EventInfoOf(*List.Items(index)); }

bool TEventsService::SaveIfChanged(QString* error)
{
    // An unchanged list counts as success and leaves the file alone.
    return List.InSync || List.SaveToFile(error);
}

TEventInfo EventInfoOf(const TtwEvent& event)
{
    TEventInfo info;
    info.Enabled = event.Enabled;
    info.Trigger = event.Kind;
    info.Action = int(event.Action);
    info.ActionText = event.Target;
    info.Mailbox = event.Folder;
    info.MailboxPrefix = event.IncludeSubfolders;
    return info;
}
