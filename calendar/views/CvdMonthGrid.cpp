/*
 * Lays out, draws and navigates a grid that shows one or several months as cells of days. DrawAll
 * walks the months across and down; for each it sets the cell area, fills the cells through
 * LayoutMonth, then works out the headings and the footer buttons. During that pass FMonth, the
 * options and the trailing-day switches hold each month's own values and are put back afterwards.
 * The title and button rectangles recorded while drawing are what MouseDown tests, so a press on
 * the title depends on an earlier drawing pass.
 */
#include "calendar/views/CvdMonthGrid.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdStyles.h"

#include <cstdlib>

using DateTimeUtil::EncodeDate;

TvdCustomMonthModel::TvdCustomMonthModel()
{
    FMonth = MonthOfDate(CalendarToday());
    FWeekNumberFont.SetSize(6);
    // Eight columns hold the week numbers beside seven days. Six rows fit every month, as at most
    // 6 leading cells and 31 days need 37 of the 42 day cells. SetOptions at the end fits the
    // columns to the options.
    SetColCount(8);
    SetRowCount(6);
    SetMonthCount(1);
    BuildDays();
    SetUseOddEvenColors(false);
    GridLineFocusRects = false;
    FShowTrailDays = true;
    FKeepCalendarDate = true;
    FNoMonthChangeAtEdge = true;
    SetOptions(DefaultMonthOptions);
}

void TvdCustomMonthModel::SetMonthView(IvdMonthView* view)
{
    // The base keeps its own pointer to the same view; this one gives access to the calls only a
    // month view has. Both must change together.
    FMonthView = view;
    SetView(view);
}

// --- styled properties

TColor TvdCustomMonthModel::DayHeadingColor() const
{
    // A current style wins over the grid's own value, which counts only when there is no style.
    // The other styled getters follow the same rule.
    const auto* s = MonthStyle();
    return s ? s->DayHeadingColor : FDayHeadingColor;
}

TColor TvdCustomMonthModel::DayBorderColor() const
{
    const auto* s = MonthStyle();
    return s ? s->DayBorderColor : FDayBorderColor;
}

TColor TvdCustomMonthModel::MonthHeadingColor() const
{
    const auto* s = MonthStyle();
    return s ? s->MonthHeadingColor : FMonthHeadingColor;
}

bool TvdCustomMonthModel::MonthHeadingHanging() const
{
    const auto* s = MonthStyle();
    return s ? s->MonthHeadingHanging : FMonthHeadingHanging;
}

const TvdFont& TvdCustomMonthModel::MonthHeadingFont() const
{
    TvdStyle* style = GetCurrentStyle();
    return style ? style->MultiMonthStyle().MonthHeadingFont() : FMonthHeadingFont;
}

const TvdFont& TvdCustomMonthModel::WeekNumberFont() const
{
    TvdStyle* style = GetCurrentStyle();
    return style ? style->MultiMonthStyle().WeekNumberFont() : FWeekNumberFont;
}

void TvdCustomMonthModel::SetAutoMinimumSize(bool value)
{
    FAutoMinimumSize = value;
    Invalidate();
}

void TvdCustomMonthModel::SetActiveDates(const TvdDateList& dates)
{
    FActiveDates.Clear();
    for (int i = 0; i < dates.Count(); ++i)
        FActiveDates.AddDateKey(dates.GetDate(i));
    RefreshIfNotDrawing();
}

bool TvdCustomMonthModel::IsActiveDate(TDateTime date) const
{
    // Only the whole-day part is compared, so a date of 45000.75 matches an entry of 45000.
    for (int i = 0; i < FActiveDates.Count(); ++i)
        if (int(FActiveDates.GetDate(i)) == int(date))
            return true;
    return false;
}

void TvdCustomMonthModel::SetMonth(int value)
{
    // A month outside 1 to 12 is ignored, not wrapped into another year; NextMonth and PrevMonth
    // handle the step over a year's end.
    if (value < 1 || value > 12 || value == FMonth)
        return;
    FMonth = value;
    RefreshIfNotDrawing();
}

void TvdCustomMonthModel::SetStartOfWeek(TStartOfWeek value)
{
    FStartOfWeek = value;
    // LayoutMonth subtracts this offset before asking for the weekday, which moves the chosen day
    // into the first day column.
    FStartOfWeekOffset = int(value);
    RefreshIfNotDrawing();
}

// --- options and sizes

void TvdCustomMonthModel::SetOptions(TMonthOptions options)
{
    const bool footer = options & MonthOptions(moTodayButton, moNoneButton);
    FooterHeight = footer ? 30 : 0;
    // Footer buttons are accepted only with a CalendarControl. Otherwise the whole set of options
    // is refused and FOptions keeps its former value.
    if (footer && !CalendarControl) {
        if (FMonthView)
            FMonthView->ShowMessage(QStringLiteral("Not applicable for this type of calendar!"));
        return;
    }
    FOptions = options;
    if (FMonthView) {
        FMonthView->ShowFooterButton(sbToday, CalendarControl && HasOption(moTodayButton));
        FMonthView->ShowFooterButton(sbNone, CalendarControl && HasOption(moNoneButton));
    }
    // One option drives both flags. The month steps later pass FAdditiveAllowed on to SetAdditive.
    FRangeSelection = FAdditiveAllowed = HasOption(moMultiSelect);
    FColsPerMonth = HasOption(moWeekNumbers) ? 8 : 7;
    // Needs the FColsPerMonth set just above: dropping the week numbers with two months across
    // takes the grid from 16 columns to 14.
    FitColumns();
    Invalidate();
    SetNextTrailDays(HasOption(moTrailNextMonth));
    SetPrevTrailDays(HasOption(moTrailPrevMonth));
}

void TvdCustomMonthModel::FitColumns()
{
    const int wanted = FColsPerMonth * FMonthsAcross;
    // The difference is signed, so going from 8 columns to 7 passes -1.
    if (wanted != ColCount())
        AddColumns(wanted - ColCount());
}

int TvdCustomMonthModel::MinimumHeight(int height) const
{
    if (!FAutoMinimumSize || !View())
        return height;
    const bool footer = FOptions & MonthOptions(moTodayButton, moNoneButton);
    // Eight text lines plus a fixed allowance replace the height passed in. With a text height of
    // 13 that gives 140, or 165 with a footer.
    return View()->TextHeight(QStringLiteral("X")) * 8 + (footer ? 61 : 36);
}

int TvdCustomMonthModel::MinimumWidth(int width) const
{
    if (!FAutoMinimumSize || !View())
        return width;
    return (View()->TextWidth(QStringLiteral("X")) + 4) * 8;
}

int TvdCustomMonthModel::GetPreferredHeight() const
{
    return View() ? View()->ClientRect().height() : 0;
}

int TvdCustomMonthModel::GetPreferredWidth() const
{
    return View() ? View()->ClientRect().width() : 0;
}

void TvdCustomMonthModel::CalcDaySizes()
{
    AvailableSize(FAvailWidth, FAvailHeight);
    FRowHeights = QList<int>(RowCount(), 0);
    // Pixels left over by the division go one each to the first rows, so the rows fill the height
    // exactly: 100 pixels give four rows of 17 and two of 16. The columns below are shared out in
    // the same way.
    for (int i = 0; i < 6 && i < RowCount(); ++i)
        FRowHeights[i] = FAvailHeight / 6 + (i < FAvailHeight % 6 ? 1 : 0);
    FColWidths = QList<int>(ColCount(), 0);
    const int cols = FColsPerMonth;
    for (int i = 0; i < cols && i < ColCount(); ++i)
        FColWidths[i] = FAvailWidth / cols + (i < FAvailWidth % cols ? 1 : 0);
    if (ShowWeekNumbers() && cols > 1) {
        // What the week column gives up is dealt out one pixel at a time to columns 1 to cols - 1,
        // starting over after the last. With 8 columns, 10 spare pixels add two to columns 1 to 3
        // and one to columns 4 to 7.
        int spare = FColWidths[0] - kWeekColumnWidth;
        FColWidths[0] = kWeekColumnWidth;
        for (int i = 1; spare > 0; i = i % (cols - 1) + 1, --spare)
            ++FColWidths[i];
    }
}

QRect TvdCustomMonthModel::HangingNarrowed(QRect area) const
{
    if (!MonthHeadingHanging())
        return area;
    // The week number column stays at the left edge, so only the right side gives way.
    // DrawHeadings widens the title by the same amounts.
    if (ShowWeekNumbers())
        return area.adjusted(0, 0, -FGap, 0);
    return area.adjusted(FGap, 0, -FGap, 0);
}

// --- drawing pass

void TvdCustomMonthModel::DrawAll()
{
    if (!View() || !View()->HasParent())
        return;
    QRect client = View()->ClientRect();
    // The window must hold the whole calendar before anything is measured, so the client rectangle
    // is read again after growing it.
    if (FMonthView && (client.width() < FCalendarWidth || client.height() < FCalendarHeight)) {
        FMonthView->ResizeTo(QSize(std::max(client.width(), FCalendarWidth), std::max(client.height(), FCalendarHeight)));
        client = View()->ClientRect();
    }
    // A null area lets the first month drawn claim the click area. Printing leaves the one from
    // the screen in place.
    if (!Printing)
        FTitleClickArea = QRect();
    // The print layout may show more months than the screen's cells hold.
    if (ColCount() < FColsPerMonth * FMonthsAcross)
        AddColumns(FColsPerMonth * FMonthsAcross - ColCount());
    if (RowCount() < 6 * FMonthsDown)
        AddRows(6 * FMonthsDown - RowCount());
    const int h = MonthHeadingHeight + DayHeadingHeight;
    const int cellHeight = FCalendarHeight - h;
    int top = Printing ? h : client.top() + h;
    // Each month has FGap on both sides. A print width of 700 with two months across and a gap of
    // 5 leaves 340 for each.
    const int printMonthWidth = Printing ? (GetPrintWidth() - FMonthsAcross * 2 * FGap) / FMonthsAcross : 0;
    // The loop changes these for each month, so they are kept here and restored after the pass.
    const TMonthOptions saved = FOptions;
    const int savedMonth = FMonth;
    const int savedYear = GetYear();
    WithDrawingFlag([&] {
        FFirstVisible = FLastVisible = 0;
        View()->FillBackground(Color());
        const QList<int> widths = GetMonthColumnWidths();
        int month = FMonth, year = savedYear;
        int colOffset = 0, rowOffset = 0;
        QRect area;
        bool first = true;
        for (int row = 1; row <= FMonthsDown; ++row) {
            int x = FGap;
            colOffset = 0;
            if (row == 1) {
                // Leading trail days belong to the very first month only; the switch goes off
                // again after each month drawn.
                SetPrevTrailDays(saved & MonthOption(moTrailPrevMonth));
                FOptions &= ~MonthOption(moNextButton);
            }
            for (int col = 1; col <= FMonthsAcross; ++col) {
                // Trailing days of the next month show only after the last month, at the bottom
                // right, so no date appears twice between neighbouring months.
                SetNextTrailDays(row == FMonthsDown && col == FMonthsAcross && (saved & MonthOption(moTrailNextMonth)));
                // The next button belongs to the last month of the top row, so it is taken out at
                // the start of that row and put back here.
                if (row == 1 && col == FMonthsAcross && (saved & MonthOption(moNextButton)))
                    FOptions |= MonthOption(moNextButton);
                if (!SingleCalendar || Printing) {
                    const int w = Printing ? printMonthWidth : widths.value(col - 1, FCalendarWidth);
                    area = QRect(x, top, w, cellHeight);
                } else {
                    area = HangingNarrowed(RectLTRB(client.left(), client.top() + h, RightOf(client),
                                                    BottomOf(client) - FooterHeight - 1));
                }
                SetCellArea(area);
                // The sizes are worked out once, from the first month's area, and shared by all
                // the months of the pass.
                if (first)
                    CalcDaySizes();
                first = false;
                FMonth = month;
                FPassYear = year;
                LayoutMonth(area, colOffset, rowOffset, month, year);
                DrawHeadings();
                PlaceFooterButtons();
                x = RightOf(area) + 2 * FGap;
                colOffset += FColsPerMonth;
                // A single calendar keeps its month and its buttons. Otherwise the pass moves on a
                // month, over the year's end if need be, and clears both buttons so that later
                // months do not repeat them.
                if (!SingleCalendar) {
                    IncMonthYear(month, year, 1);
                    FOptions &= ~MonthOptions(moPrevButton, moNextButton);
                }
                SetPrevTrailDays(false);
            }
            rowOffset += 6;
            top = BottomOf(area) + MonthHeadingHeight + DayHeadingHeight + 1;
        }
        // The cell area still describes the last month drawn, so it is set back to span the
        // calendar as a whole.
        if (!SingleCalendar) {
            const int right = FCalendarWidth < client.width() ? RightOf(client) : FCalendarWidth;
            SetCellArea(HangingNarrowed(
                RectLTRB(client.left(), client.top() + h, right, BottomOf(client) - FooterHeight - 1)));
        }
    });
    // The members go back to the values from before the loop; without this the grid would stay on
    // the last month drawn.
    FOptions = saved;
    FMonth = savedMonth;
    SetYearField(savedYear);
    SetPrevTrailDays(saved & MonthOption(moTrailPrevMonth));
    SetNextTrailDays(saved & MonthOption(moTrailNextMonth));
}

void TvdCustomMonthModel::LayoutMonth(const QRect& area, int colOffset, int rowOffset, int month, int year)
{
    const int days = DaysInMonth(year, month);
    const TDateTime first = EncodeDate(year, month, 1);
    const TDateTime last = first + days - 1;
    const int w = ShowWeekNumbers() ? 1 : 0;
    int nextDay = 1;
    TDateTime nextTrail = last + 1;
    int y = area.top() + 1;
    for (int row = 0; row < 6; ++row) {
        // f is the day column, counted from 1, of the next day to place, and l the column the last
        // day would reach if the row ran on. For 31 days with f = 4, l is 34, so columns 4 to 7
        // take days 1 to 4. The next row has f = 1 and l = 27. Once all days are placed l is below
        // f, and no cell matches.
        const int f = DayOfWeek(first + nextDay - 1 - FStartOfWeekOffset);
        const int l = f + days - nextDay;
        int x = area.left() + 1;
        TDay* firstOfRow = nullptr;
        TDay* weekCell = nullptr;
        for (int i = 0; i < FColsPerMonth; ++i) {
            TDay& day = *DayAt(rowOffset + row, colOffset + i);
            day.TrailKind = 0;
            day.Row = rowOffset + row;
            day.Col = colOffset + i;
            day.Rect = QRect(x, y, FColWidths.value(i), FRowHeights.value(row));
            x += FColWidths.value(i);
            // With week numbers cell 0 is not a day, so cell 1 counts as day column 1.
            const int c = i + 1 - w;
            day.SetInMonth(f <= c && c <= l);
            day.WeekCell = w && i == 0;
            // The cell is about to get a new date, so its old selection entry goes first; it is
            // added again below if the new date is enabled and selected.
            SelectedDays().Remove(&day);
            if (day.WeekCell) {
                weekCell = &day;
                continue;
            }
            if (day.InMonth() && nextDay <= days) {
                day.Date = day.WeekDate = first + nextDay - 1;
                ++nextDay;
                day.Enabled = true; // drawn once below, so a draw handler runs twice per cell

            } else if (row == 0 && c < f) {
                // Counts back from the first: with f = 4, column 1 gets the date three days before
                // it.
                day.Date = first - (f - c);
                day.Enabled = PrevTrailDays();
                day.TrailKind = 1;
                day.SetInMonth(false);
                // Only the first enabled leading day is kept, while FLastVisible below is
                // overwritten until the last one. Both stay 0 when no trailing days are shown.
                if (FFirstVisible == 0 && day.Enabled)
                    FFirstVisible = day.Date;
            } else {
                day.Date = nextTrail;
                nextTrail += 1;
                day.Enabled = NextTrailDays();
                day.TrailKind = 2;
                day.SetInMonth(false);
                if (day.Enabled)
                    FLastVisible = day.Date;
            }
            int index = 0;
            if (day.Enabled && SelectedDates().FindDate(day.Date, index))
                SelectedDays().Add(&day);
            DrawDay(day);
            if (!firstOfRow) {
                firstOfRow = &day;
                if (weekCell) {
                    // The week cell comes first in the row but needs the date of the first day
                    // cell, so it is filled and drawn only now. Its WeekDate is the row's last
                    // day, and it is disabled when the row starts in hidden days of the next
                    // month.
                    weekCell->WeekDate = day.Date + 6;
                    weekCell->Date = 0;
                    weekCell->Enabled = !(day.TrailKind == 2 && !NextTrailDays());
                    DrawDay(*weekCell);
                }
            }
        }
        y += FRowHeights.value(row);
    }
}

QStringList TvdCustomMonthModel::WeekdayHeadings(int thirdColumnWidth) const
{
    const TFormatProfile profile = FormatProfile();
    // Fixed sample words set the limits, whatever the names in the format profile are. With 3
    // pixels to spare the long names are used, then the short ones, and at last a single letter.
    const int longWidth = View() ? View()->TextWidth(QStringLiteral("Wednesday")) : 0;
    const int shortWidth = View() ? View()->TextWidth(QStringLiteral("Wed")) : 0;
    QStringList names;
    for (int i = 0; i < 7; ++i) {
        // The index wraps round the week: a start of 1 reads the names 1 to 6 and then 0.
        const int weekday = (int(FStartOfWeek) + i) % 7;
        const QString shortName = profile.ShortDayNames.value(weekday);
        if (thirdColumnWidth >= longWidth + 3)
            names << profile.LongDayNames.value(weekday);
        else if (thirdColumnWidth >= shortWidth + 3)
            names << shortName;
        else
            names << shortName.left(1) + u' ';
    }
    return names;
}

void TvdCustomMonthModel::LayoutTitleButtons(TvdMonthHeadings& h)
{
    // Centres the 12-pixel buttons in the title: a title 20 high puts them 4 pixels below its top.
    const int top = h.Title.top() + (h.Title.height() - 12) / 2;
    h.PrevButton = QRect(h.Title.left() + 1, top, 10, 12);
    h.NextButton = QRect(RightOf(h.Title) - 11, top, 10, 12);
    h.ShowPrev = !Printing && HasOption(moPrevButton);
    h.ShowNext = !Printing && HasOption(moNextButton);
    // Printed positions must not replace the rectangles that presses on the screen are tested
    // against.
    if (Printing)
        return;
    // Several months draw each button once, the previous on the first month
    // and the next at the end of the top row: a press is sought where it shows.
    if (h.ShowPrev)
        FPrevButton = h.PrevButton;
    if (h.ShowNext)
        FNextButton = h.NextButton;
    // The area lies between the two buttons and is taken from the first month only, as later
    // months find it already set.
    if (FTitleClickArea.isNull())
        FTitleClickArea = RectLTRB(RightOf(h.PrevButton), h.Title.top(), h.NextButton.left(), BottomOf(h.Title));
}

void TvdCustomMonthModel::DrawHeadings()
{
    if (!FMonthView)
        return;
    TvdMonthHeadings h;
    const QRect area = CellArea();
    h.CellArea = area;
    const int height = MonthHeadingHeight + DayHeadingHeight;
    h.Title = QRect(area.left(), area.top() - height, area.width(), MonthHeadingHeight);
    if (MonthHeadingHanging()) {
        // Gives back the width that HangingNarrowed took from the cells, so the heading reaches
        // past them. Beside week numbers in a single calendar only the right side had been
        // narrowed.
        if (!SingleCalendar || !ShowWeekNumbers())
            h.Title.adjust(-FGap, 0, FGap, 0);
        else
            h.Title.adjust(0, 0, FGap, 0);
    }
    if (h.Title.left() == 0)
        h.Title.setLeft(2);
    // FPassYear is the year of the month being drawn, which can differ from the grid's own year
    // when the months run past December; 0 falls back to the grid's year.
    const TDateTime first = EncodeDate(FPassYear ? FPassYear : GetYear(), FMonth, 1);
    h.Caption = HasOption(moYearInHeader) ? FormatDateTime(MonthYearFormat(QStringLiteral("mmmm"), false), first)
                                          : FormatProfile().LongMonthNames.value(FMonth - 1);
    LayoutTitleButtons(h);
    const int w = ShowWeekNumbers() ? 1 : 0;
    int left = area.left() + 1;
    if (w)
        left += FColWidths.value(0);
    const int bandTop = BottomOf(h.Title) + 1 + (Flat() ? 0 : 1);
    h.Band = RectLTRB(left, bandTop, RightOf(area), BottomOf(h.Title) + DayHeadingHeight + 1);
    // The third day column stands for all seven, so every heading uses the same form of name.
    h.DayNames = WeekdayHeadings(FColWidths.value(w + 2));
    int x = left + 1;
    for (int i = 0; i < 7; ++i) {
        const int cw = FColWidths.value(w + i);
        h.NameRects << QRect(x, h.Band.top(), cw, h.Band.height());
        h.ColumnRights << x + cw - 1;
        x += cw;
    }
    FMonthView->PaintHeadings(h);
}

void TvdCustomMonthModel::PlaceFooterButtons()
{
    if (!FMonthView || !CalendarControl)
        return;
    const bool today = HasOption(moTodayButton), none = HasOption(moNoneButton);
    const int n = int(today) + int(none);
    if (n == 0)
        return;
    // Two buttons stand side by side with 5 pixels between them, and the pair is centred as one
    // block. Vertically they sit midway between the cells and the bottom of the client area.
    const int total = n == 1 ? kFooterButtonWidth : 2 * kFooterButtonWidth + 5;
    const QRect client = View()->ClientRect();
    const int left = (client.width() - total) / 2;
    const int bottom = BottomOf(CellArea());
    const int top = bottom + (BottomOf(client) - bottom - kFooterButtonHeight) / 2;
    if (today)
        FMonthView->PlaceFooterButton(sbToday, QPoint(left, top));
    if (none)
        FMonthView->PlaceFooterButton(sbNone, QPoint(today ? left + kFooterButtonWidth + 5 : left, top));
}

// --- navigation

void TvdCustomMonthModel::SetCalendarDate(TDateTime date)
{
    // A zero date means no date and is ignored, so this call cannot clear the calendar date.
    if (date == 0 || date == CalendarDate())
        return;
    SetYear(YearOfDate(date));
    FMonth = MonthOfDate(date);
    TvdCustomDayGridModel::SetCalendarDate(date);
    Invalidate();
}

void TvdCustomMonthModel::NextMonth()
{
    // Steps the month and carries the year along, so December goes to January of the next year.
    // There is no repaint here; the callers decide on it.
    SetAdditive(FAdditiveAllowed);
    int year = GetYear();
    IncMonthYear(FMonth, year, 1);
    SetYearField(year);
}

void TvdCustomMonthModel::PrevMonth()
{
    SetAdditive(FAdditiveAllowed);
    int year = GetYear();
    IncMonthYear(FMonth, year, -1);
    SetYearField(year);
}

void TvdCustomMonthModel::GoToToday()
{
    const TDateTime today = CalendarToday();
    SetYear(YearOfDate(today));
    FMonth = MonthOfDate(today);
    SyncToDate(today);
    Invalidate();
}

void TvdCustomMonthModel::StepFromTitleButtons()
{
    if (FPrevPressed)
        PrevMonth();
    else if (FNextPressed)
        NextMonth();
    // With several months the repaint is not requested here.
    if (!IsMultiMonths())
        Invalidate();
}

void TvdCustomMonthModel::PopupMonth(int& month, int& year) const
{
    month = FMonth;
    // GetYear is not const, hence the cast.
    year = const_cast<TvdCustomMonthModel*>(this)->GetYear();
}

void TvdCustomMonthModel::PickMonth(TDateTime firstOfMonth)
{
    const int year = YearOfDate(firstOfMonth), month = MonthOfDate(firstOfMonth);
    // Keeps the day of the current date but cuts it to the length of the new month: the 31st
    // becomes the 28th in February 2023. Without a current date the first is used.
    const int day = std::min(DayOfDate(CalendarDate() ? CalendarDate() : firstOfMonth), DaysInMonth(year, month));
    SetCalendarDate(EncodeDate(year, month, day));
}

// --- input

void TvdCustomMonthModel::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TDay* pressed = DayAtPoint(x, y);
    if (button == Qt::LeftButton && pressed && pressed->TrailKind != 0 && !pressed->WeekCell &&
        !NavigateOnTrailDays()) {
        // A trailing day is inert here: no month change, no selection.
        if (!Designing && FocusOnClick && View())
            View()->TakeFocus();
        // Returning before the base call keeps the press from reaching the selection code there.
        SetTracking(false);
        return;
    }
    TvdCustomDayGridModel::MouseDown(button, shift, x, y);
    if (button != Qt::LeftButton)
        return;
    // In additive selection the base call has already dealt with the press, and the day then
    // focused joins the selected dates.
    if (pressed && IsAdditiveSelecting() && !pressed->WeekCell) {
        if (GetFocusedDay())
            SelectedDates().AddAndRefresh(GetFocusedDay()->Date);
        return;
    }
    if (pressed && pressed->WeekCell)
        return;
    // Reached only when trailing days navigate. Tracking ends here, so moving on with the button
    // held does not go on selecting.
    if (pressed && pressed->TrailKind != 0) {
        SetTracking(false);
        return;
    }
    // The popup opens only when its option is set and none is open yet, but a press in the title's
    // middle ends here either way.
    if (FTitleClickArea.contains(x, y)) {
        if (HasOption(moPopupSelection) && FMonthView && !PopupOpen)
            FMonthView->ShowMonthYearPopup();
        return;
    }
    const bool prev = HasOption(moPrevButton) && FPrevButton.contains(x, y);
    const bool next = HasOption(moNextButton) && FNextButton.contains(x, y);
    if (!prev && !next)
        return;
    FPrevPressed = prev;
    FNextPressed = next;
    StepFromTitleButtons();
    // The first step happens at once; the longer delay comes before the repeats that TimerTick
    // makes while the button is held.
    Timer().start(kRepeatDelay);
}

bool TvdCustomMonthModel::MouseWheel(int delta)
{
    // A notch steps a month as the title's buttons do, where they are shown.
    FWheelDelta += delta;
    bool stepped = false;
    // Deltas add up until they make a whole notch, so two half notches step one month. A negative
    // sum goes forward, a positive one back, and the remainder waits for the next event.
    for (; FWheelDelta <= -kWheelNotch && HasOption(moNextButton); FWheelDelta += kWheelNotch, stepped = true)
        NextMonth();
    for (; FWheelDelta >= kWheelNotch && HasOption(moPrevButton); FWheelDelta -= kWheelNotch, stepped = true)
        PrevMonth();
    // Whole notches are left over only when the button for that direction is not shown. They are
    // dropped, or they would all take effect once the button appeared.
    if (std::abs(FWheelDelta) >= kWheelNotch)
        FWheelDelta = 0;
    if (stepped && !IsMultiMonths())
        Invalidate();
    return HasOption(moNextButton) || HasOption(moPrevButton);
}

void TvdCustomMonthModel::TimerTick()
{
    // Repeating lasts only while the mouse is captured, tracking is on and a button is still
    // marked as pressed. From the first repeat on, the timer runs at the repeat interval instead
    // of the initial delay.
    if (View() && View()->HasMouseCapture() && Tracking() && !StopRepeat && (FPrevPressed || FNextPressed)) {
        Timer().setInterval(kRepeatInterval);
        StepFromTitleButtons();
        return;
    }
    Timer().stop();
    // The request to stop has been met, so the next press can repeat again.
    StopRepeat = false;
}

void TvdCustomMonthModel::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    FHotButton.reset();
    TvdCustomDayGridModel::MouseMove(shift, x, y);
}

void TvdCustomMonthModel::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TvdCustomDayGridModel::MouseUp(button, shift, x, y);
    // Ends the repeat at once on release; with the flags cleared, TimerTick would not step again
    // either.
    Timer().stop();
    FPrevPressed = FNextPressed = false;
}
