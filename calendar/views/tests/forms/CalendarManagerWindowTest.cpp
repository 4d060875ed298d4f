// The calendar manager's window: its parts laid out by the options, the
// status bar and the day view after load, the splitters snapping to whole
// months with the marker shown while dragging.
#include "../DayViewWorld.h"

#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/CvdStyles.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDragManager.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the calendar manager's window and checks that options, settings, styles, splitter moves and
// drags reach the right one of its parts. The clock stands at half past ten on this date, which
// makes the texts and rows predictable. The fixture prepares the clock and one task, builds and
// shows the manager, sets its options and ends with AfterLoad. Tests then act on Manager and read
// the effect from Control, which is the day view's model, or from the task pad. Settings travel
// down from the manager to its parts, while events come up with the part as their sender.
const TDateTime kFirstOfMarch = DateTimeOfDate(QDate(2024, 3, 1));

struct CalendarManagerWindow : ::testing::Test, TDayViewWorld {
    CalendarManagerWindow() : TDayViewWorld(1, 1, false)
    {
        // A TDateTime counts in days, so 10.5 / 24 = 0.4375 of a day is 10:30 in the morning.
        Clock.FNow = kFirstOfMarch + 10.5 / 24;
        // The list is tied to the first calendar before the manager is built, so the task pad can
        // find it when the manager loads.
        Tasks.SetResource(Resources.GetItem(0));
        Tasks.AddTask(QStringLiteral("File the report"), QString(), kFirstOfMarch, kFirstOfMarch + 2, false);
        Manager = std::make_unique<TvdCalendarManager>(Resources, &Action);
        // Points the world's Control at the manager's own day view, so tests work on the view
        // inside this window.
        Control = &Manager->DayViewControl()->Model();
        Manager->resize(1000, 640);
        Manager->show();
        // The status bar is added to the usual calendar set; its 19 pixels count in the layout
        // test.
        Manager->SetOptions(kCalendarViewOptions | CalendarManagerOptions({cmoShowStatusBar}));
        Manager->AfterLoad();
    }
    // The manager goes first, while the task list and the world's resources and action that it was
    // given still exist.
    ~CalendarManagerWindow() override { Manager.reset(); }

    TvdTasks Tasks;
    std::unique_ptr<TvdCalendarManager> Manager;
};

TEST_F(CalendarManagerWindow, AfterLoadShowsTheDateTheDayAndTheCurrentRow)
{
    EXPECT_EQ(Manager->StatusText(0), QStringLiteral(" Friday, March 1, 2024"));
    // The day of the year and the days left: 31 + 29 + 1 = 61 in a leap year, and 366 - 61 = 305.
    EXPECT_EQ(Manager->StatusText(1), QStringLiteral("61/305"));
    ASSERT_NE(Control->CurrentGrid(), nullptr);
    TvdDayViewGridModel& grid = *Control->CurrentGrid();
    EXPECT_EQ(Control->ControlDate(), kFirstOfMarch);
    EXPECT_EQ(grid.RowAtY(grid.HeaderHeight()), grid.TimeToRow(grid.DayBegins(), false)) << "DayBegins at the top";
    // The current row comes from the clock and the top row from DayBegins, so the two are checked
    // apart.
    EXPECT_EQ(grid.CurrentRow, grid.TimeToRow(NormalizeTimeText(QStringLiteral("10:30 AM")), false));
    EXPECT_EQ(Manager->TaskControl()->Tasks(), &Tasks) << "the pad shows the current calendar's tasks";
    EXPECT_TRUE(Manager->HeadingPanel()->SubCaption().contains(QStringLiteral("March")));
    EXPECT_EQ(Manager->HeadingPanel()->Caption(), QStringLiteral(" Calendar"));
    Manager->grab().save(FormsTest::ArtifactPath("calendar-manager.png"));
}

TEST_F(CalendarManagerWindow, OptionsPlaceThePartsAndTheTaskSetFillsTheManager)
{
    // The side panel is 297 wide at the right edge, from x = 703. Its height is what the 27 pixel
    // heading and the 19 pixel status bar leave of 640, which is 594.
    EXPECT_EQ(Manager->SidePanel()->geometry(), QRect(1000 - 297, 27, 297, 640 - 27 - 19));
    // QRect::right() is the last pixel inside, hence the + 1. The view ends at 1000 - 297 - 5 =
    // 698, which leaves 5 pixels for the splitter.
    EXPECT_EQ(Manager->DayViewControl()->geometry().right() + 1, 1000 - 297 - 5);
    EXPECT_EQ(Manager->MultiMonths()->geometry().top(), Manager->SidePanel()->contentsRect().top());
    EXPECT_TRUE(Manager->HorizontalSplitter()->isVisible());

    Manager->SetOptions(kTaskViewOptions);
    EXPECT_FALSE(Manager->DayViewControl()->isVisible());
    EXPECT_FALSE(Manager->MultiMonths()->isVisible());
    EXPECT_FALSE(Manager->VerticalSplitter()->isVisible());
    EXPECT_FALSE(Manager->StatusBar()->isVisible());
    // With no day view the panel takes the full width, and with no status bar its height is 640 -
    // 27 = 613.
    EXPECT_EQ(Manager->SidePanel()->geometry(), QRect(0, 27, 1000, 640 - 27));
    EXPECT_EQ(Manager->TaskControl()->height(), Manager->SidePanel()->contentsRect().height());
    Manager->grab().save(FormsTest::ArtifactPath("calendar-manager-tasks.png"));

    Manager->SetOptions(kCalendarViewOptions);
    EXPECT_EQ(Manager->SidePanel()->width(), 297);
    Control->ChangeViewKind(vkMonth);
    // One pixel is left, and the former width must be remembered, since going back to a day
    // restores 297.
    EXPECT_EQ(Manager->SidePanel()->width(), 1) << "month view shrinks the side panel";
    Control->ChangeViewKind(vk1Day);
    EXPECT_EQ(Manager->SidePanel()->width(), 297);
}

TEST_F(CalendarManagerWindow, OptionsSetWhileHiddenApplyWhenShown)
{
    // The options are set between hide and show, so the layout has to be right once the window is
    // visible again.
    Manager->hide();
    Manager->SetOptions(kMonthViewOptions);
    Manager->show();
    EXPECT_TRUE(Manager->MultiMonths()->isVisible());
    EXPECT_FALSE(Manager->DayViewControl()->isVisible());
    EXPECT_GT(Manager->MultiMonths()->height(), 2 * Manager->MultiMonths()->Model().MonthCellHeight())
        << "the month calendar fills the side panel with whole months";
}

TEST_F(CalendarManagerWindow, SplittersSnapToWholeMonthsWithTheMarkerShown)
{
    TvdSplitter* rows = Manager->HorizontalSplitter();
    const TvdMultiMonthsModel& months = Manager->MultiMonths()->Model();
    const QPoint grip(rows->width() / 2, 2);
    QTest::mousePress(rows, Qt::LeftButton, {}, grip);
    // Two month rows plus 20 pixels is on purpose not a whole number of rows, so the release has
    // something to snap.
    QTest::mouseMove(rows, grip + QPoint(0, 2 * months.MonthCellHeight() + 20));
    EXPECT_TRUE(Manager->Marker()->isVisible()) << "the marker shows while dragging";
    QTest::mouseRelease(rows, Qt::LeftButton, {}, grip + QPoint(0, 2 * months.MonthCellHeight() + 20));
    EXPECT_FALSE(Manager->Marker()->isVisible());
    const int height = Manager->MultiMonths()->height();
    // The height is 6 pixels plus whole month rows; take the 6 off before testing for a remainder.
    EXPECT_EQ((height - 6) % months.MonthCellHeight(), 0) << height << " is whole month rows";
    EXPECT_GT(height, 150);

    TvdSplitter* columns = Manager->VerticalSplitter();
    const QPoint handle(2, columns->height() / 2);
    QTest::mousePress(columns, Qt::LeftButton, {}, handle);
    // The side panel lies to the right of this splitter, so dragging left, with x subtracted,
    // makes it wider.
    QTest::mouseMove(columns, handle - QPoint(months.MonthCellWidth() + 40, 0));
    QTest::mouseRelease(columns, Qt::LeftButton, {}, handle - QPoint(months.MonthCellWidth() + 40, 0));
    const int side = Manager->SidePanel()->width();
    // The width is 7 pixels and the bevel allowance plus whole month columns.
    EXPECT_EQ((side - 7 - months.BevelAllowance()) % months.MonthCellWidth(), 0) << side;
    // What is saved is the snapped width, not the distance the mouse went.
    EXPECT_EQ(Manager->SavedSidePanelWidth(), side);

    // Beyond the manager: the side panel stays inside it.
    QTest::mousePress(columns, Qt::LeftButton, {}, handle);
    QTest::mouseMove(columns, handle - QPoint(5000, 0));
    QTest::mouseRelease(columns, Qt::LeftButton, {}, handle - QPoint(5000, 0));
    EXPECT_LE(Manager->SidePanel()->width(), Manager->width());
    EXPECT_GE(Manager->DayViewControl()->width(), 0);
}

} // namespace

namespace {

TEST_F(CalendarManagerWindow, WhileLoadingNoVerbsAndNoEventsAfterwardsBoth)
{
    QStringList events;
    // The handlers leave their bool as it came, so they record the order of events without
    // refusing anything.
    Manager->OnBeforeApptCreate = [&](QWidget* sender, bool&) {
        events << QStringLiteral("before appt");
        EXPECT_EQ(sender, Manager->DayViewControl());
    };
    Manager->OnAfterApptCreate = [&](QWidget*, TvdAppointment*) { events << QStringLiteral("after appt"); };
    Manager->OnBeforeApptDelete = [&](QWidget*, TvdAppointment*, bool&) { events << QStringLiteral("before delete"); };
    Manager->OnAfterApptDelete = [&](QWidget*) { events << QStringLiteral("after delete"); };
    Manager->OnBeforeTaskCreate = [&](QWidget* sender, bool&) {
        events << QStringLiteral("before task");
        EXPECT_EQ(sender, Manager->TaskControl());
    };
    Manager->OnAfterTaskCreate = [&](QWidget*, TvdTask*) { events << QStringLiteral("after task"); };
    TvdDayViewGridModel& grid = *Control->CurrentGrid();
    TvdTaskGridModel& pad = Manager->TaskControl()->Control().Grid();
    // Without this the delete key would ask first, and the test gives no answer.
    Control->ConfirmDeleteOption = false;
    // One round makes an appointment, deletes it and makes a task. The verbs are cleared at the
    // start so each round is judged alone, and the delete has to follow the insert, whose
    // appointment it removes.
    const auto createAndDelete = [&] {
        Action.Verbs.clear();
        grid.CurrentRow = 36;
        grid.InsertKeyPressed();
        grid.DeleteKeyPressed();
        pad.InsertKeyPressed();
    };

    // The manager hands the flag on to both inner views, and each of them has to keep quiet by
    // itself.
    Manager->SetLoading(true);
    EXPECT_TRUE(Control->Loading());
    EXPECT_TRUE(Manager->TaskControl()->Control().Loading());
    createAndDelete();
    EXPECT_TRUE(events.isEmpty()) << qPrintable(events.join(u','));
    EXPECT_FALSE(Action.Verbs.contains(davInsert));
    EXPECT_FALSE(Action.Verbs.contains(davDelete));

    Manager->SetLoading(false);
    // The same keys now raise each event once, with before ahead of after for every action.
    createAndDelete();
    EXPECT_EQ(events, (QStringList{"before appt", "after appt", "before delete", "after delete", "before task",
                                   "after task"}));
    EXPECT_EQ(Action.Verbs.count(davInsert), 2) << "the appointment and the task";
    EXPECT_TRUE(Action.Verbs.contains(davDelete));
}


TEST_F(CalendarManagerWindow, PublishedSettingsReachTheDayViewAndTheTaskPad)
{
    TvdCalMgrSettings& settings = Manager->Settings();
    TvdTaskGridControlModel& pad = Manager->TaskControl()->Control();
    EXPECT_EQ(Control->Settings.Options, TvdDayViewOptions(dvoCreateApptOnCellsSelection))
        << "the day view options reach the day view at creation";
    // Set changes a value on the manager's settings, Reached looks for it in the inner models, and
    // Why names the row when it fails.
    struct Case {
        std::function<void()> Set;
        std::function<bool()> Reached;
        const char* Why;
    };
    // All rows share one manager and nothing is put back between them, so a new row proves
    // something only if its value differs from the one already in effect. Rows marked as both must
    // check the day view and the task pad. The menu row sets item 0 alone, which is expected as
    // the mask 1.
    const Case cases[] = {
        {[&] { settings.SetWorkDays(0x7F); }, [&] { return Control->Settings.WorkDays == 0x7F; }, "WorkDays"},
        {[&] { settings.SetStartOfWorkWeek(swSun); }, [&] { return Control->Settings.StartOfWorkWeek == swSun; },
         "StartOfWorkWeek"},
        {[&] { settings.SetConfirmDelete(false); },
         [&] { return !Control->ConfirmDeleteOption && !pad.ConfirmDeleteFlag; }, "ConfirmDelete, both"},
        {[&] { settings.SetSelectionBorderColor(clRed); }, [&] { return Control->SelectionBorderColor == clRed; },
         "SelectionBorderColor"},
        {[&] { settings.SetDragShadowOpacity(90); }, [&] { return Control->DragShadowOpacity == 90; },
         "DragShadowOpacity"},
        {[&] { settings.SetMaxVisibleResourceCount(3); }, [&] { return Control->MaxVisibleResourceCount == 3; },
         "MaxVisibleResourceCount"},
        {[&] { settings.SetHideOffHrs(true); }, [&] { return Control->Settings.HideOffHrs; }, "HideOffHrs"},
        {[&] { settings.SetKeepColorForAllDayEvent(true); }, [&] { return Control->KeepColorForAllDayEvent(); },
         "KeepColorForAllDayEvent"},
        {[&] { settings.SetVisibleMenuItems(MenuItemBit(TvdVisibleMenuItem(0))); },
         [&] { return Control->VisibleMenuItems == 1u && pad.VisibleMenuItems == 1u; }, "VisibleMenuItems, both"},
        {[&] { settings.SetEventHint(true); }, [&] { return Control->Settings.EventHint && Manager->ShowHint(); },
         "EventHint, and the manager's own hints"},
    };
    for (const Case& c : cases) {
        // The effect is read straight after the call, with no events processed in between, so a
        // setting must be passed on at once.
        c.Set();
        EXPECT_TRUE(c.Reached()) << c.Why;
    }
}

TEST_F(CalendarManagerWindow, ARemovedDataActionIsClearedInTheDayViewAndTheTaskPad)
{
    EXPECT_EQ(Control->DataAction, &Action);
    EXPECT_EQ(Manager->TaskControl()->Control().DataAction, &Action);
    // The settings, the day view and the task pad each hold a pointer to the action. All three
    // have to be cleared, or one would be left pointing at a component that has been taken away.
    Manager->RemoveComponent(&Action);
    EXPECT_EQ(Manager->Settings().DataAction(), nullptr);
    EXPECT_EQ(Control->DataAction, nullptr);
    EXPECT_EQ(Manager->TaskControl()->Control().DataAction, nullptr);
}

TEST_F(CalendarManagerWindow, CalendarSettingsReachTheMonthsAndCountsBelowOneAreIgnored)
{
    TvdCalendarProps& calendar = Manager->Calendar();
    const TvdMultiMonthsModel& months = Manager->MultiMonths()->Model();
    EXPECT_EQ(months.MonthsAcross(), 2);
    // Zero and -1 are dropped without an error, so the 2 across and 1 down from before stay in
    // force, both in the settings and in the months' model.
    calendar.SetMonthsAcross(0);
    calendar.SetMonthsDown(-1);
    EXPECT_EQ(calendar.MonthsAcross(), 2);
    EXPECT_EQ(months.MonthsAcross(), 2);
    EXPECT_EQ(months.MonthsDown(), 1);
    // Valid values go straight through to the months' model.
    calendar.SetLineColor(clRed);
    calendar.SetShowGridLines(true);
    calendar.SetMonthHeadingHeight(24);
    EXPECT_EQ(months.LineColor(), clRed);
    EXPECT_TRUE(months.ShowGridLines());
    EXPECT_EQ(months.MonthHeadingHeight, 24);
}

TEST_F(CalendarManagerWindow, TheStyleInEffectColoursTheHeadingAndTheStatusBar)
{
    EXPECT_EQ(Manager->GetStyle(), nullptr) << "no style control, no style";
    TvdStyleControl styles;
    // The order of adding gives the index: first is 0 and second is 1.
    TvdStyle* first = styles.Styles().Add();
    TvdStyle* second = styles.Styles().Add();
    first->CalendarManagerStyle().HeaderCanvasStyle().SetBackColor(0x00FF00);
    second->CalendarManagerStyle().HeaderCanvasStyle().SetBackColor(0x0000FF);
    // Plain assignment is enough here because no manager is linked yet. Once one is linked, a
    // change goes through Set, as further down, so that it is applied.
    second->CalendarManagerStyle().ShowStatusBar = false;
    second->CalendarManagerStyle().Color = 0x00FFFF;
    // Linking the manager is enough to colour it: the checks that follow need no repaint or
    // further call.
    styles.SetCalendarManager(Manager.get());
    EXPECT_EQ(styles.DayViewControl(), Manager->DayViewControl()) << "the manager links its inner views";
    EXPECT_EQ(styles.TaskControl(), Manager->TaskControl());
    EXPECT_EQ(Manager->GetStyle(), first) << "index -1 follows the active style";
    EXPECT_EQ(Manager->HeadingPanel()->Color(), TColor(0x00FF00));

    // An index of its own overrides the active style, so the second style's colours and its hidden
    // status bar take effect.
    Manager->SetStyleIndex(1);
    EXPECT_EQ(Manager->HeadingPanel()->Color(), TColor(0x0000FF));
    EXPECT_FALSE(Manager->StatusBar()->isVisible());
    EXPECT_EQ(Manager->Color(), TColor(0x00FFFF));
    // There are only two styles, so 5 is out of range and gives the same result as -1. The status
    // bar hidden by the second style must come back.
    Manager->SetStyleIndex(5);
    EXPECT_EQ(Manager->GetStyle(), first) << "past the styles: the active style";
    EXPECT_TRUE(Manager->StatusBar()->isVisible());

    first->CalendarManagerStyle().Set(first->CalendarManagerStyle().ShowHeading, false);
    EXPECT_FALSE(Manager->HeadingPanel()->isVisible()) << "a style change applies at once";
    // Unlinking takes the style away and returns the manager to its plain button face colour.
    styles.SetCalendarManager(nullptr);
    EXPECT_EQ(Manager->GetStyle(), nullptr);
    EXPECT_EQ(Manager->Color(), clBtnFace);
}

// A point of one widget in another's pixels.
QPoint Across(const QWidget* from, QPoint at, const QWidget* to)
{
    // Going through screen coordinates works for any two widgets, whether or not one contains the
    // other.
    return to->mapFromGlobal(from->mapToGlobal(at));
}

TEST_F(CalendarManagerWindow, AnAppointmentDraggedOntoTheTaskPadOpensItAsATask)
{
    TvdAppointment* item = Add(0, kFirstOfMarch, NormalizeTimeText(QStringLiteral("11:00 AM")),
                               NormalizeTimeText(QStringLiteral("12:00 PM")));
    item->SetSubject(QStringLiteral("Call the printer"));
    // The item was added after the manager loaded, so the view is laid out again to give it the
    // rectangle that is read below.
    Control->Relayout();
    TvdDayViewControl* view = Manager->DayViewControl();
    // The item's rectangle is measured from the grid's left edge, so Grid().Left is added to get
    // the view's own pixels.
    const QPoint from = item->DrawItems().GetItem(0)->Rect.center() + QPoint(Grid().Left, 0);
    // The mouse events are all sent to the view where the press began, so the drop point must be
    // in its pixels too.
    const QPoint pad = Across(Manager->TaskControl(), Manager->TaskControl()->rect().center(), view);
    // The drop opens an editor for the new task; this answers it with acceptance.
    Dialogs.EditorAnswer = true;
    QStringList events;
    Manager->OnBeforeApptDrag = [&](QWidget* sender, TvdAppointment*, bool&) {
        events << QStringLiteral("before drag");
        EXPECT_EQ(sender, view);
    };
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // A small move of 4 pixels each way is enough to turn the press into a drag.
    QTest::mouseMove(view, from + QPoint(4, 4));
    ASSERT_TRUE(Control->DragInProgress());
    EXPECT_EQ(events, QStringList{QStringLiteral("before drag")}) << "the manager's own event";
    QTest::mouseMove(view, pad);
    Manager->grab().save(FormsTest::ArtifactPath("dayview-drag.png"));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pad);
    EXPECT_FALSE(Control->DragInProgress());
    // The fixture's own task is item 0, so the new one is item 1.
    ASSERT_EQ(Tasks.Count(), 2);
    EXPECT_EQ(Tasks.GetItem(1)->Subject(), QStringLiteral("Call the printer"));
    // Truncating drops the time of day and leaves the date alone.
    EXPECT_EQ(std::trunc(Tasks.GetItem(1)->DueDate()), kFirstOfMarch) << "due on its start date";
    EXPECT_EQ(Appointments().Count(), 1) << "the appointment stays";
}

TEST_F(CalendarManagerWindow, AnAppointmentDroppedOnAMonthDayMovesThere)
{
    TvdAppointment* item = Add(0, kFirstOfMarch, NormalizeTimeText(QStringLiteral("11:00 AM")),
                               NormalizeTimeText(QStringLiteral("12:00 PM")));
    Control->Relayout();
    TvdCalMgrMultiMonths* months = Manager->MultiMonths();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Manager.get()));
    // Painted before the search below asks the months which day lies at each point.
    months->repaint();
    // Twelve days after the first, so March 13.
    const TDateTime target = kFirstOfMarch + 12;
    QPoint day;
    // Looks for the target day in steps of 2 pixels. A null point means not found yet and ends
    // both loops as soon as it is replaced.
    for (int y = 0; y < months->height() && day.isNull(); y += 2) {
        for (int x = 0; x < months->width() && day.isNull(); x += 2) {
            const TDay* cell = months->Model().DayAtPoint(x, y);
            // Week number cells are passed over, so only a real day cell can match the date.
            if (cell && !cell->WeekCell && cell->Date == target)
                day = QPoint(x, y);
        }
    }
    ASSERT_FALSE(day.isNull());
    TvdDayViewControl* view = Manager->DayViewControl();
    const QPoint from = item->DrawItems().GetItem(0)->Rect.center() + QPoint(Grid().Left, 0);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(4, 4));
    // No move over the months comes before this: the place of the release alone decides the day.
    QTest::mouseRelease(view, Qt::LeftButton, {}, Across(months, day, view));
    EXPECT_EQ(item->StartDate(), target);
    // Times are kept as text, so the expected one is normalised in the same way as when the item
    // was added.
    EXPECT_EQ(item->StartTime(), NormalizeTimeText(QStringLiteral("11:00 AM"))) << "keeping its time";
    EXPECT_TRUE(Grid().DayViewDays().ContainsDate(target)) << "the view shows the day";
}

TEST_F(CalendarManagerWindow, ATaskDraggedOntoTheDayViewBecomesAnAppointment)
{
    TvdTaskGrid* pad = Manager->TaskControl()->Grid();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Manager.get()));
    pad->repaint();
    QPoint task;
    // Goes down the middle of the pad one pixel at a time until the fixture's task is hit, so the
    // test does not depend on row heights.
    for (int y = 0; y < pad->height() && task.isNull(); ++y) {
        if (pad->Grid().TaskAt(pad->width() / 2, y) == Tasks.GetItem(0))
            task = QPoint(pad->width() / 2, y);
    }
    ASSERT_FALSE(task.isNull());
    TvdDayViewControl* view = Manager->DayViewControl();
    TvdDayViewGridModel& grid = Grid();
    // The middle of the first day's column, 4 pixels below the top of the two o'clock row, so that
    // the point falls inside that slot.
    const QPoint slot(grid.Left + grid.ColumnRect(0).center().x(),
                      grid.RowTop(grid.TimeToRow(NormalizeTimeText(QStringLiteral("2:00 PM")), false)) + 4);
    Dialogs.EditorAnswer = true;
    QTest::mousePress(pad, Qt::LeftButton, {}, task);
    QTest::mouseMove(pad, task + QPoint(0, 3));
    QTest::mouseMove(pad, task + QPoint(20, 20));
    EXPECT_TRUE(Control->TaskDragInProgress) << "the manager mirrors the pad's drag";
    // From here the events go to the view although the press was on the pad, so the drag has to be
    // carried by the shared drag manager.
    QTest::mouseMove(view, slot);
    QTest::mouseRelease(view, Qt::LeftButton, {}, slot);
    // The drag manager is one instance for the whole program; a drag left open here would carry
    // over into later tests.
    EXPECT_FALSE(TvdDragManager::Instance().Dragging());
    EXPECT_FALSE(Control->TaskDragInProgress);
    ASSERT_EQ(Appointments().Count(), 1);
    TvdAppointment* made = static_cast<TvdAppointment*>(Appointments().GetItem(0));
    EXPECT_EQ(made->Subject(), QStringLiteral("File the report"));
    // The appointment takes its subject from the task, but its day and time from the slot it was
    // dropped on.
    EXPECT_EQ(made->StartDate(), kFirstOfMarch);
    EXPECT_EQ(made->StartTime(), NormalizeTimeText(QStringLiteral("2:00 PM")));
    EXPECT_FALSE(Tasks.GetItem(0)->AllDay());
}

} // namespace
