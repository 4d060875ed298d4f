// The storage's answers to the data action's requests and the calendar
// manager's handlers: every request changes the record files in memory; the
// files reach the disk with the next save.
#include "calendar/model/CFrmCalendarDB.h"

#include "calendar/model/CvdRecurrences.h"

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcCalendarStorage)

namespace {

constexpr int kCompletionColumn = 1;

// What an invitation tells: a change of any of these mails it again.
struct TInvitationFields {
    TDateTime StartDate, EndDate;
    QString StartTime, EndTime, Subject, Location, Attendees;
    bool operator==(const TInvitationFields&) const = default;
};

TInvitationFields InvitationOf(const TvdCustomEvent& item)
{
    return {item.StartDate(), item.EndDate(), item.StartTime(), item.EndTime(),
            item.Subject(),   item.Location(), item.Contact()};
}

TInvitationFields InvitationOf(TtwFileDataSet& file)
{
    auto text = [&file](const char* key) { return file.FieldByName(QLatin1String(key)).AsString(); };
    auto date = [&file](const char* key) { return file.FieldByName(QLatin1String(key)).AsFloat(); };
    return {date("StartDate"), date("EndDate"), text("StartTime"), text("EndTime"),
            text("Subject"),   text("Location"), text("Contact")};
}

} // namespace

bool TFrmCalendarDB::LocateItem(const TvdCustomEvent& item, TtwFileDataSet& file) const
{
    TtwCalendarUser* user = UserOf(item);
    if (user && &file == user->EventsFile.get())
        return file.LocateRecord(QStringLiteral("EventID"), item.EventID(), 0);
    return file.LocateRecord(QStringLiteral("RecurrenceID"), item.RecurrenceID(), 0);
}

bool TFrmCalendarDB::InvitationChanged(const TvdCustomEvent& item, TtwFileDataSet& file) const
{
    return !(InvitationOf(item) == InvitationOf(file));
}

void TFrmCalendarDB::DataActionDataAction(TvdPersistent* sender, TvdDataActionVerb verb, bool& success)
{
    auto* item = dynamic_cast<TvdCustomEvent*>(sender);
    if (!item)
        return;
    success = true;
    TtwCalendarUser* user = UserOf(*item);
    TtwFileDataSet* file = DataSetForEvent(*item);
    // A calendar whose files could not be read was not loaded: nothing may write over them.
    if (!user || !file || !user->Readable()) {
        success = false;
        return;
    }
    if (verb != davInsert)
        success = !item->ResourceID().isEmpty() && LocateItem(*item, *file);
    if (!success)
        return;
    const bool invite = item->EventCode() == u"invite";
    switch (verb) {
    case davRefresh:
        ReadRecord(*item, *file);
        return;
    case davUpdate: {
        if (item->ModifiedByEditor)
            item->ModifiedByEditor = false;
        else
            item->Modified = true;
        if (item->EventKind() == 1 && item->Complete())
            item->SetPercentComplete(100);
        if (invite && !FHost.DefaultAccountAddress().isEmpty())
            item->SetEventOwner(FHost.DefaultAccountAddress());
        const bool mail = invite && InvitationChanged(*item, *file);
        SaveRecord(*item);
        if (mail)
            FHost.SendInvitation(*item);
        break;
    }
    case davInsert:
        item->Modified = true;
        if (invite && !FHost.DefaultAccountAddress().isEmpty())
            item->SetEventOwner(FHost.DefaultAccountAddress());
        // A series record is located or appended by SaveSeriesRecord itself.
        if (file == user->EventsFile.get())
            file->AppendRecord();
        SaveRecord(*item);
        if (invite)
            FHost.SendInvitation(*item);
        break;
    case davDelete:
        DeleteEvent(*item);
        file->DeleteRecord();
        PublishIfNeeded(user);
        break;
    case davDeleteOccurrence:
        // An occurrence with a record of its own takes it along; the series
        // record already holds its date among the exception dates.
        if (file == user->EventsFile.get()) {
            DeleteEvent(*item);
            file->DeleteRecord();
        }
        break;
    case davDeleteSeries:
        DeleteEvent(*item);
        DeleteSeriesRecords(*item, item->RecurrenceID());
        PublishIfNeeded(user);
        break;
    case davDetachSeries:
        DeleteSeriesRecords(*item, item->RecurrenceID());
        user->EventsFile->AppendRecord();
        item->DetachFromSeries();
        SaveRecord(*item);
        break;
    case davDeleteSharedCopies:
        DeleteSharedCopies(*item);
        break;
    default:
        return;
    }
    // Whatever the editor, the pane or a command changed, the Today page lists it.
    FHost.RedrawToday();
}

void TFrmCalendarDB::SaveRecord(TvdCustomEvent& item)
{
    TtwCalendarUser* user = UserOf(item);
    if (!user || !user->EventsFile || !user->Readable())
        return;
    if (!item.IsRecurring()) {
        WriteEventFields(*user->EventsFile, item);
    } else {
        if (item.HasExceptionFields())
            WriteEventFields(*user->EventsFile, item);
        SaveSeriesRecord(item);
    }
    if (auto* task = dynamic_cast<TvdTask*>(&item)) {
        SetTaskSortString(*task);
        SortTasks(*task->Tasks());
    }
    if (FBatchDepth > 0) {
        if (!FPublishDue.contains(user))
            FPublishDue << user;
        FRefreshDue = true;
        return;
    }
    PublishIfNeeded(user);
    FHost.RefreshMonth();
}

TFrmCalendarDB::TBatch::TBatch(TFrmCalendarDB& db) : FDb(db)
{
    ++FDb.FBatchDepth;
}

TFrmCalendarDB::TBatch::~TBatch()
{
    if (--FDb.FBatchDepth > 0)
        return;
    const QList<TtwCalendarUser*> users = std::exchange(FDb.FPublishDue, {});
    for (TtwCalendarUser* user : users)
        FDb.PublishIfNeeded(user);
    if (std::exchange(FDb.FRefreshDue, false))
        FDb.FHost.RefreshMonth();
}

void TFrmCalendarDB::DeleteSeriesRecords(const TvdCustomEvent& item, const QString& recurrenceID)
{
    TtwCalendarUser* user = UserOf(item);
    if (!user || recurrenceID.isEmpty())
        return;
    for (TtwFileDataSet* file : {user->EventsFile.get(), user->RecurrenceFile.get()}) {
        while (file && file->LocateRecord(QStringLiteral("RecurrenceID"), recurrenceID, 0))
            file->DeleteRecord();
    }
}

void TFrmCalendarDB::DeleteSharedCopies(const TvdCustomEvent& item)
{
    TtwCalendarUser* user = UserOf(item);
    if (!user || !user->EventsFile)
        return;
    for (const TvdCustomEvent* copy : FHost.FindSharedCopies(item)) {
        if (user->EventsFile->LocateRecord(QStringLiteral("EventID"), copy->EventID(), 0))
            user->EventsFile->DeleteRecord();
    }
}

void TFrmCalendarDB::OnAfterCreateItem(TvdCustomEvent& item) const
{
    const TvdFont defaults = FHost.DefaultFont();
    TvdFont font;
    font.Assign(item.Font());
    font.SetName(defaults.Name());
    font.SetSize(defaults.Size());
    item.SetFont(font);
}

void TFrmCalendarDB::CalendarManagerMouseDownTask(TvdTask& task, int column)
{
    if (column != kCompletionColumn)
        return;
    // An occurrence becomes an exception of its own (its record written, its
    // day taken from the series) before its completion is written to it.
    const bool occurrence = task.IsRecurring();
    if (occurrence)
        task.AddExceptionField(QStringLiteral("Done"), false);
    task.SetComplete(!task.Complete());
    TtwFileDataSet* file = DataSetForEvent(task);
    bool success = file && !task.ResourceID().isEmpty() && LocateItem(task, *file);
    if (success)
        DataActionDataAction(&task, davUpdate, success);
    if (TvdRecurrence* rule = occurrence ? RuleOf(task) : nullptr)
        rule->AddMissingTaskOccurrences();
}

void TFrmCalendarDB::CalendarManagerAfterApptEdit(TvdAppointment& appointment)
{
    TvdRecurrence* rule = RuleOf(appointment);
    // Only an occurrence the edit stored as an exception of its own leaves
    // the series' dates; an edit of the series (or one that changed nothing)
    // keeps the day in the series.
    if (rule && rule->MasterItem() && appointment.HasExceptionFields()) {
        rule->ExceptDates().AddDateKey(appointment.StartDate());
        appointment.AddExceptionField(QStringLiteral("Reminder"), true);
        appointment.AddExceptionField(QStringLiteral("ReminderTime"), false);
        appointment.AddExceptionField(QStringLiteral("ReminderDate"), false);
    }
    FHost.RedrawToday();
}

void TFrmCalendarDB::CalendarManagerAfterApptDelete()
{
    FHost.RefreshMonth();
    FHost.RedrawToday();
}
