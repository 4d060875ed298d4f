/*
 * Keeps the days, rows and selection of one calendar's grid and turns them into rectangles, texts
 * and colours for drawing and hit testing. Time-slot views show one column per day with rows of
 * equal time, while the week and month pages show one cell per day. Changing the kind or date
 * refills FDays, reports the new range through LoadRange and ends in LayoutChanged, which places
 * the items again. Changing hours or slots goes through RebuildRows, which must run before rows
 * are used since it refreshes the cached slot texts and the row count. Hit tests read the
 * rectangles left by the last placing.
 */
#include "calendar/views/CvdDayViewGrid.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdEventIndexer.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdDayViewControl.h"
#include "calendar/views/CvdMultiMonths.h"
#include "calendar/views/CvdTimeBar.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Pixel height of the name line and of the date line, each counted only when shown.
constexpr int kHeaderLine = 18;
// Just short of midnight, about 23:59:51, so the end of the day still reads as a time on the same
// day rather than as 0:00.
constexpr TDateTime kEndOfDay = 0.9999;

QString Normalized(const char* text)
{
    return NormalizeTimeText(QLatin1String(text));
}

// The latest date on or before date whose weekday (1 Sunday .. 7 Saturday) is weekday.
TDateTime WeekdayOnOrBefore(TDateTime date, int weekday)
{
    const TDateTime day = std::trunc(date);
    // Adding 7 keeps the remainder from going negative: for a Sunday (1) and a wanted Monday (2),
    // (1 - 2 + 7) % 7 is 6 days back.
    return day - (DayOfWeek(day) - weekday + 7) % 7;
}

} // namespace

// The time bar is held by reference and has to outlive the grid. Without settings the grid uses
// its own. The appointments get the grid, hours and intervals before the rows are built, because
// building the rows indexes the items.
TvdDayViewGridModel::TvdDayViewGridModel(TvdTimeBar& timeBar, TvdAppointments* appointments,
                                         TvdDayViewSettings* settings)
    : FTimeBar(timeBar), FAppointments(appointments), FSettings(settings ? settings : &FOwnSettings),
      FDayBegins(Normalized("8:00 AM")), FDayEnds(Normalized("6:00 PM"))
{
    FDays.AddDay();
    if (FAppointments) {
        FAppointments->SetGrid(this);
        FAppointments->SetDayBegins(FDayBegins);
        FAppointments->SetDayEnds(FDayEnds);
        FAppointments->SetIntervals(FTimeBar.Intervals());
    }
    RebuildRows();
    ReindexItems();
}

TvdDayViewGridModel::~TvdDayViewGridModel()
{
    // Another grid may have taken over the appointments since; then they are left alone.
    if (FAppointments && FAppointments->Grid() == this) {
        FAppointments->AllDayPieces.clear();
        FAppointments->SetGrid(nullptr);
    }
}

IDayViewControl* TvdDayViewGridModel::ViewControl() const
{
    return Control;
}

TIntervals TvdDayViewGridModel::Intervals() const
{
    return FTimeBar.Intervals();
}

// Rebuilds the index and the pieces of each item from nothing. SelectedPiece is reset because it
// may point to one of the pieces just cleared.
void TvdDayViewGridModel::ReindexItems()
{
    if (!FAppointments)
        return;
    // The pieces take the grid's first slot and end of day.
    FAppointments->Indexer().Clear();
    for (int i = 0; i < FAppointments->Count(); ++i) {
        TvdAppointment* item = FAppointments->GetItem(i);
        item->DrawItems().Clear();
        item->SelectedPiece = nullptr;
        FAppointments->Indexer().IndexItem(item);
    }
}

// ---- properties

void TvdDayViewGridModel::SetViewKind(TViewKind kind)
{
    SelectedDay = -1;
    // Set before the branches below, since IsTimeSlotView and AssignPageDates depend on the kind.
    FKind = kind;
    FDays.ClearDays();
    // The control's date wins, then the grid's last date, and today only when neither is there.
    const TDateTime date = Control ? Control->ControlDate() : (FDayViewDate ? FDayViewDate : CalendarToday());
    switch (kind) {
    case vk7Days:
    case vkMonth:
        FMultiDayStart = 0;
        SetMultiDayStartDate(date);
        break;
    case vk1Day:
        FDayViewDate = 0;
        SetDays(1);
        // Forced, so the day is dated and laid out even if the date equals the one shown before.
        SetDayViewDate(date, true);
        break;
    case vk5Days:
        SetWorkWeek(date);
        break;
    case vkCustom:
        SetCustomDays(date, Control ? Control->CustomStartDate : date);
        break;
    }
    // The header height and the stretching of rows depend on the kind, so the rows are fitted
    // again before the final layout.
    RebuildRows();
    LayoutChanged();
}

// Adds or removes days at the end, so the first date stays: one day 45000 and a value of 3 give
// 45000, 45001 and 45002. Days added after an undated one stay undated (0) until SetDayViewDate
// fills them.
void TvdDayViewGridModel::SetDays(int value)
{
    value = std::max(value, 1);
    if (FDays.Count() == 0)
        FDays.AddDay().Date = FDayViewDate;
    while (FDays.Count() < value) {
        const TDateTime last = FDays.GetItem(FDays.Count() - 1).Date;
        FDays.AddDay().Date = last ? last + 1 : 0;
    }
    while (FDays.Count() > value)
        FDays.DeleteDay(FDays.Count() - 1);
    if (SelectedDay >= FDays.Count())
        SelectedDay = -1;
}

// Dates the existing columns consecutively from value without changing their number, so SetDays
// has to come first. Values below 1 count as no date and are ignored. The same date again does
// nothing unless forced, which callers need after changing the number of days.
void TvdDayViewGridModel::SetDayViewDate(TDateTime value, bool forced)
{
    if (value < 1)
        return;
    // Pages start on a week boundary, so the date picks the page and is then selected on it.
    if (!IsTimeSlotView()) {
        SetMultiDayStartDate(value);
        SelectDate(value);
        return;
    }
    const TDateTime day = std::trunc(value);
    if (day == FDayViewDate && !forced)
        return;
    FDayViewDate = day;
    for (int i = 0; i < FDays.Count(); ++i)
        FDays.GetItem(i).Date = day + i;
    if (Control)
        Control->SetControlDate(day);
    // The range is reported before the layout, so that items the control brings in for it can be
    // placed.
    LoadRange(FirstShownDate(), LastShownDate());
    LayoutChanged();
}

void TvdDayViewGridModel::SetWorkWeek(TDateTime date)
{
    // StartOfWorkWeek counts from 0 for Sunday while DayOfWeek counts from 1, hence the plus one.
    // With 1 (Monday) and a Thursday, (5 - 2 + 7) % 7 goes back 3 days to Monday.
    const TDateTime start = WeekdayOnOrBefore(date, FSettings->StartOfWorkWeek + 1);
    SetDays(std::max(WeekDayCount(FSettings->WorkDays), 1));
    SetDayViewDate(start, true);
}

// The view starts on the weekday of customStart, on or before date: with a customStart on a
// Tuesday and a date on a Friday it starts three days earlier. A customStart of 0 makes date
// itself the first day.
void TvdDayViewGridModel::SetCustomDays(TDateTime date, TDateTime customStart)
{
    const TDateTime start = WeekdayOnOrBefore(date, DayOfWeek(customStart ? customStart : date));
    SetDays(FSettings->CustomViewDays);
    SetDayViewDate(start, true);
}

// Aligns the page to the first day of the week that holds value. Another day of the same week
// changes nothing once the page has its days; the count test lets a page without them be filled.
void TvdDayViewGridModel::SetMultiDayStartDate(TDateTime value)
{
    const TDateTime day = std::trunc(value);
    if (day == FMultiDayStart && FDays.Count() > 1)
        return;
    const TDateTime aligned = WeekdayOnOrBefore(day, FSettings->StartOfWorkWeek + 1);
    if (aligned == FMultiDayStart && FDays.Count() > 1)
        return;
    FMultiDayStart = aligned;
    if (Control)
        Control->PageStart = aligned;
    AssignPageDates();
    LayoutChanged();
}

void TvdDayViewGridModel::AssignPageDates()
{
    const bool month = FKind == vkMonth;
    const int count = month ? 35 : 7;
    FDays.ClearDays();
    for (int i = 0; i < count; ++i) {
        TvdDayViewDay& day = FDays.AddDay();
        day.Date = FMultiDayStart + i;
        // The week page fills two columns of three rows downwards. Days 0 to 2 go left and 3 to 5
        // right, and day 6 joins day 5 in the last right cell, which DayCellRect splits. The month
        // page runs across, so day 16 is in column 2 of row 2.
        day.Col = month ? i % 7 : std::min(i / 3, 1);
        day.Row = month ? i / 7 : (i < 6 ? i % 3 : 2);
    }
    // The old index means nothing on a new page, so it is looked up again by date and is -1 when
    // the selected date is not shown.
    SelectedDay = SelectedDates.isEmpty() ? -1 : FDays.FindDate(SelectedDates.first());
    LoadRange(FirstShownDate(), LastShownDate());
}

// The appointments get the new hour before RebuildRows, which indexes their items again.
void TvdDayViewGridModel::SetDayBegins(const QString& text)
{
    FDayBegins = NormalizeTimeText(text);
    if (FAppointments)
        FAppointments->SetDayBegins(FDayBegins);
    RebuildRows();
}

void TvdDayViewGridModel::SetDayEnds(const QString& text)
{
    FDayEnds = NormalizeTimeText(text);
    if (FAppointments)
        FAppointments->SetDayEnds(FDayEnds);
    RebuildRows();
}

void TvdDayViewGridModel::SetDefaultRowHeight(int value)
{
    // At least 4 pixels. The number of rows does not change, so fitting is enough and the items
    // need no new index.
    FDefaultRowHeight = std::max(value, 4);
    FitRows();
}

TDateTime TvdDayViewGridModel::FirstShownDate() const
{
    return FDays.Count() ? FDays.GetItem(0).Date : 0;
}

TDateTime TvdDayViewGridModel::LastShownDate() const
{
    return FDays.Count() ? FDays.GetItem(FDays.Count() - 1).Date : 0;
}

// RangeChanged is raised only when the first or last date differs, so repeated calls for the same
// days cost nothing.
void TvdDayViewGridModel::LoadRange(TDateTime first, TDateTime last)
{
    if (first == FRangeFirst && last == FRangeLast)
        return;
    FRangeFirst = first;
    FRangeLast = last;
    if (Control)
        Control->RangeChanged(*this);
}

// ---- slots and rows

TDateTime TvdDayViewGridModel::FirstShownTime() const
{
    return FSettings->HideOffHrs ? StrToTime(FDayBegins) : 0;
}

// Returns 0 when off hours are shown, so 0 means no limit here and not an end at midnight.
TDateTime TvdDayViewGridModel::LastShownTime() const
{
    return FSettings->HideOffHrs ? StrToTime(FDayEnds) : 0;
}

// The slot of the day that row 0 stands for; RowOfSeconds subtracts it. It rounds down: with
// half-hour slots 8:00 AM gives 16, and so does 8:15 AM. Unreadable text counts as midnight.
int TvdDayViewGridModel::FirstSlotIndex() const
{
    if (!FSettings->HideOffHrs)
        return 0;
    return ReadTimeSeconds(FDayBegins).value_or(0) / (FTimeBar.MinutesPerSlot() * 60);
}

// Built on first use and kept until RebuildRows clears it, so a change of slot length or hours
// shows only after that call.
const QStringList& TvdDayViewGridModel::GetSlotList() const
{
    if (!FSlots.isEmpty())
        return FSlots;
    const int step = FTimeBar.MinutesPerSlot();
    const int first = FirstSlotIndex();
    // With hidden hours the slot starting at the day's end is included as a closing time: 8:00 AM
    // to 6:00 PM in half hours gives indexes 16 to 36, which is 21 texts for 20 rows. A full day
    // gives 0 to 47.
    const int last = FSettings->HideOffHrs ? ReadTimeSeconds(FDayEnds).value_or(0) / (step * 60)
                                           : 24 * FTimeBar.SlotsPerHour() - 1;
    for (int i = first; i <= last; ++i)
        FSlots.append(FormatTimeText(QString(), i * step * OneMinute));
    return FSlots;
}

// The cache is cleared first, as the row count comes from the new list. FitRows then needs the
// count, and the items are indexed last against the finished rows.
void TvdDayViewGridModel::RebuildRows()
{
    FSlots.clear();
    FRowCount = int(GetSlotList().size()) - (FSettings->HideOffHrs ? 1 : 0);
    // Hours that end when they begin, or earlier, leave no rows; the count of a full day keeps the
    // divisions in FitRows valid.
    if (FRowCount <= 0)
        FRowCount = 24 * FTimeBar.SlotsPerHour();
    FitRows();
    ReindexItems();
}

// Stretches the rows to fill the client height when they fit, and otherwise keeps the default
// height and lets the view scroll. The pixels left over by the division go one each to the first
// rows. With 48 rows, a default height of 17, a client of 1000 and a header of 36, 964 pixels give
// rows of 20 and 4 extra pixels.
void TvdDayViewGridModel::FitRows()
{
    const int client = FSettings->ClientHeight;
    const int draw = client - HeaderHeight();
    FExtraPixels = 0;
    if (!IsTimeSlotView() || client < FRowCount * FDefaultRowHeight - 10) {
        FRowHeight = FDefaultRowHeight;
    } else {
        FRowHeight = std::max(FDefaultRowHeight, draw / FRowCount);
        FExtraPixels = std::max(0, draw - FRowHeight * FRowCount);
    }
    // Fewer or lower rows can leave the old scroll position beyond the end.
    ScrollY = std::clamp(ScrollY, 0, MaxScrollY());
}

// The first FExtraPixels rows are one pixel taller; RowTop and ContentHeight count the same pixels
// and must change together with this.
int TvdDayViewGridModel::RowHeight(int row) const
{
    return FRowHeight + (row < FExtraPixels ? 1 : 0);
}

int TvdDayViewGridModel::ContentHeight() const
{
    return FRowCount * FRowHeight + FExtraPixels;
}

int TvdDayViewGridModel::MaxScrollY() const
{
    // The header takes part of the client height without scrolling, so it is added to the content;
    // 0 means everything fits.
    return std::max(0, HeaderHeight() + ContentHeight() - FSettings->ClientHeight);
}

int TvdDayViewGridModel::ScrollRange() const
{
    if (!IsTimeSlotView())
        return HeaderHeight() + 96 * FRowHeight + 2;
    return HeaderHeight() + ContentHeight() + 2;
}

// Rows past the end are held at FRowCount, so RowTop(row + 1) is the lower edge even for the last
// row. A negative row gives -1, which is a marker and not a position. With a header of 36, rows of
// 20, 4 extra pixels and no scrolling, row 6 starts at 36 + 120 + 4 = 160.
int TvdDayViewGridModel::RowTop(int row) const
{
    if (row < 0)
        return -1;
    const int r = std::min(row, FRowCount);
    return HeaderHeight() - ScrollY + r * FRowHeight + std::min(r, FExtraPixels);
}

// Takes y in view coordinates with the scroll position included. The header, the band and page
// views give -1, which DropAppointment takes as no slot hit.
int TvdDayViewGridModel::RowAtY(int y) const
{
    if (!IsTimeSlotView() || y < HeaderHeight())
        return -1;
    const int estimate = std::clamp((y - HeaderHeight() + ScrollY) / std::max(FRowHeight, 1), 0, FRowCount - 1);
    for (int r = std::max(estimate - 1, 0); r < FRowCount; ++r) {
        if (y >= RowTop(r) && y < RowTop(r + 1))
            return r;
    }
    return -1;
}

// Empty or unreadable text gives -1. Times before the first shown slot also come out negative and
// later ones can exceed the last row, so callers compare or clamp the result.
int TvdDayViewGridModel::TimeToRow(const QString& timeText, bool endTime) const
{
    if (timeText.isEmpty())
        return -1;
    const std::optional<int> seconds = ReadTimeSeconds(timeText);
    if (!seconds)
        return -1;
    return RowOfSeconds(*seconds, endTime);
}

int TvdDayViewGridModel::RowOfSeconds(int seconds, bool endTime) const
{
    const int slotSeconds = FTimeBar.MinutesPerSlot() * 60;
    // Rounds up to the next slot border, so an end time gives the row after its last one: 9:45 AM
    // in half-hour slots gives 20, and with hours hidden before 8:00 AM it becomes row 4.
    int index = (seconds + slotSeconds - 1) / slotSeconds;
    // The end of the day ends in the last slot.
    if (endTime && seconds >= 86340)
        index = 24 * FTimeBar.SlotsPerHour();
    return index - FirstSlotIndex();
}

QList<TvdTimeBlockPlace> TvdDayViewGridModel::TimeBlockPlaces(const TvdTimeBlockList& list) const
{
    QList<TvdTimeBlockPlace> places;
    const TvdTimeBlocks& blocks = list.TimeBlocks();
    if (!list.Active() || blocks.Count() == 0 || !IsTimeSlotView())
        return places;
    // Blocks for all resources come first and those listed by this grid's own resource after them,
    // and the result keeps that order.
    QList<TvdTimeBlock*> ordered;
    for (int i = 0; i < blocks.Count(); ++i)
        if (blocks.GetItem(i)->AllResources)
            ordered << blocks.GetItem(i);
    for (int i = 0; i < blocks.Count(); ++i)
        if (TvdTimeBlock* block = blocks.GetItem(i);
            !block->AllResources && Resource && Resource->TimeBlockIDs.contains(block->TimeBlockID()))
            ordered << block;
    // Rounded to the nearest second because a time such as 8:00 AM, a third of a day, is not exact
    // as a fraction and cutting it off could give 28799.
    const auto secondsOf = [](TDateTime time) { return int(std::lround((time - std::floor(time)) * 86400)); };
    for (TvdTimeBlock* block : std::as_const(ordered)) {
        // A block that starts before the first shown slot is cut to row 0, since RowTop answers a
        // negative row with -1 instead of a position.
        const int top = RowTop(std::max(RowOfSeconds(secondsOf(block->StartTime), false), 0));
        const int bottom = RowTop(std::min(RowOfSeconds(secondsOf(block->EndTime), true), FRowCount));
        if (bottom <= top)
            continue;
        for (int day = 0; day < Days(); ++day)
            if (block->OccursOn(FDays.GetItem(day).Date)) {
                const QRect column = ColumnRect(day);
                places.append({block, QRect(QPoint(column.left() + 1, top), QPoint(column.right(), bottom - 1))});
            }
    }
    return places;
}

// Only top and height are meaningful; x and width are left at 0 for the caller. lastRow is
// included, and one smaller than firstRow is treated as firstRow.
QRect TvdDayViewGridModel::RowSpan(int firstRow, int lastRow) const
{
    const int top = RowTop(std::max(firstRow, 0));
    return QRect(0, top, 0, RowTop(std::max(lastRow, firstRow) + 1) - top);
}

// Rows at or past the row count read as the end of the day, so a selection reaching the bottom of
// a full day does not end at midnight.
QString TvdDayViewGridModel::SlotText(int row) const
{
    if (row < 0)
        return {};
    if (row >= FRowCount || row >= GetSlotList().size())
        return GetEndOfDayTime();
    return GetSlotList().at(row);
}

QString TvdDayViewGridModel::GetFirstSlotTime() const
{
    return FormatTimeText(QString(), FirstShownTime());
}

QString TvdDayViewGridModel::GetEndOfDayTime() const
{
    return FormatTimeText(QString(), kEndOfDay);
}

QString TvdDayViewGridModel::StartTimeText() const
{
    if (!FSettings->StartAtCurrentTime)
        return FDayBegins;
    const TDateTime now = CalendarNow() - std::trunc(CalendarNow());
    // With off hours hidden, a current time outside them has no row, so the view falls back to the
    // day's begin.
    if (FSettings->HideOffHrs && (now < StrToTime(FDayBegins) || now > StrToTime(FDayEnds)))
        return FDayBegins;
    return FormatTimeText(QString(), now);
}

QString TvdDayViewGridModel::GetSelectedStartTime() const
{
    // Without a current row the first row counts as selected, here and in GetSelectedEndTime.
    return SlotText(std::max(CurrentRow, 0));
}

QString TvdDayViewGridModel::GetSelectedEndTime() const
{
    // Covers whole slots, rounded down but at least one: row 18 with a Duration of 60 in half-hour
    // slots ends at the text of row 20, 10:00 AM on a full day.
    return SlotText(std::max(CurrentRow, 0) + std::max(Duration / FTimeBar.MinutesPerSlot(), 1));
}

// ---- geometry

int TvdDayViewGridModel::GetTimeBarWidth() const
{
    // A grid that does not draw the bar gets 0, and its columns, band and grid rectangle then
    // start at the left edge.
    return IsTimeSlotView() && (DrawsTimeBar || FSettings->ShowAllTimeBars) ? FTimeBar.Width() : 0;
}

int TvdDayViewGridModel::NameLineHeight() const
{
    return FSettings->ShowResourceName ? kHeaderLine : 0;
}

int TvdDayViewGridModel::DateLineHeight() const
{
    // The week page has no date line because its dates are written into the cells by DayCellText.
    return FSettings->ShowResourceDate && FKind != vk7Days ? kHeaderLine : 0;
}

int TvdDayViewGridModel::BandHeight() const
{
    return IsTimeSlotView() && FSettings->ShowAllDayPanel ? FSettings->BandHeight : 0;
}

// The rows start here. RowTop, RowAtY and the band test share this value, so a new header part has
// to be added here.
int TvdDayViewGridModel::HeaderHeight() const
{
    return NameLineHeight() + DateLineHeight() + BandHeight();
}

QRect TvdDayViewGridModel::BandRect() const
{
    return QRect(GetTimeBarWidth(), NameLineHeight() + DateLineHeight(), Width - GetTimeBarWidth(), BandHeight());
}

QRect TvdDayViewGridModel::GetGridRect() const
{
    return QRect(GetTimeBarWidth(), HeaderHeight(), Width - GetTimeBarWidth(),
                 std::max(FSettings->ClientHeight - HeaderHeight(), 0));
}

int TvdDayViewGridModel::ColumnCount() const
{
    if (IsTimeSlotView())
        return FDays.Count();
    // With compressed weekends the month page has six columns, as columns 5 and 6 of its days
    // share the last one.
    return FKind == vk7Days ? 2 : (CompressWeekEnds ? 6 : 7);
}

int TvdDayViewGridModel::RowCountOfPage() const
{
    // Has to match AssignPageDates, which gives 7 days rows 0 to 2 and 35 days rows 0 to 4.
    return FKind == vk7Days ? 3 : 5;
}

QRect TvdDayViewGridModel::ColumnRect(int column) const
{
    const int bar = GetTimeBarWidth();
    const int count = std::max(ColumnCount(), 1);
    const int width = (Width - bar) / count;
    const int left = bar + column * width;
    // The last column takes what the division leaves: a Width of 500 with a bar of 50 and 7
    // columns gives 64 pixels each and 66 for the last. The rectangle begins below the date line
    // and so includes the band.
    const int right = column == count - 1 ? Width : left + width;
    const int top = NameLineHeight() + DateLineHeight();
    return QRect(left, top, right - left, std::max(FSettings->ClientHeight - top, 0));
}

QRect TvdDayViewGridModel::DayCellRect(int dayIndex) const
{
    if (dayIndex < 0 || dayIndex >= FDays.Count())
        return {};
    const TvdDayViewDay& day = FDays.GetItem(dayIndex);
    const int rows = RowCountOfPage();
    const int top = NameLineHeight() + DateLineHeight();
    const int area = std::max(FSettings->ClientHeight - top, rows);
    // The first rows take the leftover pixels: an area of 500 below a top of 18 gives three rows
    // of 166 with 2 extra, starting at 18, 185 and 352.
    const int base = area / rows, extra = area % rows;
    auto rowTop = [&](int r) { return top + r * base + std::min(r, extra); };
    int cellTop = rowTop(day.Row);
    int cellBottom = day.Row == rows - 1 ? top + area - 1 : rowTop(day.Row + 1);
    int column = day.Col;
    // The weekend pair shares one cell: the first day above, the second below.
    int half = 0;
    // Days 5 and 6 were both given column 1, row 2, so only the index tells the upper half from
    // the lower.
    if (FKind == vk7Days && day.Row == 2 && day.Col == 1)
        half = dayIndex == 5 ? 1 : 2;
    if (FKind == vkMonth && CompressWeekEnds && day.Col >= 5) {
        half = day.Col == 5 ? 1 : 2;
        // Column 6 does not exist when weekends are compressed; both halves use column 5.
        column = 5;
    }
    if (half) {
        const int middle = (cellTop + cellBottom) / 2;
        if (half == 1)
            cellBottom = middle;
        else
            cellTop = middle;
    }
    const QRect columnRect = ColumnRect(column);
    return QRect(columnRect.left(), cellTop, columnRect.width(), cellBottom - cellTop);
}

QRect TvdDayViewGridModel::DayRect(int dayIndex) const
{
    if (!IsTimeSlotView())
        return DayCellRect(dayIndex);
    return dayIndex >= 0 && dayIndex < FDays.Count() ? ColumnRect(dayIndex) : QRect();
}

int TvdDayViewGridModel::DayAt(QPoint point) const
{
    if (IsTimeSlotView()) {
        // Points on the captions are moved down to the column's top, so they hit the day below
        // them. Points left of the columns, on the time bar, still give -1.
        const int bandTop = NameLineHeight() + DateLineHeight();
        point.setY(std::max(point.y(), bandTop));
    }
    for (int i = 0; i < FDays.Count(); ++i) {
        if (DayRect(i).contains(point))
            return i;
    }
    return -1;
}

bool TvdDayViewGridModel::InBand(QPoint point) const
{
    return BandHeight() > 0 && point.y() < HeaderHeight() && point.x() >= GetTimeBarWidth();
}

// ---- header and captions

QString TvdDayViewGridModel::FittedHeaderFormat(int width) const
{
    // Ordered from widest to narrowest, so the first sample that fits wins. The samples are
    // measured instead of the dates, which gives all columns one format whatever their month
    // names.
    static const char* const samples[][2] = {
        {"XXXXXXXXXX, XXXXXXXXXX XXX", "dddd, mmmm d"},
        {"XXXXXXXXXX, XXX XXX", "dddd, mmm d"},
        {"XXXX, XXX XXX", "ddd, mmm d"},
        {"XXXX XXX", "ddd dd"},
    };
    for (const auto& sample : samples) {
        if (width >= FSettings->Measure->TextWidth(QLatin1String(sample[0])))
            return QLatin1String(sample[1]);
    }
    return QStringLiteral("m/dd");
}

QString TvdDayViewGridModel::FittedCellFormat(int width, TDateTime date, bool withYear) const
{
    const QStringList formats = withYear ? QStringList{QStringLiteral("mmmm d, yyyy"), QStringLiteral("mmm d, yyyy"),
                                                       QStringLiteral("mmm d, yy")}
                                         : QStringList{QStringLiteral("mmmm d"), QStringLiteral("mmm d")};
    // Here the date itself is measured, so neighbouring cells may get different formats; 2 pixels
    // are kept free.
    for (const QString& format : formats) {
        if (FSettings->Measure->TextWidth(FormatDateTime(format, date)) <= width - 2)
            return format;
    }
    if (!withYear)
        return QStringLiteral("m/d");
    if (FSettings->Measure->TextWidth(FormatDateTime(QStringLiteral("m/d, yy"), date)) <= width - 2)
        return QStringLiteral("mm d, yy");
    return FormatProfile().ShortDateFormat;
}

// Gives one text per column. The week page gets an empty list, since its cells carry the dates.
QStringList TvdDayViewGridModel::DateLineTexts() const
{
    QStringList texts;
    if (IsTimeSlotView()) {
        const QString format = !ResourceDateFormat.isEmpty() ? ResourceDateFormat
                                                              : FittedHeaderFormat(ColumnRect(0).width());
        for (int i = 0; i < FDays.Count(); ++i)
            texts.append(FormatDateTime(format, FDays.GetItem(i).Date));
    } else if (FKind == vkMonth) {
        const TFormatProfile profile = FormatProfile();
        for (int i = 0; i < 7; ++i) {
            // StartOfWorkWeek is 0 for Sunday. Starting on Monday (1), column 5 gives (1 + 5) % 7
            // = 6, Saturday, and a compressed page joins it with (6 + 1) % 7 = 0, Sunday, and
            // stops at six texts.
            const int weekday = (FSettings->StartOfWorkWeek + i) % 7;
            if (CompressWeekEnds && i == 5) {
                texts.append(profile.ShortDayNames.value(weekday) + u'/'
                             + profile.ShortDayNames.value((weekday + 1) % 7));
                break;
            }
            texts.append(profile.LongDayNames.value(weekday));
        }
    }
    return texts;
}

QString TvdDayViewGridModel::DayCellText(int dayIndex) const
{
    const QRect cell = DayCellRect(dayIndex);
    const TDateTime date = FDays.GetItem(dayIndex).Date;
    if (FKind == vk7Days)
        return FormatDateTime(!ResourceDateFormat.isEmpty() ? ResourceDateFormat : FittedHeaderFormat(cell.width()),
                              date);
    // The first week always names the month, which also keeps the step back to the previous day
    // below from reaching index -1.
    if (dayIndex < 7)
        return FormatDateTime(FittedCellFormat(cell.width(), date, false), date);
    const QDate previous = DateOfDateTime(FDays.GetItem(dayIndex - 1).Date), current = DateOfDateTime(date);
    // Later cells show the bare day number except where a month begins; the year is added only
    // when it changes as well.
    if (previous.month() != current.month())
        return FormatDateTime(FittedCellFormat(cell.width(), date, previous.year() != current.year()), date);
    return QString::number(current.day());
}

QString TvdDayViewGridModel::RangeCaption() const
{
    const TDateTime first = FirstShownDate(), last = LastShownDate();
    const QString monthYear = MonthYearFormat(QStringLiteral("mmmm"), false);
    const QDate a = DateOfDateTime(first), b = DateOfDateTime(last);
    if (FKind == vkMonth) {
        if (a.year() != b.year())
            return FormatDateTime(monthYear, first) + QStringLiteral(" - ") + FormatDateTime(monthYear, last);
        QDate from = a, to = b;
        // A page of 35 days can touch three months; then only the middle one is named. January 28
        // to March 3 becomes February 28 and February 3, which is the same month, so a single name
        // is returned. Pages crossing a year have already returned above.
        if (b.month() - a.month() > 1) {
            from = a.addMonths(1);
            to = b.addMonths(-1);
        }
        const QString head = FormatDateTime(monthYear, DateTimeOfDate(from));
        return from.month() == to.month() ? head
                                          : head + QStringLiteral(" - ") + FormatDateTime(monthYear, DateTimeOfDate(to));
    }
    const QString longDate = FormatProfile().LongDateFormat;
    if (FDays.Count() < 2)
        return FormatDateTime(longDate, first);
    // Within one year the range is given without it; across years both ends use the long format
    // with the full date.
    if (a.year() == b.year())
        return FormatDateTime(QStringLiteral("mmmm dd"), first) + QStringLiteral(" - ")
               + FormatDateTime(QStringLiteral("mmmm dd"), last);
    return FormatDateTime(longDate, first) + QStringLiteral(" - ") + FormatDateTime(longDate, last);
}

// The first rule that applies wins: the page colours, then the day's own colour, then the weekend,
// then the working hours. The row matters only for that last rule.
TColor TvdDayViewGridModel::CellColor(int dayIndex, int row) const
{
    if (dayIndex < 0 || dayIndex >= FDays.Count())
        return DayHrsColor;
    const TvdDayViewDay& day = FDays.GetItem(dayIndex);
    if (FKind == vk7Days)
        return DayHrsColor;
    if (FKind == vkMonth) {
        // Months alternate from the first shown month on.
        const QDate first = DateOfDateTime(FDays.GetItem(0).Date), current = DateOfDateTime(day.Date);
        // Counted in months across years, so December to January is one step and the colours keep
        // alternating.
        const int months = (current.year() - first.year()) * 12 + current.month() - first.month();
        return months % 2 == 0 ? OddMonthColor : EvenMonthColor;
    }
    if (FSettings->UseDayColor)
        return day.Color;
    const bool weekend = DayOfWeek(day.Date) == 1 || DayOfWeek(day.Date) == 7;
    if (weekend && !(FSettings->Options & dvoWeekEndColorNoChange))
        return OffHrsColor;
    // The end row is excluded: 8:00 AM to 6:00 PM in half hours colours rows 16 to 35 of a full
    // day as day hours.
    const int begins = TimeToRow(FDayBegins, false), ends = TimeToRow(FDayEnds, false);
    return row < begins || row >= ends ? OffHrsColor : DayHrsColor;
}

// ---- placing

void TvdDayViewGridModel::PlaceItems()
{
    // Rebuilds the shown items, the days with hidden items and the all-day lanes from the index.
    // Each day is laid out first and its pieces are then filtered; all-day items are only
    // collected on the way, because their box needs the first and last day they appear on.
    FShown.clear();
    FMoreDays.clear();
    FLanes = 0;
    if (!FAppointments)
        return;
    FAppointments->AllDayPieces.clear();
    FAppointments->ClearDrawRects();
    const bool timeSlot = IsTimeSlotView();
    const int firstRow = 0, lastRow = FRowCount - 1;
    QHash<TvdAppointment*, QList<int>> bandDays;
    for (int i = 0; i < FDays.Count(); ++i) {
        const TDateTime date = FDays.GetItem(i).Date;
        // Page cells keep their title line free.
        FAppointments->LayoutDay(timeSlot ? DayRect(i) : DayRect(i).adjusted(0, FDefaultRowHeight - 6, 0, 0), date);
        int allDay = 0;
        for (TvdApptDrawItem* piece : FAppointments->Indexer().PiecesOn(date)) {
            TvdAppointment* item = piece->Appointment;
            if (!item->Visible())
                continue;
            if (timeSlot && !item->AllDay()) {
                const int start = piece->GetStartRow();
                if (start < firstRow || TimeToRow(piece->StartTime, false) > lastRow) {
                    // The empty Rect marks a piece outside the rows as not drawn, and hit tests
                    // and ShiftTimedPieces skip it. The item enters FShown only if another piece
                    // of it is visible.
                    piece->Rect = QRect();
                    continue;
                }
            }
            if (timeSlot && item->AllDay()) {
                // Days are walked in order, so the first and last entries are the ends of the
                // item's box below.
                bandDays[item].append(i);
                ++allDay;
            }
            if (!timeSlot && piece->HiddenBelow && !FMoreDays.contains(i))
                FMoreDays.append(i);
            // An item over several days is listed once, although it has one piece per day.
            if (!FShown.contains(item))
                FShown.append(item);
        }
        // The largest number of all-day items found on one day.
        FLanes = std::max(FLanes, allDay);
    }
    if (!timeSlot || BandHeight() == 0)
        return;
    // The all-day band: one box per item over its shown days, one lane below another.
    QList<QRect> placed;
    for (TvdAppointment* item : FShown) {
        const QList<int> days = bandDays.value(item);
        if (days.isEmpty())
            continue;
        const QRect first = ColumnRect(days.first()), last = ColumnRect(days.last());
        // Spans from the first day's column to the last day's with a small margin: columns from 50
        // to 149 and from 150 to 249 give a box from 54 to 247.
        QRect box(first.left() + 4, BandRect().top() + 4, last.right() - first.left() - 5, FDefaultRowHeight - 2);
        while (std::any_of(placed.begin(), placed.end(), [&](const QRect& r) { return r.contains(box.topLeft()); }))
            box.translate(0, FDefaultRowHeight - 1);
        placed.append(box);
        for (int k = 0; k < item->DrawItems().Count(); ++k) {
            TvdApptDrawItem* piece = item->DrawItems().GetItem(k);
            const int day = FDays.FindDate(piece->Date);
            // Only the piece of the first shown day carries the box and the others are emptied, so
            // the item is there once. The box can reach over later days, which is why DrawPieceAt
            // does not compare the day in the band.
            piece->Rect = day == days.first() ? box : QRect();
            piece->VisibleRect = BandRect();
        }
    }
}

// Moves the rectangles of the last placing without laying out again. All-day boxes stay where they
// are because the band does not scroll, and hidden pieces keep their empty Rect.
void TvdDayViewGridModel::ShiftTimedPieces(int dy)
{
    if (dy == 0)
        return;
    for (TvdAppointment* item : FShown) {
        if (item->AllDay())
            continue;
        for (int k = 0; k < item->DrawItems().Count(); ++k) {
            TvdApptDrawItem* piece = item->DrawItems().GetItem(k);
            if (!piece->Rect.isEmpty())
                piece->Rect.translate(0, dy);
        }
    }
}

TvdApptDrawItem* TvdDayViewGridModel::DrawPieceAt(QPoint point, int dayIndex) const
{
    if (!FAppointments)
        return nullptr;
    const bool band = IsTimeSlotView() && InBand(point);
    // Searched from the end, so of two overlapping items the one placed later is found. A negative
    // dayIndex accepts a piece of any day.
    for (int i = FShown.size() - 1; i >= 0; --i) {
        TvdAppointment* item = FShown[i];
        for (int k = 0; k < item->DrawItems().Count(); ++k) {
            TvdApptDrawItem* piece = item->DrawItems().GetItem(k);
            if (piece->Rect.isEmpty() || !piece->Rect.contains(point))
                continue;
            if (band || dayIndex < 0 || FDays.FindDate(piece->Date) == dayIndex)
                return piece;
        }
    }
    return nullptr;
}

TvdAppointment* TvdDayViewGridModel::AppointmentAt(QPoint point, int dayIndex) const
{
    TvdApptDrawItem* piece = DrawPieceAt(point, dayIndex);
    return piece ? piece->Appointment : nullptr;
}

// ---- selection

bool TvdDayViewGridModel::SelectAppointment(TvdAppointment* item)
{
    // Selecting the selected item again succeeds without telling the control. A null item clears
    // the selection.
    if (item == FSelected)
        return true;
    // Asked before anything changes, so when the control refuses, the old selection stays
    // complete.
    if (item && Control && !Control->ActivateFor(item))
        return false;
    if (FSelected)
        FSelected->SetSelected(false);
    FSelected = item;
    if (item)
        item->SetSelected(true);
    if (Control)
        Control->SelectedItemChanged(*this, item);
    Repaint();
    return true;
}

// Brings the date into view if needed and makes it the only selected date. Values below 1 are
// ignored.
void TvdDayViewGridModel::SelectDate(TDateTime date)
{
    const TDateTime day = std::trunc(date);
    if (day < 1)
        return;
    if (!FDays.ContainsDate(day)) {
        switch (FKind) {
        case vk1Day: SetDayViewDate(day); break;
        case vk5Days: SetWorkWeek(day); break;
        // The current first day is passed as the start, so the view moves by whole weeks and keeps
        // its first weekday.
        case vkCustom: SetCustomDays(day, FDayViewDate); break;
        default: SetMultiDayStartDate(day); break;
        }
    }
    if (Control)
        Control->SetControlDate(day);
    // Looked up only now, because the days may have been replaced above and indexes from before
    // would be wrong.
    SelectedDay = FDays.FindDate(day);
    SelectedDates = {day};
    LastSelectedDate = day;
    Repaint();
}

// Must be called before an appointment is deleted, as MoveToResource does. It drops the pointers
// without touching the item's selected flag or reporting a change of selection.
void TvdDayViewGridModel::ForgetAppointment(TvdAppointment* item)
{
    if (FSelected == item)
        FSelected = nullptr;
    if (HotAppointment == item)
        HotAppointment = nullptr;
    FShown.removeAll(item);
    if (Control)
        Control->ForgetAppointment(item);
}

void TvdDayViewGridModel::LayoutChanged()
{
    // Placing comes first, so the control hears of the band and the view repaints with the new
    // lanes and rectangles in place.
    PlaceItems();
    if (Control)
        Control->BandChanged();
    Repaint();
}

void TvdDayViewGridModel::Repaint()
{
    if (OnRepaint)
        OnRepaint();
}

// ---- the grid's calendar

TvdResources* TvdDayViewGridModel::GetOwnerResources() const
{
    return Control ? &Control->Resources() : nullptr;
}

TvdResourceHeader* TvdDayViewGridModel::GetResourceNameHeader() const
{
    if (!Resource)
        return nullptr;
    const TvdResourceHeaders& headers = Resource->ResourceHeaders();
    for (int i = 0; i < headers.Count(); ++i) {
        if (headers.GetItem(i)->HeaderID == 1)
            return headers.GetItem(i);
    }
    return nullptr;
}

void TvdDayViewGridModel::SyncMultiMonths()
{
    TvdMultiMonthsModel* months = Control ? Control->MultiMonths : nullptr;
    // A last date of 0 means the days have not been dated yet.
    if (!months || FDays.Count() == 0 || FDays.GetItem(FDays.Count() - 1).Date == 0)
        return;
    QList<TDateTime> dates;
    // A single day follows the control's date; longer views select their whole range day by day.
    if (FDays.Count() == 1 && Control->ControlDate() != 0) {
        dates = {Control->ControlDate()};
    } else {
        for (TDateTime d = FirstShownDate(); d <= LastShownDate(); d += 1)
            dates.append(d);
    }
    const TvdDateList& selected = months->SelectedDates();
    bool same = selected.Count() == dates.size();
    for (int i = 0; same && i < dates.size(); ++i)
        same = selected.GetDate(i) == dates[i];
    // Stops here when the months already show exactly these dates, so an unchanged selection is
    // not set again.
    if (same)
        return;
    const QDate first = DateOfDateTime(dates.first());
    const int shown = months->MonthsAcross() * months->MonthsDown();
    // Months from the first one shown to the first date: with three months from November 2023,
    // January 2024 gives 12 + 1 - 11 = 2 and stays, while February gives 3 and moves the start.
    const int offset = (first.year() - months->StartingYear()) * 12 + first.month() - months->StartingMonth();
    if (offset < 0 || offset >= shown)
        months->SetStartMonth(first.month(), first.year());
    months->SelectDates(dates);
}
