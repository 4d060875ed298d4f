// Month calendars: blocks of six week rows under a title and a weekday band,
// with trailing days of the neighbouring months, week numbers, title buttons
// that repeat while held, and the footer's Today and None buttons.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/views/CvdDayGrid.h"

#include <QStringList>
#include <optional>

enum TMonthOption {
    moTodayButton,
    moNoneButton,
    moPrevButton,
    moNextButton,
    moTrailNextMonth,
    moTrailPrevMonth,
    moYearInHeader,
    moFooterLine,
    moHeaderLine,
    moMultiSelect,
    moPopupSelection,
    moWeekNumbers,
    moNavigateOnTrailDays
};
using TMonthOptions = unsigned;
constexpr TMonthOptions MonthOption(TMonthOption o) { return 1u << o; }
template <class... T>
constexpr TMonthOptions MonthOptions(T... o)
{
    return (MonthOption(o) | ... | 0u);
}
constexpr TMonthOptions DefaultMonthOptions =
    MonthOptions(moPrevButton, moNextButton, moTrailNextMonth, moTrailPrevMonth, moYearInHeader, moMultiSelect,
                 moPopupSelection, moNavigateOnTrailDays);

enum TDateAlignment { daDefault, daLeft, daRight, daCenter };

// Where one month's headings go and what they say.
struct TvdMonthHeadings {
    QRect Title;
    QString Caption;
    QRect PrevButton;
    QRect NextButton;
    bool ShowPrev = false;
    bool ShowNext = false;
    QRect Band;
    QStringList DayNames;
    QList<QRect> NameRects;
    // The separators at each name column's right edge.
    QList<int> ColumnRights;
    QRect CellArea;
};

enum TSelectionButtonKind { sbToday, sbNone };

// The month grids' window side, beyond the day grid's.
class IvdMonthView : public virtual IvdDayGridView {
public:
    virtual void PaintHeadings(const TvdMonthHeadings& headings) = 0;
    virtual void ShowFooterButton(TSelectionButtonKind kind, bool shown) = 0;
    virtual void PlaceFooterButton(TSelectionButtonKind kind, const QPoint& topLeft) = 0;
    virtual void ShowMessage(const QString& text) = 0;
    virtual void ResizeTo(const QSize& size) = 0;
    virtual void ShowMonthYearPopup() = 0;
};

class TvdCustomMonthModel : public TvdCustomDayGridModel {
public:
    static constexpr int kWeekColumnWidth = 14;
    static constexpr int kFooterButtonWidth = 48;
    static constexpr int kFooterButtonHeight = 20;
    static constexpr int kRepeatDelay = 500;
    static constexpr int kRepeatInterval = 100;
    static constexpr int kWheelNotch = 120;

    TvdCustomMonthModel();
    void SetMonthView(IvdMonthView* view);
    IvdMonthView* MonthView() const { return FMonthView; }

    // The virtual slots, in order.
    virtual TDateTime GetRangeStart() const { return FFirstVisible; }
    virtual TDateTime GetRangeEnd() const { return FLastVisible; }
    virtual int MinimumHeight(int height) const;
    virtual int MinimumWidth(int width) const;
    virtual QList<int> GetMonthRowHeights() const { return {}; }
    virtual QList<int> GetMonthColumnWidths() const { return {}; }
    virtual int AdjustWidth(int width) const { return width; }
    virtual int AdjustHeight(int height) const { return height; }
    virtual int GetPreferredHeight() const;
    virtual int GetPreferredWidth() const;
    virtual bool IsInView(TDateTime a, TDateTime b) const { return b <= CalendarDate() && CalendarDate() <= a; }
    virtual void SetStartMonth(int, int) {}
    // The month/year list's choice: a month's first day.
    virtual void PickMonth(TDateTime firstOfMonth);

    void SetCalendarDate(TDateTime date) override;
    void NextMonth() override;
    void PrevMonth() override;
    void CalcDaySizes() override;
    void DrawAll() override;
    void DrawHeadings() override;
    void DrawExtras() override { PlaceFooterButtons(); }
    int GetFirstMonth() const override { return FMonth; }
    void TimerTick() override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    // The wheel's turn in eighths of a degree, down negative; true when the
    // grid took it.
    bool MouseWheel(int delta);

    // The footer button under the mouse; a move over the grid forgets it.
    void SetHotButton(std::optional<TSelectionButtonKind> button) { FHotButton = button; }
    std::optional<TSelectionButtonKind> HotButton() const { return FHotButton; }

    TMonthOptions Options() const { return FOptions; }
    bool HasOption(TMonthOption o) const { return FOptions & MonthOption(o); }
    void SetOptions(TMonthOptions options);
    TStartOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TStartOfWeek value);
    TDateAlignment DateAlignment = daDefault;
    bool FullHighlight = true;
    TColor DayHeadingColor() const;
    void SetDayHeadingColor(TColor value) { Store(FDayHeadingColor, value); }
    int DayHeadingHeight = 18;
    bool DayHeadingBorder = true;
    TColor DayBorderColor() const;
    void SetDayBorderColor(TColor value) { Store(FDayBorderColor, value); }
    TColor MonthHeadingColor() const;
    void SetMonthHeadingColor(TColor value) { Store(FMonthHeadingColor, value); }
    const TvdFont& MonthHeadingFont() const;
    TvdFont& OwnMonthHeadingFont() { return FMonthHeadingFont; }
    int MonthHeadingHeight = 18;
    bool MonthHeadingBorder = true;
    bool MonthHeadingHanging() const;
    void SetMonthHeadingHanging(bool value) { Store(FMonthHeadingHanging, value); }
    const TvdFont& WeekNumberFont() const;
    TvdFont& OwnWeekNumberFont() { return FWeekNumberFont; }
    bool AutoMinimumSize() const { return FAutoMinimumSize; }
    void SetAutoMinimumSize(bool value);
    TvdDateList& ActiveDates() { return FActiveDates; }
    void SetActiveDates(const TvdDateList& dates);
    bool IsActiveDate(TDateTime date) const;

    int Month() const { return FMonth; }
    void SetMonth(int value);
    int ColsPerMonth() const { return FColsPerMonth; }
    int MonthsAcross() const { return FMonthsAcross; }
    int MonthsDown() const { return FMonthsDown; }
    int CalendarWidth() const { return FCalendarWidth; }
    int CalendarHeight() const { return FCalendarHeight; }
    int Gap() const { return FGap; }
    // The month fills the client area; the multi-month calendar turns it off.
    bool SingleCalendar = true;
    // Set by a calendar control: only it may show the footer buttons.
    bool CalendarControl = false;
    bool PopupCalendar = false;

    void GoToToday();
    void LayoutMonth(const QRect& area, int colOffset, int rowOffset, int month, int year);
    void StepFromTitleButtons();
    bool IsDateVisible(TDateTime date) const { return GetRangeStart() <= date && date <= GetRangeEnd(); }
    bool ShowWeekNumbers() const { return HasOption(moWeekNumbers); }
    bool NavigateOnTrailDays() const { return HasOption(moNavigateOnTrailDays); }
    void PlaceFooterButtons();
    // The weekday names for a third weekday column of that width.
    QStringList WeekdayHeadings(int thirdColumnWidth) const;

    QRect TitleClickArea() const { return FTitleClickArea; }
    QRect PrevButtonRect() const { return FPrevButton; }
    QRect NextButtonRect() const { return FNextButton; }
    bool PrevPressed() const { return FPrevPressed; }
    bool NextPressed() const { return FNextPressed; }
    TDateTime FirstVisibleDate() const { return FFirstVisible; }
    TDateTime LastVisibleDate() const { return FLastVisible; }
    bool PopupOpen = false;
    // A range-change handler that opened a dialog stops the button repetition.
    bool StopRepeat = false;
    // The month and year the month/year list centres on.
    virtual void PopupMonth(int& month, int& year) const;

protected:
    void SetMonthsAcrossField(int n) { FMonthsAcross = std::max(1, n); }
    void SetMonthsDownField(int n) { FMonthsDown = std::max(1, n); }
    void SetCalendarWidthField(int n) { FCalendarWidth = n; }
    void SetCalendarHeightField(int n) { FCalendarHeight = n; }
    virtual bool IsMultiMonths() const { return false; }
    // Columns to match MonthsAcross, added or dropped.
    void FitColumns();
    void LayoutTitleButtons(TvdMonthHeadings& h);
    QRect HangingNarrowed(QRect area) const;
    bool FDrawingPrint = false;

private:
    IvdMonthView* FMonthView = nullptr;
    TMonthOptions FOptions = DefaultMonthOptions;
    std::optional<TSelectionButtonKind> FHotButton;
    TStartOfWeek FStartOfWeek = swSun;
    TColor FDayHeadingColor = clBtnFace;
    TColor FDayBorderColor = clBtnShadow;
    TColor FMonthHeadingColor = clBtnFace;
    TvdFont FMonthHeadingFont;
    bool FMonthHeadingHanging = false;
    TvdFont FWeekNumberFont;
    bool FAutoMinimumSize = false;
    TvdDateList FActiveDates;
    int FMonth = 1;
    int FColsPerMonth = 8;
    int FMonthsAcross = 1;
    int FMonthsDown = 1;
    int FCalendarWidth = 0;
    int FCalendarHeight = 0;
    int FGap = 10;
    QRect FTitleClickArea;
    QRect FPrevButton;
    QRect FNextButton;
    bool FPrevPressed = false;
    bool FNextPressed = false;
    // What the wheel turned short of a notch.
    int FWheelDelta = 0;
    TDateTime FFirstVisible = 0;
    TDateTime FLastVisible = 0;
    // Running state of a drawing pass.
    int FPassYear = 0;
};
