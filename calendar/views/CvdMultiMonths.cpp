/*
 * Lays out a grid of several month calendars as whole month cells, turning window sizes into month
 * counts and back, and drives the seven-month list that opens on a title. The first month shown is
 * kept apart from the calendar date: navigation changes the starting month and invalidates, and
 * DrawAll later copies it into the base model before the cells are laid out. The visible range is
 * read back from those cells, so it describes the last layout, and DrawAll reports a change by
 * comparing it before and after the base pass. The list keeps its own start date and highlighted
 * row.
 */
#include "calendar/views/CvdMultiMonths.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTextUtils.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"

using DateTimeUtil::EncodeDate;

TvdMultiMonthsModel::TvdMultiMonthsModel()
{
    FStartingYear = YearOfDate(CalendarToday());
    SetCalendarWidthField(124);
    SetCalendarHeightField(124);
    SetMonthsAcrossField(3);
    SetOptions(Options() | MonthOption(moHeaderLine));
    DayHeadingBorder = false;
    FKeepCalendarDate = false;
    SetShowGridLines(false);
    SetWeekEndColor(clWindow);
    SetDisabledDayColor(clWindow);
    SetDayHeadingColor(clWindow);
    SetMonthHeadingHanging(true);
    DateAlignment = daRight;
    // Three months of eight columns need 24 columns; the counts are set before BuildDays, which
    // works on the grid they describe.
    SetColCount(24);
    SetRowCount(12);
    BuildDays();
    SingleCalendar = false;
    FNoMonthChangeAtEdge = true;
}

void TvdMultiMonthsModel::SetMultiMonthsView(IvdMultiMonthsView* view)
{
    FMultiView = view;
    SetMonthView(view);
}

// With week numbers on, column 0 holds them, so the first date is in column 1. A missing cell
// gives 0, which DoMonthRangeChange takes as no range.
TDateTime TvdMultiMonthsModel::GetRangeStart() const
{
    const TDay* day = DayAt(0, ShowWeekNumbers() ? 1 : 0);
    return day ? day->Date : 0;
}

TDateTime TvdMultiMonthsModel::GetRangeEnd() const
{
    // Six week rows a month: one month down and three across with eight columns end at row 5,
    // column 23.
    const TDay* day = DayAt(MonthsDown() * 6 - 1, MonthsAcross() * ColsPerMonth() - 1);
    return day ? day->Date : 0;
}

int TvdMultiMonthsModel::MinimumHeight(int height) const
{
    if (!AutoMinimumSize() || !View())
        return height;
    return View()->TextHeight(QStringLiteral("X")) * 9 - MonthsDown() + 36;
}

int TvdMultiMonthsModel::MinimumWidth(int width) const
{
    if (!AutoMinimumSize())
        return width;
    return TvdCustomMonthModel::MinimumWidth(width) + MonthsAcross() + Gap();
}

QList<int> TvdMultiMonthsModel::GetMonthRowHeights() const
{
    TvdIntArray parts;
    DistributeEvenly(View() ? View()->ClientRect().height() : 0, parts, MonthsDown());
    return parts;
}

QList<int> TvdMultiMonthsModel::GetMonthColumnWidths() const
{
    TvdIntArray parts;
    const int width = View() ? View()->ClientRect().width() : 0;
    // Each month loses a gap on both sides before the rest is shared out: with a gap of 10 and
    // three months, a 432 wide client leaves 372, or 124 a month.
    DistributeEvenly(width - 2 * Gap() * MonthsAcross(), parts, MonthsAcross());
    return parts;
}

int TvdMultiMonthsModel::GetPreferredWidth() const
{
    // When AutoSizeParent is on, even the client-sized style reports a width of whole months, so
    // the parent has a size to follow. For three months of 124 with gaps of 10 and the tile bevel
    // that is 2 + 3 * 144 = 434.
    if (FSizingStyle == ssSizeToClient && !AutoSizeParent)
        return View() ? View()->ClientRect().width() : 0;
    return BevelAllowance() + MonthsAcross() * MonthCellWidth();
}

int TvdMultiMonthsModel::GetPreferredHeight() const
{
    if (FSizingStyle == ssSizeToClient)
        return View() ? View()->ClientRect().height() : 0;
    return MonthsDown() * CalendarHeight() + MonthsDown() + 4;
}

bool TvdMultiMonthsModel::SetMonthsAcross(int n)
{
    // The limit is on the product of both counts: without maxima it is 12, so with two rows seven
    // months across are refused.
    if (n < 1 || MaxMonths() < n * MonthsDown() || n == MonthsAcross())
        return false;
    SetMonthsAcrossField(n);
    // Columns are only ever added here; when the count shrinks the surplus stays in the grid and
    // GetRangeEnd ignores it.
    if (ColCount() < n * ColsPerMonth())
        AddColumns(n * ColsPerMonth() - ColCount());
    // During ResizeRequest the window gets its size from that method's result, so sizing it here
    // as well would compete with it.
    if (!Printing && !FResizing && FMultiView) {
        FMultiView->SizeParentWidth(GetPreferredWidth() + ColsPerMonth());
        FMultiView->SetWidth(GetPreferredWidth());
    }
    Invalidate();
    return true;
}

bool TvdMultiMonthsModel::SetMonthsDown(int n)
{
    if (n < 1 || MaxMonths() < n * MonthsAcross() || n == MonthsDown())
        return false;
    SetMonthsDownField(n);
    if (RowCount() < n * 6)
        AddRows(n * 6 - RowCount());
    if (!Printing && !FResizing && FSizingStyle == ssFixedSize && FMultiView)
        FMultiView->SetHeight(GetPreferredHeight());
    Invalidate();
    return true;
}

void TvdMultiMonthsModel::SetMaxAcross(int n)
{
    // Zero means no maximum. MaxMonths, RowLimit and the resizing rules heed the two maxima only
    // when both are positive, while this clamp works on one alone.
    FMaxAcross = n;
    if (n > 0 && n < MonthsAcross())
        SetMonthsAcrossField(n);
}

void TvdMultiMonthsModel::SetMaxDown(int n)
{
    FMaxDown = n;
    if (n > 0 && n < MonthsDown())
        SetMonthsDownField(n);
}

void TvdMultiMonthsModel::SetCalendarWidth(int n)
{
    SetCalendarWidthField(n);
    if (FMultiView)
        FMultiView->SetWidth(GetPreferredWidth());
}

void TvdMultiMonthsModel::SetCalendarHeight(int n)
{
    SetCalendarHeightField(n);
    if (FMultiView)
        FMultiView->SetHeight(GetPreferredHeight());
}

void TvdMultiMonthsModel::SetSizingStyle(TSizingStyle value)
{
    if (value == FSizingStyle)
        return;
    FSizingStyle = value;
    Invalidate();
}

int TvdMultiMonthsModel::RowLimit(int across) const
{
    if (FMaxAcross > 0 && FMaxDown > 0)
        return FMaxDown;
    // Without maxima the block stays within twelve months: five across allow 12 / 5 = 2 rows. The
    // outer max keeps one row when more than twelve fit across.
    return std::max(1, 12 / std::max(1, across));
}

// Rounds the requested size down to whole month cells, at least one each way. With cells of 144 by
// 125 and no maxima, 500 x 300 gives three across and two down, and the answer is 2 + 432 + 3 =
// 437 by 250 + 6 = 256.
std::optional<QSize> TvdMultiMonthsModel::ResizeRequest(int width, int height)
{
    if (FResizing || !AutoSize)
        return std::nullopt;
    if (FSizingStyle == ssSizeToClient)
        return QSize(width, height);
    int across = std::max(1, width / MonthCellWidth());
    if (FMaxAcross > 0 && FMaxDown > 0)
        across = std::min(across, FMaxAcross);
    const int down = std::min(std::max(1, height / MonthCellHeight()), RowLimit(across));
    const QSize size(BevelAllowance() + across * MonthCellWidth() + 3, down * MonthCellHeight() + 6);
    // While this flag is set the setters leave the window alone, and a request that arrives in the
    // meantime is refused.
    FResizing = true;
    SetMonthsDown(down);
    SetMonthsAcross(across);
    FResizing = false;
    return size;
}

void TvdMultiMonthsModel::FitToSize(int& width, int& height) const
{
    if (FSizingStyle == ssSizeToClient)
        return;
    int across = width / MonthCellWidth();
    // Not even one month fits: the width collapses to 1 and the height is left as it came.
    if (across == 0) {
        width = 1;
        return;
    }
    if (FMaxAcross > 0 && FMaxDown > 0)
        across = std::min(across, FMaxAcross);
    width = BevelAllowance() + across * MonthCellWidth();
    // Rows of whole month cells, as the resize rule counts them: a height of
    // rows × CalendarHeight came one row short there from seven rows on.
    height = std::min(RowLimit(across), height / MonthCellHeight()) * MonthCellHeight() + 6;
}

void TvdMultiMonthsModel::Resized(int width, int height)
{
    if (FSizingStyle != ssSizeToClient)
        return;
    // The reverse of MonthCellWidth: 480 across three months is 160 a cell, less two gaps of 10
    // leaves 140 for the month. Other sizing styles keep their month size and change the counts
    // instead.
    SetCalendarWidthField(width / MonthsAcross() - 2 * Gap());
    SetCalendarHeightField(height / MonthsDown());
    Invalidate();
}

QPoint TvdMultiMonthsModel::Centred(QPoint pos, QSize size, QSize parent) const
{
    // Centres by the width rounded down to whole months, not the given one: 437 with cells of 144
    // counts as 432, so in a parent of 800 the left is 184.
    if (CenterHorz)
        pos.setX((parent.width() - AdjustWidth(size.width())) / 2);
    if (CenterVert)
        pos.setY((parent.height() - AdjustHeight(size.height())) / 2);
    return pos;
}

void TvdMultiMonthsModel::SetStartMonth(int month, int year)
{
    if (month == FStartingMonth && year == FStartingYear)
        return;
    FStartingMonth = month;
    FStartingYear = year;
    Invalidate();
}

void TvdMultiMonthsModel::SetCalendarDate(TDateTime date)
{
    if (date == 0 || date == CalendarDate())
        return;
    // The view moves only when the date is outside it, so choosing a day in a later visible month
    // doesn't shift the months. A date of 0 was turned away above and never clears the current
    // one.
    if (!IsDateVisible(date))
        SetStartMonth(MonthOfDate(date), YearOfDate(date));
    TvdCustomMonthModel::SetCalendarDate(date);
}

// Scrolls the view by one month and leaves the calendar date as it is, even when that date goes
// out of sight.
void TvdMultiMonthsModel::NextMonth()
{
    int month = FStartingMonth, year = FStartingYear;
    IncMonthYear(month, year, 1);
    SetStartMonth(month, year);
}

void TvdMultiMonthsModel::PrevMonth()
{
    int month = FStartingMonth, year = FStartingYear;
    IncMonthYear(month, year, -1);
    SetStartMonth(month, year);
}

void TvdMultiMonthsModel::PickMonth(TDateTime firstOfMonth)
{
    // The start is set first so that the picked month comes to the front even if it was already
    // visible further along, where SetCalendarDate alone would not move the view.
    SetStartMonth(MonthOfDate(firstOfMonth), YearOfDate(firstOfMonth));
    SetCalendarDate(firstOfMonth);
    Invalidate();
}

void TvdMultiMonthsModel::PopupMonth(int& month, int& year) const
{
    month = FStartingMonth;
    year = FStartingYear;
}

void TvdMultiMonthsModel::MoveByKey(int key, Qt::KeyboardModifiers shift)
{
    // Up and Down are used up here: they may take the focus but never move the date.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (FocusOnClick && View())
            View()->TakeFocus();
        return;
    }
    // A page key moves the date a week, into whichever month the week falls:
    // the grid's column below runs into the month under this one, and the
    // date leaving the view brings its month to the front.
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && !(shift & Qt::ShiftModifier) && CalendarDate() != 0) {
        if (FocusOnClick && View())
            View()->TakeFocus();
        // With Shift held or no date set, the page keys go to the base class instead.
        SetCalendarDate(CalendarDate() + (key == Qt::Key_PageDown ? 7 : -7));
        DrawAll();
        Invalidate();
        DoSelectDays();
        return;
    }
    TvdCustomMonthModel::MoveByKey(key, shift);
}

void TvdMultiMonthsModel::DrawAll()
{
    const int across = MonthsAcross(), down = MonthsDown();
    // A printout is one row of three months; the screen's counts are put back after the base pass.
    if (Printing) {
        SetMonthsAcrossField(3);
        SetMonthsDownField(1);
    }
    // The fixed style takes its preferred size once, at the first screen drawing; printing neither
    // does this nor uses up FirstPaint.
    if (FirstPaint && !Printing && FSizingStyle == ssFixedSize && FMultiView) {
        FMultiView->SetHeight(GetPreferredHeight());
        FMultiView->SetWidth(GetPreferredWidth());
    }
    if (!Printing)
        FirstPaint = false;
    SetMonth(FStartingMonth);
    SetYearField(FStartingYear);
    // Taken before the base pass refills the cells, since afterwards the old range can no longer
    // be read from them.
    const TDateTime start = GetRangeStart(), end = GetRangeEnd();
    TvdCustomMonthModel::DrawAll();
    if (Printing) {
        SetMonthsAcrossField(across);
        SetMonthsDownField(down);
    }
    if (start != GetRangeStart() || end != GetRangeEnd()) {
        Invalidate();
        DoMonthRangeChange();
    }
}

void TvdMultiMonthsModel::DoMonthRangeChange()
{
    const TDateTime start = GetRangeStart(), end = GetRangeEnd();
    if (start == 0 || end == 0)
        return;
    // StopRepeat goes in by reference, so a handler that opens a dialog can set it and end the
    // title button's repetition.
    if (OnMonthRangeChange)
        OnMonthRangeChange(start, end, StopRepeat);
}

// --- the month/year list

void TvdMonthYearPopupModel::SetStartDate(TDateTime date)
{
    // The check for an empty list lets the first call through even when the date equals the
    // initial 0.
    if (date == FStartDate && !FItems.isEmpty())
        return;
    FStartDate = date;
    FillItems();
    if (Repaint)
        Repaint();
}

void TvdMonthYearPopupModel::FillItems()
{
    FItems.clear();
    for (int i = 0; i < kRows; ++i)
        FItems << IncMonth(FStartDate, i);
}

void TvdMonthYearPopupModel::SetItemIndex(int index)
{
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    if (Repaint)
        Repaint();
}

QString TvdMonthYearPopupModel::ItemText(int row) const
{
    return FormatDateTime(MonthYearFormat(QStringLiteral("mmmm"), false), FItems.value(row));
}

int TvdMonthYearPopupModel::ItemAt(const QPoint& p, int width) const
{
    for (int row = 0; row < kRows; ++row)
        if (ItemRect(row, width).contains(p))
            return row;
    return -1;
}

void TvdMonthYearPopupModel::MouseMoved(const QPoint& p, int width)
{
    FLastY = p.y();
    // Off the rows this stores -1 and clears the highlight, while the kept y tells AutoScrollTick
    // which way to scroll.
    SetItemIndex(ItemAt(p, width));
}

// Below the list the highlight steps down until the last row, then the months move instead.
// Leaving the list has set the index to -1, so a first tick with January on top goes straight to
// February on top and August highlighted in row 6.
void TvdMonthYearPopupModel::AutoScrollTick()
{
    if (FLastY >= ClientHeight()) {
        if (FItemIndex >= 0 && FItemIndex < kRows - 1)
            ++FItemIndex;
        else {
            FItemIndex = kRows - 1;
            FStartDate = IncMonth(FStartDate, 1);
            FillItems();
        }
    } else if (FLastY < 0) {
        if (FItemIndex > 0)
            --FItemIndex;
        else {
            FItemIndex = 0;
            FStartDate = IncMonth(FStartDate, -1);
            FillItems();
        }
    } else {
        return;
    }
    if (Repaint)
        Repaint();
}

std::optional<TDateTime> TvdMonthYearPopupModel::Chosen() const
{
    if (FItemIndex < 0 || FItemIndex >= FItems.size())
        return std::nullopt;
    return FItems.at(FItemIndex);
}

QPoint TvdMonthYearPopupModel::Placement(const QRect& titleArea, QSize popupSize, int rowHeight, const QRect& screen)
{
    // Three rows above the title's top puts row 3, the initially highlighted one, over it: a top
    // of 100 and rows of 20 give y = 40.
    QPoint p(titleArea.left() + (titleArea.width() - popupSize.width()) / 2, titleArea.top() - 3 * rowHeight);
    if (p.y() < screen.top())
        p.setY(screen.top() + 1);
    if (p.x() < screen.left())
        p.setX(screen.left() + 1);
    // The right and bottom checks come last and win, so a list larger than the screen overflows at
    // the left or top.
    if (p.x() + popupSize.width() > RightOf(screen))
        p.setX(RightOf(screen) - popupSize.width() - 1);
    if (p.y() + popupSize.height() > BottomOf(screen))
        p.setY(BottomOf(screen) - popupSize.height() - 1);
    return p;
}
