// The calendar manager's layout, splitter snapping, status texts and start
// time, without windows.
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/CvdCalendarManager.h"

#include <gtest/gtest.h>

namespace {

// Checks the calendar manager's rules on plain model objects, so the expected values are numbers
// and enum values, not screen output. A TLayoutStep holds an option set and the state it must lead
// to, and ExpectSteps applies a list of steps to one layout, each starting from what the step
// before left behind. Other tests follow the side panel's remembered width through collapsing and
// restoring, and snap splitter positions against a stub with fixed month sizes. The last ones bind
// a format profile for the date and time texts and record the notifications of the loading flag.
struct TLayoutStep {
    TCalendarManagerOptions Options;
    bool DayView, TaskGrid, MultiMonths;
    TvdAlign SideAlign;
    int SideWidth;
    TvdAlign MonthAlign;
    const char* Why;
};

constexpr auto kApptOnly = CalendarManagerOptions({cmoShowAppointmentGrid});

// The layout comes in by reference and is not reset between steps, so the order of the rows is
// part of the test: a width expected in one row may have been remembered several rows earlier.
void ExpectSteps(TvdCalendarManagerLayout& layout, std::initializer_list<TLayoutStep> steps)
{
    for (const TLayoutStep& s : steps) {
        layout.SetOptions(s.Options);
        EXPECT_EQ(layout.DayView.Visible, s.DayView) << s.Why;
        EXPECT_EQ(layout.TaskGrid.Visible, s.TaskGrid) << s.Why;
        EXPECT_EQ(layout.MultiMonths.Visible, s.MultiMonths) << s.Why;
        EXPECT_EQ(layout.SidePanel.Align, s.SideAlign) << s.Why;
        // A panel that fills its parent has no width of its own to check, so the 0 in the alClient
        // rows is only a filler.
        if (s.SideAlign != alClient) {
            EXPECT_EQ(layout.SidePanel.Size, s.SideWidth) << s.Why;
        }
        // The alignment of hidden months is not compared; alNone in those rows is a filler too.
        if (s.MultiMonths) {
            EXPECT_EQ(layout.MultiMonths.Align, s.MonthAlign) << s.Why;
        }
    }
}

TEST(CalendarManagerLayout, OptionSequencesGiveVisibilityAlignmentAndWidths)
{
    TvdCalendarManagerLayout layout;
    ExpectSteps(layout, {
        {kCalendarViewOptions, true, true, true, alRight, 297, alTop, "the calendar set: side panel on the right"},
        {kTaskViewOptions, false, true, false, alClient, 0, alNone, "tasks alone: the side panel fills the manager"},
        {kCalendarViewOptions, true, true, true, alRight, 297, alTop, "back: right side again, 297 wide"},
        {kMonthViewOptions, false, false, true, alClient, 0, alClient, "month alone fills the side panel"},
        {kCalendarViewOptions, true, true, true, alRight, 297, alTop, "and back"},
    });
    // A resize takes both steps: the new size, then the call that reports it. 340 differs from the
    // initial 297, so the later rows can tell a remembered width from the default.
    layout.SidePanel.Size = 340;
    layout.SidePanelResized(340);
    ExpectSteps(layout, {
        {kApptOnly, true, false, false, alRight, 1, alNone, "appointments alone: one pixel"},
        {kCalendarViewOptions, true, true, true, alRight, 340, alTop, "the remembered width comes back"},
    });
    // The one-pixel panel of the appointments-only step must not have replaced the remembered 340.
    EXPECT_EQ(layout.SavedSidePanelWidth, 340);
}

TEST(CalendarManagerLayout, StatusBarFollowsItsOption)
{
    TvdCalendarManagerLayout layout;
    // The bar is visible before any options are set, so the checks below show that SetOptions hid
    // it and also took away its alignment.
    EXPECT_TRUE(layout.StatusBar.Visible);
    layout.SetOptions(kCalendarViewOptions);
    EXPECT_FALSE(layout.StatusBar.Visible);
    EXPECT_EQ(layout.StatusBar.Align, alNone);
}

TEST(CalendarManagerLayout, MonthViewCollapsesTheSidePanelOnlyWithItsOption)
{
    const struct {
        TCalendarManagerOptions Options;
        int MonthWidth;
        const char* Why;
    } cases[] = {
        {kCalendarViewOptions, 1, "with the option the side panel shrinks"},
        {CalendarManagerOptions({cmoShowAppointmentGrid, cmoShowTaskGrid, cmoShowCalendar}), 320, "without it stays"},
    };
    for (const auto& c : cases) {
        // Each case gets its own layout, so a collapse in the first cannot reach the second.
        TvdCalendarManagerLayout layout;
        layout.SetOptions(c.Options);
        layout.SidePanel.Size = 320;
        layout.SidePanelResized(320);
        layout.ViewKindChanged(true);
        EXPECT_EQ(layout.SidePanel.Size, c.MonthWidth) << c.Why;
        // Leaving the month kind must bring the panel from 1 back to 320 in the first case and
        // leave 320 alone in the second.
        layout.ViewKindChanged(false);
        EXPECT_EQ(layout.SidePanel.Size, 320) << c.Why << ": another kind restores it";
        EXPECT_FALSE(layout.SideCollapsed);
    }
}

TEST(CalendarManagerLayout, OptionsSetTwiceKeepTheRememberedWidth)
{
    TvdCalendarManagerLayout layout;
    layout.SetOptions(kApptOnly);
    // The second call runs while the panel is already one pixel wide. If it saved the current
    // size, 297 would be lost and the calendar set would come back with a width of 1.
    layout.SetOptions(kApptOnly);
    EXPECT_EQ(layout.SavedSidePanelWidth, 297) << "a one-pixel panel never overwrites the width";
    layout.SetOptions(kCalendarViewOptions);
    EXPECT_EQ(layout.SidePanel.Size, 297);
}

// Months 150 wide and 130 high, as the multi-month reports whole months.
class TMonths150x130 : public IvdMonthSnapper {
public:
    // Both arguments are read and overwritten. A width of 470 holds 3 months and becomes 3 * 150 +
    // 2 = 452; a height of 300 holds 2 and becomes 2 * 130 + 6 = 266. At least one month is kept,
    // so the smallest results are 152 and 136.
    void FitToSize(int& width, int& height) const override
    {
        width = std::max(1, width / 150) * 150 + 2;
        height = std::max(1, height / 130) * 130 + 6;
    }
};

TEST(CalendarManagerSplitters, SnapToWholeMonths)
{
    TMonths150x130 months;
    const TvdSplitterSnap rows = SnapMonthRows(months, 300, 297);
    EXPECT_EQ(rows.NewSize, 266) << "two month rows";
    EXPECT_EQ(rows.MarkerPos, 266);
    // Three months take 452 pixels, and 7 more make 459. The column marker is counted back from
    // the total width, 1000 - 459 = 541, while the row marker equals the new size.
    const TvdSplitterSnap columns = SnapMonthColumns(months, 470, 150, 1000);
    EXPECT_EQ(columns.NewSize, 459) << "three columns + 7";
    EXPECT_EQ(columns.MarkerPos, 1000 - 459);
    // A position far outside the 1000 pixels has no fixed size here; only the relation between
    // marker and size must hold.
    const TvdSplitterSnap beyond = SnapMonthColumns(months, 5000, 150, 1000);
    EXPECT_EQ(beyond.MarkerPos, 1000 - beyond.NewSize);
}

TEST(CalendarManagerStatus, LongDateAndDaysOfTheYear)
{
    TFormatProfileBinding profile(UsProfile());
    // Day of the year, then days left: 31 + 29 + 1 = 61 in a leap year, and 366 - 61 = 305.
    EXPECT_EQ(CalMgrStatusDayOfYear(QDate(2024, 3, 1)), QStringLiteral("61/305"));
    EXPECT_EQ(CalMgrStatusDayOfYear(QDate(2023, 12, 31)), QStringLiteral("365/0"));
    EXPECT_EQ(CalMgrStatusDate(QDate(2024, 3, 1)), QStringLiteral(" Friday, March 1, 2024"));
}

TEST(CalendarManagerStatus, StartTimeAfterLoad)
{
    TFormatProfileBinding profile(UsProfile());
    const TDateTime day = DateTimeOfDate(QDate(2024, 3, 1));
    const QString begins = QStringLiteral("8:00 AM"), ends = QStringLiteral("5:00 PM");
    // Without AtCurrent the start of the working day wins whatever the hour. With HideOffHrs the
    // current time counts only within 8:00 to 5:00, so 6 and 19 both fall back to 8:00 AM while 16
    // is kept.
    const struct {
        bool AtCurrent, HideOffHrs;
        double Hour;
        const char* Expected;
    } cases[] = {
        {false, false, 10.5, "8:00 AM"},
        {true, false, 10.5, "10:30 AM"},
        {true, false, 6, "6:00 AM"},
        {true, true, 6, "8:00 AM"},
        {true, true, 19, "8:00 AM"},
        {true, true, 16, "4:00 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalMgrStartTime(begins, ends, c.AtCurrent, c.HideOffHrs, day + c.Hour / 24),
                  QLatin1String(c.Expected))
            << c.Hour << " " << c.AtCurrent << c.HideOffHrs;
}

TEST(CalendarManagerLoading, SetLoadingTellsTheInnerControlsOnlyOnChange)
{
    TvdCalMgrLoading loading;
    QList<bool> told;
    loading.OnLoadingChanged = [&](bool value) { told.append(value); };
    // A new object is not loading, so this call changes nothing and must stay silent, as must the
    // second true. Four calls therefore leave two entries in told.
    loading.SetLoading(false);
    loading.SetLoading(true);
    loading.SetLoading(true);
    EXPECT_FALSE(loading.CanFireEvents());
    loading.SetLoading(false);
    EXPECT_EQ(told, (QList<bool>{true, false}));
}

} // namespace
