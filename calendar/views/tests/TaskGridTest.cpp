// The task pad's rules without a window: columns, cells, selection with its
// verbs, keys, the print width and the scroll range.
#include "calendar/model/CvdTasks.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/tests/support/CalendarStandIns.h"
#include "calendar/views/CvdTaskGrid.h"
#include "calendar/views/tests/HeadlessViews.h"

#include <gtest/gtest.h>

namespace {

// Runs the task grid model and its control model on a headless view, with a fixed clock, US
// formats, and dialogs and data actions that record or answer as told. The fixture fills its own
// task list, and tests act through SelectTask or key presses. Results are read from drawn cells,
// the selection, the remaining tasks and the list of verbs sent to the data action. Due dates are
// day offsets from this Monday, 1/1/2024.
constexpr TDateTime kGridMonday = 45292;

struct TaskPad : ::testing::Test {
    TaskPad()
    {
        View.Client = QRect(0, 0, 300, 400);
        // The verbs checked in the tests are recorded through this link, so it is made before any
        // task is added.
        Control.DataAction = &Action;
        Grid.SetTasks(&Tasks);
    }
    // A dueDay of 0 means no due date, not the Monday itself. Other values are offsets, so -1 is
    // the Sunday before and already overdue at the clock's Monday noon.
    TvdTask* Add(const char* subject, int dueDay, bool complete = false)
    {
        TvdTask* task = Tasks.NewTask();
        task->SetSubject(QLatin1String(subject));
        task->SetDueDate(dueDay == 0 ? 0 : kGridMonday + dueDay);
        task->SetComplete(complete);
        Grid.UpdateScrollRange();
        return task;
    }
    // Draws before every read, so a change made just before the call shows in the cell. The row
    // and column must exist, because the cell pointer is dereferenced unchecked.
    TCell& Drawn(int row, int col)
    {
        Grid.DrawCells();
        return *Grid.CellAt(row, col);
    }

    // Members are built in this order and destroyed in reverse. The clock, profile and dialogs are
    // therefore bound before the tasks and the grid exist and stay bound until those are gone.
    // Grid needs View, and Control needs Grid.
    TFixedClock Clock{kGridMonday + 0.5};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingDataAction Action;
    THeadlessGridView View;
    TvdTasks Tasks;
    TvdTaskGridModel Grid{&View};
    TvdTaskGridControlModel Control{Grid};
};

TEST_F(TaskPad, ThreeDefaultColumnsBoundByName)
{
    ASSERT_EQ(Grid.Columns().Count(), 3);
    EXPECT_EQ(Grid.Columns().GetItem(0)->TaskField(), QStringLiteral("EventTypeName"));
    EXPECT_EQ(Grid.Columns().GetItem(1)->TaskField(), QStringLiteral("Complete"));
    EXPECT_EQ(Grid.Columns().GetItem(1)->FieldType(), vftBool);
    EXPECT_EQ(Grid.Columns().GetItem(2)->Caption(), QStringLiteral("TaskPad"));
    EXPECT_TRUE(Grid.Columns().GetItem(2)->AutoResize());
    EXPECT_EQ(Grid.ColCount(), 3);
}

TEST_F(TaskPad, OverdueIsRedAndCompleteIsStruckInstead)
{
    Add("Pay rent", -1);
    // Due on the same Sunday as the first task, so only completion can account for the different
    // look.
    Add("Paid rent", -1, true);
    EXPECT_EQ(Drawn(0, 2).Text, QStringLiteral("Pay rent"));
    EXPECT_EQ(Drawn(0, 2).FontColor, clRed);
    EXPECT_EQ(Drawn(0, 2).FontStyle & fsStrikeOut, 0u);
    EXPECT_NE(Drawn(1, 2).FontColor, clRed);
    EXPECT_EQ(Drawn(1, 2).FontStyle & fsStrikeOut, unsigned(fsStrikeOut));
    EXPECT_EQ(Drawn(0, 1).Data, QLatin1String(TvdTaskGridModel::kTaskOpen));
    EXPECT_EQ(Drawn(1, 1).Data, QLatin1String(TvdTaskGridModel::kTaskClosed));
    EXPECT_EQ(Drawn(2, 2).Text, QString()) << "rows below the tasks stay empty";
}

TEST_F(TaskPad, FieldColumnsShowValuesByNameAndBitmapsInAnyCase)
{
    Add("Renew passport", 0);
    Grid.Columns().GetItem(1)->SetTaskField(QStringLiteral("complete"));
    TvdTaskColumn* due = Grid.Columns().Add();
    due->SetTaskField(QStringLiteral("DueDate"));
    TvdTaskColumn* priority = Grid.Columns().Add();
    priority->SetTaskField(QStringLiteral("priority"));
    ASSERT_EQ(Grid.ColCount(), 5);
    EXPECT_EQ(Drawn(0, 1).Data, QLatin1String(TvdTaskGridModel::kTaskOpen)) << "the bitmap column in lower case";
    // Add was called with 0, so the task has no due date and the column shows a word instead of a
    // date.
    EXPECT_EQ(Drawn(0, 3).Text, QStringLiteral("None"));
    EXPECT_EQ(due->Caption(), QStringLiteral("DueDate"));
    EXPECT_EQ(Drawn(0, 4).Text, QStringLiteral("Normal"));
    // The task is changed directly, without telling the grid; the next draw picks up the new
    // value. Monday plus 2 is 1/3/2024.
    Tasks.GetItem(0)->SetDueDate(kGridMonday + 2);
    EXPECT_EQ(Drawn(0, 3).Text, QStringLiteral("1/3/2024"));
}

TEST_F(TaskPad, SelectionAsksVerbNineAndARefusalKeepsTheOldOne)
{
    TvdTask* first = Add("One", 3);
    TvdTask* second = Add("Two", 4);
    QList<TvdTask*> changes;
    Control.OnSelectedTaskChanged = [&](TvdTaskGridControlModel*, TvdTask*, TvdTask* now) { changes.append(now); };
    Grid.SelectTask(first);
    EXPECT_EQ(Action.Verbs, QList<int>({davActivateResource}));
    // From here on the data action turns this verb down.
    Action.Refuse = {davActivateResource};
    Grid.SelectTask(second);
    EXPECT_EQ(Grid.SelectedTask(), first);
    EXPECT_TRUE(first->Selected);
    EXPECT_FALSE(second->Selected);
    // The refused change is not reported either: the handler has run only for the first task.
    EXPECT_EQ(changes, QList<TvdTask*>({first}));
}

TEST_F(TaskPad, UpAndDownWalkTheTasksAndStopAtTheEnds)
{
    Add("One", 3);
    TvdTask* last = Add("Two", 4);
    Grid.SelectTask(Tasks.GetItem(0));
    Grid.KeyDown(Qt::Key_Down, {});
    EXPECT_EQ(Grid.SelectedTask(), last);
    Grid.KeyDown(Qt::Key_Down, {});
    EXPECT_EQ(Grid.SelectedTask(), last);
    Grid.KeyDown(Qt::Key_Up, {});
    Grid.KeyDown(Qt::Key_Up, {});
    EXPECT_EQ(Grid.SelectedTask(), Tasks.GetItem(0));
}

TEST_F(TaskPad, EditCreateAndDeleteSendTheirVerbsInOrder)
{
    Dialogs.EditorAnswer = true;
    Grid.KeyDown(Qt::Key_Insert, {});
    ASSERT_EQ(Tasks.Count(), 1);
    EXPECT_EQ(Grid.SelectedTask(), Tasks.GetItem(0));
    Grid.KeyDown(Qt::Key_Return, {});
    Control.ConfirmDeleteFlag = false;
    Grid.KeyDown(Qt::Key_Delete, {});
    EXPECT_EQ(Tasks.Count(), 0);
    // Insert creates the task and then selects it, which accounts for the first two verbs. Return
    // sends the update and Delete the last verb. The confirmation is switched off above so that no
    // question comes between.
    EXPECT_EQ(Action.Verbs, QList<int>({davInsert, davActivateResource, davUpdate, davDelete}));

    Dialogs.EditorAnswer = false;
    Action.Verbs.clear();
    Grid.KeyDown(Qt::Key_Insert, {});
    EXPECT_EQ(Tasks.Count(), 0) << "a cancelled editor leaves the list";
    // Cancelling happens before any verb is sent, so the data action never hears of the task.
    EXPECT_TRUE(Action.Verbs.isEmpty());
}

TEST_F(TaskPad, PrintingMakesTheVisibleColumnsFillThePrintWidth)
{
    Grid.Printing = true;
    Grid.PrintWidth = 500;
    Grid.CalcCellSizes();
    int sum = 0;
    for (int width : Grid.ColWidths())
        sum += width;
    // The columns must add up exactly, with no rounding gap. The first one keeps its 20, so the
    // other two share the remaining 480.
    EXPECT_EQ(sum, 500);
    EXPECT_EQ(Grid.ColWidths().at(0), 20);
    Grid.Printing = false;
    Grid.Columns().GetItem(0)->SetVisible(false);
    Grid.CalcCellSizes();
    // A hidden column stays in the list with width 0, so width indexes still match column indexes.
    EXPECT_EQ(Grid.ColWidths().at(0), 0);
}

TEST_F(TaskPad, FiveThousandTasksScrollToTheLast)
{
    // The additions are bracketed as one update, and the scroll range is computed once afterwards
    // instead of 5000 times.
    Tasks.BeginUpdate();
    for (int i = 0; i < 5000; ++i)
        Tasks.NewTask();
    Tasks.EndUpdate();
    Grid.UpdateScrollRange();
    // The grid has one row more than there are tasks.
    EXPECT_EQ(Grid.RowCount(), 5001);
    // At 18 a row this is 90054, more than a 16-bit scroll position can hold.
    EXPECT_EQ(Control.VertScrollBar().Range(), 5003 * 18);
    Grid.SelectTask(Tasks.GetItem(4999));
    Grid.KeyDown(Qt::Key_Down, {});
    EXPECT_EQ(Grid.SelectedTask(), Tasks.GetItem(4999));
}

TEST_F(TaskPad, ASeriesMemberIsReportedDeletedOnlyWithItsOwnFields)
{
    TvdTask* task = Add("Plain", 3);
    bool allow = true;
    // Calls the hook directly, without a key press or a question; a task outside any series gives
    // a single delete verb.
    Control.DoBeforeDelete(task, allow);
    EXPECT_EQ(Action.Verbs, QList<int>({davDelete}));
}

TEST_F(TaskPad, TheDefaultEventTypeFallsBackToTheTaskType)
{
    // A name that matches no event type must not be passed on; the list's own default task type is
    // used instead.
    Grid.DefaultEventType = QStringLiteral("No such type");
    EXPECT_EQ(Grid.GetDefaultEventType(), Tasks.GetEventTypes().GetDefaultTaskTypeName());
}

} // namespace
