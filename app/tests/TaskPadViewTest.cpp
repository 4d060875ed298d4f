// The tasks view as the program shows it: "Show Tasks" docks the task pad
// over the main calendar's tasks into PnlMainPIM, a click on its add row
// opens the task editor and OK stores the task; another view closes the pad.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/views/forms/FCalendarDB.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "shell/CViewPages.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Follows the task pad from the menu item that opens it, through a task added by its add row, to
// its closing and its second opening. Run adds the calendar manager unit on top of the calendar
// one and keeps a plain pointer to it in Pad, which is set only once the program starts. The tests
// reach the model through Calendar and the window through Pad, and expect both to work on the same
// task list.
class TaskPadView : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram([this](TFormUiServices& ui) { Pad = Add<TCalendarManagerBindings>(ui, *Calendar); }, during);
    }
    static void ShowTasks(TFrmApp& frame)
    {
        QAction* action = frame.Menus->Action(QStringLiteral("MenuShow3"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("Show Tasks"));
        action->trigger();
    }

    TCalendarManagerBindings* Pad = nullptr;
};

} // namespace

TEST_F(TaskPadView, ShowTasksDocksThePadAndItsAddRowKeepsANewTask)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        TvdTasks* tasks = db.TasksOf(0);
        ASSERT_NE(tasks, nullptr);
        tasks->AddTask(QStringLiteral("Pay rent"), QString(), CalendarToday() - 2, CalendarToday() - 1, false);

        ShowTasks(frame);
        // A QPointer turns null by itself when the pad is deleted, which is how the test later
        // tells a closed pad from a hidden one.
        QPointer<TvdTaskGridControl> pad = Pad->Pad();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(frame.GetView(), mvTasks);
        EXPECT_EQ(Pad->Form()->parentWidget(), frame.PnlMainPIM);
        EXPECT_TRUE(pad->isVisible());
        EXPECT_EQ(pad->Tasks(), tasks);
        // The add row's rectangle is clicked further down, so the grid must have its laid-out
        // width first.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pad->Grid()->width() > 100; }));

        // Armed before the click, because the editor opens modally from inside it.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = dynamic_cast<TfrmTaskEditor*>(modal);
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->edtSubject, QStringLiteral("Renew passport"));
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        TvdTaskGrid& grid = *pad->Grid();
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.Grid().AddRowRect().center());
        // "Pay rent" plus the new task; the list is the one the pad shows, so no reload is needed.
        ASSERT_EQ(tasks->Count(), 2);
        EXPECT_EQ(grid.Grid().SelectedTask()->Subject(), QStringLiteral("Renew passport"));
        EXPECT_TRUE(SavedCalendar(main).contains("Subject=Renew passport\r\n"));
        grid.repaint();
        FormsTest::Screenshot(&frame, QStringLiteral("taskpad-in-frame"));

        frame.SetView(mvMessages);
        EXPECT_TRUE(pad.isNull()) << "leaving view 7 closes the pad";
        ShowTasks(frame);
        ASSERT_NE(Pad->Pad(), nullptr) << "returning makes a new one";
        EXPECT_TRUE(Pad->Pad()->isVisible());
    });
}
