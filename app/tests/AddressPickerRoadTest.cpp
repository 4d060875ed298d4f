// Address completion and the address picker in the running program: in the
// appointment editor opened by New Appointment (Ctrl+Shift+V), typing the
// first letters of a contact in the contacts box completes the entry from
// the loaded address books, and the box's button shows "Insert Addresses"
// aimed at the box.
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

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

class AddressPickerRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home\"\r\n");
        Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
        RunProgram(
            [this](TFormUiServices& ui) {
                Add<TCalendarCommandBindings>(*Calendar);
                TContactsBindings* contacts = Add<TContactsBindings>(&ui);
                Add<TAddressPickerBindings>(*contacts);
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
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = dynamic_cast<TfrmAppointmentEditor*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->PageControl->setCurrentWidget(editor->TabContacts);
            QTest::keyClicks(editor->MemoContacts, QStringLiteral("bob@example.org, Jo"));
            completed = editor->MemoContacts->toPlainText();
            QTest::mouseClick(editor->BtnContacts, Qt::LeftButton);
            TFrmInsertAddress* picker = TFrmInsertAddress::Instance();
            pickerShown = picker && picker->isVisible();
            if (picker) {
                FormsTest::Screenshot(picker, QStringLiteral("insert-addresses-from-event-editor"));
                FormsTest::Screenshot(editor, QStringLiteral("event-editor-contacts-completed"));
                picker->close();
            }
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        });
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(completed, QStringLiteral("bob@example.org, Joanna <jo@example.org>"))
            << "only the second entry is completed, the user's letters kept";
        EXPECT_TRUE(pickerShown);
    });
}

} // namespace
