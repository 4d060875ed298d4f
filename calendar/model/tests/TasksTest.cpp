// Tasks without a grid: their defaults, the editor's answers and the verbs
// their deletion leaves, alone and in a series.
#include "TestSupport.h"
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdTasks.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

// Monday 1 January 2024; a constant, since the date epoch of another file may not be set up yet.
constexpr TDateTime kMonday = 45292;

struct TTasks : ::testing::Test {
    TTasks()
    {
        auto owned = std::make_unique<TvdRecurrences>(&Tasks, mcTask);
        // Taken before the move, because Tasks owns the rules afterwards and this plain pointer is
        // how the tests still reach them.
        Rules = owned.get();
        Tasks.SetRecurrences(std::move(owned));
        TvdCollection::SetDataAction(&Tasks, &Action);
    }
    // A daily task series from Monday; the clock stands on Thursday.
    TvdRecurrence* Series()
    {
        TvdTask* master = Tasks.NewTask();
        master->SetSubject(QStringLiteral("Water the plants"));
        master->SetStartDate(kMonday);
        TvdRecurrence* rule = Rules->AddRecurrence(master, rrDaily);
        rule->SetStartDate(kMonday);
        rule->SetEndDate(kMonday + 30);
        rule->SetInterval(1);
        rule->SetDuration(-1);
        // The rule covers 30 days, but the series is filled only up to the clock's day, which
        // makes four tasks from Monday to Thursday.
        EXPECT_TRUE(rule->GenerateSeries(master, 0, kMonday, kMonday + 30, true));
        // Building the series may leave verbs behind; clearing them lets a test compare only what
        // its own action caused.
        Action.Verbs.clear();
        return rule;
    }
    // Sorted, so that the comparisons do not depend on the order in which tasks are stored.
    QList<TDateTime> DueDates() const
    {
        QList<TDateTime> out;
        for (int i = 0; i < Tasks.Count(); ++i)
            out.append(Tasks.GetItem(i)->DueDate());
        std::sort(out.begin(), out.end());
        return out;
    }

    TFixedClock Clock{kMonday + 3.5};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{GermanProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    // Stays ahead of Tasks, which is given its address: members are destroyed in reverse order, so
    // the action outlives the list that points to it.
    TRecordingDataAction Action;
    TvdTasks Tasks;
    TvdRecurrences* Rules = nullptr;
};

TEST_F(TTasks, NewTaskDefaults)
{
    TvdTask* task = Tasks.NewTask();
    // The start is the clock's whole day without its noon fraction, and the task is due one day
    // later. Creating it sends nothing to storage.
    EXPECT_EQ(task->StartDate(), kMonday + 3);
    EXPECT_EQ(task->DueDate(), kMonday + 4);
    EXPECT_EQ(task->Status(), QStringLiteral("Not Started"));
    EXPECT_EQ(task->Priority(), QStringLiteral("Normal"));
    EXPECT_TRUE(Action.Verbs.isEmpty());
}

TEST_F(TTasks, RecurringTaskRunsToToday)
{
    Series();
    EXPECT_EQ(DueDates(), (QList<TDateTime>{kMonday, kMonday + 1, kMonday + 2, kMonday + 3}));
}

TEST_F(TTasks, DeletingOneOccurrenceKeepsItAway)
{
    TvdRecurrence* rule = Series();
    TvdTask* tuesday = static_cast<TvdTask*>(rule->OccurrenceList().at(1));
    // Answer 1 picks the single occurrence; answer 2, used for the series below, picks all of
    // them.
    Dialogs.TwoOptionsAnswer = 1;
    EXPECT_TRUE(Tasks.DeleteTask(tuesday, true));
    // Storage sees an update and not a deletion, since the series lives on with one date excepted.
    EXPECT_EQ(Action.Verbs, QList<int>{davUpdate});
    EXPECT_EQ(DueDates(), (QList<TDateTime>{kMonday, kMonday + 2, kMonday + 3}));
    // Generating again must not bring Tuesday back. The three remaining tasks and the stored
    // exception date show that it stays away.
    ASSERT_TRUE(rule->GenerateSeries(nullptr, 2, kMonday, kMonday + 30, true));
    EXPECT_EQ(rule->OccurrenceList().size(), 3);
    EXPECT_EQ(rule->ExceptDates().IndexOfDate(kMonday + 1), 0);
}

TEST_F(TTasks, DeletingTheSeries)
{
    struct TCase {
        const char* Why;
        bool Refuse;
        int Left;
    } cases[] = {{"storage agrees: every task goes", false, 0}, {"storage refuses: the series stays", true, 4}};
    for (const TCase& c : cases) {
        Tasks.Clear();
        TvdRecurrence* rule = Series();
        // Set after Series(), so the refusal meets only the deletion. A refused verb is still
        // recorded, which is why both cases expect the same list.
        Action.Refuse = c.Refuse ? QList<int>{davDeleteSeries} : QList<int>{};
        Dialogs.TwoOptionsAnswer = 2;
        Tasks.DeleteTask(static_cast<TvdTask*>(rule->OccurrenceList().at(2)), false);
        EXPECT_EQ(Action.Verbs, QList<int>{davDeleteSeries}) << c.Why;
        EXPECT_EQ(Tasks.Count(), c.Left) << c.Why;
    }
}

TEST_F(TTasks, SingleTaskDeletion)
{
    TvdTask* task = Tasks.NewTask();
    Dialogs.BoxAnswer = pbNo;
    EXPECT_FALSE(Tasks.DeleteTask(task, true));
    EXPECT_EQ(Tasks.Count(), 1);
    task->SetReadonly(true);
    EXPECT_FALSE(Tasks.DeleteTask(task, false));
    EXPECT_TRUE(Dialogs.Boxes.contains(QStringLiteral("You cannot delete a read-only item!")));
    // The box answer is still pbNo here, so the deletion that follows succeeds only because a
    // false second argument skips that question.
    task->SetReadonly(false);
    EXPECT_TRUE(Tasks.DeleteTask(task, false));
    EXPECT_EQ(Action.Verbs, QList<int>{davDelete});
    EXPECT_EQ(Tasks.Count(), 0);
}

TEST_F(TTasks, DroppedAppointmentBecomesAToDo)
{
    TvdAppointments appointments;
    TvdAppointment* appointment = appointments.GetItem(appointments.Add()->Index());
    appointment->SetSubject(QStringLiteral("Call the bank"));
    appointment->SetStartDate(kMonday + 5);
    appointment->SetStartTime(QStringLiteral("09:00"));

    Dialogs.EditorAnswer = false;
    // Cancelling the editor takes the new task out again, so the caller gets null and the list
    // stays empty.
    EXPECT_EQ(Tasks.AddTaskFromItem(*appointment), nullptr);
    EXPECT_EQ(Tasks.Count(), 0);
    Dialogs.EditorAnswer = true;
    TvdTask* task = Tasks.AddTaskFromItem(*appointment);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->EventTypeName(), QStringLiteral("ToDo"));
    // The appointment's start becomes the due moment: day 5 after Monday plus 09:00, which is 9/24
    // of a day. The start date is left at 0.
    EXPECT_DOUBLE_EQ(task->DueDate(), kMonday + 5 + 9.0 / 24);
    EXPECT_EQ(task->StartDate(), 0);
    EXPECT_EQ(task->Subject(), QStringLiteral("Call the bank"));
    // Nothing clears the verbs between the two attempts, so this list covers both.
    EXPECT_EQ(Action.Verbs, (QList<int>{davUpdate, davInsert}));
}

TEST_F(TTasks, EditorHandledByTheHook)
{
    TvdTask* task = Tasks.NewTask();
    Tasks.OnBeforeShowEditor = [](TvdTask*, bool& handled, bool& saveChanges) {
        // A handled request keeps the editor closed, and saveChanges then decides the result:
        // false makes OpenTask return false and puts the task back in its normal state.
        handled = true;
        saveChanges = false;
    };
    EXPECT_FALSE(Tasks.OpenTask(task));
    EXPECT_FALSE(Dialogs.Log.contains(QStringLiteral("editor shown")));
    EXPECT_EQ(task->EditState, esNormal);
    EXPECT_FALSE(task->Editing());
}

TEST_F(TTasks, AddTaskWithTheEditor)
{
    Dialogs.EditorAnswer = false;
    EXPECT_EQ(Tasks.AddTask(QStringLiteral("New ToDo"), QStringLiteral("ToDo"), kMonday, kMonday + 1, true), nullptr);
    EXPECT_EQ(Tasks.Count(), 0);
    Dialogs.EditorAnswer = true;
    TvdTask* task = Tasks.AddTask(QStringLiteral("New ToDo"), QStringLiteral("ToDo"), kMonday, kMonday + 1, true);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->Subject(), QStringLiteral("New ToDo"));
    // A single insert over both calls shows that the cancelled attempt stored nothing.
    EXPECT_EQ(Action.Verbs, QList<int>{davInsert});
}

} // namespace
