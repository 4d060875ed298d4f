// The day-cell grids, the month grid and the multi-month sizing without a window.
#include "HeadlessViews.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/tests/TestSupport.h"

#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// A Wednesday; a function, as the date arithmetic is not set up during static initialisation.
TDateTime Today() { return EncodeDate(2026, 3, 18); }

// Holds the clock at 18 March 2026, 09:36, and the US formats. As a base class of the fixtures it
// is built before their views and models, which then already see the fixed date.
struct Fixed {
    TFixedClock Clock{Today() + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
};

// A year grid with a row per month. 37 columns are enough for any month: up to 6 cells before the
// first day plus 31 days. The days are built and the year set before DrawAll, which gives the
// cells what the tests read.
struct PlannerFixture : ::testing::Test, Fixed {
    THeadlessMonthView view;
    TvdCustomDayGridModel grid;
    PlannerFixture()
    {
        view.Client = QRect(0, 0, 37 * 20 + 2, 12 * 15 + 2);
        grid.SetView(&view);
        grid.BuildDays();
        grid.SetYear(2026);
        grid.DrawAll();
    }
};

TEST_F(PlannerFixture, ASaturdayMonthOf31DaysFillsColumns7To37)
{
    // August 2026 begins on a Saturday, column index 6 in a week from Sunday. Its 31 days end at
    // index 6 + 30 = 36, the 37th column.
    const TMonth* august = grid.MonthRowOf(8);
    ASSERT_TRUE(august);
    EXPECT_EQ(august->FirstDay->Col + 1, 7);
    EXPECT_EQ(august->LastDay->Col + 1, 37);
    EXPECT_EQ(august->LastDay->Date, EncodeDate(2026, 8, 31));
    EXPECT_FALSE(grid.DayAt(august->Row, 5)->Enabled) << "a trailing cell is disabled unless shown";
}

TEST_F(PlannerFixture, YearZeroReadsAsThisYearAndStaysIt)
{
    TvdCustomDayGridModel fresh;
    EXPECT_EQ(fresh.GetYear(), 2026);
    // The first GetYear has already fixed the year, so moving the clock into 2027 must not change
    // it.
    Clock.FNow = EncodeDate(2027, 1, 2);
    EXPECT_EQ(fresh.GetYear(), 2026);
}

TEST_F(PlannerFixture, DayColoursByPriority)
{
    // March is an odd month and April an even one. The Saturday shows that the weekend colour goes
    // before the month's.
    TDay* monMarch = grid.FindEnabledDayByDate(EncodeDate(2026, 3, 16));
    TDay* satMarch = grid.FindEnabledDayByDate(EncodeDate(2026, 3, 21));
    TDay* monApril = grid.FindEnabledDayByDate(EncodeDate(2026, 4, 13));
    ASSERT_TRUE(monMarch && satMarch && monApril);
    EXPECT_EQ(monMarch->GetDayColor(), grid.OddMonthColor);
    EXPECT_EQ(satMarch->GetDayColor(), grid.WeekEndColor());
    EXPECT_EQ(monApril->GetDayColor(), grid.EvenMonthColor);
    EXPECT_EQ(satMarch->GetDayFontColor(), grid.WeekEndFontColor());

    // The special day is given a day and a month but no year.
    TSpecialDay* holiday = grid.GetSpecialDays().Add();
    holiday->SetDay(16);
    holiday->SetMonth(3);
    holiday->SetColor(clYellow);
    holiday->Font().SetColor(clRed);
    // The cell is drawn again before its colours are read, so that it takes up the special day
    // just added.
    monMarch->Draw();
    EXPECT_EQ(monMarch->GetDayColor(), clYellow);
    EXPECT_EQ(monMarch->GetDayFontColor(), clRed);
    // Disabling needs no new draw: the font colour follows the special day's state at once.
    holiday->Enabled = false;
    EXPECT_EQ(monMarch->GetDayFontColor(), clGrayText);

    monMarch->SetSelected(true);
    EXPECT_EQ(monMarch->GetDayColor(), grid.HighlightColor);
    EXPECT_EQ(monMarch->GetDayFontColor(), clHighlightText);
    // The day is still selected here. Printing passes over the selection, and the special day's
    // yellow shows again.
    grid.Printing = true;
    EXPECT_EQ(monMarch->GetDayColor(), clYellow) << "printing shows no selection";
    grid.Printing = false;

    // A cell outside the month takes the disabled colour. TrailKind then gives its text a colour
    // of its own.
    monApril->SetInMonth(false);
    EXPECT_EQ(monApril->GetDayColor(), grid.DisabledDayColor());
    monApril->TrailKind = 1;
    EXPECT_EQ(monApril->GetDayFontColor(), grid.TrailDaysColor());
    grid.SetUseOddEvenColors(false);
    // Another April day is used, because the first one was just taken out of its month.
    EXPECT_EQ(grid.FindEnabledDayByDate(EncodeDate(2026, 4, 14))->GetDayColor(), grid.Color());
}

TEST_F(PlannerFixture, PastDaysAreStruckAndWeekNumbersAreSimple)
{
    EXPECT_TRUE(grid.FindEnabledDayByDate(Today() - 1)->StruckAsPast());
    // The clock stands at 09:36, yet today doesn't count as past: whole days are compared.
    EXPECT_FALSE(grid.FindEnabledDayByDate(Today())->StruckAsPast());
    EXPECT_FALSE(grid.FindEnabledDayByDate(Today() + 1)->StruckAsPast());
    // 6 and 7 January 2026 are a Tuesday and a Wednesday of one calendar week. The number still
    // changes between them, so it follows the day of the year and not the weekday.
    EXPECT_EQ(grid.FindEnabledDayByDate(EncodeDate(2026, 1, 6))->GetWeekNumber(), 1);
    EXPECT_EQ(grid.FindEnabledDayByDate(EncodeDate(2026, 1, 7))->GetWeekNumber(), 2);
}

TEST_F(PlannerFixture, SettingTheCurrentDateRaisesNothing)
{
    int before = 0, after = 0;
    grid.OnBeforeCalendarDateChange = [&](TDateTime, bool&) { ++before; };
    grid.OnAfterCalendarDateChange = [&] { ++after; };
    const int invalidations = view.Invalidations;
    grid.SetCalendarDate(grid.CalendarDate());
    EXPECT_EQ(before + after, 0);
    EXPECT_EQ(view.Invalidations, invalidations);

    // The handler gets its answer by reference, and setting it to false refuses the new date.
    grid.OnBeforeCalendarDateChange = [&](TDateTime, bool& can) { can = false; };
    grid.SetCalendarDate(Today() + 3);
    EXPECT_EQ(grid.CalendarDate(), Today()) << "a refusing handler keeps the date";
}

// --- the month grid

struct MonthFixture : ::testing::Test, Fixed {
    THeadlessMonthView view;
    TvdCustomMonthModel month;
    MonthFixture()
    {
        month.SetMonthView(&view);
        // Two pixels of the client are border: the other 224 across make seven columns of 32, and
        // below the 36 pixels at the top there are six rows of 20.
        view.Client = QRect(0, 0, 226, 36 + 6 * 20 + 2);
    }
    void Show(int year, int m)
    {
        // Year and month are set before the draw, which fills the cells. At() and DayAt() read
        // those cells, so a test has to draw after a change before it looks for a day.
        month.SetYear(year);
        month.SetMonth(m);
        month.DrawAll();
    }
    // The middle of the date's cell, for use as a mouse position. A date without an enabled cell
    // fails the test and gives the point (0, 0).
    QPoint At(TDateTime date)
    {
        TDay* day = month.FindEnabledDayByDate(date);
        EXPECT_TRUE(day) << "no day for the date";
        return day ? day->Rect.center() : QPoint();
    }
    void Click(TDateTime date, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QPoint p = At(date);
        month.MouseDown(Qt::LeftButton, keys, p.x(), p.y());
        month.MouseUp(Qt::LeftButton, keys, p.x(), p.y());
    }
    // Counts the cells of the top row that have the given TrailKind: 1 for days of the previous
    // month, 2 for days of the next.
    int TrailingInFirstRow(int kind)
    {
        int n = 0;
        for (int col = 0; col < month.ColsPerMonth(); ++col)
            n += month.DayAt(0, col)->TrailKind == kind;
        return n;
    }
};

TEST_F(MonthFixture, TrailingDaysByWeekStart)
{
    struct Case {
        TStartOfWeek start;
        int year, month;
        int previousDays;
    };
    const Case cases[] = {
        {swMon, 2026, 3, 6}, // begins on a Sunday
        {swSun, 2026, 3, 0},
        {swSun, 2026, 8, 6}, // begins on a Saturday
        {swMon, 2026, 8, 5},
    };
    for (const Case& c : cases) {
        month.SetStartOfWeek(c.start);
        Show(c.year, c.month);
        EXPECT_EQ(TrailingInFirstRow(1), c.previousDays) << c.year << "-" << c.month << " start " << c.start;
    }
    month.SetStartOfWeek(swSun);
    // February 2026 begins on a Sunday and its 28 days fill exactly four rows. The remaining two
    // hold 1 to 14 March, and with no previous days the first visible date is 0.
    Show(2026, 2);
    EXPECT_EQ(month.FirstVisibleDate(), 0) << "a month on the first column has no previous days";
    EXPECT_EQ(month.LastVisibleDate(), EncodeDate(2026, 3, 14));
    Show(2026, 3); // ends on a Tuesday: its last row starts on April 5
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(month.DayAt(5, col)->TrailKind, 2) << "rows after the month hold the next month";
}

TEST_F(MonthFixture, WeekNumbersWithAMondayStart)
{
    month.SetOptions(month.Options() | MonthOption(moWeekNumbers));
    month.SetStartOfWeek(swMon);
    Show(2026, 3);
    // The week numbers take a narrow first column: 14 + 7 * 30 = 224, the same width that seven
    // columns of 32 fill without them.
    EXPECT_EQ(month.ColWidths().value(0), 14);
    EXPECT_EQ(month.ColWidths().mid(0, 8), QList<int>({14, 30, 30, 30, 30, 30, 30, 30}));
    const TDay* week = month.DayAt(0, 0);
    EXPECT_TRUE(week->WeekCell);
    // The week cell carries the last day of its row: Monday 23 February plus 6 is Sunday 1 March.
    EXPECT_EQ(week->WeekDate, EncodeDate(2026, 2, 23) + 6);
    // Column 0 now holds the week number, so the weekdays are in columns 1 to 7.
    EXPECT_EQ(month.DayAt(0, 7)->Date, EncodeDate(2026, 3, 1)) << "Sunday closes the Monday week";
}

TEST_F(MonthFixture, WeekdayHeadingFormsByColumnWidth)
{
    // "Wednesday" is 54 pixels, "Wed" 18.
    EXPECT_EQ(month.WeekdayHeadings(57).value(3), QStringLiteral("Wednesday"));
    EXPECT_EQ(month.WeekdayHeadings(56).value(3), QStringLiteral("Wed"));
    EXPECT_EQ(month.WeekdayHeadings(21).value(0), QStringLiteral("Sun"));
    EXPECT_EQ(month.WeekdayHeadings(20), QStringList({"S ", "M ", "T ", "W ", "T ", "F ", "S "}));
    month.SetStartOfWeek(swSat);
    EXPECT_EQ(month.WeekdayHeadings(20).value(1), QStringLiteral("S ")) << "wraps from Saturday to Sunday";
}

TEST_F(MonthFixture, FooterButtonsOnlyOnACalendarControl)
{
    const TMonthOptions before = month.Options();
    // The whole assignment is refused: the view gets the message and the options stay as they
    // were.
    month.SetOptions(before | MonthOption(moTodayButton));
    EXPECT_EQ(view.Messages, QStringList{"Not applicable for this type of calendar!"});
    EXPECT_EQ(month.Options(), before);
    // The flag has to be set before the options, as SetOptions checks it.
    month.CalendarControl = true;
    month.SetOptions(before | MonthOptions(moTodayButton, moNoneButton));
    Show(2026, 3);
    EXPECT_EQ(month.FooterHeight, 30);
    // The buttons are centred as a group 101 wide: (226 - 101) / 2 = 62 for the first, and 53
    // further on, at 115, for the second.
    EXPECT_EQ(view.FooterButtons.value(sbToday).x(), (226 - 101) / 2);
    EXPECT_EQ(view.FooterButtons.value(sbNone).x(), (226 - 101) / 2 + 53);
}

TEST_F(MonthFixture, CtrlDragSelectsOneWeekdayPerWeek)
{
    Show(2026, 3);
    const TDateTime monday = EncodeDate(2026, 3, 2);
    for (const bool ctrl : {true, false}) {
        const Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        const QPoint from = At(monday), to = At(monday + 21);
        // The press carries no Ctrl in either round, so the difference comes from the key held
        // during the move and the release.
        month.MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        month.MouseMove(keys, to.x(), to.y());
        month.MouseUp(Qt::LeftButton, keys, to.x(), to.y());
        // From 2 to 23 March is 22 days with both ends counted. With Ctrl just the Mondays remain:
        // 2, 9, 16 and 23.
        EXPECT_EQ(month.SelectedDates().Count(), ctrl ? 4 : 22) << "ctrl " << ctrl;
    }
}

TEST_F(MonthFixture, WithoutRangeSelectionADragKeepsThePressedDay)
{
    month.SetOptions(month.Options() & ~MonthOption(moMultiSelect));
    Show(2026, 3);
    const QPoint from = At(EncodeDate(2026, 3, 9)), to = At(EncodeDate(2026, 3, 12));
    month.MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
    month.MouseMove(Qt::NoModifier, to.x(), to.y());
    month.MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
    ASSERT_EQ(month.SelectedDates().Count(), 1);
    EXPECT_EQ(month.SelectedDates().GetDate(0), EncodeDate(2026, 3, 9));
}

TEST_F(MonthFixture, CtrlClicksKeepScatteredDates)
{
    Show(2026, 3);
    for (int day : {3, 11, 27})
        Click(EncodeDate(2026, 3, day), Qt::ControlModifier);
    EXPECT_EQ(month.SelectedDates().Count(), 3);
    // SelectedDates holds the dates and SelectedDays the cells. After a new draw the cells must
    // again match the three dates.
    month.DrawAll();
    EXPECT_EQ(month.SelectedDays().Count(), 3);
}

TEST_F(MonthFixture, DisabledSpecialDayCannotBecomeTheDate)
{
    TSpecialDay* closed = month.GetSpecialDays().Add();
    closed->SetDay(10);
    closed->SetMonth(5);
    closed->Enabled = false;
    Show(2026, 3);
    // The date is refused because of the disabled special day, but the display has already moved
    // to May. The draw below then fills May's cells so that At() can find the 10th.
    month.SetCalendarDate(EncodeDate(2026, 5, 10));
    EXPECT_EQ(month.CalendarDate(), Today());
    EXPECT_EQ(month.Month(), 5) << "the display moves to the refused date's month";
    month.DrawAll();
    const QPoint p = At(EncodeDate(2026, 5, 10));
    month.MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    EXPECT_EQ(month.CalendarDate(), Today()) << "nor can it be pressed";
}

TEST_F(MonthFixture, TrailingDaysNavigateOnlyWhenAsked)
{
    Show(2026, 3);
    // 2 April is visible in March's fifth row, which runs from 29 March to 4 April.
    const TDateTime trailing = EncodeDate(2026, 4, 2);
    month.SetOptions(month.Options() & ~MonthOption(moNavigateOnTrailDays));
    month.DrawAll();
    const int selected = month.SelectedDates().Count();
    const QPoint p = At(trailing);
    month.MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    // Dragging from the ignored cell back into March must not start a selection either; the count
    // is compared with the one taken before the press.
    month.MouseMove(Qt::NoModifier, At(EncodeDate(2026, 3, 30)).x(), At(EncodeDate(2026, 3, 30)).y());
    month.MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    EXPECT_EQ(month.Month(), 3);
    EXPECT_EQ(month.CalendarDate(), Today());
    EXPECT_EQ(month.SelectedDates().Count(), selected);

    month.SetOptions(month.Options() | MonthOption(moNavigateOnTrailDays));
    // The point taken earlier is still right, as March is on display until this press moves to
    // April.
    month.MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    month.MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    EXPECT_EQ(month.Month(), 4);
    EXPECT_EQ(month.CalendarDate(), trailing);
}

TEST_F(MonthFixture, ArrowKeysStayInTheMonth)
{
    Show(2026, 3);
    month.MoveByKey(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(month.GetSelectedDate(), Today() + 1);
    EXPECT_EQ(month.CalendarDate(), Today()) << "the keys move the selection, not the date";
    // From the 19th the steps go to the 12th and the 5th. The third would leave March, so the
    // selection goes back to the calendar date, the 18th.
    for (int i = 0; i < 3; ++i) // the 19th is on the third row
        month.MoveByKey(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(month.GetSelectedDate(), Today()) << "past the first row the selection returns to the date";
    EXPECT_EQ(month.Month(), 3);
}

TEST_F(MonthFixture, AYearChangeKeepsARangeWhileButtonsStep)
{
    Show(2026, 12);
    month.SelectDateRange(true, EncodeDate(2026, 12, 7), EncodeDate(2026, 12, 9));
    // The step crosses from December into January. The range of three days stays selected although
    // none of them is in the new month.
    month.NextMonth();
    EXPECT_EQ(month.GetYear(), 2027);
    EXPECT_EQ(month.Month(), 1);
    EXPECT_EQ(month.SelectedDates().Count(), 3);
}

TEST_F(MonthFixture, TitleButtonsRepeatOnlyWhileHeld)
{
    Show(2026, 3);
    const QPoint next = month.NextButtonRect().center();
    // The view reports the mouse as held, which the repetition depends on.
    view.Capture = true;
    // The press steps at once and starts the timer with the longer-named wait, kRepeatDelay; the
    // first tick steps again and switches to kRepeatInterval.
    month.MouseDown(Qt::LeftButton, Qt::NoModifier, next.x(), next.y());
    EXPECT_EQ(month.Month(), 4);
    EXPECT_EQ(month.Timer().interval(), TvdCustomMonthModel::kRepeatDelay);
    month.TimerTick();
    EXPECT_EQ(month.Month(), 5);
    EXPECT_EQ(month.Timer().interval(), TvdCustomMonthModel::kRepeatInterval);
    month.StopRepeat = true;
    // This tick uses up the flag: it makes no step, clears StopRepeat and stops the timer.
    month.TimerTick();
    EXPECT_EQ(month.Month(), 5) << "a range handler's dialog stops the repetition";
    EXPECT_FALSE(month.StopRepeat);
    EXPECT_FALSE(month.Timer().isActive());

    const QPoint title = month.TitleClickArea().center();
    month.MouseDown(Qt::LeftButton, Qt::NoModifier, title.x(), title.y());
    EXPECT_EQ(view.Popups, 1);
}

TEST_F(MonthFixture, MonthListKeepsTheDayWithinTheMonth)
{
    Show(2026, 3);
    month.SetCalendarDate(EncodeDate(2026, 3, 31));
    // April has no 31st, so the day is reduced to the month's last, the 30th.
    month.PickMonth(EncodeDate(2026, 4, 1));
    EXPECT_EQ(month.CalendarDate(), EncodeDate(2026, 4, 30));
}

// --- the multi-month calendar

struct MultiFixture : ::testing::Test, Fixed {
    THeadlessMonthView view;
    TvdMultiMonthsModel multi;
    MultiFixture()
    {
        multi.SetMultiMonthsView(&view);
        // Room for three months side by side, 3 * 144 + 2 = 434, and one row of them.
        view.Client = QRect(0, 0, 434, 129);
    }
};

TEST_F(MultiFixture, ResizeSnapsToWholeMonths)
{
    struct Case {
        QSize asked;
        QSize given;
        int across, down;
    };
    // A month is 144 by 125. The width given is n * 144 + 5 and the height n * 125 + 6, so 450 by
    // 260 becomes 437 by 256. Six months across allow two rows at most, twelve months in all,
    // however high the request. A request smaller than a month is raised to one.
    const Case cases[] = {
        {{450, 260}, {437, 256}, 3, 2},
        {{6 * 144 + 10, 1000}, {2 + 6 * 144 + 3, 2 * 125 + 6}, 6, 2},
        {{100, 50}, {2 + 144 + 3, 125 + 6}, 1, 1},
        {{20 * 144, 20}, {2 + 20 * 144 + 3, 131}, 1, 1},
    };
    for (const Case& c : cases) {
        const auto size = multi.ResizeRequest(c.asked.width(), c.asked.height());
        // No size comes back when AutoSize is off, so the result is checked before it is read.
        ASSERT_TRUE(size);
        EXPECT_EQ(*size, c.given) << c.asked.width();
        if (c.across <= 12) {
            EXPECT_EQ(multi.MonthsDown(), c.down) << c.asked.width();
        }
    }
    multi.AutoSize = false;
    EXPECT_FALSE(multi.ResizeRequest(450, 260));
}

TEST_F(MultiFixture, FitToSizeGivesWhatTheResizeRuleKeeps)
{
    // One month across so that up to 12 rows fit; every fitted height must
    // come back from the resize rule with as many rows.
    for (int rows = 1; rows <= 12; ++rows) {
        int width = 144 + 10, height = rows * 125 + 20;
        // Both arguments are changed in place. For two rows the height goes in as 270 and comes
        // out as 256, the extra 14 pixels cut off.
        multi.FitToSize(width, height);
        EXPECT_EQ(height, rows * 125 + 6) << rows;
        ASSERT_TRUE(multi.ResizeRequest(width, height));
        EXPECT_EQ(multi.MonthsDown(), rows) << rows;
    }
}

TEST_F(MultiFixture, MaximaRefuseTooManyMonths)
{
    multi.SetMaxAcross(2);
    multi.SetMaxDown(2);
    EXPECT_EQ(multi.MonthsAcross(), 2);
    EXPECT_TRUE(multi.SetMonthsAcross(3));
    EXPECT_FALSE(multi.SetMonthsDown(2));
    EXPECT_EQ(multi.MonthsDown(), 1);
    EXPECT_FALSE(multi.SetMonthsAcross(0)) << "never below one month";
}

TEST_F(MultiFixture, VisibleDateKeepsTheStartingMonth)
{
    multi.SetStartMonth(3, 2026);
    multi.DrawAll();
    EXPECT_EQ(multi.GetRangeStart(), EncodeDate(2026, 3, 1));
    // March to May are shown. 31 May 2026 is a Sunday, so its row runs on to 6 June, and the range
    // ends there.
    EXPECT_EQ(multi.GetRangeEnd(), EncodeDate(2026, 6, 6));
    // 20 May is already visible, so the start stays at March. 2 September is not, and its month
    // becomes the first one shown.
    multi.SetCalendarDate(EncodeDate(2026, 5, 20));
    EXPECT_EQ(multi.StartingMonth(), 3);
    multi.SetCalendarDate(EncodeDate(2026, 9, 2));
    EXPECT_EQ(multi.StartingMonth(), 9);
    EXPECT_EQ(multi.CalendarDate(), EncodeDate(2026, 9, 2));
}

TEST_F(MultiFixture, RangeChangesAreReportedAndUpOnlyFocuses)
{
    QList<TDateTime> ranges;
    multi.OnMonthRangeChange = [&](TDateTime a, TDateTime b, bool& dialog) {
        // Each report adds two entries, start and end. Four entries are thus two reports, and
        // index 2 is the start of the second.
        ranges << a << b;
        // Says that the handler opened a dialog; the model notes it in StopRepeat, so that a held
        // button doesn't go on stepping.
        dialog = true;
    };
    multi.SetStartMonth(1, 2026);
    multi.DrawAll();
    multi.NextMonth();
    multi.DrawAll();
    ASSERT_EQ(ranges.size(), 4);
    EXPECT_EQ(ranges.at(2), EncodeDate(2026, 2, 1));
    EXPECT_TRUE(multi.StopRepeat);

    const TDateTime date = multi.CalendarDate();
    const int focus = view.Focus;
    multi.MoveByKey(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(multi.CalendarDate(), date);
    // Up leaves the date alone and hands the focus to the view, counted there.
    EXPECT_EQ(view.Focus, focus + 1);
    multi.MoveByKey(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(multi.CalendarDate(), date - 1) << "the arrows move the date here";
}

TEST_F(MultiFixture, AClientNarrowerThanOneMonthGrows)
{
    view.Client = QRect(0, 0, 100, 60);
    multi.FirstPaint = false;
    // The draw itself enlarges the client in both directions when not even one month fits.
    multi.DrawAll();
    EXPECT_EQ(view.Client.size(), QSize(124, 124));
}

TEST_F(MultiFixture, PrintsThreeMonthsAcrossOneDown)
{
    multi.SetStartMonth(1, 2026);
    multi.FirstPaint = false;
    multi.SetMonthsAcross(1);
    multi.SetMonthsDown(2);
    multi.SetOptions(multi.Options() | MonthOption(moWeekNumbers)); // leaves 8 columns for one month
    multi.SetOptions(multi.Options() & ~MonthOption(moWeekNumbers));
    multi.Printing = true;
    // The print area is wide enough for three months, while the screen is set to one across and
    // two down.
    multi.PrintRect = QRect(0, 0, 3 * 150, 160);
    multi.DrawAll();
    multi.Printing = false;
    // Each month has seven columns, so 2 * 7 + 6 is the Saturday of the third. March 2026 begins
    // on a Sunday, which makes its first Saturday the 7th.
    EXPECT_EQ(multi.DayAt(0, 2 * 7 + 6)->Date, EncodeDate(2026, 3, 7)) << "the third printed month is March";
    EXPECT_EQ(multi.MonthsAcross(), 1);
    EXPECT_EQ(multi.MonthsDown(), 2);
    // Printing filled the same cells with its own months, so the screen needs a new draw before
    // its range is read. February's last two rows reach 14 March.
    multi.DrawAll();
    EXPECT_EQ(multi.GetRangeEnd(), EncodeDate(2026, 3, 14)) << "the screen shows January and February again";
}

TEST_F(MultiFixture, MonthListPicksTheFirstOfTheMonth)
{
    // Unlike the single month grid, which keeps the day where it can, this calendar takes the
    // first of the picked month.
    multi.PickMonth(EncodeDate(2026, 11, 1));
    EXPECT_EQ(multi.StartingMonth(), 11);
    EXPECT_EQ(multi.CalendarDate(), EncodeDate(2026, 11, 1));
}

TEST(MonthYearPopup, ScrollsAndStaysOnTheScreen)
{
    // Binds the fixed clock and formats for the length of this test, which has no fixture class.
    Fixed fixed;
    TvdMonthYearPopupModel popup;
    popup.RowHeight = 14;
    popup.SetStartDate(EncodeDate(2026, 1, 1));
    EXPECT_EQ(popup.Items().value(6), EncodeDate(2026, 7, 1));
    // With rows of 14 pixels, y 86 falls in row 86 / 14 = 6.
    popup.MouseMoved(QPoint(10, 14 * 6 + 2), 100);
    EXPECT_EQ(popup.ItemIndex(), 6);
    // y 200 is below the list, which sets up scrolling. A tick moves the start by one month and
    // keeps the choice on row 6, now August.
    popup.MouseMoved(QPoint(10, 200), 100);
    popup.AutoScrollTick();
    EXPECT_EQ(popup.StartDate(), EncodeDate(2026, 2, 1));
    EXPECT_EQ(*popup.Chosen(), EncodeDate(2026, 8, 1));
    EXPECT_EQ(popup.ItemText(0), QStringLiteral("February 2026"));

    const QRect screen(0, 0, 800, 600);
    // The popup is centred on the field, 150 - 60 = 90, and starts three rows of 14 above it. In
    // the second case it would reach 830 and start above the screen, so it is moved to 800 - 121 =
    // 679 and to y 1.
    EXPECT_EQ(TvdMonthYearPopupModel::Placement(QRect(100, 100, 100, 18), QSize(120, 100), 14, screen),
              QPoint(150 - 60, 100 - 42));
    EXPECT_EQ(TvdMonthYearPopupModel::Placement(QRect(750, 5, 40, 18), QSize(120, 100), 14, screen),
              QPoint(800 - 121, 1));
}

} // namespace
