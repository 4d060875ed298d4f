// The calendar screen as the program shows it: the Today page's links open
// the calendar manager in PnlMainPIM with the calendar set of parts, then the
// task set; the month view of the folder tree's "Year" leaves the month
// calendar alone; the menu's "Show Calendar" brings the day view back.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/views/forms/FCalendarDB.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/CvdDayViewControl.h"
#include "calendar/views/CvdDayViewGrid.h"
#include "calendar/views/CvdMultiMonths.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdReminder.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "foundation/CCommandLink.h"
#include "shell/CInternalCommand.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "SorlaTestPaths.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QDir>
#include <QPointer>

#include <cmath>

namespace {

// The controller's wall clock as the test moves it; intervals run on the machine's.
class TMovedClock : public IClock {
public:
    // At counts days, with the time as the fraction: 10.0 / 24 added to a midnight is ten o'clock,
    // and 60.0 / 86400 moves it on by one minute.
    explicit TMovedClock(TDateTime at) : At(at) {}
    TDateTime Now() const override { return At; }
    // Passing time is still measured by the machine, so it goes on while At stands still between
    // two moves.
    qint64 MonotonicMs() const override { return SystemClock().MonotonicMs(); }
    // Now() reads this afresh at each call, so a test moves the time by assigning to it while the
    // program runs.
    TDateTime At;
};

// Looks through the application's top-level windows for a visible reminder and returns the first
// one, or null. A reminder window that exists but is hidden counts as not shown, which is what the
// checks after a snooze need.
TfrmReminder* ShownReminder()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TfrmReminder*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

class CalendarManagerRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The callback runs inside RunProgram and fills Views there, so the test bodies passed as
        // during can use it.
        RunProgram([this](TFormUiServices& ui) { Views = Add<TCalendarManagerBindings>(ui, *Calendar); },
                   during);
    }
    // Sends the command through the internal link handler, as a link on a page would. An unhandled
    // command is recorded as a failure but does not stop the test, so callers check the resulting
    // view themselves.
    static void Link(const char* command)
    {
        EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavocommand:"), QLatin1String(command))));
    }

    // Null until Run's binding callback has been called; use it from within the body handed to
    // Run.
    TCalendarManagerBindings* Views = nullptr;
};

} // namespace

TEST_F(CalendarManagerRoad, TodayLinksShowTheCalendarThenTheTaskSet)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        Link("perform/opencalendar");
        // A QPointer turns null when its widget is destroyed. The last check of this test relies
        // on that to see the manager go.
        QPointer<TvdCalendarManager> manager = Views->Manager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(frame.GetView(), mvCalendar);
        ASSERT_NE(Views->Form(), nullptr);
        EXPECT_EQ(Views->Form()->parentWidget(), frame.PnlMainPIM);
        EXPECT_EQ(manager->parentWidget(), Views->Form());
        // The window gets its real size some time after it is opened. The wait keeps the
        // visibility and width checks below from reading an unfinished layout.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return manager->isVisible() && manager->width() > 400; }));
        EXPECT_EQ(manager->Options(), kCalendarViewOptions);
        EXPECT_TRUE(manager->DayViewControl()->isVisible());
        EXPECT_TRUE(manager->MultiMonths()->isVisible());
        EXPECT_TRUE(manager->TaskControl()->isVisible());
        EXPECT_EQ(manager->SidePanel()->width(), TvdCalendarManagerLayout::kSidePanelWidth);
        // This compares pointers: the grid has to show the calendar's own task list, not a copy of
        // it.
        EXPECT_EQ(manager->TaskControl()->Tasks(), Calendar->CalendarDB().TasksOf(0));
        manager->repaint();
        FormsTest::Screenshot(&frame, QStringLiteral("calendar-view-app"));

        Link("perform/opentasks");
        EXPECT_EQ(frame.GetView(), mvTasks);
        ASSERT_EQ(Views->Manager(), manager.data()) << "the same manager changes its parts";
        EXPECT_EQ(manager->Options(), kTaskViewOptions);
        EXPECT_FALSE(manager->DayViewControl()->isVisible());
        EXPECT_FALSE(manager->MultiMonths()->isVisible());
        // With the day view and the months hidden, the side panel that holds the tasks takes the
        // full width instead of its fixed one.
        EXPECT_EQ(manager->SidePanel()->width(), manager->width());
        // Column 3 tells the two sets of parts apart: it is shown in the task set and has to be
        // hidden again once the calendar set returns.
        EXPECT_TRUE(manager->TaskControl()->Control().Grid().Columns().GetItem(3)->Visible());
        manager->repaint();
        FormsTest::Screenshot(&frame, QStringLiteral("calendar-tasks-app"));

        frame.SetView(mvYear);
        EXPECT_EQ(manager->Options(), kMonthViewOptions);
        EXPECT_TRUE(manager->MultiMonths()->isVisible());
        EXPECT_FALSE(manager->TaskControl()->isVisible());

        QAction* show = frame.Menus->Action(QStringLiteral("MenuShow2"));
        ASSERT_NE(show, nullptr);
        // The menu entry has to undo both the month view and the extra column of the task set, so
        // the options and the column are checked after it.
        show->trigger();
        EXPECT_EQ(frame.GetView(), mvCalendar);
        EXPECT_EQ(manager->Options(), kCalendarViewOptions);
        EXPECT_FALSE(manager->TaskControl()->Control().Grid().Columns().GetItem(3)->Visible());

        frame.SetView(mvMessages);
        EXPECT_TRUE(manager.isNull()) << "leaving the calendar panel closes the manager";
    });
}

// The month pane's week numbers lead the day view: a click on one shows that
// week on the 7-day page.
TEST_F(CalendarManagerRoad, AWeekNumberClickedInTheMonthPaneShowsThatWeekOnTheSevenDayPage)
{
    Run([&](TFrmMain& main, TFrmApp&) {
        // Switched on before the manager is opened; the assertion on ShowWeekNumbers further down
        // confirms that the month pane took it over.
        main.Settings.Calendar.WeekNumbers = true;
        LoadCalendarFixture(main);
        Link("perform/opencalendar");
        QPointer<TvdCalendarManager> manager = Views->Manager();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return manager->isVisible() && manager->MultiMonths()->width() > 100; }));
        TvdDayViewControlModel& day = manager->DayViewControl()->Model();
        // Starting from the one-day page makes sure that the 7-day page seen later comes from the
        // click.
        day.ChangeViewKind(vk1Day);
        ASSERT_EQ(day.ViewKind(), vk1Day);
        TvdMultiMonthsModel& months = manager->MultiMonths()->Model();
        ASSERT_TRUE(months.ShowWeekNumbers());
        manager->MultiMonths()->repaint(); // the cells take their places when drawn
        // A week row late in the first month shown.
        TDay* week = nullptr;
        // Column 0 is searched for an enabled week cell that has a drawn rectangle, from row 3 on.
        // An empty rectangle would give the click no place to land.
        for (int row = 0; row < months.RowCount() && !week; ++row) {
            TDay* cell = months.DayAt(row, 0);
            if (cell && cell->WeekCell && cell->Enabled && !cell->Rect.isEmpty() && row >= 3)
                week = cell;
        }
        ASSERT_NE(week, nullptr);
        // Date and row are copied before the click, so the checks and the second search do not
        // depend on what the cell holds afterwards.
        const TDateTime numbered = week->WeekDate;
        const int weekRow = week->Row;
        QTest::mouseClick(manager->MultiMonths(), Qt::LeftButton, {}, week->Rect.center());
        EXPECT_EQ(day.ViewKind(), vk7Days);
        TvdDayViewGridModel* grid = day.CurrentGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_LE(grid->FirstShownDate(), numbered);
        EXPECT_GE(grid->LastShownDate(), numbered);
        // Both ends are shown days, so a difference of 6 means seven days, such as the 1st to the
        // 7th.
        EXPECT_EQ(grid->LastShownDate() - grid->FirstShownDate(), 6);

        // On the 7-day page already, another week number moves it on.
        manager->MultiMonths()->repaint();
        TDay* later = nullptr;
        // The search starts one row below the week clicked before, so the cell found is a
        // different one and the page has to move to show its date.
        for (int row = weekRow + 1; row < months.RowCount() && !later; ++row) {
            TDay* cell = months.DayAt(row, 0);
            if (cell && cell->WeekCell && cell->Enabled && !cell->Rect.isEmpty())
                later = cell;
        }
        ASSERT_NE(later, nullptr);
        QTest::mouseClick(manager->MultiMonths(), Qt::LeftButton, {}, later->Rect.center());
        EXPECT_EQ(day.ViewKind(), vk7Days);
        EXPECT_LE(grid->FirstShownDate(), later->WeekDate);
        EXPECT_GE(grid->LastShownDate(), later->WeekDate);
    });
}

TEST_F(CalendarManagerRoad, ADueTaskPopsUpTheReminderAndShutdownClosesIt)
{
    QStringList played;
    const auto saved = TfrmReminder::PlaySound();
    // The sound hook is shared by all reminder windows, so it is replaced for this test and put
    // back at the end. The replacement refers to the local list played and must not stay in place
    // after the test returns.
    TfrmReminder::PlaySound() = [&](const QString& file) { played.append(file); };
    Run([&](TFrmMain& main, TFrmApp&) {
        LoadCalendarFixture(main);
        TFrmCalendarDB& db = Calendar->CalendarDB();
        TvdTask* task = db.TasksOf(0)->AddTask(QStringLiteral("Send the quarterly figures"), QString(),
                                               CalendarToday(), CalendarToday(), false);
        // The whole part of the current time is today's date, and the fraction is the time of day.
        // Taking 1.0 / 1440 off the fraction goes back one minute: at 12:00 the reminder is set
        // for 11:59 and is already due.
        task->SetReminderDate(std::trunc(CalendarNow()));
        task->SetReminderTime(FormatTimeText(QString(), CalendarNow() - std::trunc(CalendarNow()) - 1.0 / 1440));
        task->SetReminder(true);
        // Asks for the check directly, so the test does not have to wait for the timer.
        db.Reminder.CheckNow();
        ASSERT_NE(db.Reminder.Window(), nullptr);
        QPointer<TfrmReminder> form;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TfrmReminder*>(w); f && f->isVisible())
                form = f;
        ASSERT_NE(form, nullptr);
        // Either title is accepted, because this test does not fix how many items are due at once.
        EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("Reminder"))
                    || form->windowTitle().endsWith(QStringLiteral("Reminders")));
        EXPECT_FALSE(played.isEmpty());

        FormUi->ShutdownStep(TShutdownStep::CloseShortcutsAndCalendar);
        // Objects given to deleteLater are not destroyed by processEvents alone at this point, so
        // their deferred deletes are delivered by hand. Without this the form could still exist
        // when the next check looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(db.Reminder.Window(), nullptr);
        EXPECT_FALSE(db.Reminder.Timer().isActive()) << "a later check would open the window again";
    });
    // An assertion that fails inside the body leaves just that lambda, so this line is still
    // reached and the next test gets the real sound hook.
    TfrmReminder::PlaySound() = saved;
}

TEST_F(CalendarManagerRoad, AReminderSetInThisRunFiresWhenItsMinuteComes)
{
    const auto saved = TfrmReminder::PlaySound();
    TfrmReminder::PlaySound() = [](const QString&) {};
    // Rounding down gives today's midnight, and the clock then starts at ten o'clock whatever the
    // time of the test run.
    const TDateTime today = std::floor(SystemClock().Now());
    TMovedClock clock(today + 10.0 / 24);
    Run([&](TFrmMain& main, TFrmApp&) {
        // The moved clock is put in before the calendars are loaded, so the reminders are judged
        // by it from the start.
        main.SetClock(clock);
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        Link("perform/opencalendar");
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Views->Manager() && Views->Manager()->isVisible(); }));
        // The checker's start-up look at overdue items is over, as in any run after its first seconds.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !db.Reminder.FirstCheck(); }));
        // Ten o'clock: an appointment a minute ahead, reminded at its start.
        TvdAppointments& appointments = *db.AppointmentsOf(0);
        TvdAppointment* call = appointments.AddAppointment(QStringLiteral("10:01"), QStringLiteral("10:30"), false,
                                                           false, -1, false, false, false, QString(),
                                                           QStringLiteral("Call the printer"), today, today);
        ASSERT_NE(call, nullptr);
        // A lead of 0 puts the reminder at the start of the appointment, here 10:01. The call has
        // to return 0 for the test to go on.
        ASSERT_EQ(appointments.SetReminderByLead(call, QString(), 0, today), 0);
        call->SetReminder(true);
        db.SaveRecord(*call);
        // Gives the program a chance to act on the saved appointment, so that a reminder coming a
        // minute early would be caught by the next check.
        QApplication::processEvents();
        EXPECT_EQ(ShownReminder(), nullptr) << "not yet";

        // One minute is 60 of the day's 86400 seconds, so the clock goes from 10:00 to 10:01, the
        // very moment of the reminder.
        clock.At += 60.0 / 86400;
        const qint64 from = SystemClock().MonotonicMs();
        // CheckNow is deliberately not called here: the program has to notice the new time by
        // itself within five seconds of real time.
        ASSERT_TRUE(FormsTest::WaitFor([] { return ShownReminder() != nullptr; }, 5000));
        EXPECT_LE(SystemClock().MonotonicMs() - from, 5000);
        EXPECT_EQ(db.Reminder.DueList(), QList<TvdCustomEvent*>{call});
    });
    TfrmReminder::PlaySound() = saved;
}

// A reminder made in the tasks view fires once its moment has passed, in the
// same run, though the clock stepped over its minute; snoozed, it fires again
// once the snooze has passed.
TEST_F(CalendarManagerRoad, ATasksReminderAndASnoozedOneFireOnceTheirMomentHasPassed)
{
    const auto saved = TfrmReminder::PlaySound();
    TfrmReminder::PlaySound() = [](const QString&) {};
    const TDateTime today = std::floor(SystemClock().Now());
    TMovedClock clock(today + 10.0 / 24);
    Run([&](TFrmMain& main, TFrmApp& frame) {
        main.SetClock(clock);
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        frame.Menus->Action(QStringLiteral("MenuShow3"))->trigger();
        TvdTaskGridControl* pad = Views->Pad();
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pad->isVisible() && pad->Grid()->width() > 100; }));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !db.Reminder.FirstCheck(); }));

        // The answer is set up before the click on the add row, because the editor is modal and
        // the handler has to be waiting when it opens.
        FormsTest::WhenModalIs<TfrmTaskEditor>([&](TfrmTaskEditor* editor) {
            QTest::keyClicks(editor->edtSubject, QStringLiteral("Phone the bank"));
            editor->cbxReminder->click();
            editor->dtRemindDate->SetCurDate(today);
            // Selecting the text first makes the typed time replace what the box already holds.
            editor->cboRemindTime->lineEdit()->selectAll();
            // As a user types it: the box puts in the separator after "10" itself.
            QTest::keyClicks(editor->cboRemindTime->lineEdit(), QStringLiteral("10:02"));
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        TvdTaskGrid& grid = *pad->Grid();
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.Grid().AddRowRect().center());
        TvdTask* task = nullptr;
        // The new task is found by its subject, so its place in the list does not matter. The
        // search follows the click directly, which means the editor must already have been
        // answered.
        for (int i = 0; i < db.TasksOf(0)->Count(); ++i)
            if (db.TasksOf(0)->GetItem(i)->Subject() == QStringLiteral("Phone the bank"))
                task = db.TasksOf(0)->GetItem(i);
        ASSERT_NE(task, nullptr);
        ASSERT_TRUE(task->Reminder());
        EXPECT_EQ(ShownReminder(), nullptr) << "not yet";

        // The machine slept over 10:02: the next look is at 10:03.
        clock.At = today + (10 * 60 + 3) / 1440.0;
        ASSERT_TRUE(FormsTest::WaitFor([] { return ShownReminder() != nullptr; }, 5000)) << "fired after its minute";
        EXPECT_EQ(db.Reminder.DueList(), QList<TvdCustomEvent*>{task});

        TfrmReminder* form = ShownReminder();
        // The snooze length is chosen by the entry's data, not its text. A missing entry gives
        // index -1, which the next line catches before the button is clicked.
        form->cboSnoozeLead->setCurrentIndex(form->cboSnoozeLead->findData(5));
        ASSERT_GE(form->cboSnoozeLead->currentIndex(), 0);
        QTest::mouseClick(form->btnSnooze, Qt::LeftButton);
        ASSERT_TRUE(FormsTest::WaitFor([] { return ShownReminder() == nullptr; }, 5000));
        // This is 10:07, four minutes into the snooze. CheckNow forces a look at that time, so the
        // missing window cannot be put down to a timer that had not run yet.
        clock.At += 4.0 / 1440;
        db.Reminder.CheckNow();
        EXPECT_EQ(ShownReminder(), nullptr) << "snoozed for five minutes";
        // Another three minutes make it 10:10, seven after the snooze and past its five. From here
        // the program's own check has to bring the window back.
        clock.At += 3.0 / 1440;
        ASSERT_TRUE(FormsTest::WaitFor([] { return ShownReminder() != nullptr; }, 5000)) << "the snooze has passed";
        EXPECT_EQ(db.Reminder.DueList(), QList<TvdCustomEvent*>{task});
    });
    TfrmReminder::PlaySound() = saved;
}
