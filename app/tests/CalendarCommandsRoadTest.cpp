// New Appointment and New Task as the running program opens them: the frame's
// keys, the editor on a new item of the main calendar, OK, and the item in
// the calendar's file; Cancel leaves nothing.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarCommandBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "shell/CAppBar.h"
#include "shell/CPaneLayout.h"
#include "shell/forms/FShortcuts.h"
#include "shell/forms/FSidebar.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Plays the calendar's create commands with real key strokes and clicks, and checks the result in
// the loaded calendar and, for the items typed in by key, in its saved text. Run adds the command
// bindings to the program and hands main and frame to the test's body, which loads the calendars
// before it reads a list or a count. A body registers with WhenModal what to do in the editor
// before it sends the key or the click, because the editor's own event loop holds up the lines
// after it. Activate comes before each shortcut, as Qt gives shortcuts to the active window.
class CalendarCommandsRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram([this](TFormUiServices&) { Commands = Add<TCalendarCommandBindings>(*Calendar); }, during);
    }

    TCalendarCommandBindings* Commands = nullptr;
};

void Activate(TFrmApp& frame)
{
    // Asks for activation in both ways and then waits up to a second for it to take effect. The
    // outcome is not asserted here: a frame that stays inactive shows up as a wrong count in the
    // test.
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
}

} // namespace

TEST_F(CalendarCommandsRoad, CtrlShiftVOpensTheAppointmentEditorAndOkKeepsTheItem)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        ASSERT_NE(db.AppointmentsOf(0), nullptr);
        // Taken after the load, so items the folder already holds do not disturb the comparison.
        const int before = db.AppointmentsOf(0)->Count();
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = qobject_cast<QDialog*>(modal);
            auto* appointment = dynamic_cast<TfrmAppointmentEditor*>(editor);
            // ASSERT leaves just this handler, not the test, so the count after the key click is
            // still checked.
            ASSERT_NE(appointment, nullptr);
            QTest::keyClicks(appointment->edtSubject, QStringLiteral("Call the plumber"));
            FormsTest::Screenshot(appointment, QStringLiteral("appointment-from-frame"));
            QTest::mouseClick(appointment->btnOK, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(db.AppointmentsOf(0)->Count(), before + 1);
        // The line end is part of the text looked for, so a longer subject that merely begins
        // alike does not match.
        EXPECT_TRUE(SavedCalendar(main).contains("Subject=Call the plumber\r\n"));

        FormsTest::WhenModal([&](QWidget* modal) {
            auto* appointment = dynamic_cast<TfrmAppointmentEditor*>(modal);
            ASSERT_NE(appointment, nullptr);
            QTest::keyClicks(appointment->edtSubject, QStringLiteral("Never kept"));
            QTest::mouseClick(appointment->btnCancel, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        // Still before + 1: the one from the first round, and nothing from the cancelled editor.
        EXPECT_EQ(db.AppointmentsOf(0)->Count(), before + 1);
        EXPECT_FALSE(SavedCalendar(main).contains("Never kept"));
    });
}

TEST_F(CalendarCommandsRoad, CtrlShiftBOpensTheTaskEditorAndOkKeepsTheTask)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        ASSERT_NE(db.TasksOf(0), nullptr);
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* task = dynamic_cast<TfrmTaskEditor*>(modal);
            ASSERT_NE(task, nullptr);
            QTest::keyClicks(task->edtSubject, QStringLiteral("Renew passport"));
            QTest::mouseClick(task->btnOK, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(db.TasksOf(0)->Count(), 1);
        EXPECT_TRUE(SavedCalendar(main).contains("Subject=Renew passport\r\n"));
    });
}

TEST_F(CalendarCommandsRoad, TheShortcutsPanesNewTaskEntryOpensTheTaskEditor)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        auto* pane = dynamic_cast<TFrmShortcuts*>(frame.findChild<QWidget*>(QStringLiteral("FrmShortcuts")));
        ASSERT_NE(pane, nullptr);
        QTreeWidgetItem* entry = nullptr;
        // Stops at the first top-level entry whose rich text has the word in bold; child entries
        // are not searched.
        for (int i = 0; i < pane->Tree->topLevelItemCount() && !entry; ++i)
            if (pane->Tree->topLevelItem(i)->text(0).contains(QStringLiteral("<b>task</b>")))
                entry = pane->Tree->topLevelItem(i);
        ASSERT_NE(entry, nullptr);
        bool shown = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* task = dynamic_cast<TfrmTaskEditor*>(modal);
            ASSERT_NE(task, nullptr);
            shown = true;
            QTest::mouseClick(task->btnCancel, Qt::LeftButton);
        });
        TFrmSidebar* bar = frame.GetSidebarForSection(ssShortcuts);
        // The entry needs a real place on screen before it can be clicked, so the section is shown
        // and expanded first.
        bar->EnsureSectionVisible(ssShortcuts);
        bar->Bar().ExpandSection(ssShortcuts);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Tree->isVisible(); }));
        pane->Tree->scrollToItem(entry);
        // visualItemRect counts from the viewport, so the click goes to the viewport and not to
        // the tree.
        QTest::mouseClick(pane->Tree->viewport(), Qt::LeftButton, {}, pane->Tree->visualItemRect(entry).center());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return shown; }));
        EXPECT_EQ(db.TasksOf(0)->Count(), 0) << "cancelled";
    });
}
