// Address completion and the address picker in the running program: in the
// appointment editor opened by New Appointment (Ctrl+Shift+V), typing the
// first letters of a contact in the contacts box completes the entry from
// the loaded address books, and the box's button shows "Insert Addresses"
// aimed at the box; the editor's single-line contact box (hidden, bound to
// no item property) completes its last comma-separated entry the same way.
#include "app/tests/CalendarProgramTest.h"
#include "app/tests/ContactBookLine.h"

#include "app/contacts/CAddressPickerBindings.h"
#include "app/calendar/CCalendarCommandBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "contacts/forms/FInsertAddress.h"
#include "shell/CShellServices.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Opens the appointment editor with its shortcut, types into its two contact boxes and reads back
// what completion made of the text. Run writes the settings and a one-contact book to disk before
// it starts the program, and the start-up callback adds the calendar, contacts and picker
// bindings. A test queues its work on the editor first and then sends Ctrl+Shift+V. The queued
// callback copies its findings into locals of the test and cancels the editor, and the
// expectations after the key press read those locals.
class AddressPickerRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The book named here matches the file name Home.ini written next. Both files are on disk
        // before RunProgram, so the program can find them when it starts.
        Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home\"\r\n");
        Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
        RunProgram(
            [this](TFormUiServices& ui) {
                Add<TCalendarCommandBindings>(*Calendar);
                TContactsBindings* contacts = Add<TContactsBindings>(&ui);
                Add<TAddressPickerBindings>(*contacts);
                // The pointer is captured by value, because this callback outlives the local
                // variable it is copied from.
                BindServices = [contacts](TShellServices& services) { contacts->AddServices(services); };
            },
            during);
    }
};

TEST_F(AddressPickerRoad, TheContactsBoxCompletesAndItsButtonOpensThePicker)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        Calendar->CalendarDB().LoadCalendars();
        QString completed;
        bool pickerShown = false;
        // Queued before the shortcut is sent: the editor is modal, so the key press further down
        // returns once the editor has closed.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = dynamic_cast<TfrmAppointmentEditor*>(modal);
            // A failed ASSERT leaves just this callback. The locals then keep their starting
            // values, and the expectations after the key press fail as well.
            ASSERT_NE(editor, nullptr);
            editor->PageControl->setCurrentWidget(editor->TabContacts);
            QTest::keyClicks(editor->MemoContacts, QStringLiteral("bob@example.org, Jo"));
            completed = editor->MemoContacts->toPlainText();
            QTest::mouseClick(editor->BtnContacts, Qt::LeftButton);
            TFrmInsertAddress* picker = TFrmInsertAddress::Instance();
            // Read straight after the click without waiting, and before picker->close() hides the
            // window again.
            pickerShown = picker && picker->isVisible();
            if (picker) {
                FormsTest::Screenshot(picker, QStringLiteral("insert-addresses-from-event-editor"));
                FormsTest::Screenshot(editor, QStringLiteral("event-editor-contacts-completed"));
                picker->close();
            }
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        });
        // A window's shortcuts work while that window is active, so the frame is activated before
        // the keys are sent.
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(completed, QStringLiteral("bob@example.org, Joanna <jo@example.org>"))
            << "only the second entry is completed, the user's letters kept";
        EXPECT_TRUE(pickerShown);
    });
}

TEST_F(AddressPickerRoad, TheSingleLineContactBoxCompletesItsLastEntry)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        Calendar->CalendarDB().LoadCalendars();
        bool found = false;
        bool hidden = false;
        QString completed;
        QString selected;
        QString afterEnter;
        // Starts as true so that EXPECT_FALSE cannot pass when the callback never got as far as
        // reading it.
        bool selectedAfterEnter = true;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = dynamic_cast<TfrmAppointmentEditor*>(modal);
            ASSERT_NE(editor, nullptr);
            auto* box = editor->findChild<QComboBox*>(QStringLiteral("cbxContact"));
            // lineEdit() is null for a combo box that is not editable, so found demands an
            // editable box.
            found = box && box->lineEdit();
            if (found) {
                hidden = !box->isVisible();
                QTest::keyClicks(box, QStringLiteral("bob@example.org, jO"));
                completed = box->lineEdit()->text();
                selected = box->lineEdit()->selectedText();
                // Return accepts the completion: the text stays the same and the selection is
                // dropped.
                QTest::keyClick(box, Qt::Key_Return);
                afterEnter = box->lineEdit()->text();
                selectedAfterEnter = box->lineEdit()->hasSelectedText();
            }
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        });
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(found) << "the editor holds the contact box";
        EXPECT_TRUE(hidden);
        EXPECT_EQ(completed, QStringLiteral("bob@example.org, jOanna <jo@example.org>"))
            << "only the entry after the last comma is completed, the user's letters kept";
        EXPECT_EQ(selected, QStringLiteral("anna <jo@example.org>")) << "the completed rest stands selected";
        EXPECT_EQ(afterEnter, completed);
        EXPECT_FALSE(selectedAfterEnter);
    });
}

} // namespace
