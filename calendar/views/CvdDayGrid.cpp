/*
 * Lays out months as a grid of day cells, draws them through the view and turns mouse and key
 * input into a calendar date and a selection. A layout pass gives the cells their dates and
 * rectangles, and input finds days through those same cells, so it depends on an earlier layout.
 * SetCalendarDate can refuse a date; otherwise it moves the year, resets the range and tells the
 * listeners. Outside additive mode the range ends decide which cells the next layout selects,
 * while the selected dates are kept as a separate sorted list.
 */
#include "calendar/views/CvdDayGrid.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdSpecialDays.h"
#include "calendar/model/CvdTextUtils.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdStyles.h"

#include <algorithm>

using DateTimeUtil::EncodeDate;

// --- TDay

void TDay::Draw()
{
    TvdCustomDayGridModel& grid = *FDayGrid;
    // Looked up before the Enabled test, so a disabled cell gets a fresh SpecialDay too;
    // GetDayColor and GetDayFontColor read the pointer without searching.
    SpecialDay = grid.GetSpecialDays().FindSpecialDay(Date);
    if (!Enabled)
        return;
    if (grid.View())
        grid.View()->PaintDay(*this);
}

// The first rule that fits wins: selection, special day, outside the month, weekend, odd or even
// month, then the grid's colour or the cell's own. A selected Saturday thus shows the highlight,
// except in print, where selection is ignored.
TColor TDay::GetDayColor()
{
    TvdCustomDayGridModel& grid = *FDayGrid;
    if (Selected() && !grid.Printing)
        return grid.HighlightColor;
    if (SpecialDay)
        return SpecialDay->Color();
    if (!FInMonth)
        return grid.DisabledDayColor();
    if (IsWeekend())
        return grid.WeekEndColor();
    if (grid.UseOddEvenColors()) {
        const TColor color = MonthOfDate(Date) % 2 ? grid.OddMonthColor : grid.EvenMonthColor;
        SetColor(color);
        return color;
    }
    if (ParentColor) {
        SetColor(grid.Color());
        // Set again after SetColor so that the cell goes on following the grid's colour at the
        // next call.
        ParentColor = true;
        return grid.Color();
    }
    return Color();
}

TColor TDay::GetDayFontColor()
{
    TvdCustomDayGridModel& grid = *FDayGrid;
    if (Selected() && !grid.Printing)
        FontColor = clHighlightText;
    else if (SpecialDay)
        FontColor = SpecialDay->Enabled ? SpecialDay->Font().Color() : clGrayText;
    else if (TrailKind != 0)
        FontColor = grid.TrailDaysColor();
    else if (IsWeekend())
        FontColor = grid.WeekEndFontColor();
    else
        FontColor = grid.Font().Color();
    return FontColor;
}

int TDay::GetWeekNumber() const
{
    return WeekOfYear(WeekCell ? WeekDate : Date);
}

bool TDay::IsWeekend() const
{
    const int weekday = DayOfWeek(Date);
    return weekday == 1 || weekday == 7;
}

void TDay::SetInMonth(bool on)
{
    if (on == FInMonth)
        return;
    FInMonth = on;
    // LayoutDays calls this while drawing, and a repaint request from there would ask for yet
    // another pass.
    if (!FDayGrid->Drawing())
        FDayGrid->Invalidate();
}

void TDay::SetEnabled(bool on)
{
    // Draws at once. LayoutDays writes the Enabled field directly instead, because it draws the
    // cell itself once date and selection are settled.
    Enabled = on;
    Draw();
}

bool TDay::StruckAsPast() const
{
    return StrikePast && Date != 0 && Date < CalendarToday();
}

// --- TSelectedDays, TSelectedDates

int TSelectedDays::Add(TDay* day)
{
    if (!day || !day->Enabled)
        return -1;
    // Adding a selected day again takes it out, so Add works as a toggle; a caller that wants the
    // day selected either way has to remove it first.
    if (FDays.contains(day)) {
        Remove(day);
        return -1;
    }
    day->SetSelected(true);
    FDays.append(day);
    return int(FDays.size()) - 1;
}

void TSelectedDays::Remove(TDay* day)
{
    day->SetSelected(false);
    FDays.removeOne(day);
}

// Drops more than the cells: the focused day, the range ends and the date list go too. A caller
// that needs a focus or a range must set it after this call.
void TSelectedDays::Clear()
{
    FGrid->FFocusedDay = nullptr;
    for (TDay* day : FDays)
        day->SetSelected(false);
    FGrid->FRangeStart = 0;
    FGrid->FRangeEnd = 0;
    FGrid->FSelectedDates.Clear();
    FDays.clear();
}

TSelectedDates::TSelectedDates(TvdCustomDayGridModel* grid) : FGrid(grid)
{
    SetSorted(true);
    Duplicates = dupIgnore;
}

void TSelectedDates::AddAndRefresh(TDateTime date)
{
    AddDateKey(date);
    FGrid->RefreshIfNotDrawing();
}

// --- the grid

TvdCustomDayGridModel::TvdCustomDayGridModel()
    : FSpecialDays([this] { RefreshIfNotDrawing(); }), FSelectedDays(this), FSelectedDates(this)
{
    FFont.SetName(QStringLiteral("Tahoma"));
    FValidDates.SetSorted(true);
    FValidDates.Duplicates = dupIgnore;
    FCalendarDate = CalendarToday();
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { TimerTick(); });
}

TvdCustomDayGridModel::~TvdCustomDayGridModel() = default;

// While a style is current, the getters below answer from it; the grid's own values are kept and
// show again when there is no style.
const TvdMultiMonthStyle* TvdCustomDayGridModel::MonthStyle() const
{
    TvdStyle* style = GetCurrentStyle();
    return style ? &style->MultiMonthStyle() : nullptr;
}

TColor TvdCustomDayGridModel::Color() const
{
    const auto* s = MonthStyle();
    return s ? s->Color : FColor;
}

const TvdFont& TvdCustomDayGridModel::Font() const
{
    TvdStyle* style = GetCurrentStyle();
    return style ? style->MultiMonthStyle().Font() : FFont;
}

TColor TvdCustomDayGridModel::WeekEndColor() const
{
    const auto* s = MonthStyle();
    return s ? s->WeekEndColor : FWeekEndColor;
}

TColor TvdCustomDayGridModel::WeekEndFontColor() const
{
    const auto* s = MonthStyle();
    return s ? s->WeekEndFontColor : FWeekEndFontColor;
}

TColor TvdCustomDayGridModel::DisabledDayColor() const
{
    const auto* s = MonthStyle();
    return s ? s->DisabledDayColor : FDisabledDayColor;
}

TColor TvdCustomDayGridModel::LineColor() const
{
    const auto* s = MonthStyle();
    return s ? s->LineColor : FLineColor;
}

bool TvdCustomDayGridModel::ShowGridLines() const
{
    const auto* s = MonthStyle();
    return s ? s->ShowGridLines : FShowGridLines;
}

TColor TvdCustomDayGridModel::TrailDaysColor() const
{
    const auto* s = MonthStyle();
    return s ? s->TrailDaysFontColor : FTrailDaysColor;
}

void TvdCustomDayGridModel::SetTrailDaysColor(TColor value)
{
    FTrailDaysColor = value;
    Invalidate();
}

void TvdCustomDayGridModel::SetUseValidDates(bool value)
{
    FUseValidDates = value;
    Invalidate();
}

TSpecialDays& TvdCustomDayGridModel::GetSpecialDays()
{
    return SpecialDaysControl ? SpecialDaysControl->SpecialDays() : FSpecialDays;
}

int TvdCustomDayGridModel::GetYear()
{
    // 0 stands for no year chosen yet and becomes this year on first use. SetYear compares through
    // this call, so setting the present year on a new grid counts as no change.
    if (FYear == 0)
        FYear = YearOfDate(CalendarToday());
    return FYear;
}

void TvdCustomDayGridModel::SetYear(int value)
{
    if (value == GetYear())
        return;
    FYear = value;
    YearChanged();
}

void TvdCustomDayGridModel::Loaded()
{
    if (AutoYear)
        SetYear(YearOfDate(CalendarToday()));
}

void TvdCustomDayGridModel::YearChanged()
{
    FSelectedDays.Clear();
    RefreshIfNotDrawing();
}

void TvdCustomDayGridModel::Invalidate()
{
    if (FView)
        FView->InvalidateWindow();
}

void TvdCustomDayGridModel::RefreshIfNotDrawing()
{
    if (!FDrawing)
        Invalidate();
}

// --- cells

void TvdCustomDayGridModel::BuildDays()
{
    // FreeDays empties FDays, so each column starts with no cells and ends with exactly FRowCount.
    // Cells are stored by column, then row.
    FreeDays();
    for (int i = 0; i < FMonthCount; ++i)
        FMonths.push_back(std::make_unique<TMonth>());
    FDays.resize(size_t(FColCount));
    for (auto& column : FDays)
        for (int row = 0; row < FRowCount; ++row)
            column.push_back(std::make_unique<TDay>(this));
    FRowHeights = QList<int>(FRowCount, 0);
    FColWidths = QList<int>(FColCount, 0);
}

void TvdCustomDayGridModel::FreeDays()
{
    // The selection holds plain pointers and Clear still writes to the days, so it has to run
    // before FDays.clear destroys them.
    FSelectedDays.Clear();
    FFocusedDay = FCurrentDay = nullptr;
    FDays.clear();
    FMonths.clear();
}

void TvdCustomDayGridModel::AddColumns(int n)
{
    if (n < 0) {
        // Shortened arrays: the days of dropped columns leave the selection first.
        for (int col = FColCount + n; col < FColCount; ++col)
            for (auto& day : FDays[size_t(col)]) {
                FSelectedDays.Remove(day.get());
                if (FFocusedDay == day.get())
                    FFocusedDay = nullptr;
                if (FCurrentDay == day.get())
                    FCurrentDay = nullptr;
            }
        FDays.resize(size_t(FColCount + n));
        FColCount += n;
        FColWidths.resize(FColCount);
        return;
    }
    for (int i = 0; i < n; ++i) {
        std::vector<std::unique_ptr<TDay>> column;
        for (int row = 0; row < FRowCount; ++row)
            column.push_back(std::make_unique<TDay>(this));
        FDays.push_back(std::move(column));
    }
    FColCount += n;
    FColWidths.resize(FColCount);
}

void TvdCustomDayGridModel::AddRows(int n)
{
    for (auto& column : FDays)
        for (int i = 0; i < n; ++i)
            column.push_back(std::make_unique<TDay>(this));
    FRowCount += n;
    FRowHeights.resize(FRowCount);
}

TMonth* TvdCustomDayGridModel::MonthRowOf(int month) const
{
    for (const auto& m : FMonths)
        if (m->Month == month)
            return m.get();
    return nullptr;
}

TDay* TvdCustomDayGridModel::DayAt(int row, int col) const
{
    if (col < 0 || col >= int(FDays.size()) || row < 0 || row >= int(FDays[size_t(col)].size()))
        return nullptr;
    return FDays[size_t(col)][size_t(row)].get();
}

TDay* TvdCustomDayGridModel::DayAtPoint(int x, int y) const
{
    if (!FCellArea.contains(x, y))
        return nullptr;
    for (int row = 0; row < FRowCount; ++row)
        for (int col = 0; col < FColCount; ++col) {
            TDay* day = DayAt(row, col);
            if (day && day->Rect.contains(x, y))
                return day;
        }
    return nullptr;
}

TDay* TvdCustomDayGridModel::FindEnabledDayByDate(TDateTime date) const
{
    for (int row = 0; row < FRowCount; ++row)
        for (int col = 0; col < FColCount; ++col) {
            TDay* day = DayAt(row, col);
            // Dates compare exactly and the layout stores whole days, so a value with a time part
            // finds nothing. Enabled trail days count too; the scan goes row by row and the first
            // match wins.
            if (day && !day->WeekCell && day->Enabled && day->Date == date)
                return day;
        }
    return nullptr;
}

// --- layout and drawing

void TvdCustomDayGridModel::AvailableSize(int& width, int& height)
{
    // The client area is taken only while FCellArea is null, so an area set beforehand is kept.
    // The 2 pixels leave one on each side, which matches LayoutDays starting at left + 1 and top +
    // 1.
    if (FCellArea.isNull() && FView)
        FCellArea = FView->ClientRect();
    width = FCellArea.width() - 2;
    height = FCellArea.height() - 2;
}

void TvdCustomDayGridModel::CalcDaySizes()
{
    AvailableSize(FAvailWidth, FAvailHeight);
    FRowHeights = QList<int>(FRowCount, 0);
    FColWidths = QList<int>(FColCount, 0);
    DistributeEvenly(FAvailHeight, FRowHeights, FRowCount);
    DistributeEvenly(FAvailWidth, FColWidths, FColCount);
}

void TvdCustomDayGridModel::WithDrawingFlag(const std::function<void()>& f)
{
    // The earlier value is restored rather than false, so a nested pass does not end the outer
    // one's flag. It is restored on an exception too, since a flag left on would silence
    // RefreshIfNotDrawing.
    const bool was = FDrawing;
    FDrawing = true;
    try {
        f();
    } catch (...) {
        FDrawing = was;
        throw;
    }
    FDrawing = was;
}

void TvdCustomDayGridModel::DrawAll()
{
    if (!FView || !FView->HasParent())
        return;
    WithDrawingFlag([this] {
        LayoutDays();
        DrawHeadings();
        DrawExtras();
    });
}

void TvdCustomDayGridModel::ReselectFromRange(TDay& day)
{
    // Remove comes first because Add would toggle a selected day off. A range start of 0 means no
    // range, and the cell then ends up unselected.
    FSelectedDays.Remove(&day);
    if (FRangeStart != 0 && day.Enabled && FRangeStart <= day.Date && day.Date <= FRangeEnd)
        FSelectedDays.Add(&day);
}

// Walks the rows from top to bottom, carrying month and nextDay along. A month too long for one
// row continues in the next with nextDay above 1. Each cell gets its rectangle, date, state and
// selection before it is drawn, since its colours depend on them.
void TvdCustomDayGridModel::LayoutDays()
{
    CalcDaySizes();
    if (FView)
        FView->FillBackground(Color());
    const int year = GetYear();
    int month = GetFirstMonth();
    int placedMonths = 0;
    int nextDay = 1; // next unplaced day of the month carried into the following row
    TMonth* current = nullptr;
    int y = FCellArea.top() + 1;
    for (int row = 0; row < FRowCount; ++row) {
        if (placedMonths < FMonthCount && nextDay == 1) {
            current = FMonths[size_t(placedMonths)].get();
            current->Month = month;
            current->Row = row;
            current->FirstDay = current->LastDay = nullptr;
            ++placedMonths;
        } else if (!current) {
            break;
        }
        const int days = DaysInMonth(year, current->Month);
        const TDateTime first = EncodeDate(year, current->Month, nextDay);
        // f and l are the 1-based columns of the row's first day and of the month's last day. A
        // 31-day month starting on a Wednesday with offset 0 gives f = 4 and l = 34, so seven
        // columns take days 1 to 4. The next row has nextDay = 5, f = 1 and l = 27; the last one
        // has nextDay = 26 and l = 6.
        const int f = DayOfWeek(first - FStartOfWeekOffset);
        const int l = days - nextDay + 1 + f - 1;
        int x = FCellArea.left() + 1;
        for (int c = 1; c <= FColCount; ++c) {
            TDay& day = *DayAt(row, c - 1);
            day.Row = row;
            day.Col = c - 1;
            day.Rect = QRect(x, y, FColWidths[c - 1], FRowHeights[row]);
            const bool inMonth = f <= c && c <= l;
            day.SetInMonth(inMonth);
            // With trail days off, a cell outside the month keeps the Date of an earlier pass;
            // being disabled is what keeps it out of FindEnabledDayByDate.
            day.Enabled = inMonth;
            day.TrailKind = 0;
            if (inMonth && nextDay <= days) {
                day.Date = EncodeDate(year, current->Month, nextDay);
                if (nextDay == 1)
                    current->FirstDay = &day;
                if (nextDay == days)
                    current->LastDay = &day;
                ++nextDay;
            } else if (FShowTrailDays && c < f) {
                day.Enabled = FPrevTrailDays;
                day.Date = first - (f - c);
            } else if (FShowTrailDays && c > l) {
                day.Enabled = FNextTrailDays;
                // With l = 6, column 7 gets the day after the month's last one. On the other side,
                // f = 4 gives column 3 the day before the 1st.
                day.Date = EncodeDate(year, current->Month, days) + (c - l);
            }
            // An additive selection need not be one range, so its cells keep the state they have.
            if (!FAdditive)
                ReselectFromRange(day);
            DrawDay(day);
            x += FColWidths[c - 1];
        }
        if (nextDay > days) {
            nextDay = 1;
            month = month % 12 + 1;
        }
        // LastDay is set only in the row that finishes the month, so a month over several rows is
        // framed once, when both corner cells are known.
        if (current->LastDay && FView && nextDay == 1) {
            current->Rect = RectLTRB(current->FirstDay->Rect.left(), current->FirstDay->Rect.top(),
                                     RightOf(current->LastDay->Rect), BottomOf(current->LastDay->Rect));
            FView->FrameMonth(current->Rect.adjusted(0, 0, 1, 1), MonthBorderColor);
        }
        y += FRowHeights[row];
    }
}

void TvdCustomDayGridModel::DoDrawDay(TDay& day)
{
    if (OnDrawDay)
        OnDrawDay(&day);
}

// --- the current date and the selection

void TvdCustomDayGridModel::SetCalendarDate(TDateTime date)
{
    if (date == FCalendarDate)
        return;
    TSpecialDay* special = GetSpecialDays().FindSpecialDay(date);
    if (special && !special->Enabled)
        return;
    bool canChange = true;
    DoBeforeCalendarDateChange(date, canChange);
    if (canChange) {
        // Stored before SyncToDate, which calls SetCalendarDate again: the nested call sees an
        // equal date and returns instead of recursing without end. SetYear also has to come first,
        // because a year change clears the range and the selection that SyncToDate sets.
        FCalendarDate = date;
        SetYear(YearOfDate(date));
        SyncToDate(date);
        // The cells may hold the old month's dates until the next layout, so the pointer is
        // dropped and MoveByKey looks the day up again by date.
        FCurrentDay = nullptr;
        DoAfterCalendarDateChange();
    }
    Invalidate();
}

void TvdCustomDayGridModel::SyncToDate(TDateTime date)
{
    SetCalendarDate(date);
    FCurrentDay = FindEnabledDayByDate(date);
    FFocusedDay = FCurrentDay;
    SelectDateRange(true, date, date);
    // During a mouse press the listeners are not told here; MouseUp tells them when the press
    // ends.
    if (!FTracking) {
        FSelectedDates.Clear();
        FSelectedDates.AddDateKey(date);
        DoSelectDays();
    }
}

void TvdCustomDayGridModel::SelectDateRange(bool oneDay, TDateTime a, TDateTime b)
{
    if (a > b)
        std::swap(a, b);
    FRangeStart = a;
    // Without range selection only the earlier of the two dates remains, as the ends are already
    // in order. In steps of 7, a range from the 3rd to the 24th lists the 3rd, 10th, 17th and
    // 24th, while the range ends still span the days between.
    FRangeEnd = FRangeSelection ? b : a;
    FSelectedDates.Clear();
    for (TDateTime d = FRangeStart; d <= FRangeEnd; d += oneDay ? 1 : 7)
        FSelectedDates.AddDateKey(d);
    RefreshIfNotDrawing();
}

// Replaces the date list but leaves the range ends alone, and reports through
// SelectedDatesChanged, not DoSelectDays.
void TvdCustomDayGridModel::SelectDates(const QList<TDateTime>& dates)
{
    const bool was = FAdditive;
    FAdditive = true;
    FSelectedDates.Clear();
    for (TDateTime d : dates)
        FSelectedDates.AddDateKey(d);
    Invalidate();
    FAdditive = was;
    DoSelectedDatesChanged();
}

TDateTime TvdCustomDayGridModel::GetSelectedDate() const
{
    return FFocusedDay ? FFocusedDay->Date : 0;
}

bool TvdCustomDayGridModel::IsValidDate(TDateTime date) const
{
    // An empty list allows every date, even with the check switched on.
    if (!FUseValidDates || FValidDates.Count() == 0)
        return true;
    int index = 0;
    return FValidDates.FindDate(date, index);
}

void TvdCustomDayGridModel::DoSelectDays()
{
    if (OnSelectDays)
        OnSelectDays();
    if (Links.DaysSelected)
        Links.DaysSelected();
}

void TvdCustomDayGridModel::DoSelectedDatesChanged()
{
    if (Links.SelectedDatesChanged)
        Links.SelectedDatesChanged();
}

void TvdCustomDayGridModel::DoBeforeCalendarDateChange(TDateTime date, bool& canChange)
{
    // The handler refuses the change by setting canChange to false.
    if (OnBeforeCalendarDateChange)
        OnBeforeCalendarDateChange(date, canChange);
}

void TvdCustomDayGridModel::DoAfterCalendarDateChange()
{
    if (OnAfterCalendarDateChange)
        OnAfterCalendarDateChange();
    if (Links.AfterDateChange)
        Links.AfterDateChange();
}

void TvdCustomDayGridModel::DoMouseOverDayCell(TDay* day)
{
    if (OnMouseOverDayCell)
        OnMouseOverDayCell(day);
}

void TvdCustomDayGridModel::DoWeekNumberClicked(TDay* day)
{
    if (Links.WeekNumberClicked)
        Links.WeekNumberClicked(day);
}

void TvdCustomDayGridModel::NextMonth()
{
    SetCalendarDate(IncMonth(FCalendarDate, 1));
}

void TvdCustomDayGridModel::PrevMonth()
{
    SetCalendarDate(IncMonth(FCalendarDate, -1));
}

// --- input

bool TvdCustomDayGridModel::Selectable(TDay* day) const
{
    // MoveByKey passes the result of a search straight in, so a day not on the grid has to count
    // as not selectable.
    if (!day)
        return false;
    TSpecialDay* special = const_cast<TvdCustomDayGridModel*>(this)->GetSpecialDays().FindSpecialDay(day->Date);
    return !(special && !special->Enabled) && IsValidDate(day->Date);
}

void TvdCustomDayGridModel::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    FFocusedDay = nullptr;
    FAdditive = false;
    if (!Designing && FocusOnClick && FView)
        FView->TakeFocus();
    // Cleared before the early returns below, so a press on nothing, on a week cell or on a
    // disabled day cannot be extended by MouseMove or reported by MouseUp.
    FPressedOnEnabled = false;
    LastMouse = QPoint(x, y);
    FTracking = true;
    TDay* day = DayAtPoint(x, y);
    if (!day)
        return;
    if (day->WeekCell) {
        DoWeekNumberClicked(day);
        return;
    }
    if (!Selectable(day))
        return;
    FPressedOnEnabled = day->Enabled;
    if (!FPressedOnEnabled)
        return;
    const bool additivePress = FAdditiveAllowed && (shift & Qt::ControlModifier);
    if (additivePress) {
        FAdditive = true;
        // Storing the date here makes the SetCalendarDate call at the end return at once, so a
        // Ctrl press leaves the range ends and the date list as they are and fires no date-change
        // events.
        FCalendarDate = day->Date;
    } else {
        FExtending = false;
        FSelectedDays.Clear();
    }
    FFocusedDay = FCurrentDay = day;
    if (!additivePress)
        SelectDateRange(true, day->Date, day->Date);
    SetCalendarDate(day->Date);
}

void TvdCustomDayGridModel::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    TDay* day = DayAtPoint(x, y);
    if (day)
        DoMouseOverDayCell(day);
    if (!FTracking || !FPressedOnEnabled)
        return;
    FExtending = true;
    if (day && day->Enabled && day != FCurrentDay) {
        FCurrentDay = day;
        // The focused day is the fixed end of the drag and FCurrentDay the moving one; dragging
        // backwards works because SelectDateRange puts the ends in order. With Ctrl held, the list
        // takes every seventh day.
        if (FFocusedDay)
            SelectDateRange(!(shift & Qt::ControlModifier), day->Date, FFocusedDay->Date);
    }
}

void TvdCustomDayGridModel::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    FTracking = false;
    if (FPressedOnEnabled)
        DoSelectDays();
}

void TvdCustomDayGridModel::DragOver(bool& accept)
{
    if (Links.DragOver)
        Links.DragOver(accept);
}

void TvdCustomDayGridModel::DragDrop()
{
    if (Links.DragDrop)
        Links.DragDrop();
}

void TvdCustomDayGridModel::MoveByKey(int key, Qt::KeyboardModifiers shift)
{
    if (!FCurrentDay)
        FCurrentDay = FindEnabledDayByDate(FCalendarDate);
    if (!FCurrentDay)
        return;
    if (FocusOnClick && FView)
        FView->TakeFocus();
    const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
    const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown;
    if (!up && !down && key != Qt::Key_Left && key != Qt::Key_Right)
        return;
    // Up and Down begin with the current date itself, so the target stays put when no enabled cell
    // lies in that direction.
    TDateTime target = FCurrentDay->Date + (key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0);
    if (up || down) {
        const int row = FCurrentDay->Row;
        const bool atEdge = up ? row == 0 : row == FRowCount - 1;
        if (atEdge) {
            if (!FNoMonthChangeAtEdge)
                up ? PrevMonth() : NextMonth();
            // PrevMonth and NextMonth null FCurrentDay when the date changes, so the target is
            // read from FCalendarDate. After a refused move this is still the old date.
            target = FCalendarDate;
        } else {
            const int step = up ? -1 : 1;
            for (int r = row + step; r >= 0 && r < FRowCount; r += step) {
                TDay* d = DayAt(r, FCurrentDay->Col);
                if (d && d->Enabled && !d->WeekCell) {
                    target = d->Date;
                    break;
                }
            }
        }
    }
    if (shift & Qt::ShiftModifier) {
        FExtending = true;
        // The focused day stays the anchor while FCurrentDay moves. With range selection on, two
        // Shift+Right from the 10th give 10 to 12, and a Shift+Left then gives 10 to 11.
        if (TDay* d = FindEnabledDayByDate(target))
            FCurrentDay = d;
        SelectDateRange(true, target, GetSelectedDate());
    } else {
        if (!FKeepCalendarDate)
            SetCalendarDate(target);
        FExtending = false;
        // In this mode only the selection moves and the calendar date stays, so the target must be
        // a selectable day already on the grid; otherwise the key does nothing more.
        if (FKeepCalendarDate) {
            TDay* d = FindEnabledDayByDate(target);
            if (!Selectable(d))
                return;
            FFocusedDay = FCurrentDay = d;
            SelectDateRange(true, target, target);
        }
    }
    // Laying out at once, when the view has a parent, gives the cells their new dates before
    // DoSelectDays calls the listeners.
    DrawAll();
    Invalidate();
    DoSelectDays();
}
