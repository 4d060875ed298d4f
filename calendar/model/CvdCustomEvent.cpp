/*
 * Keeps a calendar item's fields and its ties to the collection, the series, the reminder list and
 * the date index in step. Setters that use SetHooked ask RecordExceptionField before they store.
 * Outside series mode that hook notes the changed field by name in ExceptionFields, and in series
 * mode it refuses a write to a noted field, so an occurrence keeps its own changes. After a store,
 * the setter re-indexes, re-files the reminder or repaints as its field needs. Events() gives
 * access to the surrounding lists and is null when the owning collection is not a TvdCustomEvents.
 */
#include "calendar/model/CvdCustomEvent.h"

#include "calendar/model/CvdAttachmentList.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCustomEvents.h"
#include "calendar/model/CvdEventIndexer.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/IvdDayView.h"
#include "calendar/model/IvdRecurrences.h"

#include <cmath>

namespace {

QString EndOfDayText()
{
    // 0.9999 of a day is about 23:59:51, so the text stays on the same date; 1.0 would already be
    // midnight of the next day.
    return FormatTimeText(QString(), 0.9999);
}

} // namespace

TvdCustomEvent::TvdCustomEvent(TvdCollection& collection)
    : TvdCollectionItem(collection), Attachments(std::make_unique<TvdAttachmentList>()), FEventID(NewEventID()),
      FDateCreated(CalendarNow())
{
}

TvdCustomEvent::~TvdCustomEvent()
{
    // The state changes first, so code called during the removal can tell that the item is going
    // away.
    EditState = esDestroying;
    RemoveFromSeriesAndLists();
}

// Takes the item out of the lists that hold plain pointers to it. FRecurrenceID must still be set
// here, because GetRecurrence finds the series by it.
void TvdCustomEvent::RemoveFromSeriesAndLists()
{
    TvdCustomEvents* events = Events();
    if (!events)
        return;
    if (events->ReminderList())
        events->ReminderList()->RemoveReminderItem(this);
    if (IvdSeries* series = GetRecurrence())
        series->RemoveOccurrence(this);
    events->Indexer().RemoveItem(this);
}

TvdCustomEvents* TvdCustomEvent::Events() const
{
    // The cast gives null for any other kind of collection. It also depends on the collection's
    // dynamic type, so it works during a collection's teardown only while the TvdCustomEvents
    // destructor body is still running.
    return dynamic_cast<TvdCustomEvents*>(&Collection());
}

IDayViewGrid* TvdCustomEvent::Grid() const
{
    TvdCustomEvents* events = Events();
    return events ? events->Grid() : nullptr;
}

TvdResource* TvdCustomEvent::Resource() const
{
    TvdCustomEvents* events = Events();
    return events ? events->Resource() : nullptr;
}

void TvdCustomEvent::RepaintGrid()
{
    if (IDayViewGrid* grid = Grid())
        grid->Repaint();
}

void TvdCustomEvent::SetReadonly(bool value)
{
    if (SetHooked(FReadonly, value, "ReadOnly"))
        RepaintGrid();
}

void TvdCustomEvent::SetEventTypeName(const QString& value)
{
    // The name is stored before ApplyEventType runs, since that method looks the type up by
    // FEventTypeName.
    if (SetHookedText(FEventTypeName, value, "EventTypeName"))
        ApplyEventType();
}

void TvdCustomEvent::SetDueDate(TDateTime value)
{
    SetHooked(FDueDate, value, "DueDate");
}

void TvdCustomEvent::SetStartDate(TDateTime value)
{
    // The date field holds whole days and the time of day lives in FStartTime: 45000.75 is stored
    // as 45000.
    if (SetHooked(FStartDate, std::trunc(value), "StartDate"))
        Reindex();
}

void TvdCustomEvent::SetStartTime(const QString& value)
{
    if (SetHookedText(FStartTime, value, "StartTime") && !SuspendIndexing)
        Reindex();
}

void TvdCustomEvent::SetEndDate(TDateTime value)
{
    if (SetHooked(FEndDate, std::trunc(value), "EndDate"))
        Reindex();
}

void TvdCustomEvent::SetEndTime(const QString& value)
{
    // An empty text or "0" means the end of the day, so an item given either one ends late on its
    // end date and not at its start, midnight.
    const QString text = value.isEmpty() || value == QLatin1String("0") ? EndOfDayText() : value;
    if (SetHookedText(FEndTime, text, "EndTime") && !SuspendIndexing)
        Reindex();
}

void TvdCustomEvent::SetColor(TColor value)
{
    if (value == FColor)
        return;
    SetHooked(FColor, value, "Color");
    Invalidate();
}

void TvdCustomEvent::SetIconIndex(int value)
{
    if (SetHooked(FIconIndex, value, "IconIndex"))
        Invalidate();
}

void TvdCustomEvent::SetFont(const TvdFont& value)
{
    // The font passes no exception hook, so CopySeriesFields replaces an occurrence's font even
    // when other fields of it are kept.
    FFont.Assign(value);
    Invalidate();
}

void TvdCustomEvent::SetEnabled(bool value)
{
    if (SetHooked(FEnabled, value, "Enabled"))
        Invalidate();
}

void TvdCustomEvent::SetVisible(bool value)
{
    if (SetHooked(FVisible, value, "Visible"))
        RepaintGrid();
}

void TvdCustomEvent::SetReminderLeadIndex(int value)
{
    // Clamps to 0..27, the range ReminderLeadMinutes also uses. A lead of minutes belongs to the
    // index it was stored with, so a changed index drops it; setting the same index again leaves
    // it alone.
    if (SetHooked(FReminderLeadIndex, qBound(0, value, 27), "ReminderLeadIndex"))
        FReminderLeadMinutes = -1;
}

int TvdCustomEvent::ReminderLeadMinutes() const
{
    return OwnReminderLead().value_or(ReminderLeadTimes[qBound(0, FReminderLeadIndex, 27)]);
}

std::optional<int> TvdCustomEvent::OwnReminderLead() const
{
    return FReminderLeadMinutes >= 0 ? std::optional<int>(FReminderLeadMinutes) : std::nullopt;
}

// Finds the last table entry not longer than minutes, which needs ReminderLeadTimes in ascending
// order. If neighbouring entries were 15 and 30, a lead of 20 would take the index of 15 and keep
// 20 in FReminderLeadMinutes, while 30 would take its own index and store -1. Negative input
// counts as 0.
void TvdCustomEvent::SetReminderLeadMinutes(int minutes)
{
    minutes = std::max(minutes, 0);
    int index = 0;
    while (index + 1 < int(std::size(ReminderLeadTimes)) && ReminderLeadTimes[index + 1] <= minutes)
        ++index;
    SetReminderLeadIndex(index);
    // The index differs here when the hook refused it, and then the old minutes must stay too.
    // When the index was already the same, the minutes still have to be updated, so the result of
    // the setter is not what is tested.
    if (FReminderLeadIndex == index)
        FReminderLeadMinutes = ReminderLeadTimes[index] == minutes ? -1 : minutes;
}

void TvdCustomEvent::SetReminderDate(TDateTime value)
{
    if (SetHooked(FReminderDate, std::trunc(value), "ReminderDate"))
        RefileReminder();
}

void TvdCustomEvent::SetReminderTime(const QString& value)
{
    if (SetHookedText(FReminderTime, value, "ReminderTime"))
        RefileReminder();
}

// The reminder list files items by their reminder date and time, so both setters call this after a
// stored change. Without a collection or a list there is nothing to do.
void TvdCustomEvent::RefileReminder()
{
    TvdCustomEvents* events = Events();
    if (events && events->ReminderList())
        events->ReminderList()->Refile(this);
}

void TvdCustomEvent::SetShowTimeAs(const QString& value)
{
    // This text is the name that goes into ExceptionFields, and IsExceptionField compares it by
    // exact case. A different spelling would no longer match names recorded earlier.
    SetHookedText(FShowTimeAs, value, "ShowtimeAs");
}

// Needs an item inside a TvdCustomEvents collection; SetReminder checks that before it calls this.
// A busy reminder list holds the verification back.
bool TvdCustomEvent::MayVerifyReminder() const
{
    TvdReminderEvents* list = Events()->ReminderList();
    return !list || !list->Busy;
}

// Switches the reminder, with verification and list upkeep. An item without a collection or one
// that is complete keeps its present flag.
void TvdCustomEvent::SetReminder(bool value)
{
    TvdCustomEvents* events = Events();
    if (!events || FComplete)
        return;
    TvdReminderEvents* list = events->ReminderList();
    // The flag can be on while the list lacks the item, for instance after SetReminderFlag.
    // Setting true again then files it, where a plain comparison of values would return early.
    const bool missing = FReminder && list && !list->Contains(this);
    if (value == FReminder && !missing)
        return;
    // The hook is asked by hand, because the unchanged but missing case above must get past it and
    // SetHooked would stop there.
    if (value != FReminder && RecordExceptionField(QStringLiteral("Reminder"), FReminder, value))
        return;
    FReminder = value;
    const bool datesSet = FStartDate != 0 && FEndDate != 0;
    // An appointment without both dates keeps just the flag. A later call with true finds it
    // missing from the list and completes the work.
    if (EventKind() == 0 && !datesSet)
        return;
    TvdResource* resource = Resource();
    // Verification waits while the resource's collection is in an update, but the item is still
    // added to the list below.
    if (FReminder && resource && !resource->Collection().Updating() && MayVerifyReminder())
        events->VerifyReminder(*this);
    if (list) {
        if (FReminder)
            list->AddReminderItem(this);
        else
            list->RemoveReminderItem(this);
    }
    RepaintGrid();
}

QString TvdCustomEvent::ResourceID() const
{
    TvdResource* resource = Resource();
    // The live resource wins; the stored text answers only for an item that belongs to no
    // resource.
    return resource ? resource->ResourceID : FResourceID;
}

QString TvdCustomEvent::ResourceName() const
{
    TvdResource* resource = Resource();
    return resource ? resource->Caption() : FResourceName;
}

int TvdCustomEvent::EventKind() const
{
    // The start time alone decides: with one the item is an appointment, without one a task. Code
    // that copies fields has to set FStartTime before it relies on the kind.
    return FStartTime.isEmpty() ? 1 : 0;
}

IvdSeries* TvdCustomEvent::GetRecurrence() const
{
    TvdCustomEvents* events = Events();
    if (!events || !events->Recurrences() || FRecurrenceID.isEmpty())
        return nullptr;
    return events->Recurrences()->Find(FRecurrenceID);
}

bool TvdCustomEvent::HasExceptionFields() const
{
    return Resource() && !ExceptionFields.isEmpty();
}

bool TvdCustomEvent::IsReadonly() const
{
    if (FReadonly)
        return true;
    TvdResource* resource = Resource();
    return resource && resource->Readonly();
}

TDateTime TvdCustomEvent::StartDateTime() const
{
    // A time text that cannot be applied falls back to the bare date, which is midnight of that
    // day.
    return TryApplyTimeText(FStartTime, FStartDate).value_or(FStartDate);
}

TDateTime TvdCustomEvent::EndDateTime() const
{
    return TryApplyTimeText(FEndTime, FEndDate).value_or(FEndDate);
}

TDateTime TvdCustomEvent::GetReminderDateTime() const
{
    return ReminderMoment().value_or(FReminderDate);
}

std::optional<TDateTime> TvdCustomEvent::ReminderMoment() const
{
    // An empty time text goes on to the next step, while a text that is present but unreadable
    // gives no moment at all. GetReminderDateTime turns that into the bare reminder date.
    if (!FReminderTime.isEmpty() && !ReadTimeSeconds(FReminderTime))
        return std::nullopt;
    return TryApplyTimeText(FReminderTime, FReminderDate);
}

void TvdCustomEvent::SetRecurrenceID(const QString& value)
{
    if (value == FRecurrenceID)
        return;
    // The old series is looked up by the old ID, so the removal has to come before FRecurrenceID
    // is overwritten.
    if (value.isEmpty()) {
        if (IvdSeries* series = GetRecurrence())
            series->RemoveOccurrence(this);
    }
    FRecurrenceID = value;
    if (IvdSeries* series = GetRecurrence()) {
        // The item may already be listed, so the test keeps it from being added twice.
        if (!series->HasOccurrence(this))
            series->AddOccurrence(this);
    }
}

void TvdCustomEvent::DetachFromSeries()
{
    SetRecurrenceID(QString());
    SetExceptionFields(QString());
}

// Makes a series from this item and opens its editor. Null comes back when there are no
// recurrences, when the before-event vetoes, when no series is made or when the user cancels; the
// after-event fires only on success.
IvdSeries* TvdCustomEvent::CreateRecurrence(TDateTime start, TDateTime end)
{
    TvdCustomEvents* events = Events();
    if (!events || !events->Recurrences())
        return nullptr;
    bool canCreate = true;
    events->DoBeforeCreateRecurrence(this, canCreate);
    if (!canCreate)
        return nullptr;
    IvdSeries* series = events->Recurrences()->AddFor(*this);
    if (!series)
        return nullptr;
    series->SetIsAppointment(EventKind() == 0);
    series->SetStartDate(start != 0 ? start : OccurrenceStart());
    // start decides for both values, so an end passed without a start is ignored and the item's
    // own times are used.
    series->SetEndDate(start != 0 ? end : EndDateTime());
    series->SetEndType(1);
    if (!series->Edit()) {
        // The item leaves the series before the series is removed, because SetRecurrenceID has to
        // find it to take the occurrence out.
        SetRecurrenceID(QString());
        events->Recurrences()->Remove(series);
        return nullptr;
    }
    events->DoAfterCreateRecurrence(this, series, 0);
    return series;
}

bool TvdCustomEvent::EditRecurrence()
{
    IvdSeries* series = GetRecurrence();
    if (!series)
        return false;
    // The item may have gained or lost its start time since the last edit, so the kind is passed
    // again.
    series->SetIsAppointment(EventKind() == 0);
    return series->Edit();
}

bool TvdCustomEvent::IsExceptionField(const QString& name) const
{
    // Whole names are compared, so a recorded ReminderDate does not count as Reminder. Splitting
    // also drops the leading blank that AddExceptionField leaves.
    return ExceptionFields.split(u' ', Qt::SkipEmptyParts).contains(name);
}

bool TvdCustomEvent::RecordExceptionField(const QString& hookName, const TvdHookValue& oldValue,
                                          const TvdHookValue& newValue)
{
    // A new item in its first editor has nothing to differ from yet, so its changes are neither
    // recorded nor refused.
    if (hookName.isEmpty() || SuppressExceptionFields || EditState == esNewInEditor)
        return false;
    IvdSeries* series = GetRecurrence();
    if (!series)
        return false;
    // In series mode the write comes from the series: a field the occurrence changed itself
    // refuses it, and other fields accept it without being recorded.
    if (series->SeriesMode())
        return IsExceptionField(hookName);
    if (oldValue != newValue)
        AddExceptionField(hookName, false);
    return false;
}

// Appends the name after a blank, so Color and then Subject give " Color Subject". With direct
// set, the text is stored without the events, data actions and exception date of
// SetExceptionFields.
void TvdCustomEvent::AddExceptionField(const QString& name, bool direct)
{
    if (IsExceptionField(name))
        return;
    const QString text = ExceptionFields + u' ' + name;
    if (direct)
        ExceptionFields = text;
    else
        SetExceptionFields(text);
}

void TvdCustomEvent::SetExceptionFields(const QString& text)
{
    if (text.isEmpty()) {
        ExceptionFields.clear();
        return;
    }
    TvdCustomEvents* events = Events();
    if (!events || EditState == esNewInEditor || FRecurrenceID.isEmpty())
        return;
    // While loading, the text is just restored; the exception already exists in the data and must
    // not be made a second time.
    if (events->IsDataLoading()) {
        ExceptionFields = text;
        return;
    }
    IvdSeries* series = GetRecurrence();
    // Only the first recorded field turns the occurrence into an exception. Here the handler may
    // refuse, and then nothing is recorded.
    if (ExceptionFields.isEmpty() && series) {
        bool canSet = true;
        events->DoSetRecurrenceExceptionField(this, text, canSet);
        if (!canSet)
            return;
        events->MakeOccurrenceException(this, text);
    }
    ExceptionFields = text;
    if (series) {
        // SetHooked calls the hook before it stores, so when a new start date led here, the item
        // still holds the old one at this point.
        series->AddExceptionDate(OccurrenceStart());
        events->DoDataAction(this, davUpdate, DataActionSuccess);
    }
}

// Fills the item from a type; without an argument the type is found by FEventTypeName, and an
// unknown name changes nothing. A subject already present is kept. Fields written directly skip
// the hook, while those set through setters can be recorded as exceptions.
void TvdCustomEvent::ApplyEventType(const TvdEventType* type)
{
    TvdCustomEvents* events = Events();
    if (!type && events)
        type = events->GetEventTypes().FindByName(FEventTypeName);
    if (!type)
        return;
    SetIconIndex(type->IconIndex);
    if (FSubject.isEmpty())
        FSubject = type->Subject;
    FColor = type->Color;
    FCategoryIndex = type->CategoryIndex;
    FFont.Assign(type->Font);
    FIconImage = type->IconImage;
    SetEventCode(type->Code);
    SetLocation(type->Location);
    SetNotes(type->Notes);
    SetContact(type->ContactName);
    SetPrivateEvent(type->Confidential);
    if (EventKind() == 0 && !type->ShowTimeAs.isEmpty())
        SetShowTimeAs(type->ShowTimeAs);
}

// Copies the content but not the identity: the item keeps its own event ID and joins no series.
// Plain fields come first, since the setters at the end depend on them: SetReminder reads the
// completion flag, start time and dates. A completed source therefore leaves this item's reminder
// flag as it was.
void TvdCustomEvent::Assign(const TvdCollectionItem& source)
{
    const auto* other = dynamic_cast<const TvdCustomEvent*>(&source);
    if (!other)
        return;
    FEventTypeName = other->FEventTypeName;
    FReadonly = other->FReadonly;
    Selected = other->Selected;
    ItemRect = other->ItemRect;
    FDueDate = other->FDueDate;
    FStartDate = other->FStartDate;
    FStartTime = other->FStartTime;
    FEndDate = other->FEndDate;
    FLocation = other->FLocation;
    FAllDay = other->FAllDay;
    FColor = other->FColor;
    FIconIndex = other->FIconIndex;
    FEnabled = other->FEnabled;
    FVisible = other->FVisible;
    FSubject = other->FSubject;
    FDateCreated = other->FDateCreated;
    FReminderLeadIndex = other->FReminderLeadIndex;
    FReminderLeadMinutes = other->FReminderLeadMinutes;
    FAlarmFile = other->FAlarmFile;
    FPlayAlarmFile = other->FPlayAlarmFile;
    FEventCode = other->FEventCode;
    FContact = other->FContact;
    FPrivateEvent = other->FPrivateEvent;
    FNotes = other->FNotes;
    FEventOwner = other->FEventOwner;
    FEventCreator = other->FEventCreator;
    FReminderDate = other->FReminderDate;
    FReminderTime = other->FReminderTime;
    FComplete = other->FComplete;
    ExceptionFields = other->ExceptionFields;
    ShareID = other->ShareID;
    Modified = other->Modified;
    PalmRecordID = other->PalmRecordID;
    CategoryID = other->CategoryID;
    FWarnReminderFail = other->WarnReminderFail();
    FIconImage = other->FIconImage;
    FFont.Assign(other->FFont);
    Attachments->Assign(*other->Attachments);
    SetEndTime(other->FEndTime);
    SetStatus(other->FStatus);
    SetPriority(other->FPriority);
    SetPercentComplete(other->FPercentComplete);
    SetShowTimeAs(other->FShowTimeAs);
    SetNoOverlap(other->FNoOverlap);
    SetReminder(other->FReminder);
    SetCategoryIndex(other->FCategoryIndex);
}

// Copies through the setters, so in series mode fields the occurrence changed itself are refused
// one by one. Dates and times of the event itself are left alone.
void TvdCustomEvent::CopySeriesFields(const TvdCustomEvent& source)
{
    // Comes first because a new type name fills in the type's defaults, which the source's own
    // values must then replace.
    SetEventTypeName(source.FEventTypeName);
    SetReadonly(source.FReadonly);
    ItemRect = source.ItemRect;
    SetLocation(source.FLocation);
    SetStatus(source.FStatus);
    SetPriority(source.FPriority);
    SetPercentComplete(source.FPercentComplete);
    // SetAllDay stores without asking the hook, so the hook is asked here.
    if (source.FAllDay != FAllDay && !RecordExceptionField(QStringLiteral("AllDay"), FAllDay, source.FAllDay))
        SetAllDay(source.FAllDay);
    SetColor(source.FColor);
    FIconImage = source.FIconImage;
    SetIconIndex(source.FIconIndex);
    SetFont(source.FFont);
    SetEnabled(source.FEnabled);
    SetVisible(source.FVisible);
    SetSubject(source.FSubject);
    SetReminderLeadIndex(source.FReminderLeadIndex);
    // The minutes follow only if the index was accepted; otherwise the occurrence's own lead would
    // be mixed with that of the source.
    if (FReminderLeadIndex == source.FReminderLeadIndex)
        FReminderLeadMinutes = source.FReminderLeadMinutes;
    SetAlarmFile(source.FAlarmFile);
    SetPlayAlarmFile(source.FPlayAlarmFile);
    SetEventCode(source.FEventCode);
    SetContact(source.FContact);
    SetPrivateEvent(source.FPrivateEvent);
    SetNotes(source.FNotes);
    Attachments->Assign(*source.Attachments);
    SetEventOwner(source.FEventOwner);
    SetEventCreator(source.FEventCreator);
    SetReminderDate(source.FReminderDate);
    SetReminderTime(source.FReminderTime);
    SetComplete(source.FComplete);
    SetShowTimeAs(source.FShowTimeAs);
    SetNoOverlap(source.FNoOverlap);
    SetReminder(source.FReminder);
    SetCategoryIndex(source.FCategoryIndex);
    ShareID = source.ShareID;
    FWarnReminderFail = source.FWarnReminderFail;
    // Comes last: an item not yet in a series passes the hook unrecorded, so the values copied
    // above do not become exceptions of a fresh occurrence.
    SetRecurrenceID(source.FRecurrenceID);
}

void TvdCustomEvent::NoteSeries()
{
    // Remembers whether the item was in a series when editing began, since the edit itself may
    // change that.
    FSeriesNoted = IsRecurring();
}

TvdCollectionItem* TvdCustomEvent::SetEditing(bool value)
{
    TvdCollectionItem::SetEditing(value);
    NoteSeries();
    return this;
}

bool TvdCustomEvent::Edit()
{
    NoteSeries();
    return false;
}

void TvdCustomEvent::Invalidate()
{
    // Skipped during an update, when many items may change; TvdCustomEvents::EndUpdate has the
    // grid lay itself out again afterwards.
    if (Collection().Updating())
        return;
    if (IDayViewGrid* grid = Grid())
        grid->InvalidateRect(ItemRect);
    else
        Repaint();
}
