// Building the occurrence items of a series for a window of dates.
#include "calendar/model/CvdRecurrence.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

constexpr int kHorizonDays = 730;
constexpr int kNoQuestion = -1;

const char* const kTimeblockSeriesConflict =
    "Timeblock conflict encountered! Cannot create\rrecurrence if any item conflicts with an existing timeblock.";

// The dates of the list inside the window, in order, without exception dates.
QList<std::pair<int, TDateTime>> WindowDates(TvdDateList& dates, TvdDateList& exceptDates, TDateTime start,
                                             TDateTime end)
{
    QList<std::pair<int, TDateTime>> result;
    for (int i = 0; i < dates.Count(); ++i) {
        const TDateTime d = dates.GetDate(i);
        if (exceptDates.IndexOfDate(d) >= 0)
            continue;
        if (d > end)
            break;
        if (d >= start)
            result.append({i, d});
    }
    return result;
}

// The series' own items that a rebuild frees: neither the master nor exceptions.
QList<TvdCustomEvent*> FreedOccurrences(const QList<TvdCustomEvent*>& occurrences, const TvdCustomEvent* master)
{
    QList<TvdCustomEvent*> result;
    for (TvdCustomEvent* item : occurrences) {
        if (item != master && item->ExceptionFields.isEmpty())
            result.append(item);
    }
    return result;
}

// How long before its due date a task of the series starts: as long as the
// task it was made from did; -1 for a task without a start.
TDateTime TaskLead(const TvdCustomEvent& master)
{
    if (master.StartDate() == 0)
        return -1;
    if (master.DueDate() == 0)
        return 0;
    return std::max<TDateTime>(0, std::floor(master.DueDate()) - master.StartDate());
}

// A task occurrence stands on its due date and keeps the series' lead.
void PlaceTask(TvdCustomEvent& item, TDateTime day, TDateTime lead)
{
    item.SetDueDate(day);
    if (lead >= 0)
        item.SetStartDate(day - lead);
}

} // namespace

// The conflict questions of a new or changed series, asked before anything
// changes. Answers the conflict choice, 0 when the series must not be built;
// skip gets the dates that conflicted.
static int PreCheckConflicts(TvdRecurrence& rule, TvdAppointments& main, TvdAppointment& master,
                             const QList<std::pair<int, TDateTime>>& dates, TvdDateList& skip)
{
    const TDateTime startTime = master.StartDateTime() - std::floor(master.StartDateTime());
    const TDateTime length = master.EndDateTime() - master.StartDateTime();
    const QList<TvdCustomEvent*> own = FreedOccurrences(rule.OccurrenceList(), &master);
    QList<TvdCustomEvent*> list = own;
    for (const auto& [index, day] : dates) {
        const qsizetype before = list.size();
        const TvdConflict conflict = main.CheckConflict(&master, master.AllDay(), day + startTime,
                                                        day + startTime + length, &list, true);
        if (conflict.Conflict && conflict.Kind == 1) {
            CalendarDialogs().Beep();
            CalendarDialogs().MessageBox(QString(), QLatin1String(kTimeblockSeriesConflict),
                                         TMessageKind::Information, pbOK);
            return crCancelled;
        }
        if (list.size() > before)
            skip.AddDateKey(day);
    }
    list.erase(list.begin(), list.begin() + own.size());
    if (list.isEmpty())
        return kNoQuestion;
    const int choice = CalendarDialogs().ShowConflicts(list);
    return choice == crDoNotCreate ? crCancelled : choice;
}

bool TvdRecurrence::GenerateSeries(TvdCustomEvent* master, int state, TDateTime windowStart, TDateTime windowEnd,
                                   bool noChecks)
{
    const bool givenMaster = master && master != FMasterItem;
    if (!master)
        master = FMasterItem;
    if (!master)
        return false;
    TvdRecurrences* owner = Recurrences();
    TvdCustomEvents* main = owner ? owner->MainCollection() : nullptr;
    const bool appointments = master->EventKind() == 0;
    // An open end of the window is the day view's.
    if (IDayViewGrid* grid = main && appointments ? main->Grid() : nullptr) {
        if (windowStart == 0)
            windowStart = grid->FirstShownDate();
        if (windowEnd == 0)
            windowEnd = grid->LastShownDate();
    }
    WindowStart = windowStart;
    WindowEnd = windowEnd;
    TvdRecurrence* ownRule = owner ? owner->FindByRecurrenceID(master->RecurrenceID()) : nullptr;
    const TDateTime horizon = std::floor(CalendarNow() + kHorizonDays);
    if (ownRule) {
        WindowEnd = ownRule->RecurEndType() == retNever ? horizon : ownRule->EndDate();
        WindowEnd = std::min(WindowEnd, horizon);
    }
    // The masters' own collection has no view; the main one holds the view's hook.
    TvdCustomEvents* events = master->Events();
    if (!events || !events->OnGenerateRecurrenceSeries)
        events = main;
    if (events && events->OnGenerateRecurrenceSeries) {
        bool canGenerate = true;
        events->OnGenerateRecurrenceSeries(master, this, state, WindowStart, WindowEnd, canGenerate);
        if (!canGenerate)
            return false;
    }
    const bool savedMode = FSeriesMode;
    FSeriesMode = true;
    // A new pattern drops the exception dates.
    TvdDateList noDates;
    const QList<std::pair<int, TDateTime>> dates =
        WindowDates(RecurDates(), state == 0 ? noDates : FExceptDates, WindowStart, WindowEnd);

    // A refused new pattern leaves the stored series as it was, so the
    // questions come before anything is removed.
    int choice = kNoQuestion;
    TvdDateList skip;
    skip.SetSorted(true);
    auto* appts = dynamic_cast<TvdAppointments*>(main);
    if (appointments && appts && state == 0 && !noChecks) {
        choice = PreCheckConflicts(*this, *appts, static_cast<TvdAppointment&>(*master), dates, skip);
        if (choice == crCancelled) {
            FSeriesMode = savedMode;
            return false;
        }
    }
    if (state == 0) {
        FExceptDates.Clear();
        if (givenMaster && FMasterItem)
            FMasterItem->Assign(*master);
    }
    const QList<TvdCustomEvent*> freed = FreedOccurrences(FOccurrences, master);
    FOccurrences.clear();
    FreeItems(freed);
    if (ownRule && main && FGenerated) {
        bool success = true;
        main->DoDataAction(master, davDeleteSeries, success);
        if (state == 0 && givenMaster && FMasterItem)
            master->Assign(*FMasterItem);
    }

    const TDateTime lead = appointments ? -1 : TaskLead(*master);
    if (main)
        main->BeginUpdate();
    for (const auto& [index, day] : dates) {
        TvdCustomEvent* item = nullptr;
        if (index == 0 && givenMaster) {
            item = master;
        } else if (choice == crCancelAffected && skip.IndexOfDate(day) >= 0) {
            FExceptDates.AddDateKey(day);
            continue;
        } else if (auto* tasks = dynamic_cast<TvdTasks*>(main)) {
            item = tasks->NewTask();
        } else if (main) {
            item = static_cast<TvdCustomEvent*>(main->Add());
        } else {
            continue;
        }
        if (state != 0 || index > 0)
            item->Assign(*master);
        item->SetRecurrenceID(RecurrenceID());
        if (!appointments) {
            PlaceTask(*item, day, lead);
            AddOccurrence(item);
            continue;
        }
        auto* appointment = static_cast<TvdAppointment*>(item);
        if (choice == crIgnore)
            appointment->ConflictAccepted = true;
        if (!appointment->MoveToTime(appointment->StartTime(), nullptr, !noChecks, day)) {
            if (item != master) {
                TvdCollection& items = item->Collection();
                items.Delete(items.IndexOf(item));
            }
            FExceptDates.AddDateKey(day);
            continue;
        }
        // Each occurrence is reminded of before its own start; one already
        // past is not announced, and never asked about.
        if (master->Reminder() && main->ReminderList()) {
            const TDateTime moment = appointment->StartDateTime() - appointment->ReminderLeadMinutes() / 1440.0;
            appointment->SetReminderDate(std::floor(moment));
            appointment->SetReminderTime(FormatTimeText(QString(), moment - std::floor(moment)));
            TvdReminderEvents& reminders = *main->ReminderList();
            if (moment < CalendarNow())
                reminders.RemoveReminderItem(appointment);
            else if (!reminders.Contains(appointment))
                reminders.AddReminderItem(appointment);
        }
        AddOccurrence(item);
    }
    if (main)
        main->EndUpdate();

    if (givenMaster && FMasterItem) {
        FMasterItem->Assign(*master);
        FMasterItem->SetRecurrenceID(master->RecurrenceID());
    }
    if (main && main->DataAction() && state == 0) {
        main->DoAfterCreateRecurrence(master, this, 1);
        bool success = true;
        const qsizetype at = FOccurrences.indexOf(master);
        if (main->DataAction()->RecurDataModel == rdmVel30) {
            master->SetRecurrenceID(QString());
            main->DoDataAction(master, davDelete, success);
        }
        master->SetRecurrenceID(RecurrenceID());
        // The list stays in date order.
        if (at >= 0)
            FOccurrences.move(FOccurrences.indexOf(master), at);
        main->DoDataAction(master, davInsert, success);
    }
    FSeriesMode = savedMode;
    FGenerated = true;
    if (main)
        RelinkOccurrences(*main);
    return true;
}

void TvdRecurrence::AddMissingTaskOccurrences()
{
    TvdRecurrences* owner = Recurrences();
    auto* tasks = owner ? dynamic_cast<TvdTasks*>(owner->MainCollection()) : nullptr;
    if (!tasks || !FMasterItem || !IsTaskSeries())
        return;
    RecalcRecurDates();
    // As a generation: the new items' fields are the series', no exception.
    const bool savedMode = FSeriesMode;
    FSeriesMode = true;
    const TDateTime lead = TaskLead(*FMasterItem);
    QSet<qint64> shown;
    for (const TvdCustomEvent* item : std::as_const(FOccurrences))
        shown.insert(qint64(std::floor(item->DueDate())));
    for (const auto& [index, day] : WindowDates(RecurDates(), FExceptDates, 0, std::floor(CalendarNow() + kHorizonDays))) {
        if (shown.contains(qint64(std::floor(day))))
            continue;
        TvdTask* item = tasks->NewTask();
        item->Assign(*FMasterItem);
        item->SetRecurrenceID(RecurrenceID());
        PlaceTask(*item, day, lead);
        AddOccurrence(item);
    }
    FSeriesMode = savedMode;
}

// Freed collection by collection, each in one pass: a long series in a full
// calendar would otherwise search the whole calendar once per item.
void TvdRecurrence::FreeItems(const QList<TvdCustomEvent*>& items)
{
    QHash<TvdCollection*, QList<TvdCollectionItem*>> byCollection;
    for (TvdCustomEvent* item : items)
        byCollection[&item->Collection()].append(item);
    for (auto it = byCollection.cbegin(); it != byCollection.cend(); ++it)
        it.key()->DeleteItems(it.value());
}

// The main collection's items of this series that the list lacks (the
// exceptions kept through a rebuild) join it. Only this series changed, so
// the others' lists need no visit.
void TvdRecurrence::RelinkOccurrences(TvdCustomEvents& main)
{
    const QString id = RecurrenceID();
    const QSet<const TvdCustomEvent*> listed(FOccurrences.cbegin(), FOccurrences.cend());
    for (int i = 0; i < main.Count(); ++i) {
        TvdCustomEvent* item = main.GetItem(i);
        if (item->RecurrenceID() == id && !listed.contains(item))
            FOccurrences.append(item);
    }
}
