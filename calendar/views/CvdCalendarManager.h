// The calendar manager without windows: which of its parts its options show,
// how they are aligned and how wide the side panel is (remembered while it
// is shrunk away), the splitter sizes snapped to whole months, the status
// bar's texts and the Loading switch that silences the inner controls.
#pragma once
#include "calendar/views/CvdScrollBox.h"

#include "foundation/CDateTime.h"

#include <QDate>
#include <QString>
#include <functional>

enum TCalendarManagerOption {
    cmoShowAppointmentGrid,
    cmoShowTaskGrid,
    cmoShowCalendar,
    cmoShowStatusBar,
    cmoHideCalendarWhenMonthView
};
using TCalendarManagerOptions = unsigned;

constexpr TCalendarManagerOptions CalendarManagerOptions(std::initializer_list<TCalendarManagerOption> options)
{
    TCalendarManagerOptions set = 0;
    for (TCalendarManagerOption o : options)
        set |= 1u << o;
    return set;
}
constexpr bool HasOption(TCalendarManagerOptions set, TCalendarManagerOption option)
{
    return (set >> option) & 1u;
}
constexpr TCalendarManagerOptions kAllCalendarManagerOptions = 0x1F;
// The shell's three configurations: calendar, tasks and month.
constexpr TCalendarManagerOptions kCalendarViewOptions = CalendarManagerOptions(
    {cmoShowAppointmentGrid, cmoShowTaskGrid, cmoShowCalendar, cmoHideCalendarWhenMonthView});
constexpr TCalendarManagerOptions kTaskViewOptions = CalendarManagerOptions({cmoShowTaskGrid});
constexpr TCalendarManagerOptions kMonthViewOptions = CalendarManagerOptions({cmoShowCalendar});

enum TTitleAlignment { taLeft, taMiddle };

// One inner part as the layout leaves it.
struct TvdCalMgrPart {
    bool Visible = true;
    TvdAlign Align = alClient;
    int Size = 0; // width of the side panel, height of the month calendar
    bool operator==(const TvdCalMgrPart&) const = default;
};

class TvdCalendarManagerLayout {
public:
    static constexpr int kHeadingHeight = 22;
    static constexpr int kBevelHeight = 5;
    static constexpr int kSidePanelWidth = 297;
    static constexpr int kSplitterSize = 5;
    static constexpr int kMultiMonthsHeight = 150;
    static constexpr int kStatusDateWidth = 175;
    static constexpr int kStatusDayWidth = 55;

    TCalendarManagerOptions Options() const { return FOptions; }
    // Stores the options and lays the parts out again.
    void SetOptions(TCalendarManagerOptions options);

    TvdCalMgrPart StatusBar{true, alBottom, 0};
    TvdCalMgrPart DayView{true, alClient, 0};
    TvdCalMgrPart TaskGrid{true, alClient, 0};
    TvdCalMgrPart MultiMonths{true, alTop, kMultiMonthsHeight};
    TvdCalMgrPart SidePanel{true, alRight, kSidePanelWidth};
    int SavedSidePanelWidth = kSidePanelWidth;
    // The day view loads month data itself while the side panel is shrunk away.
    bool SideCollapsed = false;

    // The side panel took this width (a splitter drag, a resize).
    void SidePanelResized(int width);
    // Month view with cmoHideCalendarWhenMonthView: the side panel shrinks to one pixel.
    void CollapseSidePanel();
    // The day view's kind changed; another kind than month brings the side panel back.
    void ViewKindChanged(bool monthView);

private:
    void UpdateLayout();
    void SetSideWidth(int width);
    TCalendarManagerOptions FOptions = kAllCalendarManagerOptions;
};

// The month calendar's whole-month sizes as a splitter asks for them.
class IvdMonthSnapper {
public:
    virtual ~IvdMonthSnapper() = default;
    // Adjusts a proposed size to whole months, the other side kept.
    virtual void FitToSize(int& width, int& height) const = 0;
};

// Where a dragged splitter lands: the size it gives and the marker's place.
struct TvdSplitterSnap {
    int NewSize = 0;
    int MarkerPos = 0;
};
// The horizontal splitter: the month calendar's height in whole month rows.
TvdSplitterSnap SnapMonthRows(const IvdMonthSnapper& months, int proposedHeight, int currentWidth);
// The vertical splitter: the side panel's width in whole month columns + 7.
TvdSplitterSnap SnapMonthColumns(const IvdMonthSnapper& months, int proposedWidth, int currentHeight,
                                 int managerWidth);

// The status bar's panels: " " + long date, and "day/days left".
QString CalMgrStatusDate(const QDate& day);
QString CalMgrStatusDayOfYear(const QDate& day);

// The Loading switch: the inner controls and the manager's own events wait
// while the calendars reload.
class TvdCalMgrLoading {
public:
    bool Loading() const { return FLoading; }
    // Nothing when unchanged; else the inner controls follow.
    void SetLoading(bool value);
    bool CanFireEvents() const { return !FLoading; }
    std::function<void(bool)> OnLoadingChanged;

private:
    bool FLoading = false;
};

// After load: the time whose row the day view selects. The working day's
// start, or the current time when asked for, but with off hours hidden a
// time outside the working day gives its start.
QString CalMgrStartTime(const QString& dayBegins, const QString& dayEnds, bool startAtCurrentTime, bool hideOffHrs,
                        TDateTime now);
