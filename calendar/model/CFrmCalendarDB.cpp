/*
 * Loads calendars from their record files into item collections and saves them again. Calendar n
 * in CalendarUsers, resource n in Resources and entry n of FItems belong together, and the code
 * grows and trims the last two in step. A load opens the files, settles the number of calendars,
 * then turns event records into tasks or appointments and recurrence records into series. It runs
 * inside scope objects that raise the loading flags and lower them on every way out. Saving writes
 * the published copies first, then the record files, then the sync exports.
 */
#include "calendar/model/CFrmCalendarDB.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdDefaultCategories.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdTimeText.h"
#include "foundation/IUiPrompts.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCalendarStorage, "sorla.calendar.storage")

namespace {

constexpr int kLoadHorizonDays = 1095;

struct TRangeDefault {
    const char* Caption;
    int Days;
};

const TRangeDefault kDateRanges[] = {
    {"Tomorrow", 1},        {"Yesterday", -1},        {"7 days later", 7},        {"14 days later", 14},
    {"30 days later", 30},  {"60 days later", 60},    {"90 days later", 90},      {"180 days later", 180},
    {"7 days sooner", -7},  {"14 days sooner", -14},  {"30 days sooner", -30},    {"Half a Year Later", 183},
    {"Half a Year Sooner", -183}, {"Year Later", 365}, {"Year Sooner", -365},
};

// Raises the data action's loading flag for a scope, restoring what it was.
class TLoadingScope {
public:
    // Remembers the earlier value because these scopes nest: LoadResources holds one while
    // LoadCalendarItems opens another, and the end of the inner one must not lower the flag for
    // the rest of the load.
    explicit TLoadingScope(TvdDataAction& action) : FAction(action), FWas(action.Loading()) { action.SetLoading(true); }
    ~TLoadingScope() { FAction.SetLoading(FWas); }
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
    TvdDataAction& FAction;
    bool FWas;
};

// The calendar manager's loading flag and the resources' update bracket.
class TManagerLoadingScope {
public:
    // Unlike TLoadingScope this lowers the flag at the end whatever it was before, so it must not
    // be nested; LoadCalendarItems leaves it to its callers.
    TManagerLoadingScope(ICalendarHost& host, TvdResources& resources) : FHost(host), FResources(resources)
    {
        FHost.SetManagerLoading(true);
        FResources.BeginUpdate();
    }
    ~TManagerLoadingScope()
    {
        // The reverse of the constructor's order: the update bracket closes while the manager
        // still counts as loading.
        FResources.EndUpdate();
        FHost.SetManagerLoading(false);
    }
    TManagerLoadingScope(const TManagerLoadingScope&) = delete;
    TManagerLoadingScope& operator=(const TManagerLoadingScope&) = delete;

private:
    ICalendarHost& FHost;
    TvdResources& FResources;
};

} // namespace

TFrmCalendarDB::TFrmCalendarDB(ICalendarHost& host, QObject* parent) : QObject(parent), FHost(host)
{
    setObjectName(QStringLiteral("FrmCalendarDB"));
    FixLoadHorizon();
    SetupComponents();
    // The main calendar and its resource exist from here on, before any load, so AppointmentsOf(0)
    // and TasksOf(0) already have collections to return.
    CalendarUsers.Add(QStringLiteral("Default"), 0);
    ResourceAt(0);
}

TFrmCalendarDB::~TFrmCalendarDB()
{
    Reminder.Destroying = true;
    // Members are destroyed in reverse order of declaration, so FItems would go before Resources
    // and leave the resources pointing at freed collections. Trimming here takes both down in the
    // right order.
    TrimResources(0);
}

void TFrmCalendarDB::FixLoadHorizon()
{
    // TDateTime counts days, so this is 1095 days, or three years of 365, from the present moment.
    // The same bound limits single appointments and generated series.
    LoadHorizon = CalendarNow() + kLoadHorizonDays;
}

void TFrmCalendarDB::SetupComponents()
{
    DataAction.RecurDataModel = rdmVel30;
    DataAction.OnDataAction = [this](TvdPersistent* sender, TvdDataActionVerb verb, bool& success) {
        DataActionDataAction(sender, verb, success);
    };
    // These two handlers keep the time blocks inactive while the data action loads.
    DataAction.OnBeforeLoadData = [this](TvdPersistent*, const QVariant&, const QVariant&, bool&) {
        DataActionBeforeLoadData();
    };
    DataAction.OnAfterLoadData = [this](TvdPersistent*) { DataActionAfterLoadData(); };
    Reminder.SetInterval(1);
    Reminder.ColorOverdue = clBtnFace;
    Reminder.DefaultAlarmFilename.Filter = QStringLiteral("Sound Files|*.wav");
    Reminder.SetActive(true);
    TimeBlockList.SetDataAction(&DataAction);
    TimeBlockList.SetActive(true);
    TimeBlockList.TimeBlocks().AlphaBlending = true;
    TimeBlockList.TimeBlocks().AlphaBlendValue = 50;
    AddDefaultEventCategories(EventCategoryList.Categories());
    for (const TRangeDefault& entry : kDateRanges) {
        TvdDateRange* range = DateRangeList.DateRanges().Add();
        range->Caption = QLatin1String(entry.Caption);
        range->Delta = entry.Days;
    }
    TvdTemplateAppointment* dayTemplate = ApptTemplateList.AddTemplate();
    dayTemplate->SetStartTime(FormatTimeText(QString(), 0));
    // The template runs from 0:00 to 23:59: 23 * 60 + 59 = 1439 of the day's 1440 minutes. A full
    // 1440 would give 1.0, which is midnight of the next day.
    dayTemplate->SetEndTime(FormatTimeText(QString(), (23 * 60 + 59) / 1440.0));
    for (TvdResourceGroupList* groups : {&ResourceGroupList, &ResourceTemplateList})
        groups->AddGroup()->GroupName = QStringLiteral("Default");
}

// Creates resources until the index exists, so asking for a resource can add several. Each gets
// its collections, wired to the reminder list and the data action before any item is added. The
// index must not be negative.
TvdResource* TFrmCalendarDB::ResourceAt(int index)
{
    while (Resources.Count() <= index) {
        auto* resource = static_cast<TvdResource*>(Resources.Add());
        TCalendarItems items;
        items.Appointments = std::make_unique<TvdAppointments>();
        items.Tasks = std::make_unique<TvdTasks>();
        items.Appointments->SetRecurrences(std::make_unique<TvdRecurrences>(items.Appointments.get(), mcAppointment));
        items.Tasks->SetRecurrences(std::make_unique<TvdRecurrences>(items.Tasks.get(), mcTask));
        for (TvdCustomEvents* events : {static_cast<TvdCustomEvents*>(items.Appointments.get()),
                                        static_cast<TvdCustomEvents*>(items.Tasks.get())}) {
            events->SetResource(resource);
            events->SetReminderList(&Reminder.ReminderList());
            TvdCollection::SetDataAction(events, &DataAction);
        }
        items.Appointments->OnAfterCreate = [this](TvdAppointments*, TvdAppointment* item) { OnAfterCreateItem(*item); };
        items.Tasks->OnAfterCreate = [this](TvdTasks*, TvdTask* item) { OnAfterCreateItem(*item); };
        // The resource gets plain pointers; FItems keeps the ownership. Moving the entry into the
        // vector, or growing the vector later, moves only the unique_ptrs, so these pointers stay
        // valid.
        resource->Appointments = items.Appointments.get();
        resource->Tasks = items.Tasks.get();
        FItems.push_back(std::move(items));
    }
    return Resources.GetItem(index);
}

// Removes from the end, so the remaining indexes keep their calendars. The items are cleared while
// their resource still exists, and the collections are freed only after the resource that points
// to them is deleted.
void TFrmCalendarDB::TrimResources(int count)
{
    while (Resources.Count() > count) {
        const int last = Resources.Count() - 1;
        TCalendarItems& items = FItems.at(last);
        items.Appointments->Clear();
        items.Tasks->Clear();
        Resources.Delete(last);
        FItems.pop_back();
    }
}

// Null for an index out of range, which callers have to check.
TvdAppointments* TFrmCalendarDB::AppointmentsOf(int resource) const
{
    return resource >= 0 && resource < int(FItems.size()) ? FItems.at(resource).Appointments.get() : nullptr;
}

TvdTasks* TFrmCalendarDB::TasksOf(int resource) const
{
    return resource >= 0 && resource < int(FItems.size()) ? FItems.at(resource).Tasks.get() : nullptr;
}

TtwCalendarUser* TFrmCalendarDB::UserOf(const TvdCustomEvent& item) const
{
    TtwCalendarUser* user = CalendarUsers.UserOfEvent(item);
    // An item that no calendar claims is treated as one of the main calendar.
    return user ? user : CalendarUsers.At(0);
}

TtwFileDataSet* TFrmCalendarDB::DataSetForEvent(const TvdCustomEvent& item) const
{
    TtwCalendarUser* user = UserOf(item);
    if (!user)
        return nullptr;
    // A series is kept in the recurrence file. A recurring item with exception fields differs from
    // its series and is kept in the events file, like a single item.
    const bool series = item.IsRecurring() && item.ExceptionFields.isEmpty();
    return series ? user->RecurrenceFile.get() : user->EventsFile.get();
}

// Searches only the main calendar, appointments before tasks, and returns the first match or null.
// Items of additional calendars are not found.
TvdCustomEvent* TFrmCalendarDB::FindEventByID(const QString& eventID) const
{
    for (const TvdCustomEvents* events :
         {static_cast<const TvdCustomEvents*>(AppointmentsOf(0)), static_cast<const TvdCustomEvents*>(TasksOf(0))}) {
        for (int i = 0; events && i < events->Count(); ++i) {
            if (events->GetItem(i)->EventID() == eventID)
                return events->GetItem(i);
        }
    }
    return nullptr;
}

void TFrmCalendarDB::ReportLoadFailure(const QString& text)
{
    FLoadFailures.append(text);
    qCWarning(lcCalendarStorage).noquote() << text;
    UiPrompts().ShowMessage(text, TMessageKind::Error);
}

void TFrmCalendarDB::LoadResources()
{
    // Cleared before the folder is checked, so a load that stops there does not leave the failures
    // of an earlier one.
    FLoadFailures.clear();
    const QString folder = FHost.CalendarFolder();
    // Before the controller names its folder there is nothing to read (and
    // no relative "Calendar.dat" to write later).
    if (folder.isEmpty())
        return;
    TLoadingScope loading(DataAction);
    TManagerLoadingScope manager(FHost, Resources);
    const QString mainFile = FHost.SharedCalendars().MainCalendarFile;
    TtwCalendarUser* main = CalendarUsers.At(0);
    if (!mainFile.isEmpty())
        main->OpenFiles(folder, mainFile, mainFile + u'r');
    else
        main->OpenFiles(folder, QDir(folder).filePath(QStringLiteral("Calendar.dat")),
                        QDir(folder).filePath(QStringLiteral("Recur.dat")));
    // Has to come before the loop, which runs over the calendars this call creates.
    LoadAdditionalUsers();
    for (int n = 0; n < CalendarUsers.Count(); ++n) {
        TvdResource* resource = ResourceAt(n);
        // All resources share this ID, and LoadCalendarItems takes only series records that carry
        // it. Calendars are told apart by their files, not by the ID.
        resource->ResourceID = QStringLiteral("1");
        // The additional calendars already got their captions in AddResource.
        if (n == 0)
            resource->SetCaption(FHost.DefaultAccountAddress().isEmpty() ? QStringLiteral("Default")
                                                                         : QStringLiteral("Main Calendar"));
        TtwCalendarUser* user = CalendarUsers.At(n);
        // A calendar that cannot be read does not stop the others. LoadCalendarItems is still
        // called for it and leaves its collections empty.
        if (!user->Readable())
            ReportLoadFailure(QStringLiteral("The calendar \"%1\" could not be read and is not loaded: %2")
                                  .arg(resource->Caption(), user->ReadError()));
        LoadCalendarItems(*resource);
    }
    Resources.ActiveResource = Resources.GetItem(0);
    // A page drawn before the load (the Today page at start) shows the items now.
    FHost.RedrawToday();
}

void TFrmCalendarDB::Refresh()
{
    // Keeps the main calendar's resource, whose items are replaced by the load; the resources of
    // the additional calendars are made again by LoadAdditionalUsers.
    TrimResources(1);
    TimeBlockList.SetActive(false);
    LoadResources();
}

void TFrmCalendarDB::LoadCalendarItems(TvdResource& resource)
{
    TLoadingScope loading(DataAction);
    const int n = resource.Index();
    TvdAppointments* appointments = AppointmentsOf(n);
    TvdTasks* tasks = TasksOf(n);
    // Emptied before the checks below, so a repeated load does not double the items and an
    // unreadable calendar shows no old ones.
    appointments->Clear();
    tasks->Clear();
    TtwCalendarUser* user = CalendarUsers.At(n);
    if (!user || !user->EventsFile || !user->Readable())
        return;
    appointments->BeginUpdate();
    TtwFileDataSet& events = *user->EventsFile;
    for (events.Rewind(); !events.Eof; events.Next()) {
        if (events.FieldByName(QStringLiteral("EventKind")).AsInteger() != 0) {
            ReadTask(*tasks, events);
            continue;
        }
        const TDateTime start = events.FieldByName(QStringLiteral("StartDate")).AsFloat();
        // Only appointments are held to the load window; tasks were read above whatever their
        // dates. With the window starting at 1.0, an appointment with a StartDate of 0 is passed
        // over.
        if (start >= LoadWindowStart && start <= LoadHorizon)
            ReadAppointment(*appointments, events);
    }
    SortTasks(*tasks);
    TtwFileDataSet& series = *user->RecurrenceFile;
    for (series.Rewind(); !series.Eof; series.Next()) {
        if (series.FieldByName(QStringLiteral("ResourceID")).AsString() == resource.ResourceID)
            LoadSeries(resource, series, series.FieldByName(QStringLiteral("EventKind")).AsInteger() != 0);
    }
    appointments->EndUpdate();
}

void TFrmCalendarDB::ReadAppointment(TvdAppointments& appointments, TtwFileDataSet& file)
{
    const std::optional<QString> endTime = RepairTimeText(file.FieldByName(QStringLiteral("EndTime")).AsString());
    const std::optional<QString> startTime = RepairTimeText(file.FieldByName(QStringLiteral("StartTime")).AsString());
    TvdAppointment* item = nullptr;
    // Both times must have been repaired, or no item is made and the record counts as unreadable.
    // The dates go in with the end first, the reverse of the times.
    if (startTime && endTime)
        item = appointments.AddAppointment(
            *startTime, *endTime, false, false, -1, false, false, false,
            file.FieldByName(QStringLiteral("EventTypeName")).AsString(),
            file.FieldByName(QStringLiteral("Subject")).AsString(),
            file.FieldByName(QStringLiteral("EndDate")).AsFloat(), file.FieldByName(QStringLiteral("StartDate")).AsFloat());
    if (item && ReadRecord(*item, file))
        return;
    qCWarning(lcCalendarStorage) << "skipped an unreadable appointment record" << file.RecNo << "of" << file.FileName;
    // The item joined the collection before its record was read in full, so after a failed read it
    // has to be taken out again.
    if (item)
        appointments.Delete(appointments.IndexOf(item));
}

void TFrmCalendarDB::ReadTask(TvdTasks& tasks, TtwFileDataSet& file)
{
    TvdTask* task = tasks.AddTask(file.FieldByName(QStringLiteral("Subject")).AsString(),
                                  file.FieldByName(QStringLiteral("EventTypeName")).AsString(),
                                  file.FieldByName(QStringLiteral("StartDate")).AsFloat(),
                                  file.FieldByName(QStringLiteral("DueDate")).AsFloat(), false);
    if (task && ReadRecord(*task, file)) {
        // Built after ReadRecord, which may still change the fields that make up the key.
        SetTaskSortString(*task);
        return;
    }
    qCWarning(lcCalendarStorage) << "skipped an unreadable task record" << file.RecNo << "of" << file.FileName;
    if (task)
        tasks.Delete(tasks.IndexOf(task));
}

void TFrmCalendarDB::LoadSeries(TvdResource& resource, TtwFileDataSet& file, bool isTask)
{
    TvdCustomEvents* events = isTask ? static_cast<TvdCustomEvents*>(TasksOf(resource.Index()))
                                     : static_cast<TvdCustomEvents*>(AppointmentsOf(resource.Index()));
    // The cast relies on ResourceAt, which gives both collections a TvdRecurrences.
    auto* rules = dynamic_cast<TvdRecurrences*>(events->Recurrences());
    // The rule has to exist before the record is read, because the record is read into the rule's
    // master item.
    TvdRecurrence* rule = rules->AddRecurrence(nullptr, rrDaily);
    TvdCustomEvent* master = rule->MasterItem();
    const bool read = master && ReadRecord(*master, file, resource.Index() == 0);
    ReadRecurrenceFields(*rule, file);
    rule->RecalcRecurDates();
    // Checked only after the fields are read and the dates worked out, so that the warning can
    // give the rule's ID and the expansion error. The rejected rule is then removed.
    if (!read || !rule->ExpandError().isEmpty()) {
        qCWarning(lcCalendarStorage) << "skipped the series" << rule->RecurrenceID() << "of" << file.FileName << ":"
                                     << (read ? rule->ExpandError() : QStringLiteral("unreadable record"));
        rules->DeleteRecurrence(rules->IndexOf(rule));
        return;
    }
    rule->GenerateSeries(nullptr, 2, LoadWindowStart, LoadHorizon, true);
}

// Builds a text key of completion, priority, due date and subject, in that order of weight. An
// open task of high priority starts with "00", an open one of low priority with "09" and a
// finished one of high priority with "10". A priority other than high or low counts as "5".
void TFrmCalendarDB::SetTaskSortString(TvdTask& task) const
{
    const QString priority = task.Priority().toLower();
    const QChar digit = priority == u"high" ? u'0' : priority == u"low" ? u'9' : u'5';
    // A due date of 0 means none. Such a task is given a date 9999 days ahead, to place it behind
    // tasks of the same priority that are due sooner.
    const TDateTime due = task.DueDate() != 0 ? task.DueDate() : CalendarNow() + 9999;
    task.SetSortString((task.Complete() ? QStringLiteral("1") : QStringLiteral("0")) + digit
                       + QString::number(FloatToStored(due)) + task.Subject());
}

// Compares the stored keys, so SetTaskSortString must have run for each task first, as ReadTask
// does.
void TFrmCalendarDB::SortTasks(TvdTasks& tasks) const
{
    tasks.QuickSortWith([&tasks](int a, int b) {
        return QString::compare(tasks.GetItem(a)->GetSortString(), tasks.GetItem(b)->GetSortString());
    });
}

// The result and the error text come from SaveAll alone. The sync exports that follow take only
// the main calendar and run even if saving failed.
bool TFrmCalendarDB::SaveResources(QString* error)
{
    const TSharedCalendarSettings shared = FHost.SharedCalendars();
    for (int n = 0; n < CalendarUsers.Count(); ++n) {
        TtwCalendarUser& user = *CalendarUsers.At(n);
        if (shared.PublishICalendar || shared.PublishHtml || shared.PublishRss)
            WritePublishCopies(user);
        if (shared.ViewerCopy)
            CopySiblingViewer(user);
    }
    const bool saved = CalendarUsers.SaveAll(FHost.Transfers(), error);
    QString path;
    if (FHost.SyncTargetPresent(TSyncTarget::Calendar, &path))
        FHost.ExportCalendar(0, path, false);
    if (FHost.SyncTargetPresent(TSyncTarget::Tasks, &path))
        FHost.ExportCalendar(0, path, true);
    return saved;
}

void TFrmCalendarDB::ReloadChangedCalendar()
{
    // Gives at most one calendar per call, or null when there is nothing to reload. Only that
    // calendar's items are read again.
    TtwCalendarUser* user = CalendarUsers.ReloadChanged(FHost.CalendarFolder());
    if (!user || user->Index >= Resources.Count())
        return;
    TManagerLoadingScope manager(FHost, Resources);
    LoadCalendarItems(*Resources.GetItem(user->Index));
}

// Requests new copies of the visible read-only calendars; writable ones are passed over. A
// subscription address goes before a publish address, and a calendar with neither is skipped.
// Items are not reloaded here.
void TFrmCalendarDB::RefreshCalendars()
{
    for (int n = 0; n < CalendarUsers.Count(); ++n) {
        TtwCalendarUser& user = *CalendarUsers.At(n);
        if (!user.ReadOnly || !user.Visible)
            continue;
        if (!user.SubscribeDetails.RemoteFile.isEmpty())
            user.DownloadSubscription(FHost.Transfers());
        else if (!user.PublishDetails.RemoteFile.isEmpty())
            user.DownloadFTP(FHost.Transfers());
    }
}
