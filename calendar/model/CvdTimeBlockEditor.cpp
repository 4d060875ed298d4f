/*
 * Holds the state of a time block dialog and edits a working copy of the blocks, so the caller's
 * collection changes only in OkClick. ShowBlock copies the selected block into the dialog fields
 * and StoreBlock writes them back after checking them. Select, Add and OkClick store first and
 * stop if that is refused, so the fields must belong to the selected block whenever they run.
 * Times are kept as texts and parsed when needed.
 */
#include "calendar/model/CvdTimeBlockEditor.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdRecurrenceEditor.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"

#include <cmath>

namespace {

QString ShortTime(TDateTime moment)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, moment);
}

// Keeps the fraction of a day: 45000.75 gives 0.75, which is 18:00.
TDateTime TimePart(TDateTime moment)
{
    return moment - std::trunc(moment);
}

// The time of day a text names; a day is needed to read it against.
std::optional<TDateTime> TimeOfText(const QString& text)
{
    const std::optional<TDateTime> moment = TryApplyTimeText(text, 1);
    return moment ? std::optional<TDateTime>(TimePart(*moment)) : std::nullopt;
}

} // namespace

QStringList TimeBlockPatternTexts()
{
    return {QStringLiteral("Everyday"), QStringLiteral("Weekdays"), QStringLiteral("Weekends"),
            QStringLiteral("Define..."), QStringLiteral("None")};
}

TTimeBlockEditorModel::TTimeBlockEditorModel(TvdTimeBlocks& blocks) : FBlocks(blocks)
{
    FillTimeList(SlotsPerHour(blocks.TimeScale), StartTimes, 0, 0);
    Reset();
    if (FWorking.Count() == 0)
        FocusRequest = QStringLiteral("btnAdd");
}

TvdTimeBlock* TTimeBlockEditorModel::Current() const
{
    return Selected >= 0 && Selected < FWorking.Count() ? FWorking.GetItem(Selected) : nullptr;
}

void TTimeBlockEditorModel::LoadLines()
{
    Lines.clear();
    for (int i = 0; i < FWorking.Count(); ++i)
        Lines.append(FWorking.GetItem(i)->Caption());
}

// Discards the edits by copying the caller's blocks again; the constructor uses it for the first
// load too.
void TTimeBlockEditorModel::Reset()
{
    FWorking.Assign(FBlocks);
    // The working copy is the dialog's own: storage hears of nothing until OK.
    TvdCollection::SetDataAction(&FWorking, nullptr);
    FNewBlock = false;
    LoadLines();
    Selected = FWorking.Count() > 0 ? 0 : -1;
    ShowBlock();
}

void TTimeBlockEditorModel::ShowBlock()
{
    DetailsEnabled = FWorking.Count() > 0;
    // Falls back to the first block when none is selected. With no blocks at all the fields keep
    // their old contents and only DetailsEnabled changes.
    if (Selected < 0 && FWorking.Count() > 0)
        Selected = 0;
    TvdTimeBlock* block = Current();
    if (!block)
        return;
    Caption = block->Caption();
    Font.Assign(block->Font);
    Color = block->Color();
    StartTime = ShortTime(block->StartTime);
    EndTime = ShortTime(block->EndTime);
    Lock = block->Lock;
    AllResources = block->AllResources;
    // Choices lie one below the recurrence patterns, with jrpNone handled apart: pattern value 1
    // shows as choice 0, and StoreBlock turns 0 back into 1.
    Pattern = block->RecurPattern() == jrpNone ? tbcNone : int(block->RecurPattern()) - 1;
    Active = block->Active;
    BrushStyle = block->BrushStyle();
    // A date of 0 stands for no date; StoreBlock refuses it when the pattern is none.
    BlockDate = Pattern == tbcNone && block->Dates.Count() > 0 ? block->Dates.GetDate(0) : 0;
    IconIndex = block->IconIndex();
    DateEnabled = Pattern == tbcNone;
    DefineEnabled = Pattern == tbcDefine;
    UpdateDurationText();
}

// A text that cannot be read counts as midnight, so durations and the define dialog still get a
// number.
TDateTime TTimeBlockEditorModel::TimeOrZero(const QString& text) const
{
    return TimeOfText(text).value_or(0);
}

// Writes the fields into the selected block, or returns false when a time is unreadable, a needed
// date is missing or SetTimes refuses. With no block or an empty caption it writes nothing and
// still returns true.
bool TTimeBlockEditorModel::StoreBlock()
{
    TvdTimeBlock* block = Current();
    if (!block || Caption.isEmpty())
        return true;
    const std::optional<TDateTime> start = TimeOfText(StartTime);
    const std::optional<TDateTime> end = TimeOfText(EndTime);
    // Checked before anything is written, so a refused block stays as it was.
    if (!start || !end || (Pattern == tbcNone && BlockDate == 0))
        return false;
    // Comes before the other setters, so a refused pair of times leaves the remaining properties
    // untouched.
    if (!block->SetTimes(*start, *end))
        return false;
    block->SetColor(Color);
    block->SetCaption(Caption);
    block->Font.Assign(Font);
    block->Lock = Lock;
    block->AllResources = AllResources;
    block->Active = Active;
    block->SetBrushStyle(BrushStyle);
    if (Pattern == tbcNone) {
        block->SetRecurPattern(jrpNone);
        // A block without a pattern has exactly one date, so earlier ones are cleared and the time
        // part is cut off.
        block->Dates.Clear();
        block->Dates.AddDateKey(std::trunc(BlockDate));
    } else {
        block->SetRecurPattern(TvdTBRecurPattern(Pattern + 1));
    }
    block->SetIconIndex(IconIndex);
    FNewBlock = false;
    return true;
}

bool TTimeBlockEditorModel::Select(int index)
{
    if (index == Selected)
        return true;
    // On a refusal the selection stays, so the user can correct the fields that were not stored.
    if (!StoreBlock())
        return false;
    Selected = index;
    ShowBlock();
    return true;
}

void TTimeBlockEditorModel::Add()
{
    if (!StoreBlock())
        return;
    TvdTimeBlock* block = FWorking.Add();
    Lines.append(block->Caption());
    Selected = block->Index();
    ShowBlock();
    // Set after ShowBlock, which would replace it with the new block's own pattern. The block
    // itself receives it only at the next StoreBlock.
    Pattern = tbcEveryday;
    DateEnabled = DefineEnabled = false;
    FocusRequest = QStringLiteral("txtCaption");
    FNewBlock = true;
}

void TTimeBlockEditorModel::Delete()
{
    if (!Current())
        return;
    const int count = FWorking.Count();
    FWorking.Delete(Selected);
    // An unchanged count means the collection kept the block, so its line must stay as well.
    if (FWorking.Count() == count)
        return;
    Lines.removeAt(Selected);
    FNewBlock = false;
    // The block before the deleted one is selected: deleting index 2 selects 1, while deleting
    // index 0 selects the one that moves up to 0.
    Selected = FWorking.Count() == 0 ? -1 : std::max(Selected - 1, 0);
    ShowBlock();
}

bool TTimeBlockEditorModel::OkClick()
{
    if (!StoreBlock())
        return false;
    if (TvdTimeBlock* block = Current()) {
        // Dates accepted in the recurrence editor are copied into the selected block before the
        // working copy goes back to the caller.
        TvdRecurrence* rule = block->Recurrence();
        if (rule && rule->EditorOutcome == eoOK)
            block->Dates = rule->RecurDates();
    }
    FBlocks.Assign(FWorking);
    return true;
}

void TTimeBlockEditorModel::DefineClick()
{
    TvdTimeBlock* block = Current();
    if (!block)
        return;
    const TDateTime startTime = TimeOrZero(StartTime);
    const TDateTime endTime = TimeOrZero(EndTime);
    TvdRecurrence* rule = block->Recurrence();
    TDateTime start = 0, end = 0;
    // An existing rule with dates opens on its own range, from its start date to its last date.
    // Otherwise a new daily rule is made, linked to the block by its ID and preset to run from
    // today to ten days later.
    if (rule && rule->RecurDates().Count() > 0) {
        start = std::trunc(rule->StartDate()) + startTime;
        end = std::trunc(rule->RecurDates().GetDate(rule->RecurDates().Count() - 1)) + endTime;
    } else {
        rule = FWorking.Recurrences().AddRecurrence(nullptr, rrDaily);
        block->SetRecurrenceID(rule->RecurrenceID());
        // Day and time add up in one number: day 45000 and 09:00, which is 0.375, give 45000.375.
        start = CalendarToday() + startTime;
        end = CalendarToday() + 10 + endTime;
        rule->SetStartDate(start);
        rule->SetEndDate(end);
        rule->SetRecurEndType(retCount);
    }
    if (rule->EditWithTimes(QStringLiteral("Timeblock Time"), start, end)) {
        StartTime = rule->StartTimeText;
        EndTime = rule->EndTimeText;
        UpdateDurationText();
    }
}

void TTimeBlockEditorModel::PatternChange(int choice)
{
    Pattern = choice;
    DefineEnabled = choice == tbcDefine;
    DateEnabled = choice == tbcNone;
    // StoreBlock refuses the none pattern without a date, so today is filled in.
    if (DateEnabled && BlockDate == 0) {
        BlockDate = CalendarToday();
        FocusRequest = QStringLiteral("dtTimeBlockDate");
    }
}

// Keeps the list line in step with typing; the block gets the caption only from StoreBlock.
void TTimeBlockEditorModel::CaptionChange(const QString& text)
{
    Caption = text;
    if (Selected >= 0 && Selected < Lines.size())
        Lines[Selected] = text;
}

void TTimeBlockEditorModel::StartTimeChanged(const QString& text)
{
    StartTime = text;
    const std::optional<TDateTime> start = TimeOfText(text);
    if (!start)
        return;
    if (TvdTimeBlock* block = Current())
        block->StartTime = *start;
    const std::optional<TDateTime> end = TimeOfText(EndTime);
    // An end before the start moves to the list entry after the start: with half-hour entries, a
    // start of 10:00 turns an end of 09:00 into 10:30. It stays when the start is not in the list
    // or is its last entry.
    if (end && *end < *start) {
        const qsizetype at = StartTimes.indexOf(ShortTime(*start));
        if (at >= 0 && at + 1 < StartTimes.size())
            EndTime = StartTimes.at(at + 1);
    }
    UpdateDurationText();
}

void TTimeBlockEditorModel::EndTimeChanged(const QString& text)
{
    EndTime = text;
    const std::optional<TDateTime> end = TimeOfText(text);
    if (!end)
        return;
    if (TvdTimeBlock* block = Current())
        block->EndTime = *end;
    UpdateDurationText();
}

void TTimeBlockEditorModel::DurationChanged(int index)
{
    if (index < 0 || index >= 28)
        return;
    // Lead times are in minutes and a day has 1440, so 30 adds about 0.0208 of a day to the start.
    EndTime = ShortTime(TimeOrZero(StartTime) + ReminderLeadTimes[index] / 1440.0);
    UpdateDurationText();
}

QStringList TTimeBlockEditorModel::EndTimeDropDown() const
{
    return TimesFrom(StartTimes, StartTime);
}

// Both times are fractions of a day, so 09:00 to 10:30 passes 0.0625 to DurationChoice.
void TTimeBlockEditorModel::UpdateDurationText()
{
    DurationIndex = DurationChoice(TimeOrZero(EndTime) - TimeOrZero(StartTime), DurationText);
}
