// Grids whose cells are whole days: the cells, the month rows, the colour
// rules, the current date and the date selection. The planner's layout (one
// month per row, each day under its weekday) lives here; the month grids
// replace the layout and keep the rest.
#pragma once
#include "calendar/views/IvdTextMeasure.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdFont.h"
#include "calendar/model/CvdSpecialDay.h"
#include "calendar/views/CvdCell.h"
#include "calendar/views/CvdCustomControl.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class TvdCustomDayGridModel;
class TvdMultiMonthStyle;

constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clInactiveBorder = SystemColor(11);
class TvdSpecialDays;

// A rectangle from its left, top, right and bottom, the far edges outside.
inline QRect RectLTRB(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}
inline int RightOf(const QRect& r) { return r.x() + r.width(); }
inline int BottomOf(const QRect& r) { return r.y() + r.height(); }

class TDay : public TCell {
public:
    explicit TDay(TvdCustomDayGridModel* grid) : TCell(nullptr), FDayGrid(grid) {}
    TvdCustomDayGridModel* DayGrid() const { return FDayGrid; }

    // Looks up the special day, then lets the window paint an enabled day.
    void Draw() override;
    TColor GetDayColor();
    TColor GetDayFontColor();
    // The simple count: day of the year / 7 + 1, whatever the week start.
    int GetWeekNumber() const;
    bool IsWeekend() const;
    bool InMonth() const { return FInMonth; }
    // A change outside a drawing pass repaints the grid.
    void SetInMonth(bool on);
    // Stores the flag and draws the cell at once.
    void SetEnabled(bool on);
    // Drawn with the past-day diagonal.
    bool StruckAsPast() const;

    TSpecialDay* SpecialDay = nullptr;
    // 0 in its month, 1 previous month, 2 next month.
    int TrailKind = 0;
    bool WeekCell = false;
    TDateTime WeekDate = 0;
    bool StrikePast = true;

private:
    TvdCustomDayGridModel* FDayGrid;
    bool FInMonth = true;
};

class TMonth {
public:
    bool Visible = true;
    int Month = 0;
    int Row = 0;
    TDay* FirstDay = nullptr;
    TDay* LastDay = nullptr;
    QRect Rect;
};

class TSelectedDays {
public:
    explicit TSelectedDays(TvdCustomDayGridModel* grid) : FGrid(grid) {}
    // -1 for a missing or disabled day and for one already listed (then
    // taken out); else its place in the list.
    int Add(TDay* day);
    void Remove(TDay* day);
    // Also forgets the focused day, the range and the selected dates.
    void Clear();
    int Count() const { return int(FDays.size()); }
    TDay* Items(int index) const { return FDays.value(index); }

private:
    TvdCustomDayGridModel* FGrid;
    QList<TDay*> FDays;
};

class TSelectedDates : public TvdDateList {
public:
    explicit TSelectedDates(TvdCustomDayGridModel* grid);
    void AddAndRefresh(TDateTime date);

private:
    TvdCustomDayGridModel* FGrid;
};

// The window side the day grids paint, measure and take the focus through.
class IvdDayGridView : public virtual IvdTextMeasure {
public:
    virtual ~IvdDayGridView() = default;
    virtual bool HasParent() const = 0;
    virtual QRect ClientRect() const = 0;
    virtual void InvalidateWindow() = 0;
    virtual void TakeFocus() = 0;
    virtual bool HasMouseCapture() const = 0;
    // The canvas of the pass filled with the colour.
    virtual void FillBackground(TColor color) = 0;
    virtual void PaintDay(TDay& day) = 0;
    virtual void FrameMonth(const QRect& rect, TColor color) = 0;
};

// The day view control's hooks into a linked month calendar.
struct TvdDayGridLinks {
    std::function<void()> SelectedDatesChanged;
    std::function<void()> DaysSelected;
    std::function<void()> AfterDateChange;
    std::function<void(bool& accept)> DragOver;
    std::function<void()> DragDrop;
    std::function<void(TDay*)> WeekNumberClicked;
};

class TvdCustomDayGridModel : public TvdCustomControlModel {
public:
    TvdCustomDayGridModel();
    ~TvdCustomDayGridModel() override;
    void SetView(IvdDayGridView* view) { FView = view; }
    IvdDayGridView* View() const { return FView; }

    // The virtual slots, in order.
    virtual void SetColCount(int n) { FColCount = n; }
    virtual void SetRowCount(int n) { FRowCount = n; }
    virtual void LayoutDays();
    virtual void CalcDaySizes();
    virtual void TimerTick() {}
    virtual void NextMonth();
    virtual void PrevMonth();
    virtual void YearChanged();
    virtual void DrawAll();
    virtual void DoDrawDay(TDay& day);
    virtual void DrawDay(TDay& day) { day.Draw(); }
    virtual void DrawHeadings() {}
    virtual void DrawExtras() {}
    virtual void SetCalendarDate(TDateTime date);
    virtual void DoSelectDays();
    virtual void DoSelectedDatesChanged();
    virtual int GetFirstMonth() const { return 1; }
    virtual void MoveByKey(int key, Qt::KeyboardModifiers shift);

    TDateTime CalendarDate() const { return FCalendarDate; }
    // No date, set directly: no events, no refusals.
    void ClearCalendarDate()
    {
        FCalendarDate = 0;
        Invalidate();
    }
    // 0 reads as this year, which is then kept.
    int GetYear();
    void SetYear(int value);
    bool AutoYear = true;
    // With AutoYear, loading sets the current year.
    void Loaded();

    // Colours and switches; the ones a month style carries read from the
    // current style while there is one.
    TColor Color() const;
    void SetColor(TColor value) { Store(FColor, value); }
    const TvdFont& Font() const;
    TvdFont& OwnFont() { return FFont; }
    TColor WeekEndColor() const;
    void SetWeekEndColor(TColor value) { Store(FWeekEndColor, value); }
    TColor WeekEndFontColor() const;
    void SetWeekEndFontColor(TColor value) { Store(FWeekEndFontColor, value); }
    TColor DisabledDayColor() const;
    void SetDisabledDayColor(TColor value) { Store(FDisabledDayColor, value); }
    TColor LineColor() const;
    void SetLineColor(TColor value) { Store(FLineColor, value); }
    bool ShowGridLines() const;
    void SetShowGridLines(bool value) { Store(FShowGridLines, value); }
    TColor TrailDaysColor() const;
    void SetTrailDaysColor(TColor value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value) { Store(FFlat, value); }
    bool UseOddEvenColors() const { return FUseOddEvenColors; }
    void SetUseOddEvenColors(bool value) { Store(FUseOddEvenColors, value); }
    TColor OddMonthColor = clWindow;
    TColor EvenMonthColor = clBtnFace;
    TColor MonthBorderColor = clRed;
    TColor HighlightColor = clHighlight;
    bool UseValidDates() const { return FUseValidDates; }
    void SetUseValidDates(bool value);
    TvdDateList& ValidDates() { return FValidDates; }

    // The linked component's list when one is set.
    TSpecialDays& GetSpecialDays();
    TvdSpecialDays* SpecialDaysControl = nullptr;

    std::function<void()> OnSelectDays;
    std::function<void(TDateTime newDate, bool& canChange)> OnBeforeCalendarDateChange;
    std::function<void()> OnAfterCalendarDateChange;
    std::function<void(TDay*)> OnMouseOverDayCell;
    std::function<void(TDay*)> OnDrawDay;
    TvdDayGridLinks Links;

    // Cells.
    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    void BuildDays();
    void FreeDays();
    void AddColumns(int n);
    void AddRows(int n);
    void SetMonthCount(int n) { FMonthCount = n; }
    int MonthCount() const { return FMonthCount; }
    TMonth* Months(int index) const { return FMonths.at(size_t(index)).get(); }
    TMonth* MonthRowOf(int month) const;
    TDay* DayAt(int row, int col) const;
    TDay* DayAtPoint(int x, int y) const;
    TDay* FindEnabledDayByDate(TDateTime date) const;
    const QList<int>& RowHeights() const { return FRowHeights; }
    const QList<int>& ColWidths() const { return FColWidths; }

    // Selection.
    TDay* GetFocusedDay() const { return FFocusedDay; }
    TDay* CurrentDay() const { return FCurrentDay; }
    TDateTime GetSelectedDate() const;
    void SelectDay(TDateTime date) { SelectDateRange(true, date, date); }
    void SelectDateRange(bool oneDay, TDateTime a, TDateTime b);
    void SelectDates(const QList<TDateTime>& dates);
    void SyncToDate(TDateTime date);
    TSelectedDays& SelectedDays() { return FSelectedDays; }
    TSelectedDates& SelectedDates() { return FSelectedDates; }
    TDateTime RangeStart() const { return FRangeStart; }
    TDateTime RangeEnd() const { return FRangeEnd; }
    bool IsValidDate(TDateTime date) const;
    bool IsAdditiveSelecting() const { return FAdditive; }
    bool Extending() const { return FExtending; }

    void SetNextTrailDays(bool on) { FNextTrailDays = on; }
    void SetPrevTrailDays(bool on) { FPrevTrailDays = on; }
    bool NextTrailDays() const { return FNextTrailDays; }
    bool PrevTrailDays() const { return FPrevTrailDays; }
    void RefreshIfNotDrawing();
    bool Drawing() const { return FDrawing; }

    // Input, as the window receives it.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void DragOver(bool& accept);
    void DragDrop();

    void DoBeforeCalendarDateChange(TDateTime date, bool& canChange);
    void DoAfterCalendarDateChange();
    void DoMouseOverDayCell(TDay* day);
    void DoWeekNumberClicked(TDay* day);

    QRect CellArea() const { return FCellArea; }
    void SetCellArea(const QRect& area) { FCellArea = area; }
    QTimer& Timer() { return FTimer; }
    int FooterHeight = 0;
    bool FocusOnClick = true;
    bool GridLineFocusRects = true;
    bool Designing = false;
    void Invalidate();

protected:
    template <class T>
    void Store(T& field, T value)
    {
        field = value;
        RefreshIfNotDrawing();
    }
    const TvdMultiMonthStyle* MonthStyle() const;
    // The day grid's own SetCalendarDate steps, for the descendants.
    void SetDate(TDateTime date) { FCalendarDate = date; }
    void SetYearField(int year) { FYear = year; }
    void SetCurrentDay(TDay* day) { FCurrentDay = day; }
    void SetFocusedDay(TDay* day) { FFocusedDay = day; }
    void SetAdditive(bool on) { FAdditive = on; }
    bool Tracking() const { return FTracking; }
    void SetTracking(bool on) { FTracking = on; }
    bool PressedOnEnabled() const { return FPressedOnEnabled; }
    // Runs f with the drawing flag set; cleared on every path.
    void WithDrawingFlag(const std::function<void()>& f);
    void AvailableSize(int& width, int& height);
    // Refreshes the selection flag of a laid-out day from the range.
    void ReselectFromRange(TDay& day);

    bool FRangeSelection = true;
    bool FAdditiveAllowed = false;
    bool FShowTrailDays = false;
    bool FKeepCalendarDate = false;
    bool FNoMonthChangeAtEdge = false;
    // Days subtracted from a date before its weekday is taken.
    int FStartOfWeekOffset = 0;
    QList<int> FRowHeights;
    QList<int> FColWidths;
    QRect FCellArea;
    int FAvailWidth = 0;
    int FAvailHeight = 0;

private:
    friend class TSelectedDays;
    TDay* DayWithTarget(TDateTime date) const { return FindEnabledDayByDate(date); }
    bool Selectable(TDay* day) const;
    IvdDayGridView* FView = nullptr;
    int FColCount = 37;
    int FRowCount = 12;
    int FMonthCount = 12;
    std::vector<std::vector<std::unique_ptr<TDay>>> FDays;  // [column][row]
    std::vector<std::unique_ptr<TMonth>> FMonths;
    TDateTime FCalendarDate = 0;
    int FYear = 0;
    TColor FColor = clWindow;
    TvdFont FFont;
    TColor FWeekEndColor = clBtnShadow;
    TColor FWeekEndFontColor = clBlack;
    TColor FDisabledDayColor = clInactiveBorder;
    TColor FLineColor = clBtnShadow;
    bool FShowGridLines = true;
    TColor FTrailDaysColor = clBtnShadow;
    bool FFlat = false;
    bool FUseOddEvenColors = true;
    bool FUseValidDates = false;
    TSpecialDays FSpecialDays;
    TSelectedDays FSelectedDays;
    TSelectedDates FSelectedDates;
    TvdDateList FValidDates;
    TDateTime FRangeStart = 0;
    TDateTime FRangeEnd = 0;
    TDay* FFocusedDay = nullptr;
    TDay* FCurrentDay = nullptr;
    bool FExtending = false;
    bool FAdditive = false;
    bool FPressedOnEnabled = false;
    bool FTracking = false;
    bool FNextTrailDays = true;
    bool FPrevTrailDays = true;
    bool FDrawing = false;
    QTimer FTimer;
};
