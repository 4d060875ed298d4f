/*
 * Keeps the rule of one series with its dates, its exception dates, the items made from it and its
 * master item. Reading the dates recomputes them from a copy of the stored fields, cut at a
 * horizon and, for tasks, by what is already done; a custom rule's dates are left as chosen. An
 * edit runs from ShowEditor, which takes a snapshot, to Post, which compares against it, and
 * PatternChanged and ConfirmPatternChange rely on that comparison.
 */
#include "calendar/model/CvdRecurrence.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCustomEvents.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/ICalendarDialogs.h"

#include <cmath>

namespace {

// Counted in days from now, so that a series without an end still gives a finite list.
// CvdRecurSeries.cpp has its own copy for its window; change both together.
constexpr int kHorizonDays = 730;

} // namespace

// Dates compare with their time of day, so moving a series by an hour makes a new pattern. A field
// added to the struct must be added here too, or its change goes unnoticed.
bool velRecurInfo::SamePattern(const velRecurInfo& o) const
{
    return RecurrenceID == o.RecurrenceID && Rule == o.Rule && RuleType == o.RuleType && Interval == o.Interval
        && Modifier == o.Modifier && StartDate == o.StartDate && EndDate == o.EndDate
        && OccurSpecifier == o.OccurSpecifier && StartOfWeek == o.StartOfWeek && RecurEndType == o.RecurEndType
        && WeekEndMove == o.WeekEndMove && EventID == o.EventID && ICalRule == o.ICalRule;
}

TvdRecurrence::TvdRecurrence(TvdCollection& collection) : TvdCollectionItem(collection)
{
    FExceptDates.SetSorted(true);
    FRecurDates.SetSorted(true);
    // Outside a TvdRecurrences collection no master is made, so FMasterItem can be null and has to
    // be tested before use.
    if (TvdRecurrences* owner = Recurrences())
        FMasterItem = static_cast<TvdCustomEvent*>(owner->MasterCollection().Add());
}

TvdRecurrence::~TvdRecurrence()
{
    ClearOccurrences(nullptr);
    if (TvdRecurrences* owner = Recurrences(); owner && FMasterItem) {
        TvdCollection& masters = owner->MasterCollection();
        masters.Delete(masters.IndexOf(FMasterItem));
    }
}

TvdRecurrences* TvdRecurrence::Recurrences() const
{
    return dynamic_cast<TvdRecurrences*>(&Collection());
}

TvdDateList& TvdRecurrence::RecurDates()
{
    if (Rule() != rrCustom)
        RecalcRecurDates();
    return FRecurDates;
}

void TvdRecurrence::SetRule(TvdRecurrenceRule value)
{
    if (value != FInfo.Rule)
        RuleChanged = true;
    FInfo.Rule = value;
}

void TvdRecurrence::SetWeekEndMove(int value)
{
    if (value != FInfo.WeekEndMove)
        RuleChanged = true;
    FInfo.WeekEndMove = value;
}

void TvdRecurrence::SetEventID(const QString& value)
{
    if (value != FInfo.EventID)
        RuleChanged = true;
    FInfo.EventID = value;
}

void TvdRecurrence::SetMasterType(int value)
{
    if (value != FMasterType)
        RuleChanged = true;
    FMasterType = value;
}

void TvdRecurrence::Assign(const TvdCollectionItem& source)
{
    auto* other = dynamic_cast<const TvdRecurrence*>(&source);
    if (!other) {
        TvdCollectionItem::Assign(source);
        return;
    }
    // Reading the source's dates recomputes them inside the source, hence the cast. Exception
    // dates, occurrences and the master item stay the target's own, but the RecurrenceID comes
    // along with the rule fields.
    auto& from = const_cast<TvdRecurrence&>(*other);
    FInfo = from.FInfo;
    FRecurDates = from.RecurDates();
    FMasterType = from.FMasterType;
    RuleChanged = from.RuleChanged;
}

TvdRecurPattern TvdRecurrence::Pattern() const
{
    TvdRecurPattern p;
    p.Rule = FInfo.Rule;
    p.RuleType = FInfo.RuleType;
    p.StartDate = FInfo.StartDate;
    p.EndDate = FInfo.EndDate;
    p.Interval = FInfo.Interval;
    p.Count = FInfo.Duration;
    p.Modifier = FInfo.Modifier;
    p.OccurSpecifier = FInfo.OccurSpecifier;
    p.StartOfWeek = FInfo.StartOfWeek;
    p.WeekEndMove = FInfo.WeekEndMove;
    p.ICalRule = FInfo.ICalRule;
    return p;
}

bool TvdRecurrence::IsTaskSeries() const
{
    return FMasterItem && FMasterItem->EventKind() == 1;
}

void TvdRecurrence::RecalcRecurDates()
{
    const TDateTime horizon = std::floor(CalendarNow() + kHorizonDays);
    TvdRecurPattern p = Pattern();
    if (FInfo.RecurEndType == retNever)
        p.EndDate = horizon;
    p.EndDate = std::min(p.EndDate, horizon);
    const bool task = IsTaskSeries();
    // A task series runs up to today; an occurrence from today on that was
    // done (it left the series' dates) brings the one after it.
    TDateTime handled = 0;
    if (task) {
        const TDateTime today = CalendarToday();
        for (int i = 0; i < FExceptDates.Count(); ++i)
            if (FExceptDates.GetDate(i) >= today)
                handled = std::max(handled, std::floor(FExceptDates.GetDate(i)));
        if (handled == 0) {
            p.EndDate = today;
            p.Count = -2;
        } else {
            p.Count = -1;
        }
    }
    ExpandDates(FRecurDates, p, &FExpandError);
    // Cuts the list after the first date past the handled one. With weekly dates 86, 93, 100, 107
    // and 114, today 100 and 100 done, keep ends at 3 and four dates stay, the last being 107.
    if (handled != 0) {
        int keep = 0;
        while (keep < FRecurDates.Count() && FRecurDates.GetDate(keep) <= handled)
            ++keep;
        while (FRecurDates.Count() > keep + 1)
            FRecurDates.Delete(FRecurDates.Count() - 1);
    }
    // The count was replaced above for tasks, so the series' own number of dates is applied here,
    // from the end: a Duration of 3 leaves the earliest three, and 0 or less sets no limit.
    while (task && FInfo.Duration > 0 && FRecurDates.Count() > FInfo.Duration)
        FRecurDates.Delete(FRecurDates.Count() - 1);
}

TvdCollectionItem* TvdRecurrence::SetEditing(bool value)
{
    TvdCollectionItem::SetEditing(value);
    // Leaving the edit remembers whether it changed the pattern, so the
    // question after the editor still sees the change.
    FChangedWhileEditing = !value && !FInfo.SamePattern(FEditSnapshot);
    // The comparison above has to come before the snapshot is renewed. Leaving the edit a second
    // time finds both equal and clears the remembered change, so PatternChanged must be asked
    // before that.
    if (value) {
        FEditSnapshot = FInfo;
    } else {
        FSnapshot = FInfo;
        FEditSnapshot = FInfo;
    }
    return this;
}

bool TvdRecurrence::PatternChanged() const
{
    if (Editing())
        return !FInfo.SamePattern(FEditSnapshot);
    return FChangedWhileEditing;
}

bool TvdRecurrence::ConfirmPatternChange()
{
    // Only a changed pattern accepted with OK is asked about; after a cancelled or never shown
    // editor the answer is true without a question.
    if (!PatternChanged() || EditorOutcome != eoOK)
        return true;
    return CalendarDialogs().MessageBox(QString(),
                                        QStringLiteral("Changes to the reccurence pattern will generate new \r"
                                                       "recurring items. Any exceptions associated with this \r"
                                                       "recurring event will be lost. Is this OK?"),
                                        TMessageKind::Confirmation, pbYes | pbNo)
        == pbYes;
}

// Leaves the series in editing mode whatever the outcome; Post ends it. False covers both
// cancelling and removing the recurrence, so a caller that must tell them apart reads
// EditorOutcome.
bool TvdRecurrence::ShowEditor(const QString& caption, TDateTime start, TDateTime end)
{
    SetEditing(true);
    TvdRecurrenceEditorSetup setup;
    setup.Caption = caption;
    setup.StartTime = FormatDateTime(FormatProfile().ShortTimeFormat, start);
    setup.EndTime = FormatDateTime(FormatProfile().ShortTimeFormat, end);
    setup.StartDate = start;
    setup.Rule = Rule();
    setup.Intervals = Recurrences() ? Recurrences()->TimeScale : Min30;
    setup.ShowApptTime = ShowApptTime;
    setup.IsAppointment = FIsAppointment;
    EditorOutcome = CalendarDialogs().EditRecurrence(*this, setup);
    return EditorOutcome == eoOK;
}

bool TvdRecurrence::Edit()
{
    return ShowEditor(QString(), StartDate(), EndDate());
}

bool TvdRecurrence::EditWithTimes(const QString& caption, TDateTime start, TDateTime end)
{
    return ShowEditor(caption, start, end);
}

bool TvdRecurrence::Post()
{
    SetEditing(false);
    return true;
}

bool TvdRecurrence::HasOccurrence(const TvdCustomEvent* item) const
{
    return FOccurrences.contains(item);
}

void TvdRecurrence::AddOccurrence(TvdCustomEvent* item)
{
    if (!FOccurrences.contains(item))
        FOccurrences.append(item);
}

void TvdRecurrence::RemoveOccurrence(TvdCustomEvent* item)
{
    FOccurrences.removeAll(item);
    FExceptionHolders.removeAll(item);
}

// For a task series, a date from today on also lets the next recomputation reach the date after
// it.
void TvdRecurrence::AddExceptionDate(TDateTime date)
{
    FExceptDates.AddDateKey(date);
}
