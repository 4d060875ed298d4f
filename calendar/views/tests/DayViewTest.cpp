/*
 * Exercises the day-view control through its models, without painting: rows and columns, paging,
 * selection, mouse and key input, drags between calendars, and the log of action verbs. A
 * TDayViewWorld supplies the control, its calendars and grids, and records of the dialogs and
 * verbs. Tests add appointments, drive the control or a grid, then compare the appointments, the
 * layout rectangles and the records. Mouse points are taken from the layout as it stands, so
 * scrolling, changing the view kind and laying out have to come before a point is computed. A drag
 * runs from press through move to release or drop, and all its state lives in the control and the
 * grid.
 */
#include "DayViewWorld.h"

#include "calendar/model/CvdTimeText.h"
#include "calendar/views/CvdMultiMonths.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

// Monday 29 January 2024.
constexpr TDateTime kJan29 = kMonday + 28;

// Both typed and expected times go through the same normalising, so the comparisons don't depend
// on how the time text is spelled or padded.
QString Time(const char* text)
{
    return NormalizeTimeText(QLatin1String(text));
}

TEST(DayViewLayout, RowsHeadersPagesAndBand)
{
    TDayViewWorld world;
    TvdDayViewGridModel& grid = world.Grid();
    // 24 hours of 15-minute slots give 96 rows, so a row number divided by four is the hour while
    // off hours are shown.
    EXPECT_EQ(grid.RowCount(), 96);
    world.Control->Settings.HideOffHrs = true;
    // The setting alone doesn't change the rows; they are built again after each change. Forty
    // quarter hours from 8:00 AM end at 6:00 PM.
    grid.RebuildRows();
    EXPECT_EQ(grid.RowCount(), 40);
    EXPECT_EQ(grid.SlotText(0), Time("8:00 AM"));
    EXPECT_EQ(grid.SlotText(40), Time("11:59 PM")) << "past the last row: the end of the day";
    // A negative row has defined answers, empty text and a top of -1, unlike a row past the end,
    // which reads as the end of the day.
    EXPECT_EQ(grid.SlotText(-1), QString());
    EXPECT_EQ(grid.RowTop(-1), -1);
    world.Control->Settings.HideOffHrs = false;
    grid.RebuildRows();

    // Header formats by measured width (7 pixels a character).
    EXPECT_EQ(grid.FittedHeaderFormat(300), QStringLiteral("dddd, mmmm d"));
    EXPECT_EQ(grid.FittedHeaderFormat(120), QStringLiteral("ddd, mmm d"));
    // 56 and 55 pixels straddle the limit for this format: one pixel less and the shortest form
    // takes over.
    EXPECT_EQ(grid.FittedHeaderFormat(56), QStringLiteral("ddd dd"));
    EXPECT_EQ(grid.FittedHeaderFormat(55), QStringLiteral("m/dd"));

    // The month page with compressed weekends: six columns, the sixth two days.
    world.Control->SetControlDate(kJan29);
    world.Control->ChangeViewKind(vkMonth);
    EXPECT_EQ(grid.ColumnCount(), 6);
    const QStringList heads = grid.DateLineTexts();
    ASSERT_EQ(heads.size(), 6);
    EXPECT_EQ(heads.first(), QStringLiteral("Monday"));
    EXPECT_EQ(heads.last(), QStringLiteral("Sat/Sun"));
    // Saturday is cell 5 and Sunday cell 6. They share one column, so their left edges are equal
    // and their tops tell them apart.
    EXPECT_EQ(grid.DayCellRect(5).left(), grid.DayCellRect(6).left());
    EXPECT_LT(grid.DayCellRect(5).top(), grid.DayCellRect(6).top());
    EXPECT_EQ(grid.FirstShownDate(), kJan29);
    // Five full weeks make 35 days, and the last shown date is therefore the start plus 34.
    EXPECT_EQ(grid.LastShownDate(), kJan29 + 34);
    EXPECT_EQ(grid.RangeCaption(), QStringLiteral("February 2024")) << "29 January to 4 March";

    // The week page: Monday-Wednesday left, Thursday-Saturday right, Sunday under Saturday.
    world.Control->ChangeViewKind(vk7Days);
    ASSERT_EQ(grid.Days(), 7);
    for (int day = 0; day < 3; ++day)
        EXPECT_EQ(grid.DayCellRect(day).left(), 0) << day;
    for (int day = 3; day < 7; ++day)
        EXPECT_GT(grid.DayCellRect(day).left(), 0) << day;
    EXPECT_EQ(grid.DayCellRect(6).left(), grid.DayCellRect(5).left());
    // QRect's bottom is the last pixel inside the rectangle, so the cell below starts at bottom
    // plus one, with no gap and no overlap.
    EXPECT_EQ(grid.DayCellRect(6).top(), grid.DayCellRect(5).bottom() + 1);
    // DayOfWeek counts from Sunday as 1, whereas the page's own cells start on Monday, which puts
    // Sunday at index 6.
    EXPECT_EQ(DayOfWeek(grid.DayViewDays().GetItem(6).Date), 1) << "Sunday";

    // Two all-day items on one day take two lanes; the band grows to 2 x 18 + 10.
    world.Control->ChangeViewKind(vk1Day);
    world.Control->GoToDate(kMonday);
    EXPECT_EQ(world.Control->Settings.BandHeight, 10);
    world.Add(0, kMonday, Time("8:00 AM"), Time("6:00 PM"), true);
    world.Add(0, kMonday, Time("8:00 AM"), Time("6:00 PM"), true);
    // The lanes come from overlap on the day, not from the times: both items carry the same hours,
    // so only a second lane can keep them apart.
    EXPECT_EQ(grid.AllDayLaneCount(), 2);
    EXPECT_EQ(world.Control->Settings.BandHeight, 2 * 18 + 10);
    QList<QRect> boxes;
    for (TvdAppointment* item : grid.ShownAppointments())
        boxes.append(item->DrawItems().GetItem(0)->Rect);
    ASSERT_EQ(boxes.size(), 2);
    // The heights could be right while the boxes still lay on top of each other, so their
    // positions are compared too.
    EXPECT_NE(boxes[0].top(), boxes[1].top());
}

TEST(DayViewLayout, AMonthDayListsItsItemsByTime)
{
    TDayViewWorld world;
    world.Control->SetControlDate(kJan29);
    world.Control->ChangeViewKind(vkMonth);
    TvdDayViewGridModel& grid = world.Grid();
    QList<TvdAppointment*> items;
    // The items are added out of order, and the times are picked so that sorting them as plain
    // text would put 12:00 PM before 8:30 AM. The expected order therefore needs a comparison by
    // time of day.
    for (const char* start : {"12:00 PM", "4:15 PM", "8:30 AM", "4:45 PM"})
        items.append(world.Add(0, kJan29 + 1, Time(start), Time("6:00 PM")));
    grid.LayoutChanged();
    QList<std::pair<int, QString>> lines;
    for (TvdAppointment* item : items)
        lines.append({item->DrawItems().GetItem(0)->Rect.top(), item->StartTime()});
    // Sorting the pairs puts the topmost box first, turning the drawn positions into a reading
    // order. Equal tops would fall back to comparing the text and fail the expected order.
    std::sort(lines.begin(), lines.end());
    QStringList order;
    for (const auto& line : lines)
        order.append(line.second);
    EXPECT_EQ(order, QStringList({Time("8:30 AM"), Time("12:00 PM"), Time("4:15 PM"), Time("4:45 PM")}));
}

TEST(DayViewControl, ColumnsOfThreeCalendars)
{
    TDayViewWorld world(3, 3);
    // The three calendars share 620 pixels. With one time bar of 56 pixels, the remaining 564
    // split into 188 each, and the first calendar gets 188 + 56 = 244. With a bar in each
    // calendar, 620 / 3 gives 206, and the last one takes the two spare pixels to reach 208.
    struct Case {
        bool allBars;
        int lefts[3], widths[3];
    } cases[] = {
        {false, {0, 244, 432}, {244, 188, 188}},
        {true, {0, 206, 412}, {206, 206, 208}},
    };
    for (const Case& c : cases) {
        world.Control->Settings.ShowAllTimeBars = c.allBars;
        world.Control->ArrangeResources(false, false, true);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(world.Grid(i).Left, c.lefts[i]) << c.allBars << i;
            EXPECT_EQ(world.Grid(i).Width, c.widths[i]) << c.allBars << i;
        }
        // Whatever the division leaves over, the last calendar has to end on pixel 619, the last
        // of 620.
        EXPECT_EQ(world.Grid(2).Left + world.Grid(2).Width - 1, 619);
    }
    // This relies on the loop having ended with bars in every calendar: 206 pixels less a bar of
    // 56 leave 150 for the day column.
    EXPECT_EQ(world.Grid(1).ColumnRect(0).width(), 150) << "each column after its own bar";
}

TEST(DayViewControl, PagingVerbNineDatesAndNames)
{
    TDayViewWorld world(2, 2);
    TvdDayViewControlModel& control = *world.Control;
    control.SetControlDate(kJan29);
    control.ChangeViewKind(vkMonth);
    const TDateTime start = world.Grid().MultiDayStartDate();
    control.ScrollPage(1);
    // By default a page step on the month view moves a single week. With dvoMonthViewScrollPage
    // set, the same call moves the full 35 days, which is why the second expectation adds to the
    // first.
    EXPECT_EQ(world.Grid().MultiDayStartDate(), start + 7);
    control.Settings.Options |= dvoMonthViewScrollPage;
    control.ScrollPage(1);
    EXPECT_EQ(world.Grid().MultiDayStartDate(), start + 7 + 35);

    // A refused verb 9 keeps the calendar and the selection.
    control.ChangeViewKind(vk1Day);
    control.GoToDate(kMonday);
    TvdAppointment* item = world.Add(0, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    ASSERT_TRUE(world.Grid().SelectAppointment(item));
    // While a verb is listed in Refuse, the action handler turns it down. Activation is the verb
    // tested here, so the control has to stay on the first calendar with its selection untouched.
    world.Action.Refuse = {davActivateResource};
    EXPECT_FALSE(control.ActivateResource(world.Resources.GetItem(1)));
    EXPECT_EQ(control.ActiveResource(), world.Resources.GetItem(0));
    EXPECT_EQ(world.Grid().SelectedAppointment(), item);
    // The joined expression is false as soon as one of the two calls is refused, and && skips the
    // second call if the first returns false.
    EXPECT_FALSE(world.Grid().SelectAppointment(nullptr) && world.Grid().SelectAppointment(item));
    // The refusal is lifted here, otherwise the later steps would run against a handler that still
    // turns activation down.
    world.Action.Refuse.clear();

    // No date and no selected day: today.
    world.Grid().SelectedDay = -1;
    control.GoToDate(0);
    EXPECT_EQ(control.ControlDate(), kMonday);

    EXPECT_EQ(control.AddResource(QStringLiteral("Calendar 2")), nullptr);
    // Comparing the complete list, not just its last entry, also shows that no earlier step in
    // this test put up a message.
    EXPECT_EQ(world.Dialogs.Boxes, QStringList{QStringLiteral("Resource already exists!")});
}

TEST(DayViewResources, WindowArrowsAndKinds)
{
    // Five calendars with room for three, so the shown ones form a window that can slide over the
    // indexes 0 to 4.
    TDayViewWorld world(5, 3);
    TvdDayViewControlModel& control = *world.Control;
    // Reads the window afresh at each call and turns it into index numbers, which compare and
    // print more clearly than pointers.
    auto shown = [&] {
        QList<int> indexes;
        for (TvdResource* r : control.InView())
            indexes.append(r->Index());
        return indexes;
    };
    ASSERT_TRUE(control.ActivateResource(world.Resources.GetItem(4)));
    // Activating a calendar outside the window slides it just far enough to include it: index 4
    // becomes the last of three, not the first.
    EXPECT_EQ(shown(), (QList<int>{2, 3, 4}));
    control.ScrollResources(-3);
    // The window began at 2, and three steps back would reach -1; it stops at the first calendar
    // and still shows three.
    EXPECT_EQ(shown(), (QList<int>{0, 1, 2}));
    // Puts the active calendar on the last one shown, so that the next step has to move the window
    // and not just the active mark.
    control.MoveActive(2);
    control.ScrollResources(1);
    EXPECT_EQ(shown(), (QList<int>{1, 2, 3})) << "+1 on the last shifts the window";
    const QList<TvdResource*> view = control.InView();
    EXPECT_TRUE(control.PickerAvailable(view[0]));
    // The left arrow and the picker belong to the first shown calendar and the right arrow to the
    // last. The window 1 to 3 has a hidden calendar on each side, so both arrows have somewhere to
    // lead.
    EXPECT_TRUE(control.ShowsLeftArrow(view[0]));
    EXPECT_FALSE(control.ShowsLeftArrow(view[1]));
    EXPECT_TRUE(control.ShowsRightArrow(view[2]));
    EXPECT_FALSE(control.PickerAvailable(view[1]));
    world.Resources.SetFiltered(true);
    // One expectation covers three conditions: it fails if the picker or either arrow is still
    // offered while the list is filtered.
    EXPECT_FALSE(control.PickerAvailable(view[0]) || control.ShowsLeftArrow(view[0]) || control.ShowsRightArrow(view[2]));
    world.Resources.SetFiltered(false);

    // Cancelling the custom range leaves every grid and the control in the old kind.
    control.ChangeViewKind(vk5Days);
    bool asked = false;
    // The assignment records that the question was asked, and negating its value returns false,
    // which stands for Cancel.
    control.AskDateRange = [&](TDateTime&, int&) { return !(asked = true); };
    control.ChangeViewKind(vkCustom);
    EXPECT_TRUE(asked);
    EXPECT_EQ(control.ViewKind(), vk5Days);
    // The loop runs over all five grids, including the two outside the window, since a hidden grid
    // left in another kind would show up wrong after scrolling.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(world.Grid(i).ViewKind(), vk5Days);

    // A calendar added at run time to a bound control shows one day.
    control.SetControlDate(kMonday);
    TvdResource* added = control.AddResource(QStringLiteral("Team"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(control.ViewKind(), vk1Day);
    EXPECT_EQ(world.Action.Verbs.last(), davResourceAdded);
}

TEST(DayViewResources, ClearingLeavesTheFirstOrNone)
{
    TDayViewWorld world(3, 3);
    TvdDayViewControlModel& control = *world.Control;
    control.ActivateResource(world.Resources.GetItem(2));
    TvdResource* first = world.Resources.GetItem(0);
    // The lit caption is a plain pointer to a calendar that is about to be freed, so clearing has
    // to reset it or the next use would read freed memory.
    control.PickerHot = world.Resources.GetItem(1);
    // With false the first calendar survives, together with its grid and header; with true the
    // list is emptied and there is no active calendar.
    control.ClearResources(false);
    EXPECT_EQ(control.PickerHot, nullptr) << "a lit caption of a freed calendar is forgotten";
    ASSERT_EQ(world.Resources.Count(), 1);
    EXPECT_EQ(control.ActiveResource(), first);
    EXPECT_EQ(control.InView(), QList<TvdResource*>{first});
    EXPECT_NE(control.GridOf(first), nullptr);
    EXPECT_EQ(world.Grid().GetOwnerResources(), &world.Resources);
    // Asserted before use because the next line dereferences the header.
    ASSERT_NE(world.Grid().GetResourceNameHeader(), nullptr);
    EXPECT_EQ(world.Grid().GetResourceNameHeader()->HeaderID, 1);
    control.ClearResources(true);
    EXPECT_EQ(world.Resources.Count(), 0);
    EXPECT_EQ(control.ActiveResource(), nullptr);
    EXPECT_TRUE(control.InView().isEmpty());
}

TEST(DayViewResources, ASharedItemMarksItsCopiesInEveryCalendar)
{
    TDayViewWorld world(3, 3);
    world.Control->GoToDate(kMonday);
    TvdAppointment* mine = world.Add(0, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    TvdAppointment* theirs = world.Add(2, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    // This one has the same day and times but no share ID, which shows that copies are matched by
    // ID and not by when they happen.
    TvdAppointment* other = world.Add(1, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    mine->ShareID = theirs->ShareID = QStringLiteral("share-1");
    // The copies come back in calendar order, calendar 0 before calendar 2.
    EXPECT_EQ(world.Control->FindSharedCopies(QStringLiteral("share-1")), (QList<TvdAppointment*>{mine, theirs}));
    world.Grid(0).SelectAppointment(mine);
    EXPECT_TRUE(theirs->Selected) << "the copy in the third calendar";
    EXPECT_FALSE(other->Selected);
    // Passing null clears the selection, and the marks on the copies have to go with it.
    world.Grid(0).SelectAppointment(nullptr);
    EXPECT_FALSE(theirs->Selected);
    EXPECT_TRUE(world.Control->SharedSelection().isEmpty());
}

TEST(DayViewResources, PagesRestoreTheSavedStartAndTheMonthsFollowTheRange)
{
    TDayViewWorld world;
    TvdMultiMonthsModel months;
    months.SetMaxAcross(2);
    months.SetMonthsAcross(2);
    world.Control->MultiMonths = &months;
    world.Control->SetControlDate(kJan29);
    world.Control->ChangeViewKind(vk5Days);
    world.Grid().SyncMultiMonths();
    EXPECT_EQ(months.SelectedDates().Count(), 5) << "the work week selected in the months";
    EXPECT_EQ(months.SelectedDates().GetDate(0), kJan29);
    world.Control->ChangeViewKind(vk7Days);
    const TDateTime saved = world.Control->PageStart;
    world.Grid().SetMultiDayStartDate(saved + 14);
    // PageStart is put back after the grid has moved two weeks on, so the restore works from the
    // saved date whatever the move did to it.
    world.Control->PageStart = saved;
    world.Control->RestoreMultiDayStart();
    EXPECT_EQ(world.Grid().MultiDayStartDate(), saved);
    // months was declared after world and is destroyed first. Without this line the control would
    // still point at it while being destroyed itself.
    world.Control->MultiMonths = nullptr;
}

TEST(DayViewResources, ThePropsRecordPassesEachSettingToTheGrids)
{
    TDayViewWorld world(2, 2);
    TvdDayViewControlModel& control = *world.Control;
    TvdDayViewProps& first = *control.PropsOf(world.Resources.GetItem(0));
    TvdDayViewProps& second = *control.PropsOf(world.Resources.GetItem(1));
    first.SetDayBegins(QStringLiteral("7:30 am"));
    EXPECT_EQ(first.DayBegins(), Time("7:30 AM")) << "kept normalised";
    EXPECT_EQ(world.Grid(0).DayBegins(), Time("7:30 AM"));
    first.SetOffHrsColor(clSilver);
    EXPECT_EQ(world.Grid(0).OffHrsColor, clSilver);
    first.SetDefaultRowHeight(24);
    // The height is set through the first calendar's record but read from the second grid, unlike
    // the day's start and colour above, which are read from the record's own grid.
    EXPECT_EQ(world.Grid(1).DefaultRowHeight(), 24) << "with a control every grid";
    first.SetDefaultEventType(QString());
    // The list must not be empty, because the next expectation reads its first entry as the
    // default.
    ASSERT_GT(world.Appointments(0).GetEventTypes().Count(), 0);
    EXPECT_EQ(world.Grid(0).DefaultEventType, world.Appointments(0).GetEventTypes().GetItem(0)->TypeName);

    // The kind belongs to the control, so a change through one record travels to the control and
    // from there to the other records and grids.
    first.SetViewKind(vk5Days);
    EXPECT_EQ(control.ViewKind(), vk5Days);
    EXPECT_EQ(second.ViewKind(), vk5Days) << "every calendar's record follows";
    control.AskDateRange = [](TDateTime&, int&) { return false; };
    // A cancelled range has to be undone in all three places, the record, the control and the
    // grids, or they would disagree about the layout.
    first.SetViewKind(vkCustom);
    EXPECT_EQ(first.ViewKind(), vk5Days) << "the custom range was cancelled";
    EXPECT_EQ(control.ViewKind(), vk5Days);
    EXPECT_EQ(world.Grid(1).ViewKind(), vk5Days);

    // Copying a record also applies it: the second grid takes the colour without a separate call.
    second.Assign(first);
    EXPECT_EQ(second.DayBegins(), Time("7:30 AM"));
    EXPECT_EQ(world.Grid(1).OffHrsColor, clSilver);
}

// Each test starts on Monday with one item from 9:00 to 10:00 AM. The world is a base class, built
// before this constructor's body runs, so Control and Add are ready for use there.
struct DayViewInput : ::testing::Test, TDayViewWorld {
    DayViewInput()
    {
        Control->GoToDate(kMonday);
        Item = Add(0, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    }
    // Reads the box from the current layout, so a point kept from before a scroll or a change of
    // kind no longer hits the item.
    QPoint Centre(TvdAppointment* item) { return item->DrawItems().GetItem(0)->Rect.center(); }
    TvdAppointment* Item = nullptr;
};

TEST_F(DayViewInput, PressAndReleaseWithoutMovingNeverDrags)
{
    TvdDayViewGridModel& grid = Grid();
    const QPoint at = Centre(Item);
    grid.MouseDown(at, true, false);
    // A shift of one pixel counts as a shaky click and two pixels as a drag, so these two moves
    // mark out the threshold from both sides.
    grid.MouseMove(at + QPoint(1, 1), true);
    grid.MouseUp(at + QPoint(1, 1));
    EXPECT_FALSE(Control->DragInProgress());
    EXPECT_EQ(grid.SelectedAppointment(), Item);
    grid.MouseDown(at, true, false);
    grid.MouseMove(at + QPoint(0, 2), true);
    EXPECT_TRUE(Control->DragInProgress());
}

TEST_F(DayViewInput, ResizeEdges)
{
    TvdDayViewGridModel& grid = Grid();
    grid.SelectAppointment(Item);
    const QRect box = Item->DrawItems().GetItem(0)->Rect;
    // The grip reaches slightly outside the box, here two pixels below it. Edge 1 is the bottom
    // and edge 0 the top.
    const QPoint bottom(box.center().x(), box.bottom() + 2);
    ASSERT_EQ(grid.ResizeEdgeAt(bottom), 1);
    grid.MouseDown(bottom, true, false);
    const int last = grid.RowCount() - 1;
    grid.MouseMove(QPoint(bottom.x(), grid.RowTop(last) + 2), true);
    EXPECT_EQ(Item->EndTime(), Time("11:45 PM")) << "a row's start ends the box above it";
    // Row 95 starts at 11:45 PM and no row start follows it, so the end of the day has to be
    // reached by moving further down within that same row.
    grid.MouseMove(QPoint(bottom.x(), grid.RowTop(last) + 5), true);
    grid.MouseUp(QPoint(bottom.x(), grid.RowTop(last) + 2));
    EXPECT_EQ(Item->EndTime(), Time("11:59 PM"));
    EXPECT_EQ(Item->EndDate(), kMonday);
    EXPECT_EQ(Action.Verbs.last(), davUpdate);

    // The top edge stops at the end row.
    Item->SetEndTime(Time("10:00 AM"));
    // The end time was set directly on the item, so it is indexed and laid out again before its
    // box is read; the old rectangle would put the grip in the wrong place.
    Item->Reindex();
    grid.LayoutChanged();
    const QRect moved = Item->DrawItems().GetItem(0)->Rect;
    const QPoint top(moved.center().x(), moved.top() - 2);
    ASSERT_EQ(grid.ResizeEdgeAt(top), 0);
    grid.MouseDown(top, true, false);
    grid.MouseMove(QPoint(top.x(), grid.RowTop(grid.TimeToRow(Time("9:45 AM"), false)) + 2), true);
    // 2:00 PM lies past the item's end. The start stays at 9:45 AM, one slot before 10:00 AM, so
    // the item keeps at least one row and never turns inside out.
    grid.MouseMove(QPoint(top.x(), grid.RowTop(grid.TimeToRow(Time("2:00 PM"), false)) + 2), true);
    // The release is at the origin, far from the edge, and the start must still be the one set by
    // the moves.
    grid.MouseUp(QPoint());
    EXPECT_EQ(Item->StartTime(), Time("9:45 AM"));
}

TEST_F(DayViewInput, KeysEnterAndInsert)
{
    TvdDayViewGridModel& grid = Grid();
    Control->ChangeViewKind(vk5Days);
    ASSERT_EQ(grid.Days(), 5);
    // Day 4 is Friday, the last column of a five-day page, so one more step right has to turn the
    // page.
    grid.SelectedDay = 4;
    grid.KeyDown(Qt::Key_Right, false);
    EXPECT_EQ(grid.DayViewDate(), kMonday + 7);
    EXPECT_EQ(grid.SelectedDay, 4);
    // The same column is kept, so the date is Monday plus 7 for the week plus 4 for the column:
    // 11.
    EXPECT_EQ(grid.SelectedDates, QList<TDateTime>{kMonday + 11}) << "the new week's last work day";

    grid.SelectAppointment(nullptr);
    grid.EnterKeyPressed();
    EXPECT_EQ(Dialogs.Boxes.last(), QLatin1String(kSelectEventToEdit));

    const int before = Appointments().Count();
    Dialogs.EditorAnswer = false;
    // Row 40 is 10:00 AM, at four rows an hour. It isn't set again for the second attempt, so the
    // cancelled one has to leave it in place.
    grid.CurrentRow = 40;
    grid.InsertKeyPressed();
    EXPECT_TRUE(Dialogs.Log.contains(QStringLiteral("editor shown")));
    EXPECT_EQ(Appointments().Count(), before) << "Cancel leaves nothing";
    Dialogs.EditorAnswer = true;
    grid.InsertKeyPressed();
    ASSERT_EQ(Appointments().Count(), before + 1);
    EXPECT_EQ(grid.SelectedAppointment()->StartTime(), Time("10:00 AM"));
    EXPECT_EQ(grid.SelectedAppointment()->EndTime(), Time("10:15 AM"));
}

TEST_F(DayViewInput, NoDayUnderThePointIsAnInvalidRow)
{
    // 50 pixels right of the grid there is no day column to take a date from, and the call throws
    // instead of falling back to the nearest day.
    EXPECT_THROW(Grid().NewAppointmentAt(QPoint(Grid().Width + 50, 200)), EInvalidRow);
}

TEST_F(DayViewInput, ADragOverEmptyCellsCreatesFromTheSelection)
{
    TvdDayViewGridModel& grid = Grid();
    // Scrolling comes first because rowPoint reads row positions relative to the view as it is at
    // that moment.
    Control->ScrollToTime(Time("10:00 AM"), false, false);
    Control->Settings.Options |= dvoCreateApptOnCellsSelection;
    const int before = Appointments().Count();
    const int x = grid.ColumnRect(0).center().x();
    // Aims two pixels into the row, clear of its border, and looks the row up at each call, so it
    // follows the scroll position.
    const auto rowPoint = [&](const char* time) { return QPoint(x, grid.RowTop(grid.TimeToRow(Time(time), false)) + 2); };
    Dialogs.EditorAnswer = true;
    grid.MouseDown(rowPoint("10:30 AM"), true, false);
    grid.MouseUp(rowPoint("10:30 AM"));
    EXPECT_EQ(Appointments().Count(), before) << "one cell creates nothing";
    grid.MouseDown(rowPoint("10:30 AM"), true, false);
    grid.MouseMove(rowPoint("11:00 AM"), true);
    // Both ends count: 10:30, 10:45 and 11:00 make three cells. The new item then ends where the
    // last cell ends, at 11:15 AM.
    EXPECT_EQ(grid.SelectedCellCount(), 3);
    grid.MouseUp(rowPoint("11:00 AM"));
    ASSERT_EQ(Appointments().Count(), before + 1);
    EXPECT_EQ(grid.SelectedAppointment()->StartTime(), Time("10:30 AM"));
    EXPECT_EQ(grid.SelectedAppointment()->EndTime(), Time("11:15 AM"));
    EXPECT_EQ(grid.SelectedCellCount(), 1) << "the selection is cleared";
}

TEST_F(DayViewInput, CreateFromSelectionTakesTheRunOfRowsOrThePagesDays)
{
    TvdDayViewGridModel& grid = Grid();
    Control->ScrollToTime(Time("10:00 AM"), false, false);
    // With this option off, releasing the mouse leaves the selection alone, so the month drag
    // further down can be followed by an explicit create.
    Control->Settings.Options &= ~dvoCreateApptOnCellsSelection;
    grid.SelectAppointment(nullptr);
    grid.SelectedDay = 0;
    grid.CurrentRow = grid.TimeToRow(Time("10:15 AM"), false);
    // The run begins at 10:15 and grows a row per key, to 10:45, which is also where the current
    // row ends up.
    EXPECT_TRUE(grid.KeyDown(Qt::Key_Down, false, true));
    EXPECT_TRUE(grid.KeyDown(Qt::Key_Down, false, true));
    EXPECT_EQ(grid.SelectedCellCount(), 3) << "Shift+Down selects a run";
    // A right click inside the run keeps it for the menu.
    grid.MouseDown(QPoint(grid.ColumnRect(0).center().x(), grid.RowTop(grid.CurrentRow) + 2), false, false);
    EXPECT_EQ(grid.SelectedCellCount(), 3);
    Dialogs.EditorAnswer = false;
    const int before = Appointments().Count();
    grid.CreateFromSelection(false, false);
    EXPECT_TRUE(Dialogs.Log.contains(QStringLiteral("editor shown")));
    EXPECT_EQ(Appointments().Count(), before) << "Cancel leaves nothing";

    Dialogs.EditorAnswer = true;
    // From 10:45 a plain Down goes to 11:00 and drops the run, which is why the next item takes
    // the single slot from 11:00 to 11:15 AM.
    grid.KeyDown(Qt::Key_Down, false, false);
    EXPECT_EQ(grid.SelectedCellCount(), 1) << "a plain arrow ends the run";
    TvdAppointment* one = grid.CreateFromSelection(false, false);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->StartTime(), Time("11:00 AM"));
    EXPECT_EQ(one->EndTime(), Time("11:15 AM"));

    Control->ChangeViewKind(vkMonth);
    // Tuesday to Thursday hold no items to press on.
    const int first = grid.DayViewDays().FindDate(kMonday + 1);
    // The index is used for cell rectangles below, so a date that wasn't found has to stop the
    // test here.
    ASSERT_GE(first, 0);
    grid.MouseDown(grid.DayCellRect(first).center(), true, false);
    grid.MouseMove(grid.DayCellRect(first + 2).center(), true);
    grid.MouseUp(grid.DayCellRect(first + 2).center());
    TvdAppointment* days = grid.CreateFromSelection(false, false);
    ASSERT_NE(days, nullptr);
    // A month cell has no time of day, so the days themselves are the selection: three cells from
    // Tuesday give an all-day item ending on Thursday.
    EXPECT_TRUE(days->AllDay());
    EXPECT_EQ(days->StartDate(), kMonday + 1);
    EXPECT_EQ(days->EndDate(), kMonday + 3);

    grid.DayViewDays().GetItem(first).Enabled = false;
    grid.SelectedDates = {kMonday + 1};
    EXPECT_EQ(grid.CreateFromSelection(false, false), nullptr) << "a disabled day in the selection";
}

// Two calendars on a five-day page, so a drop can change the time, the day, the calendar, or
// whether the item is all-day.
struct DayViewDrops : ::testing::Test, TDayViewWorld {
    DayViewDrops() : TDayViewWorld(2, 2)
    {
        Control->GoToDate(kMonday);
        Control->ChangeViewKind(vk5Days);
    }
    // Drags the item's box so that its top-left corner lands on a control point.
    void Drag(TvdAppointment* item, QPoint target)
    {
        // The press has to go to the grid that holds the item, in that grid's own coordinates,
        // whereas the drop goes to the control.
        TvdDayViewGridModel& grid = *static_cast<TvdDayViewGridModel*>(item->Grid());
        const QPoint at = item->DrawItems().GetItem(0)->Rect.topLeft() + QPoint(3, 3);
        grid.MouseDown(at, true, false);
        grid.MouseMove(at + QPoint(5, 5), true);
        // DragPiece is read next, so the drag must be under way. A failed assertion leaves only
        // this helper, and the calling test carries on.
        ASSERT_TRUE(Control->DragInProgress());
        // The point handed over is half the piece's width left of the target and nine pixels above
        // it, so a piece placed there is centred across the target.
        Control->DropAppointment(target - QPoint(Control->DragPiece->Rect.width() / 2, 9));
    }
    // Adds the grid's left edge to get from grid to control coordinates; without it a point meant
    // for the second calendar would land in the first.
    QPoint SlotPoint(int calendar, int day, const char* time)
    {
        TvdDayViewGridModel& grid = Grid(calendar);
        return QPoint(grid.Left + grid.ColumnRect(day).center().x(),
                      grid.RowTop(grid.TimeToRow(Time(time), false)) + 2);
    }
};

TEST_F(DayViewDrops, SingleDayHeaderCalendarsAndAllDay)
{
    TvdAppointment* late = Add(0, kMonday, Time("10:00 PM"), Time("11:30 PM"));
    // Far beyond the last row, to bring the late evening into view before the item's box is read.
    Control->ScrollPixels(10000);
    // The item lasts 90 minutes, so starting at 11:00 PM it would end at 12:30 AM the next day.
    // The drop is refused as a whole, and the day stays unchanged as well as the times.
    Drag(late, SlotPoint(0, 1, "11:00 PM"));
    EXPECT_EQ(Dialogs.Boxes.last(), QLatin1String(kDragPastEndOfDay));
    EXPECT_EQ(late->StartDate(), kMonday);
    EXPECT_EQ(late->StartTime(), Time("10:00 PM"));
    EXPECT_EQ(late->EndTime(), Time("11:30 PM"));

    Control->ScrollPixels(0);
    TvdAppointment* timed = Add(0, kMonday, Time("1:00 AM"), Time("2:00 AM"));
    // Three pixels below the top of the band in column 2, so the column gives Wednesday and the
    // band turns the timed item into an all-day one.
    Drag(timed, QPoint(Grid().ColumnRect(2).center().x(), Grid().BandRect().top() + 3));
    EXPECT_TRUE(timed->AllDay());
    EXPECT_EQ(timed->StartDate(), kMonday + 2);

    TvdAppointment* allDay = Add(0, kMonday + 3, Time("8:00 AM"), Time("6:00 PM"), true);
    // An all-day item has no useful length to keep, so the drop takes Duration: 2:00 AM plus 30
    // minutes, where a single slot would give 2:15.
    Grid().Duration = 30;
    Drag(allDay, SlotPoint(0, 3, "2:00 AM"));
    EXPECT_FALSE(allDay->AllDay());
    EXPECT_EQ(allDay->StartTime(), Time("2:00 AM"));
    EXPECT_EQ(allDay->EndTime(), Time("2:30 AM")) << "Duration, not the slots per hour";

    TvdAppointment* moving = Add(0, kMonday, Time("3:00 AM"), Time("4:00 AM"));
    // The ID is copied before the drop because the item leaves the first calendar's records;
    // afterwards the test reads the second calendar's copy and no longer touches the old pointer.
    const QString id = moving->EventID();
    // One fewer here and one there: the drop moves the item, and the matching ID shows it is still
    // the same event.
    const int before = Appointments(0).Count();
    Drag(moving, SlotPoint(1, 1, "5:00 AM"));
    EXPECT_EQ(Appointments(0).Count(), before - 1);
    ASSERT_EQ(Appointments(1).Count(), 1);
    TvdAppointment* copy = Appointments(1).GetItem(0);
    EXPECT_EQ(copy->EventID(), id);
    EXPECT_EQ(copy->StartDate(), kMonday + 1);
    EXPECT_EQ(copy->StartTime(), Time("5:00 AM"));
    EXPECT_EQ(Control->ActiveResource(), Resources.GetItem(1));
    // Selected first; the copy stored in the target calendar and the item
    // removed from the source's records; the target then active and selected.
    EXPECT_EQ(Action.Verbs.mid(Action.Verbs.size() - 6),
              (QList<int>{davActivateResource, davInsert, davDelete, davUpdate, davActivateResource,
                          davActivateResource}));
}

TEST(DayViewVerbs, CreateEditDelete)
{
    TDayViewWorld world;
    world.Control->GoToDate(kMonday);
    TvdDayViewGridModel& grid = world.Grid();
    // Row 36 is 9:00 AM, at four rows an hour.
    grid.CurrentRow = 36;
    grid.InsertKeyPressed();
    TvdAppointment* item = grid.SelectedAppointment();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(world.Action.Verbs.contains(davInsert));
    // The log is emptied before each step, so the exact comparisons show that editing reports one
    // update and deleting one delete, and nothing else.
    world.Action.Verbs.clear();
    world.Appointments().OpenAppointment(item);
    EXPECT_EQ(world.Action.Verbs, QList<int>{davUpdate});
    world.Action.Verbs.clear();
    // Turns off the question before deleting, so the key removes the item straight away. The item
    // pointer must not be used after that.
    world.Control->ConfirmDeleteOption = false;
    grid.DeleteKeyPressed();
    EXPECT_EQ(world.Action.Verbs, QList<int>{davDelete});
    EXPECT_EQ(world.Appointments().Count(), 0);
    EXPECT_EQ(grid.SelectedAppointment(), nullptr);
}

} // namespace

namespace {

TEST(DayViewEdges, KindChangeDuringADragRemovedCalendarsHintsAndArrows)
{
    TDayViewWorld world(3, 2);
    TvdDayViewControlModel& control = *world.Control;
    control.GoToDate(kMonday);
    TvdAppointment* item = world.Add(0, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    TvdDayViewGridModel& grid = world.Grid();
    const QPoint at = item->DrawItems().GetItem(0)->Rect.center();
    grid.MouseDown(at, true, false);
    grid.MouseMove(at + QPoint(0, 5), true);
    ASSERT_TRUE(control.DragInProgress());
    // The boxes under the mouse belong to the old layout, so changing the kind has to end the
    // drag, and the later drop then finds nothing to move.
    control.ChangeViewKind(vkMonth);
    EXPECT_FALSE(control.DragInProgress()) << "the drag ends with its layout";
    EXPECT_FALSE(control.Busy());
    control.DropAppointment(QPoint(10, 10));
    EXPECT_EQ(item->StartDate(), kMonday);
    EXPECT_EQ(item->StartTime(), Time("9:00 AM"));

    // Hints: an appointment's times and subject, a slot's time, a page cell's date.
    control.ChangeViewKind(vk1Day);
    control.ScrollToTime(Time("8:00 AM"), true, false);
    EXPECT_EQ(grid.HintAt(item->DrawItems().GetItem(0)->Rect.center()),
              Time("9:00 AM") + QStringLiteral(" - ") + Time("10:00 AM") + QStringLiteral(": Review"));
    // Row 44 is 11:00 AM, an empty slot, so the hint falls back to the slot's time.
    EXPECT_EQ(grid.HintAt(QPoint(grid.ColumnRect(0).center().x(), grid.RowTop(44) + 2)), Time("11:00 AM"));

    // The right arrow of the last shown calendar pages to the next.
    TvdDayViewGridModel& second = world.Grid(1);
    ASSERT_TRUE(control.ShowsRightArrow(world.Resources.GetItem(1)));
    // The arrow sits in the top right corner of the grid, five pixels in from both edges, in that
    // grid's own coordinates.
    second.MouseDown(QPoint(second.Width - 5, 5), true, false);
    EXPECT_EQ(control.InView(), (QList<TvdResource*>{world.Resources.GetItem(1), world.Resources.GetItem(2)}));

    // The active calendar removed: the first shown takes over; the last one stays.
    ASSERT_TRUE(control.ActivateResource(world.Resources.GetItem(2)));
    // The list shrinks with each removal, so the indexes below are looked up again. Refusing to
    // remove the last calendar keeps the control with an active calendar and a grid.
    EXPECT_TRUE(control.RemoveResource(world.Resources.GetItem(2)));
    EXPECT_EQ(world.Resources.Count(), 2);
    EXPECT_NE(control.ActiveResource(), nullptr);
    EXPECT_NE(control.CurrentGrid(), nullptr);
    EXPECT_TRUE(control.RemoveResource(world.Resources.GetItem(1)));
    EXPECT_FALSE(control.RemoveResource(world.Resources.GetItem(0)));
    EXPECT_EQ(world.Resources.Count(), 1);
    EXPECT_EQ(control.ActiveResource(), world.Resources.GetItem(0));
}

} // namespace

#include "calendar/model/CvdTasks.h"

namespace {

TEST(DayViewTaskPad, AppointmentsBecomeTasksAndTasksAppointments)
{
    TDayViewWorld world;
    TvdDayViewControlModel& control = *world.Control;
    control.GoToDate(kMonday);
    control.ScrollToTime(Time("8:00 AM"), true, false);
    TvdDayViewGridModel& grid = world.Grid();
    TvdTasks tasks;
    // Selects the item, starts the drag and ends it on the task pad. EXPECT is used because ASSERT
    // returns without a value and wouldn't compile in a lambda that returns a pointer.
    auto drag = [&](TvdAppointment* item) -> TvdTask* {
        grid.SelectAppointment(item);
        EXPECT_TRUE(control.BeginDragAppointment(grid));
        return control.DragToTaskPad(tasks);
    };
    TvdAppointment* allDay = world.Add(0, kMonday, Time("8:00 AM"), Time("6:00 PM"), true);
    EXPECT_EQ(drag(allDay), nullptr);
    EXPECT_EQ(tasks.Count(), 0);
    // A refused drop still has to end the drag, or the next one would start on top of it.
    EXPECT_FALSE(control.DragInProgress());

    TvdAppointment* timed = world.Add(0, kMonday + 1, Time("9:00 AM"), Time("10:00 AM"));
    TvdTask* task = drag(timed);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(world.Dialogs.Log.contains(QStringLiteral("editor shown")));
    // The due date is a number of days whose fraction is the time, so trunc leaves the bare date
    // to compare.
    EXPECT_EQ(std::trunc(task->DueDate()), kMonday + 1);
    EXPECT_EQ(task->EventTypeName(), QStringLiteral("ToDo"));
    // Index 1 because the all-day item was added first. Dropping on the pad makes a task from the
    // appointment and doesn't take it out of the calendar.
    EXPECT_EQ(world.Appointments().IndexOf(timed), 1) << "the appointment stays";

    // A task dropped in the band: an all-day appointment; the task stays timed.
    task->SetSubject(QStringLiteral("File the report"));
    TvdAppointment* made = grid.DropTask(*task, QPoint(grid.ColumnRect(0).center().x(), grid.BandRect().top() + 2));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->AllDay());
    EXPECT_EQ(made->Subject(), QStringLiteral("File the report"));
    EXPECT_FALSE(task->AllDay());
    // The same task is dropped a second time, which works because a drop leaves the task as it
    // was. A row gives one slot, 11:00 to 11:15 AM.
    TvdAppointment* slot = grid.DropTask(*task, QPoint(grid.ColumnRect(0).center().x(),
                                                       grid.RowTop(grid.TimeToRow(Time("11:00 AM"), false)) + 2));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->StartTime(), Time("11:00 AM"));
    EXPECT_EQ(slot->EndTime(), Time("11:15 AM"));
}

TEST(DayViewWeekPage, BoundaryKeysMoveOneDayAndTurnTheWeek)
{
    TDayViewWorld world;
    world.Control->SetControlDate(kMonday + 7);
    world.Control->ChangeViewKind(vk7Days);
    TvdDayViewGridModel& grid = world.Grid();
    // Monday is the first cell of the page, so one step up has no cell to go to and has to turn
    // back a week.
    grid.SelectDate(kMonday + 7);
    grid.KeyDown(Qt::Key_Up, false);
    EXPECT_EQ(grid.FirstShownDate(), kMonday) << "the week before";
    EXPECT_EQ(grid.SelectedDates, QList<TDateTime>{kMonday + 6}) << "the previous day";
    // Sunday is the last cell, so this step retraces the one before: page and selection return to
    // where they began.
    grid.KeyDown(Qt::Key_Down, false);
    EXPECT_EQ(grid.FirstShownDate(), kMonday + 7) << "from the lower half of the split cell: the next week";
    EXPECT_EQ(grid.SelectedDates, QList<TDateTime>{kMonday + 7});
}

} // namespace

namespace {

TEST(DayViewMonthCalendar, ADropOnADayRunsTheChecksAndShowsItsWeek)
{
    TDayViewWorld world;
    TvdDayViewControlModel& control = *world.Control;
    control.GoToDate(kMonday);
    control.ChangeViewKind(vk5Days);
    TvdDayViewGridModel& grid = world.Grid();
    TvdAppointment* item = world.Add(0, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    auto dragTo = [&](TDateTime date) {
        grid.SelectAppointment(item);
        EXPECT_TRUE(control.BeginDragAppointment(grid));
        return control.DropOnDate(date);
    };
    int asked = 0;
    // The handler refuses the first request and allows the second, because asked is raised before
    // it is compared: 1 > 1 is false, 2 > 1 is true.
    control.OnRescheduling = [&](TvdAppointment*, TDateTime, TDateTime, bool& allow) { allow = ++asked > 1; };
    EXPECT_FALSE(dragTo(kMonday + 10));
    EXPECT_EQ(item->StartDate(), kMonday) << "a refusal leaves the item";
    // Each attempt starts a new drag, so the refusal must not leave the first one open. Monday
    // plus 10 is the Thursday of the following week, and the page moves to that week's Monday,
    // plus 7.
    EXPECT_TRUE(dragTo(kMonday + 10)) << "Thursday of the next week";
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(item->StartDate(), kMonday + 10);
    EXPECT_EQ(item->StartTime(), Time("9:00 AM"));
    EXPECT_EQ(grid.DayViewDate(), kMonday + 7) << "the week from the Monday before";
    EXPECT_EQ(world.Action.Verbs.last(), davUpdate);
}

} // namespace
