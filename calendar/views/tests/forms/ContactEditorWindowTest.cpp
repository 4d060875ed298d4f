// The contact editor offscreen: its three pages, the full-name and address
// checks, Save and Close against Cancel, the "All Fields" grid and the caption.
#include "calendar/views/forms/FvdContactCard.h"
#include "calendar/views/forms/FvdContactGrid.h"
#include "calendar/views/forms/vdfContactEditor.h"
#include "calendar/views/forms/vdfNameDialogs.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The tests drive the editor and the grid as widgets over one in-memory contact, and compare what
// the controls show with what the contact's fields hold. EditedContact builds that contact afresh
// for each test: the list gets its field list before the card is added, and the values are then
// set by field name. Edits go into controls, and Value reads the contact handed to the editor,
// which tells a saved edit from a dropped one. Modal dialogs are answered by a callback that
// OnModal queues before the click that opens them, because that click does not return until the
// dialog has closed.
struct EditedContact {
    // Declared before the list, which is given its address, so it is destroyed after the list.
    TvdOutlookFieldList fields;
    TvdContactList list;
    TvdContact* contact;
    EditedContact()
    {
        list.SetFieldList(&fields);
        contact = list.Contacts().AddContact();
        contact->Fields().FieldByName("FullName")->SetFieldValue("Ann Lee");
        contact->Fields().FieldByName("CompanyName")->SetFieldValue("Acme");
        contact->Fields().FieldByName("Spouse")->SetFieldValue("Sam");
        contact->Fields().FieldByName("BusinessAddress")->SetFieldValue("1 Main St\r\nSpringfield IL 62704\r\n");
    }
    // The name must be a field of the list, as the pointer found is used unchecked.
    QString Value(const char* name) const { return contact->Fields().FieldByName(name)->ValueText(); }
};

// Runs fn on the next modal dialog, once it shows.
void OnModal(const std::function<void(QWidget*)>& fn)
{
    // The timer needs a running event loop, and the modal dialog's own loop supplies it while the
    // opening click is still blocked. So OnModal has to be called before that click. fn is copied,
    // as OnModal has returned by then, while the locals it refers to live on in the waiting test.
    QTimer::singleShot(50, [fn] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed ASSERT returns from this lambda alone; the test itself goes on.
        ASSERT_NE(modal, nullptr);
        fn(modal);
    });
}

TEST(ContactEditorWindow, PagesAndSaveAndClose)
{
    EditedContact e;
    TfrmContactEditor editor(*e.contact);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Focus leaves a line edit, and finishes its editing, only in the active window.
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(editor.edtFullname->text(), "Ann Lee");
    EXPECT_EQ(editor.btnOk->text(), "Save and Close");
    editor.grab().save(FormsTest::ArtifactPath("contact-editor-general.png"));
    editor.Pages->setCurrentIndex(1);
    editor.grab().save(FormsTest::ArtifactPath("contact-editor-details.png"));
    editor.Pages->setCurrentIndex(2);
    EXPECT_EQ(editor.grdAllFields->rowCount(), 118) << "one row a field below the heading";
    editor.grab().save(FormsTest::ArtifactPath("contact-editor-all-fields.png"));

    // A click and typed keys are used instead of setText, so that the edit holds the focus and
    // then loses it to the company edit, which is what fills File as.
    QTest::mouseClick(editor.edtFullname, Qt::LeftButton);
    editor.edtFullname->selectAll();
    QTest::keyClicks(editor.edtFullname, "Bob Moss");
    EXPECT_EQ(editor.windowTitle(), "Contact - [ Bob Moss ]");
    editor.edtCompany->setFocus();
    EXPECT_EQ(editor.edtFileAs->text(), "Moss, Bob") << "leaving the name fills File as";

    // A field's index is also its row in the grid, and column 1 holds the value.
    const int spouse = e.contact->Fields().FieldByName("Spouse")->Index();
    const int hobby = e.contact->Fields().FieldByName("Hobby")->Index();
    editor.grdAllFields->item(hobby, 1)->setText("chess");
    // Spouse gets two rival values before the save, this one and "Sue" in its own edit. Hobby is
    // changed in the grid alone.
    editor.grdAllFields->item(spouse, 1)->setText("from the grid");
    editor.findChild<QLineEdit*>("edtSpouse")->setText("Sue");
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(e.Value("FullName"), "Bob Moss");
    EXPECT_EQ(e.Value("FileAs"), "Moss, Bob");
    EXPECT_EQ(e.Value("Hobby"), "chess") << "a grid value no label shows is saved";
    EXPECT_EQ(e.Value("Spouse"), "Sue") << "the label's control wins";
}

// One field is changed through its control and one through the grid, and neither may reach the
// contact. Hobby was never given a value, so it must still read as empty.
TEST(ContactEditorWindow, CancelKeepsTheContact)
{
    EditedContact e;
    TfrmContactEditor editor(*e.contact);
    editor.edtFullname->setText("Changed");
    editor.grdAllFields->item(e.contact->Fields().FieldByName("Hobby")->Index(), 1)->setText("x");
    editor.btnCancel->click();
    EXPECT_EQ(e.Value("FullName"), "Ann Lee");
    EXPECT_EQ(e.Value("Hobby"), "");
}

// The dialog splits the name into parts, and its OK button joins them again. In "Dr. Ann Lee Jr."
// the title stays with the names: first "Dr.", middle "Ann", last "Lee", suffix "Jr.", prefix
// empty. With "Prof" chosen the parts join to "Prof Dr. Ann Lee, Jr.", with a comma before the
// suffix.
TEST(ContactEditorWindow, FullNameCheck)
{
    EditedContact e;
    TfrmContactEditor editor(*e.contact);
    editor.show();
    editor.edtFullname->setText("Dr. Ann Lee Jr.");
    // Without this flag the test could not tell a dialog that was checked from one that never
    // opened.
    bool seen = false;
    OnModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TfrmFullnameEditor*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Check Full Name");
        EXPECT_EQ(dialog->edtPrefix->text(), "");
        EXPECT_EQ(dialog->edtFirstName->text(), "Dr.");
        EXPECT_EQ(dialog->edtMiddleName->text(), "Ann");
        EXPECT_EQ(dialog->edtLastName->text(), "Lee");
        EXPECT_EQ(dialog->edtSuffix->text(), "Jr.");
        dialog->cboPrefix->setCurrentIndex(dialog->cboPrefix->findText("Prof"));
        EXPECT_EQ(dialog->edtPrefix->text(), "Prof") << "the title combo copies into the title edit";
        dialog->grab().save(FormsTest::ArtifactPath("contact-editor-check-full-name.png"));
        // This ends the dialog's loop and so lets the outer click return; a callback that left the
        // dialog open would leave the test waiting.
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(editor.btnFullName, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(editor.edtFullname->text(), "Prof Dr. Ann Lee, Jr.");
}

// The address is split into parts and written back as whole lines. "USA" becomes the country
// list's "United States of America", and that long form is what returns to the memo, along with
// the changed city.
TEST(ContactEditorWindow, AddressCheck)
{
    EditedContact e;
    TfrmContactEditor editor(*e.contact);
    editor.show();
    editor.memAddress->setPlainText("1 Main St\nSpringfield IL 62704\nUSA");
    OnModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TfrmAddressEditor*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edtCity->text(), "Springfield");
        EXPECT_EQ(dialog->cboCountry->currentText(), "United States of America");
        dialog->edtCity->setText("Shelbyville");
        dialog->grab().save(FormsTest::ArtifactPath("contact-editor-check-address.png"));
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(editor.vdButton3, Qt::LeftButton);
    EXPECT_EQ(editor.memAddress->toPlainText(), "1 Main St\nShelbyville IL 62704\nUnited States of America");
    // One OnModal call serves one dialog, so the second opening needs its own. Rejecting works on
    // the QDialog base, hence no check for the dialog's type.
    OnModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QTest::mouseClick(editor.vdButton3, Qt::LeftButton);
    EXPECT_EQ(editor.memAddress->toPlainText(), "1 Main St\nShelbyville IL 62704\nUnited States of America")
        << "Cancel leaves the memo";
}

// The field menu binds a phone label to another field, given by its index. The home number is
// refused and the label keeps its field; the pager number is accepted.
TEST(ContactEditorWindow, PhoneFieldChosenOnce)
{
    EditedContact e;
    TfrmContactEditor editor(*e.contact);
    QString info;
    // Catches the message in a string, so the refusal can be checked without a message box.
    editor.ShowInfo = [&](const QString& text) { info = text; };
    TvdContactLabel* phone1 = editor.Label("BusinessTelephoneNumber");
    ASSERT_NE(phone1, nullptr);
    const int home = e.contact->Fields().FieldByName("HomeTelephoneNumber")->Index();
    editor.FieldMenuClick(phone1, home);
    EXPECT_EQ(info, "This phone field is already selected!");
    EXPECT_EQ(phone1->FieldName(), "BusinessTelephoneNumber");
    const int pager = e.contact->Fields().FieldByName("PagerNumber")->Index();
    // This is the control that belongs to phone1. Its text has to be stored under the business
    // number before the label moves on, or it would be lost from that field.
    editor.edtPhones[0]->setText("555-1");
    editor.FieldMenuClick(phone1, pager);
    EXPECT_EQ(phone1->FieldName(), "PagerNumber");
    // Read from the working contact, since nothing has been saved to the original.
    EXPECT_EQ(editor.WorkingContact()->Fields().FieldByName("BusinessTelephoneNumber")->ValueText(), "555-1")
        << "the control's text was kept before rebinding";
}

TEST(ContactEditorWindow, AGridWhoseHostLetsEditsThroughOpensTheEditor)
{
    EditedContact e;
    // Declared after the contact's list, so the grid is destroyed while the list it points to
    // still exists.
    TvdContactGrid grid;
    grid.SetContactList(&e.list);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    e.list.Contacts().SelectContact(e.contact);
    OnModal([](QWidget* modal) {
        auto* editor = dynamic_cast<TfrmContactEditor*>(modal);
        ASSERT_NE(editor, nullptr);
        editor->edtFullname->setText("Ann Lee-Moss");
        QTest::mouseClick(editor->btnOk, Qt::LeftButton);
    });
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(e.Value("FullName"), "Ann Lee-Moss");

    // With no contact selected, the same double-click opens an empty editor on a new card.
    // Cancelling must bring the count back to the one contact made by EditedContact.
    e.list.Contacts().SelectContact(nullptr);
    OnModal([](QWidget* modal) {
        auto* editor = dynamic_cast<TfrmContactEditor*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->edtFullname->text(), "");
        QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
    });
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(e.list.Contacts().Count(), 1) << "a new card cancelled in its editor is dropped";
}

} // namespace
