// The appointment and task editors offscreen over real items, driven with
// real keys and clicks; the collections open them through the bound dialogs.
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/forms/FvdMsgPanel.h"
#include "calendar/model/tests/support/AppointmentsWithRules.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opens the appointment and task editors over items in a small fixture calendar, works them with
// keys and clicks, and checks both the widgets and the items afterwards. Show waits until the
// window is exposed and then activates it, because the tests depend on keyboard focus. Most tests
// build an editor directly on an item and show it without a modal loop, so they can act on it step
// by step. The last one goes through Edit on the items, which does run modally, and answers from a
// queued timer. Prompts raised on the way go to a recorder instead of the screen.
void Show(QWidget& w)
{
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
}

struct EditorWindows : ::testing::Test, TAppointmentsWithRules {
    EditorWindows() : TAppointmentsWithRules(rdmVel32)
    {
        // Both collections share this one resource, and its caption is what the editors show in
        // their titles as "[ Main ]".
        Calendar = Calendars.AddResource();
        Calendar->SetCaption(QStringLiteral("Main"));
        Appointments.SetResource(Calendar);
        Tasks.SetResource(Calendar);
        // Sends the tasks' data changes to the Action inherited from the base fixture.
        TvdCollection::SetDataAction(&Tasks, &Action);
    }
    // A one-hour appointment, 09:00 to 10:00, two days after kMonday. Tests rely on these values,
    // for example on the duration box reading "1 hour".
    TvdAppointment* Add()
    {
        // Fetched again by its index because GetItem hands it back as a TvdAppointment, so no cast
        // is needed.
        TvdAppointment* item = Appointments.GetItem(Appointments.Add()->Index());
        item->SetStartDate(kMonday + 2);
        item->SetStartTime(QStringLiteral("09:00"));
        item->SetEndDate(kMonday + 2);
        item->SetEndTime(QStringLiteral("10:00"));
        item->SetSubject(QStringLiteral("Review"));
        return item;
    }
    TvdResources Calendars;
    TvdResource* Calendar = nullptr;
    TvdTasks Tasks;
    TRecordingPrompts Prompts;
    // Declared after Prompts so that the binding is undone before the recorder it points to is
    // destroyed.
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
};

TEST_F(EditorWindows, AppointmentEditorShowsTheItemAndOkWritesIt)
{
    TvdAppointment* item = Add();
    TfrmAppointmentEditor editor(nullptr, Min30, *item);
    Show(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Appointment - [ Main ]"));
    EXPECT_EQ(editor.edtSubject->text(), QStringLiteral("Review"));
    EXPECT_EQ(editor.cboStartTime->currentText(), QStringLiteral("09:00"));
    EXPECT_EQ(editor.cboDuration->currentText(), QStringLiteral("1 hour"));
    EXPECT_EQ(editor.btnOK->text(), QStringLiteral("Save and Close"));

    editor.edtSubject->selectAll();
    QTest::keyClicks(editor.edtSubject, QStringLiteral("Design review"));
    editor.cboStartTime->setFocus();
    // Selecting the old text first makes the typed time replace it instead of being inserted into
    // it.
    editor.cboStartTime->lineEdit()->selectAll();
    QTest::keyClicks(editor.cboStartTime->lineEdit(), QStringLiteral("14:00"));
    // Moving the focus away is what makes the editor take over the typed time. The one-hour length
    // is kept, so a start of 14:00 moves the end to 15:00.
    editor.edtSubject->setFocus();
    EXPECT_EQ(editor.cboDuration->currentText(), QStringLiteral("1 hour")) << "the end follows the start";
    EXPECT_EQ(editor.cboEndTime->currentText(), QStringLiteral("15:00"));
    editor.cboDuration->setCurrentIndex(7);
    // QComboBox sends activated only when the user picks an entry, not on setCurrentIndex, so the
    // test raises the signal itself. Entry 7 stands for two hours here: 14:00 becomes 16:00.
    editor.cboDuration->activated(7);
    EXPECT_EQ(editor.cboEndTime->currentText(), QStringLiteral("16:00"));
    editor.grab().save(FormsTest::ArtifactPath(QStringLiteral("appointment-editor.png")));
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The item is read only after OK, which proves that the edits went from the widgets into the
    // model.
    EXPECT_EQ(item->Subject(), QStringLiteral("Design review"));
    EXPECT_EQ(item->StartTime(), QStringLiteral("14:00"));
    EXPECT_EQ(item->EndTime(), QStringLiteral("16:00"));
}

TEST_F(EditorWindows, AllDayHidesTheTimeBoxes)
{
    TfrmAppointmentEditor editor(nullptr, Min30, *Add());
    Show(editor);
    // A check box reacts on its indicator and label, so the click goes near the left edge; the
    // middle of a wide box could miss both.
    QTest::mouseClick(editor.cbxAllDay, Qt::LeftButton, {}, QPoint(6, editor.cbxAllDay->height() / 2));
    EXPECT_FALSE(editor.cboStartTime->isVisible());
    EXPECT_FALSE(editor.cboDuration->isVisible());
}

TEST_F(EditorWindows, AnUnreadableTimeTakesTheFocusBack)
{
    TfrmAppointmentEditor editor(nullptr, Min30, *Add());
    Show(editor);
    editor.cboStartTime->setFocus();
    editor.cboStartTime->lineEdit()->selectAll();
    QTest::keyClicks(editor.cboStartTime->lineEdit(), QStringLiteral("25:99"));
    // The time is judged when the box loses the focus, so this call both triggers the message and
    // is then undone by the editor.
    editor.edtSubject->setFocus();
    // Must stop the test here, since last() may not be called on an empty list.
    ASSERT_FALSE(Prompts.Log.isEmpty());
    EXPECT_EQ(Prompts.Log.last().What, QStringLiteral("message"));
    // The combo box and its inner line edit share the focus, and either of them may be the one
    // that reports it.
    EXPECT_TRUE(editor.cboStartTime->hasFocus() || editor.cboStartTime->lineEdit()->hasFocus());
}

TEST_F(EditorWindows, AReadOnlyItemLeavesOnlyCancel)
{
    TvdAppointment* item = Add();
    // Set before the editor is built, because the title and the enabled states are checked as soon
    // as it is shown.
    item->SetReadonly(true);
    TfrmAppointmentEditor editor(nullptr, Min30, *item);
    Show(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Appointment - (READ-ONLY) - [ Main ]"));
    EXPECT_FALSE(editor.btnOK->isEnabled());
    EXPECT_FALSE(editor.edtSubject->isEnabled());
    EXPECT_FALSE(editor.cboStartTime->isEnabled());
    EXPECT_TRUE(editor.btnCancel->isEnabled());
    QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

TEST_F(EditorWindows, TaskEditorFollowsPercentageAndShowsTheDueNotice)
{
    TvdTask* task = Tasks.NewTask();
    task->SetSubject(QStringLiteral("File taxes"));
    // Due three days before kMonday, and the panel reports 3 days overdue, so the fixture's
    // current day is kMonday.
    task->SetDueDate(kMonday - 3);
    task->SetStartDate(kMonday - 5);
    TfrmTaskEditor editor(nullptr, Min30, *task);
    Show(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Task - [ Main ]"));
    EXPECT_EQ(editor.cboStatus->currentText(), QStringLiteral("Not Started"));
    EXPECT_TRUE(editor.MsgPanel->isVisible());
    EXPECT_EQ(editor.MsgPanel->MessageLines(), QStringList({QStringLiteral(" Overdue by 3 Days ")}));
    // The time box stays disabled until the reminder box is ticked further down, which also shows
    // 08:00 in it.
    EXPECT_FALSE(editor.cboRemindTime->isEnabled());

    editor.spinComplete->setFocus();
    editor.spinComplete->selectAll();
    QTest::keyClicks(editor.spinComplete, QStringLiteral("100"));
    // The status changes while the number is being typed; the spin box still has the focus at this
    // point.
    EXPECT_EQ(editor.cboStatus->currentText(), QStringLiteral("Completed"));
    QTest::mouseClick(editor.cbxReminder, Qt::LeftButton, {}, QPoint(6, editor.cbxReminder->height() / 2));
    EXPECT_TRUE(editor.cboRemindTime->isEnabled());
    EXPECT_EQ(editor.cboRemindTime->currentText(), QStringLiteral("08:00"));
    editor.grab().save(FormsTest::ArtifactPath(QStringLiteral("task-editor.png")));
    // Prepared before the click so that a question asked through the dialogs while saving is
    // answered with yes.
    Dialogs.BoxAnswer = pbYes;
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(task->Complete());
    EXPECT_EQ(task->PercentComplete(), 100);
}

TEST_F(EditorWindows, TheCollectionsOpenTheEditorsThroughTheBoundDialogs)
{
    TvdCalendarDialogs windows;
    // Makes the real editor windows the ones that the collections open, for as long as this object
    // lives.
    TCalendarDialogsBinding binding(windows);
    TvdAppointment* item = Add();
    // Edit blocks in its own event loop, so the steps are queued beforehand. A zero timer fires
    // once that loop runs, when the editor is the active modal window.
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<TfrmAppointmentEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->edtSubject->setText(QString());
        QTest::keyClicks(editor->edtSubject, QStringLiteral("Moved"));
        editor->btnOK->click();
    });
    EXPECT_TRUE(item->Edit());
    EXPECT_EQ(item->Subject(), QStringLiteral("Moved"));
    // Saving through Edit must also report an update to the data action, not just change the item
    // in memory.
    EXPECT_TRUE(Action.Verbs.contains(davUpdate));

    TvdTask* task = Tasks.NewTask();
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<TfrmTaskEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->btnCancel->click();
    });
    // Cancel makes Edit answer false, so a caller can tell it from a saved edit.
    EXPECT_FALSE(task->Edit());
}

} // namespace
