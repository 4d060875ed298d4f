/*
 * Computes the calendar manager's layout as plain values and offers small helpers for splitters,
 * status texts, the loading flag and the start time. SetOptions leads to UpdateLayout, which
 * settles the visibility of the parts first and then derives the side panel from it. The layout,
 * resize and month-view paths share SavedSidePanelWidth, the width a shrunken panel returns to.
 */
#include "calendar/views/CvdCalendarManager.h"

#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"

void TvdCalendarManagerLayout::SetOptions(TCalendarManagerOptions options)
{
    // Bits above the five known options are dropped, so 0x3F is stored as 0x1F.
    FOptions = options & kAllCalendarManagerOptions;
    UpdateLayout();
}

void TvdCalendarManagerLayout::UpdateLayout()
{
    const auto part = [this](TvdCalMgrPart& p, TCalendarManagerOption option, TvdAlign shown) {
        p.Visible = HasOption(FOptions, option);
        p.Align = p.Visible ? shown : alNone;
    };
    part(StatusBar, cmoShowStatusBar, alBottom);
    part(DayView, cmoShowAppointmentGrid, alClient);
    part(TaskGrid, cmoShowTaskGrid, alClient);
    // Reads TaskGrid.Visible, so the task grid must be settled first. With tasks shown the
    // calendar sits above them at a height of 150; alone it fills the panel.
    part(MultiMonths, cmoShowCalendar, TaskGrid.Visible ? alTop : alClient);
    if (MultiMonths.Visible && TaskGrid.Visible)
        MultiMonths.Size = kMultiMonthsHeight;

    // Testing Align as well makes each branch run only when the day view appears or disappears, so
    // repeated calls with it hidden do not save the width again.
    if (DayView.Visible && SidePanel.Align == alClient) {
        SidePanel.Align = alRight;
        SidePanel.Size = kSidePanelWidth;
    } else if (!DayView.Visible && SidePanel.Align != alClient) {
        SavedSidePanelWidth = SidePanel.Size;
        SidePanel.Align = alClient;
    }
    const bool sideShows = MultiMonths.Visible || TaskGrid.Visible;
    if (DayView.Visible && sideShows && SidePanel.Size <= 1)
        SetSideWidth(SavedSidePanelWidth);
    // With nothing to show, the panel shrinks to one pixel. A width of 297 is saved, Size becomes
    // 1, and a later layout with the day view and tasks visible finds Size <= 1 and restores 297.
    if (!sideShows && SidePanel.Size > 1) {
        SavedSidePanelWidth = SidePanel.Size;
        SetSideWidth(1);
    }
}

void TvdCalendarManagerLayout::SetSideWidth(int width)
{
    SidePanel.Size = width;
    SidePanelResized(width);
}

void TvdCalendarManagerLayout::SidePanelResized(int width)
{
    // A width of 1 or less means shrunk away and must not replace the width to restore.
    if (width > 1)
        SavedSidePanelWidth = width;
}

void TvdCalendarManagerLayout::CollapseSidePanel()
{
    // A panel that is already shrunk is left alone, since saving its size of 1 would lose the real
    // width. SideCollapsed then stays as it was.
    if (!HasOption(FOptions, cmoHideCalendarWhenMonthView) || SidePanel.Size < 2)
        return;
    SavedSidePanelWidth = SidePanel.Size;
    SidePanel.Size = 1;
    SideCollapsed = true;
}

void TvdCalendarManagerLayout::ViewKindChanged(bool monthView)
{
    if (monthView) {
        // Only a panel shrunk by CollapseSidePanel is widened again below; one shrunk because its
        // parts are hidden stays narrow.
        CollapseSidePanel();
    } else if (SideCollapsed) {
        SetSideWidth(SavedSidePanelWidth);
        SideCollapsed = false;
    }
}

TvdSplitterSnap SnapMonthRows(const IvdMonthSnapper& months, int proposedHeight, int currentWidth)
{
    int width = currentWidth;
    int height = proposedHeight;
    months.FitToSize(width, height);
    return {height, height};
}

TvdSplitterSnap SnapMonthColumns(const IvdMonthSnapper& months, int proposedWidth, int currentHeight,
                                 int managerWidth)
{
    int width = proposedWidth;
    int height = currentHeight;
    months.FitToSize(width, height);
    // The panel sits on the right, so the marker is measured back from the manager's width: a
    // fitted width of 290 gives a size of 297, and in a manager 1000 wide the marker stands at
    // 703.
    const int size = width + 7;
    return {size, managerWidth - size};
}

QString CalMgrStatusDate(const QDate& day)
{
    return QStringLiteral(" ") + FormatDateTime(FormatProfile().LongDateFormat, DateTimeOfDate(day));
}

QString CalMgrStatusDayOfYear(const QDate& day)
{
    const int n = day.dayOfYear();
    // 1 March 2023 is day 60 of 365 and gives "60/305"; 31 December gives "365/0".
    return QStringLiteral("%1/%2").arg(n).arg(day.daysInYear() - n);
}

void TvdCalMgrLoading::SetLoading(bool value)
{
    if (value == FLoading)
        return;
    FLoading = value;
    // The flag is already changed here, so a handler that asks CanFireEvents gets the new answer.
    if (OnLoadingChanged)
        OnLoadingChanged(value);
}

QString CalMgrStartTime(const QString& dayBegins, const QString& dayEnds, bool startAtCurrentTime, bool hideOffHrs,
                        TDateTime now)
{
    if (!startAtCurrentTime)
        return dayBegins;
    const QString current = FormatTimeText(FormatProfile().ShortTimeFormat, now);
    if (!hideOffHrs)
        return current;
    const int at = SecondsOfDay(now);
    // A text that cannot be read falls back to the edge of the full day, 0 or 86400 seconds. Both
    // limits count as inside: with a day ending at 61200 (17:00), that second still gives the
    // current time and 61201 gives dayBegins.
    const int begins = ReadTimeSeconds(dayBegins).value_or(0);
    const int ends = ReadTimeSeconds(dayEnds).value_or(24 * 3600);
    return at < begins || at > ends ? dayBegins : current;
}
