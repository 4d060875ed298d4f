// "New Appointment..." and "New Task..." from a message in the running
// program: the preview's top button and the list's menu open the calendar's
// editor on an entry with the message's subject, body and sender; OK keeps
// it in the main calendar, Cancel leaves nothing.
#include "app/tests/CalendarProgramTest.h"
#include "FindWidget.h"
#include "MessageListRows.h"

#include "app/tests/StoredMessages.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/IMailStore.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class CalendarFromMessageRoad : public CalendarProgramTest {
protected:
    // The empty binding callback adds no form bindings of the test's own, so these tests work with
    // whatever RunProgram sets up itself.
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram([](TFormUiServices&) {}, during);
    }
};

// What the editor showed, then OK or Cancel.
struct TShownEditor {
    QString Subject, Notes, Contacts;
    bool Shown = false;
};

// Call this before the click or menu entry that opens the editor, because it only sets up the
// answer. The handler keeps a reference to shown, so that object has to outlive the dialog.
void AnswerEditor(TShownEditor& shown, bool ok)
{
    FormsTest::WhenModal([&shown, ok](QWidget* modal) {
        // Casting to the base editor lets one handler answer both the appointment and the task
        // editor. If another dialog comes up, the assertion leaves just this lambda, Shown stays
        // false and the caller's wait fails.
        auto* editor = dynamic_cast<TfrmBaseEventEditor*>(modal);
        ASSERT_NE(editor, nullptr);
        shown.Shown = true;
        // The fields are copied out before the button is clicked, so the checks never read from an
        // editor that has been closed.
        shown.Subject = editor->edtSubject->text();
        shown.Notes = editor->edtNotes->toPlainText();
        shown.Contacts = editor->MemoContacts->toPlainText();
        FormsTest::Screenshot(editor, QStringLiteral("calendar-entry-from-message"));
        QTest::mouseClick(ok ? editor->btnOK : editor->btnCancel, Qt::LeftButton);
    });
}

} // namespace

TEST_F(CalendarFromMessageRoad, ThePreviewsButtonAndTheListsMenuFillTheEditor)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        ASSERT_TRUE(db.AppointmentsOf(0) && db.TasksOf(0));
        // The counts taken here are the baseline for later checks, so entries already in the main
        // calendar do not disturb them.
        const int appointments = db.AppointmentsOf(0)->Count();
        const int tasks = db.TasksOf(0)->Count();
        main.Settings.Program.ShowPreviewToolbar = true;
        // The blank line ends the headers. The body carries a closing line break that the Notes
        // check below expects to be gone.
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: Ann Example <ann@example.org>\r\nSubject: Lunch on Friday\r\n\r\nAt noon, by the river.\r\n");
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        // The click may return before the message is loaded, so the test waits for its subject
        // before it looks at the buttons.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->OwnMessage().Subject == QStringLiteral("Lunch on Friday"); }));
        preview->UpdatePreviewButtons();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->BtnAddA->isVisible(); }));
        EXPECT_EQ(preview->BtnAddA->toolTip(), QStringLiteral("New Appointment"));
        EXPECT_EQ(preview->BtnAddT->toolTip(), QStringLiteral("New Task"));
        FormsTest::Screenshot(preview, QStringLiteral("preview-top-buttons"));

        TShownEditor shown;
        AnswerEditor(shown, true);
        QTest::mouseClick(preview->BtnAddA, Qt::LeftButton);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return shown.Shown; }));
        EXPECT_EQ(shown.Subject, QStringLiteral("Lunch on Friday"));
        EXPECT_EQ(shown.Notes, QStringLiteral("At noon, by the river."));
        EXPECT_TRUE(shown.Contacts.contains(QStringLiteral("ann@example.org"))) << shown.Contacts.toStdString();
        ASSERT_EQ(db.AppointmentsOf(0)->Count(), appointments + 1);
        // The new appointment is taken to be the last one: with 3 before, the count is now 4 and
        // the index read is 3.
        TvdCustomEvent* kept = db.AppointmentsOf(0)->GetItem(db.AppointmentsOf(0)->Count() - 1);
        EXPECT_EQ(kept->Notes(), QStringLiteral("At noon, by the river."));

        // The list's menu on the shown row goes through the preview; Cancel keeps no task.
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QAction* newTask = pane->Popup().Entry(QStringLiteral("New Task..."));
        ASSERT_NE(newTask, nullptr);
        // Without this reset the wait below would pass at once on the Shown left over from the
        // appointment editor.
        shown = {};
        AnswerEditor(shown, false);
        newTask->trigger();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return shown.Shown; }));
        EXPECT_EQ(shown.Subject, QStringLiteral("Lunch on Friday"));
        EXPECT_EQ(db.TasksOf(0)->Count(), tasks) << "a cancelled editor leaves nothing";

        // A row the preview does not show: its subject, preview text and sender.
        Mail->Controller()->ClearMessageWindow(false);
        shown = {};
        // This time OK is clicked. The cancelled editor left the count at tasks, so one kept entry
        // makes it tasks + 1.
        AnswerEditor(shown, true);
        newTask->trigger();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return shown.Shown; }));
        EXPECT_EQ(shown.Subject, QStringLiteral("Lunch on Friday"));
        EXPECT_TRUE(shown.Contacts.contains(QStringLiteral("ann@example.org"))) << shown.Contacts.toStdString();
        EXPECT_EQ(db.TasksOf(0)->Count(), tasks + 1);
    });
}
