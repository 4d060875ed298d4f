// Address completion and the address picker in the running program: in the
// appointment editor opened by New Appointment (Ctrl+Shift+V), typing the
// first letters of a contact in the contacts box completes the entry from
// the loaded address books, and the box's button shows "Insert Addresses"
// aimed at the box.
#include "app/tests/CalendarProgramTest.h"
#include "app/tests/ContactBookLine.h"

#include "app/CAddressPickerBindings.h"
#include "app/CCalendarCommandBindings.h"
#include "app/CComposeBindings.h"
#include "app/CContactsBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "compose/CCompose.h"
#include "compose/forms/FCompose.h"
#include "mail/model/CAccounts.h"
#include "contacts/forms/FInsertAddress.h"
#include "shell/CShellServices.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

class AddressPickerRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home\"\r\n");
        Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
        RunProgram(
            [this](TFormUiServices& ui) {
                Add<TCalendarCommandBindings>(*Mail, *Calendar);
                TContactsBindings* contacts = Add<TContactsBindings>(&ui);
                Add<TAddressPickerBindings>(*contacts);
                Composers = Add<TComposeBindings>(&ui);
                BindServices = [contacts](TShellServices& services) { contacts->AddServices(services); };
            },
            during);
    }

    TComposeBindings* Composers = nullptr;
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

// Ctrl+N's composer: its CC button focuses the CC field and shows the
// picker under the button; Insert puts the chosen contact into that field.
TEST_F(AddressPickerRoad, TheComposersCcButtonOpensThePickerOnItsField)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        main.ShowHelpFlyAtStart = false;
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->Email = QStringLiteral("ann@example.org");
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !Composers->Composers().isEmpty(); }));
        TFrmCompose* w = Composers->Composers().last();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w->isVisible(); }));
        w->Model().SetHeaderVisible(hrCc, true);
        w->UpdateHeadersVisibility();
        QTest::mouseClick(w->BtnCC, Qt::LeftButton);
        TFrmInsertAddress* picker = TFrmInsertAddress::Instance();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return picker->isVisible(); }));
        EXPECT_EQ(w->focusWidget(), w->MemoCc);
        const QList<QTreeWidgetItem*> joanna =
            picker->AddressTree->findItems(QStringLiteral("Joanna"), Qt::MatchContains | Qt::MatchRecursive);
        ASSERT_FALSE(joanna.isEmpty());
        picker->AddressTree->setCurrentItem(joanna.first());
        FormsTest::Screenshot(picker, QStringLiteral("insert-addresses-from-composer"));
        QTest::mouseClick(picker->BtnInsert, Qt::LeftButton);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w->MemoCc->toPlainText().contains(QLatin1String("jo@example.org")); }))
            << w->MemoCc->toPlainText().toStdString();
        picker->close();
        w->Model().CloseWithoutAsking = true;
        w->close();
    });
}

} // namespace
