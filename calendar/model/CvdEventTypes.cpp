/*
 * Looks up and copies event types, translates weekday codes and reminder lead times, and checks
 * calendars for conflicts. The conflict checks build on each other: CheckAllCalendarsConflict
 * gathers the calendars, CheckResourcesConflict goes through them, and CheckCalendarConflict asks
 * one calendar and tells the user about a timeblock. They share the caller's list of conflicting
 * items, which ShowConflictDialog can then present.
 */
#include "calendar/model/CvdEventTypes.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/ICalendarDialogs.h"

#include <cmath>

const char* const kTimeblockRecurrenceConflict =
    "Timeblock conflict encountered! Cannot create\rrecurrence if any item conflicts with an existing timeblock.";

namespace {

// A code's number is its index plus one: "SU" is 1, "SA" is 7, then "WD" for a weekday is 8 and
// "WN" for a weekend day is 9.
const char* const kDayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA", "WD", "WN"};

} // namespace

TvdEventTypes::TvdEventTypes() : TvdCollection(ItemClass<TvdEventType>()) {}

// Ignores case. If two types share a name, the one with the lower index is found.
TvdEventType* TvdEventTypes::FindByName(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->TypeName.compare(text, Qt::CaseInsensitive) == 0)
            return GetItem(i);
    }
    return nullptr;
}

TvdEventType* TvdEventTypes::FindByCaption(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->Caption().compare(text, Qt::CaseInsensitive) == 0)
            return GetItem(i);
    }
    return nullptr;
}

int TvdEventTypes::IndexOfType(const QString& text) const
{
    const TvdEventType* type = FindByName(text);
    return type ? type->Index() : -1;
}

void TvdEventTypes::Assign(const TvdCollection& source)
{
    // Without this check, Clear would empty the source before it was copied.
    if (&source == this)
        return;
    const auto* other = dynamic_cast<const TvdEventTypes*>(&source);
    if (!other) {
        TvdCollection::Assign(source);
        return;
    }
    // Replaces the types rather than merging them. The two default type indexes are not copied
    // here.
    BeginUpdate();
    Clear();
    for (int i = 0; i < other->Count(); ++i)
        CopyEventType(*Add(), *other->GetItem(i));
    EndUpdate();
}

void TvdEventTypes::CopyEventType(TvdEventType& destination, const TvdEventType& source)
{
    destination.TypeName = source.TypeName;
    destination.Color = source.Color;
    destination.Font.Assign(source.Font);
    destination.IconIndex = source.IconIndex;
    destination.IconImage = source.IconImage;
    destination.Notes = source.Notes;
    destination.ContactName = source.ContactName;
    destination.Confidential = source.Confidential;
    destination.ShowTimeAs = source.ShowTimeAs;
    destination.Code = source.Code;
    destination.Location = source.Location;
    destination.Subject = source.Subject;
    destination.SetCaption(source.Caption());
}

QString TvdEventTypes::GetDefaultApptTypeName() const
{
    // An index outside the list gives an empty name.
    return IndexValid(DefaultApptTypeIndex) ? GetItem(DefaultApptTypeIndex)->TypeName : QString();
}

QString TvdEventTypes::GetDefaultTaskTypeName() const
{
    return IndexValid(DefaultTaskTypeIndex) ? GetItem(DefaultTaskTypeIndex)->TypeName : QString();
}

int ReminderLeadIndexOf(double leadDays)
{
    // Lead times come in days and the table is in minutes, so 0.25 becomes 360. Rounding absorbs
    // the error of fractions such as 15/1440, which would otherwise miss an exact match.
    const long long minutes = std::llround(leadDays * 1440.0);
    for (int i = 0; i < 28; ++i) {
        if (ReminderLeadTimes[i] == minutes)
            return i;
    }
    return -1;
}

// 2 gives "MO" and 0 clears the result; a number outside 0 to 9 leaves the result as it was.
void WeekdayCode(int number, QString& result)
{
    if (number == 0)
        result.clear();
    else if (number >= 1 && number <= 9)
        result = QLatin1String(kDayCodes[number - 1]);
}

// The inverse of WeekdayCode, with 0 for an empty or unknown code. Case counts, so "mo" gives 0.
int WeekdayFromCode(const QString& code)
{
    for (int i = 0; i < 9; ++i) {
        if (code == QLatin1String(kDayCodes[i]))
            return i + 1;
    }
    return 0;
}

void DayCodeName(const QString& code, QString& result)
{
    const int number = WeekdayFromCode(code);
    if (number >= 1 && number <= 7)
        result = FormatProfile().LongDayNames.value(number - 1);
    else if (number == 8)
        result = QStringLiteral("weekday");
    else if (number == 9)
        result = QStringLiteral("weekend day");
    else if (code.isEmpty())
        result = QStringLiteral("day");
}

int AskRecurringChoice(const QString& caption, const QString& message, const QString& firstOption,
                       const QString& secondOption)
{
    return CalendarDialogs().AskTwoOptions(caption, message, firstOption, secondOption);
}

// Returns 0 without opening a dialog when there are no items; otherwise returns the user's choice.
int ShowConflictDialog(const QList<TvdCustomEvent*>& items, TvdDateList* dates, TvdCustomEvent* editor)
{
    if (items.isEmpty())
        return 0;
    const int choice = CalendarDialogs().ShowConflicts(items);
    if (editor)
        editor->Invalidate();
    // Choice 3 also adds the start date of each conflicting item to dates, if the caller gave a
    // list.
    if (choice == 3 && dates) {
        for (TvdCustomEvent* item : items)
            dates->AddDateKey(item->StartDate());
    }
    return choice;
}

int CheckCalendarConflict(TvdAppointments& appointments, TvdCustomEvent* item, QList<TvdCustomEvent*>& list,
                          TDateTime start, TDateTime end)
{
    // If either bound is 0, both are taken from the item, even when the other was given. Without
    // an item the bounds are used as passed.
    if (item && (start == 0 || end == 0)) {
        start = item->StartDateTime();
        end = item->EndDateTime();
    }
    const TvdConflict result = appointments.CheckConflict(dynamic_cast<TvdAppointment*>(item),
                                                          item ? item->AllDay() : false, start, end, &list, true);
    // The list is emptied for a timeblock conflict, so callers must look at the returned kind and
    // not only at the list.
    if (result.Kind == 1) {
        list.clear();
        CalendarDialogs().Beep();
        CalendarDialogs().MessageBox(QString(), QLatin1String(kTimeblockRecurrenceConflict),
                                     TMessageKind::Information, pbOK);
    }
    return result.Kind;
}

// Stops at the first calendar with a timeblock conflict and returns true, with the list then
// empty. Otherwise the answer is whether the list holds anything at the end. Resources without a
// TvdAppointments collection are skipped.
bool CheckResourcesConflict(const TvdResourceList& calendars, QList<TvdCustomEvent*>& list, TDateTime start,
                            TDateTime end)
{
    for (int i = 0; i < calendars.Count(); ++i) {
        auto* appointments = dynamic_cast<TvdAppointments*>(calendars.GetResource(i)->GetAppointments());
        if (appointments && CheckCalendarConflict(*appointments, nullptr, list, start, end) == 1)
            return true;
    }
    return !list.isEmpty();
}

// Checks every calendar in the collection that the events' resource belongs to, its own included.
// Events without a resource report no conflict.
bool CheckAllCalendarsConflict(const TvdCustomEvents& events, QList<TvdCustomEvent*>& list, TDateTime start,
                               TDateTime end)
{
    TvdResource* resource = events.Resource();
    if (!resource)
        return false;
    TvdCustomResources& calendars = resource->Resources();
    TvdResourceList all;
    all.SetSorted(false);
    for (int i = 0; i < calendars.Count(); ++i)
        all.AddToList(calendars.GetItem(i));
    return CheckResourcesConflict(all, list, start, end);
}
