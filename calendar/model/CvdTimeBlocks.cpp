/*
 * Works out which time blocks apply at a given date and time, and keeps the blocks together with
 * the recurrence rules they refer to. A block holds only the ID of its rule; the rule lives in the
 * owning collection, so copying a collection copies both. Adding and deleting go through the
 * linked data action when there is one. The conflict search filters blocks by active state, lock,
 * time overlap and date, and the list class turns its result into plain spans for the views.
 */
#include "calendar/model/CvdTimeBlocks.h"

#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"

#include <cmath>

namespace {

// Times of day compared in whole seconds, so 12:00 built two ways is one time.
int Seconds(TDateTime value)
{
    // Subtracting the floor drops the whole days, so the date-time 45000.5 and the bare time 0.5
    // both count as noon.
    return SecondsOfDay(value - std::floor(value));
}

bool IsSaturdayOrSunday(TDateTime date)
{
    const int weekday = DayOfWeek(date);
    return weekday == 1 || weekday == 7;
}

QString ShortTime(TDateTime value)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, value);
}

} // namespace

// Each new block starts with a fresh ID; Assign later overwrites it with the source's.
TvdTimeBlock::TvdTimeBlock(TvdCollection& collection)
    : TvdCollectionItem(collection), FTimeBlockID(NewEventID())
{
    Dates.SetSorted(true);
}

TvdTimeBlocks& TvdTimeBlock::Blocks() const
{
    // The cast holds as long as blocks are created inside a TvdTimeBlocks, which passes this item
    // class to its base.
    return static_cast<TvdTimeBlocks&>(Collection());
}

TvdRecurrence* TvdTimeBlock::Recurrence() const
{
    return Blocks().Recurrences().FindByRecurrenceID(FRecurrenceID);
}

void TvdTimeBlock::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    Invalidate();
}

void TvdTimeBlock::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    Invalidate();
}

void TvdTimeBlock::SetBrushStyle(int value)
{
    if (value == FBrushStyle)
        return;
    FBrushStyle = value;
    Invalidate();
}

void TvdTimeBlock::SetIconIndex(int value)
{
    FIconIndex = value;
    Invalidate();
}

// The rule has to be removed before the ID is cleared, because Recurrence() finds it through that
// ID.
void TvdTimeBlock::SetRecurPattern(TvdTBRecurPattern value)
{
    FRecurPattern = value;
    if (value == jrpDialog)
        return;
    if (TvdRecurrence* rule = Recurrence())
        Blocks().Recurrences().RemoveRecurrence(rule, nullptr, false);
    FRecurrenceID.clear();
}

// Copies the identity too: the copy carries the same TimeBlockID and RecurrenceID, so FindByID
// finds it under the old ID, and its rule is looked up in the copy's own collection. The fields
// are written directly, without the setters' Invalidate.
void TvdTimeBlock::Assign(const TvdCollectionItem& source)
{
    const auto* other = dynamic_cast<const TvdTimeBlock*>(&source);
    if (!other) {
        TvdCollectionItem::Assign(source);
        return;
    }
    FColor = other->FColor;
    FCaption = other->FCaption;
    StartTime = other->StartTime;
    EndTime = other->EndTime;
    Lock = other->Lock;
    Font.Assign(other->Font);
    Dates = other->Dates;
    FRecurPattern = other->FRecurPattern;
    AllResources = other->AllResources;
    FRecurrenceID = other->FRecurrenceID;
    Active = other->Active;
    FTimeBlockID = other->FTimeBlockID;
    FBrushStyle = other->FBrushStyle;
    FIconIndex = other->FIconIndex;
}

bool TvdTimeBlock::OccursOn(TDateTime date) const
{
    if (!Active)
        return false;
    switch (FRecurPattern) {
    case jrpDaily:
        return true;
    case jrpWeekDays:
        return !IsSaturdayOrSunday(date);
    case jrpWeekEnds:
        // Zero stands for no date and is not taken as a weekend day.
        return date != 0 && IsSaturdayOrSunday(date);
    default:
        // Serves jrpNone and jrpDialog alike: only Dates is consulted, not the rule, so a block
        // with an empty list occurs on no day.
        return Dates.IndexOfDate(date) >= 0;
    }
}

// Both times are stored or neither is; equal times are refused as well.
bool TvdTimeBlock::SetTimes(TDateTime start, TDateTime end)
{
    if (start < end) {
        StartTime = start;
        EndTime = end;
        return true;
    }
    CalendarDialogs().Beep();
    CalendarDialogs().MessageBox(QString(), QStringLiteral("Starting date cannot be after ending date!"),
                                 TMessageKind::Error, pbOK);
    return false;
}

TvdTimeBlocks::TvdTimeBlocks(std::function<void()> repaintOwner)
    : TvdCollection(ItemClass<TvdTimeBlock>(), std::move(repaintOwner)),
      FRecurrences(std::make_unique<TvdRecurrences>(nullptr, mcCustomEvent))
{
}

// Defined here because the header only forward declares TvdRecurrences, and unique_ptr needs the
// complete type to delete it.
TvdTimeBlocks::~TvdTimeBlocks() = default;

void TvdTimeBlocks::Assign(const TvdCollection& source)
{
    TvdCollection::Assign(source);
    const auto* other = dynamic_cast<const TvdTimeBlocks*>(&source);
    if (!other)
        return;
    // The old rules go first, then each source rule is rebuilt in this collection's own list,
    // since that is where the copied blocks search.
    FRecurrences->Clear();
    for (int i = 0; i < other->FRecurrences->Count(); ++i) {
        TvdRecurrence* from = other->FRecurrences->GetItem(i);
        TvdRecurrence* rule = FRecurrences->AddRecurrence(nullptr, from->Rule());
        rule->Assign(*from);
        rule->SetExceptDates(from->ExceptDates());
    }
    Strings = other->Strings;
}

TvdTimeBlock* TvdTimeBlocks::Add()
{
    auto* block = static_cast<TvdTimeBlock*>(TvdCollection::Add());
    if (DataAction())
        DoDataAction(block, davInsert, DataActionSuccess);
    return block;
}

void TvdTimeBlocks::Delete(int index)
{
    if (!IndexValid(index))
        return;
    bool allow = true;
    // The handler is asked while the block still exists, and can clear allow to keep it. Without a
    // data action allow stays true.
    if (DataAction())
        DoDataAction(GetItem(index), davDelete, allow);
    if (allow)
        TvdCollection::Delete(index);
}

TvdTimeBlock* TvdTimeBlocks::FindByID(const QString& id) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->TimeBlockID() == id)
            return GetItem(i);
    }
    return nullptr;
}

void TvdTimeBlocks::FindConflicts(QList<TvdTimeBlock*>& list, bool lockFilter, TDateTime date, TDateTime start,
                                  TDateTime end) const
{
    list.clear();
    const int s = Seconds(start);
    const int e = Seconds(end);
    bool filter = lockFilter;
    for (int i = 0; i < Count(); ++i) {
        TvdTimeBlock* block = GetItem(i);
        if (!block->Active)
            continue;
        if (!filter)
            filter = block->Lock;
        const int bs = Seconds(block->StartTime);
        const int be = Seconds(block->EndTime);
        // Three cases: the start lies in the block, the end does, or the range encloses it. The
        // bounds are inclusive, so 13:00 to 14:00 meets a block of 12:00 to 13:00.
        const bool overlaps = (s >= bs && s <= be) || (e >= bs && e <= be) || (s < bs && e > be);
        if (overlaps && block->Lock == filter && block->OccursOn(std::floor(date)))
            list.append(block);
    }
}

bool TvdTimeBlocks::ShowEditor()
{
    return CalendarDialogs().EditTimeBlocks(*this);
}

TvdTimeBlockList::TvdTimeBlockList(std::function<void()> repaintOwner)
    : FTimeBlocks(std::make_unique<TvdTimeBlocks>(std::move(repaintOwner)))
{
}

void TvdTimeBlockList::SetDataAction(TvdDataAction* action)
{
    FDataAction = action;
    TvdCollection::SetDataAction(FTimeBlocks.get(), action);
}

QList<TvdTimeBlockSpan> TvdTimeBlockList::LockedBlocks(TDateTime start, TDateTime end) const
{
    QList<TvdTimeBlock*> blocks;
    // start is passed twice: FindConflicts takes its whole part as the date and its fraction as
    // the time of day.
    FTimeBlocks->FindConflicts(blocks, true, start, start, end);
    QList<TvdTimeBlockSpan> spans;
    for (TvdTimeBlock* block : blocks)
        spans.append({block->TimeBlockID(), block->AllResources, ShortTime(block->StartTime), ShortTime(block->EndTime)});
    return spans;
}

TvdTimeBlock* TvdTimeBlockLinks::GetTimeBlock(int index) const
{
    if (!FBlocks || index < 0 || index >= size())
        return nullptr;
    // Looked up by ID on every call, so a line whose block has been deleted gives null rather than
    // a stale pointer.
    return FBlocks->FindByID(at(index));
}
