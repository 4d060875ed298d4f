/*
 * Holds calendar items together with their event types, date index, series and clipboard, and
 * links the collection to its resource and grid. Bulk changes run between BeginUpdate and
 * EndUpdate, and the grid lays itself out when the outermost update ends. Teardown follows a fixed
 * order: the date index is emptied first, so that items leaving one by one find little to search.
 * Sharing chooses target calendars, settles conflicts and then puts a copy with a common ShareID
 * into each target that lacks one.
 */
#include "calendar/model/CvdCustomEvents.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdEventIndexer.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTextUtils.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"
#include "calendar/model/IvdRecurrences.h"

#include <stdexcept>

namespace {

struct TDefaultType {
    const char* Name;
    const char* Picture; // the resource name; the forms side draws it
    const char* Subject;
};
// The order matters: the constructor uses positions 0 and 2 as the default types for appointments
// and tasks.
const TDefaultType kDefaultTypes[] = {
    {"Appt", "VDAPPT", "New Appointment"},
    {"Call", "VDPHONE", "New Phone Call"},
    {"ToDo", "VDTODO", "New ToDo"},
};

} // namespace

// Without withTypes the type list stays empty and no default indexes are set.
TvdCustomEvents::TvdCustomEvents(TItemFactory itemClass, bool withTypes, std::function<void()> repaintOwner)
    : TvdCollection(std::move(itemClass), std::move(repaintOwner)), FEventTypes(std::make_unique<TvdEventTypes>()),
      FIndexer(std::make_unique<TvdEventIndexer>())
{
    if (!withTypes)
        return;
    for (const TDefaultType& d : kDefaultTypes) {
        TvdEventType* type = FEventTypes->Add();
        type->TypeName = QLatin1String(d.Name);
        type->Subject = QLatin1String(d.Subject);
        type->Color = 0xFFFFFF;
        // A picture name is stored as text here, not an image.
        type->IconImage = QString::fromLatin1(d.Picture);
    }
    FEventTypes->DefaultApptTypeIndex = 0;
    FEventTypes->DefaultTaskTypeIndex = 2;
}

TvdCustomEvents::~TvdCustomEvents()
{
    // The resource holds a plain pointer to this collection, which must not outlive it. The
    // comparison leaves the pointer alone if another collection has taken the place.
    if (FResource && FResource->Appointments == this)
        FResource->Appointments = nullptr;
    if (FResource && FResource->Tasks == this)
        FResource->Tasks = nullptr;
    // The items leave their lists while the lists still exist; the date
    // index goes whole, not one scan per item.
    FIndexer->Clear();
    TvdCollection::BeginUpdate();
    // Clearing here and not in the base destructor matters: the object is still a TvdCustomEvents,
    // so the cast in an item's Events() succeeds and the item can leave its lists.
    TvdCollection::Clear();
}

// Looks through all items and returns the last match, so of two items with the same ID the later
// one wins. FindByShareID stops at the first.
TvdCustomEvent* TvdCustomEvents::FindByEventID(const QString& id) const
{
    TvdCustomEvent* found = nullptr;
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->EventID() == id)
            found = GetItem(i);
    }
    return found;
}

TvdCustomEvent* TvdCustomEvents::FindByShareID(const QString& id) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->ShareID == id)
            return GetItem(i);
    }
    return nullptr;
}

TvdEventTypes& TvdCustomEvents::GetEventTypes() const
{
    // A separately assigned type list takes precedence over the collection's own types.
    return FEventTypeList ? FEventTypeList->EventTypes() : *FEventTypes;
}

// Leaves the old resource and registers with the new one; null just detaches.
void TvdCustomEvents::SetResource(TvdResource* resource)
{
    if (FResource && FResource->Appointments == this)
        FResource->Appointments = nullptr;
    if (FResource && FResource->Tasks == this)
        FResource->Tasks = nullptr;
    FResource = resource;
    if (!resource)
        return;
    // The dynamic type picks the slot, so this must not run from the TvdCustomEvents constructor:
    // there the object is not yet a TvdAppointments and would register as tasks.
    if (dynamic_cast<TvdAppointments*>(this))
        resource->Appointments = this;
    else
        resource->Tasks = this;
}

TConflictingAppt TvdCustomEvents::GetConflictingAppt() const
{
    // The resource's setting applies when there is one; the collection's own mode is for use
    // without a resource.
    return FResource ? FResource->ConflictingAppt() : FConflictMode;
}

void TvdCustomEvents::SetIntervals(TIntervals value)
{
    FIntervals = value;
    if (FRecurrences)
        FRecurrences->SetIntervals(value);
}

void TvdCustomEvents::SetRecurrences(std::unique_ptr<IvdRecurrences> recurrences)
{
    FRecurrences = std::move(recurrences);
}

void TvdCustomEvents::BeginUpdate()
{
    TvdCollection::BeginUpdate();
}

void TvdCustomEvents::EndUpdate()
{
    TvdCollection::EndUpdate();
    // The base call has to come first, as it lowers the count. With two nested updates the first
    // EndUpdate leaves the count at 1 and only the second one lays out the grid.
    if (FGrid && FGrid->HasWindow() && UpdateCount() == 0)
        FGrid->LayoutChanged();
}

void TvdCustomEvents::Clear()
{
    // Emptied first, so the removal of each item afterwards does not have to search a full index.
    FIndexer->Clear();
    // The reminder list may hold other collections' items too; one by one
    // its removals cost a pass over it each, a large calendar's close grew
    // with the square of its size. Before the series: their occurrences
    // then find none of theirs left in it.
    if (FReminderList) {
        // The set of pointers is built while the items still exist; one pass over the reminder
        // list can then drop them all.
        QSet<const TvdCustomEvent*> items;
        items.reserve(Count());
        for (int i = 0; i < Count(); ++i)
            items.insert(GetItem(i));
        FReminderList->RemoveReminderItems(items);
    }
    if (FRecurrences)
        FRecurrences->Clear();
    TvdCollection::Clear();
}

void TvdCustomEvents::MoveEventTo(TvdCustomEvent* item, const QString& startTime, TDateTime newStartDate)
{
    const TDateTime oldStart = item->StartDate();
    const TDateTime oldEnd = item->EndDate();
    item->SetStartDate(newStartDate);
    item->SetStartTime(startTime);
    // Uses the stored start, not newStartDate: the setter cuts off the fraction, and if it refused
    // the change the shift is 0 and the end stays too.
    item->SetEndDate(oldEnd + (item->StartDate() - oldStart));
}

void TvdCustomEvents::RepaintAll()
{
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->Repaint();
}

// Maps a property name to its kind. Text and number names must match in exact case, while
// IconImage matches in any case. A name found nowhere throws std::invalid_argument, so a new
// property has to be added to one of these lists.
TEventFieldType TvdCustomEvents::GetFieldType(const TvdCustomEvent& instance, const QString& name)
{
    Q_UNUSED(instance); // every item has the same fields
    static const QStringList dates = {"ReminderDate", "DateCreated", "StartDate", "EndDate",
                                      "DueDate",      "StartDateTime", "EndDateTime"};
    static const QStringList flags = {"ReadOnly", "Selected", "AllDay",        "Enabled",     "Complete",
                                      "Visible",  "Reminder", "PlayAlarmFile", "PrivateEvent"};
    static const QStringList texts = {"Priority", "Status", "EventTypeName", "EventID", "StartTime", "EndTime",
                                      "Location", "Subject", "AlarmFile", "EventCode", "Contact", "Notes",
                                      "EventOwner", "EventCreator", "ReminderTime", "ShowTimeAs", "RunFileName",
                                      "ResourceID", "ResourceName"};
    static const QStringList numbers = {"EventIndex", "Color", "IconIndex", "ReminderLeadIndex", "PercentComplete",
                                        "ShowTimeAsColor", "DurationMinutes", "CategoryIndex"};
    if (TextInArray(name, dates, int(dates.size())))
        return vftDateTime;
    if (TextInArray(name, flags, int(flags.size())))
        return vftBool;
    if (name.compare(QLatin1String("IconImage"), Qt::CaseInsensitive) == 0)
        return vftGraphic;
    if (texts.contains(name))
        return vftString;
    if (numbers.contains(name))
        return vftInteger;
    if (name == QLatin1String("NoOverlap") || name == QLatin1String("WarnReminderFail"))
        return vftUnknown; // Boolean properties outside the named list
    if (name == QLatin1String("font"))
        return vftUnknown;
    throw std::invalid_argument(QStringLiteral("Property %1 does not exist").arg(name).toStdString());
}

void TvdCustomEvents::DoBeforeCreateRecurrence(TvdCustomEvent* item, bool& canCreate)
{
    // Without a handler canCreate keeps the caller's value, which is true in CreateRecurrence.
    if (OnBeforeCreateRecurrence)
        OnBeforeCreateRecurrence(this, item, canCreate);
}

void TvdCustomEvents::DoAfterCreateRecurrence(TvdCustomEvent* item, IvdSeries* series, int stage)
{
    if (OnAfterCreateRecurrence)
        OnAfterCreateRecurrence(this, item, series, stage);
}

void TvdCustomEvents::DoSetRecurrenceExceptionField(TvdCustomEvent* item, const QString& text, bool& canSet)
{
    if (OnSetRecurrenceExceptionField)
        OnSetRecurrenceExceptionField(this, item, text, canSet);
}

// Gives an occurrence a record of its own, but only if DataAction() allows it. The first action
// still sees the old event ID; the new ID and the field names are set before the insert, so the
// inserted record carries both.
void TvdCustomEvents::MakeOccurrenceException(TvdCustomEvent* item, const QString& text)
{
    if (!DataAction())
        return;
    DoDataAction(item, davMakeException, DataActionSuccess);
    item->SetEventID(NewEventID());
    item->ExceptionFields = text;
    DoDataAction(item, davInsert, DataActionSuccess);
}

bool TvdCustomEvents::CopyToClipboard(TvdCustomEvent* item)
{
    if (!FClipboard || !item)
        return false;
    try {
        // Assign leaves the event ID out, so the clipboard copy has its own.
        FClipboard->Add()->Assign(*item);
        return true;
    } catch (const std::exception& e) {
        CalendarDialogs().MessageBox(QString(), QString::fromLocal8Bit(e.what()), TMessageKind::Error, pbOK);
        return false;
    }
}

bool TvdCustomEvents::CanPaste() const
{
    return FClipboard && FClipboard->Count() > 0;
}

bool TvdCustomEvents::PasteFromClipboard(int index)
{
    if (!CanPaste())
        return false;
    // A negative index means the newest entry: with three entries, -1 becomes 2.
    const int at = index < 0 ? FClipboard->Count() - 1 : index;
    if (!FClipboard->IndexValid(at))
        return false;
    BeginUpdate();
    bool ok = true;
    try {
        TvdCustomEvent* item = NewItem();
        item->Assign(*FClipboard->GetItem(at));
        // Assign copied the ShareID. Left in place, the pasted item would be taken for a shared
        // copy, and FindByShareID could return it.
        item->ShareID.clear();
    } catch (const std::exception& e) {
        CalendarDialogs().MessageBox(QString(), QString::fromLocal8Bit(e.what()), TMessageKind::Error, pbOK);
        ok = false;
    }
    // Reached after a caught exception too, so the update started above is closed in both cases.
    EndUpdate();
    return ok;
}

TvdCustomEvent* TvdCustomEvents::NewItem()
{
    // The static cast requires the item factory to produce objects derived from TvdCustomEvent.
    return static_cast<TvdCustomEvent*>(Add());
}

int TvdCustomEvents::ShowShareDialog()
{
    return CalendarDialogs().ShowSharedEvent();
}

// Fills targets and settles conflicts between start and end; true means at least one target is
// left. With ask set, the dialogs overwrite shareMode and conflictResult. Without it, the values
// passed in decide and no share or conflict dialog is shown.
bool TvdCustomEvents::ChooseShareTargets(TvdResourceList& targets, int& shareMode, bool keepOwnConflicts, bool ask,
                                         int& conflictResult, TDateTime start, TDateTime end)
{
    targets.Clear();
    if (ask)
        shareMode = ShowShareDialog();
    // Still undecided after the dialog, or passed in without asking: nothing can be shared.
    if (shareMode == smAsk)
        return false;
    auto* calendars = FResource ? &static_cast<TvdResources&>(FResource->Resources()) : nullptr;
    if (shareMode == smSelectedResources) {
        if (!calendars || !CalendarDialogs().PickResources(*calendars, targets))
            return false;
    } else if (shareMode == smAllResources && calendars) {
        for (int i = 0; i < calendars->Count(); ++i)
            targets.AddToList(calendars->GetItem(i));
    }
    QList<TvdCustomEvent*> conflicts;
    if (!CheckAllCalendarsConflict(*this, conflicts, start, end))
        return targets.Count() > 0;
    // Conflicts in this calendar do not count against sharing to others unless the caller wants
    // them kept.
    if (!keepOwnConflicts)
        conflicts.removeIf([this](TvdCustomEvent* c) { return &c->Collection() == this; });
    if (conflicts.isEmpty())
        return targets.Count() > 0;
    if (ask)
        conflictResult = ShowConflictDialog(conflicts);
    if (conflictResult == crCancelled || conflictResult == crDoNotCreate)
        return false;
    // Drops just the calendars that have a conflict: of targets A, B and C with a conflict in B, A
    // and C remain. If none remains, the result is false.
    if (conflictResult == crCancelAffected) {
        for (TvdCustomEvent* c : conflicts) {
            if (TvdResource* r = c->Resource())
                targets.RemoveFromList(r);
        }
    }
    return targets.Count() > 0;
}

// Copies an appointment to other calendars. With smAsk the user picks the targets and a list
// passed in is refilled; in other modes the list is used as given, so passing none ends in false.
bool TvdCustomEvents::ShareToResources(TvdAppointment* appointment, TvdResourceList* targets, int shareMode,
                                       int conflictResult)
{
    if (!appointment)
        return false;
    TvdResourceList own;
    TvdResourceList& list = targets ? *targets : own;
    if (shareMode == smAsk
        && !ChooseShareTargets(list, shareMode, false, true, conflictResult, appointment->StartDateTime(),
                               appointment->EndDateTime()))
        return false;
    if (list.Count() == 0)
        return false;
    // Set only once there are targets, so a cancelled choice leaves the appointment unshared. It
    // must precede the copying, because the ID ties the copies together.
    if (appointment->ShareID.isEmpty())
        appointment->ShareID = NewEventID();
    for (int i = 0; i < list.Count(); ++i) {
        TvdResource* target = list.GetResource(i);
        auto* calendar = target ? dynamic_cast<TvdAppointments*>(target->GetAppointments()) : nullptr;
        // Skips targets without an appointment calendar, the appointment's own resource and
        // calendars that already hold a copy, so sharing again adds no duplicates. The result is
        // true even if all targets are skipped.
        if (!calendar || target == appointment->Resource() || calendar->FindByShareID(appointment->ShareID))
            continue;
        calendar->AddCopyForShare(*appointment, targets == nullptr);
    }
    return true;
}
