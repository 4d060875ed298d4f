// The folder properties dialog on real folders: the column codes in their
// order, the password rules, the values a parent's settings give, and OK on
// the shown folder switching the preview.
#include "mail/ui/tests/forms/FolderPaneSupport.h"

#include "mail/ui/forms/FMailProp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// Opens the folder properties dialog on mailboxes of the test's own tree: a test sets a mailbox's
// fields, Open loads them into the controls, clicks and typing change these, and OK writes them
// back to the same mailbox, where the expectations read them. Several tests then open a second
// dialog, which must show or extend what the first one stored. One test enters through the list's
// Properties command instead and records which mailbox it asks for. The last one has the folder
// shown in the list as well, so that OK must also reach the open preview.
class FolderPropertiesTest : public FolderPaneTest {
protected:
    // LoadIni fills the controls from Mailbox, so Mailbox has to be set first. The caller owns the
    // dialog, and the end of its scope destroys it. The exposure check is an EXPECT because an
    // ASSERT can't be used in a function that returns a value.
    std::unique_ptr<TFrmMailProp> Open(const QString& path)
    {
        auto dialog = std::make_unique<TFrmMailProp>(Main->MailFrame(), *Controller);
        dialog->Mailbox = Box(path);
        dialog->LoadIni();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Clicks 8 pixels from the left edge, at half height, where a check box or radio button has
    // its indicator. The centre of a button stretched wider than its text can lie outside the area
    // that takes clicks.
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
    static void ClickGroupCheck(QGroupBox* box)
    {
        box->setChecked(!box->isChecked());
    }
};

TEST_F(FolderPropertiesTest, SubjectUncheckedGoesAndCheckedAgainComesLast)
{
    Folders({QStringLiteral("Work")});
    TtwMailbox* work = Box(QStringLiteral("Work"));
    work->Custom = true;
    // Each character is the code of one column. Unchecking 1 closes the gap and gives dabe23456.
    work->ColOrder = QStringLiteral("dabe123456");
    {
        auto dialog = Open(QStringLiteral("Work"));
        dialog->pc->setCurrentIndex(1);
        ASSERT_TRUE(dialog->ColumnBox(u'1')->isChecked());
        ASSERT_TRUE(dialog->ColumnBox(u'1')->isEnabled());
        Click(dialog->ColumnBox(u'1'));
        Click(dialog->btnOK);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(work->ColOrder, QStringLiteral("dabe23456"));
    {
        auto dialog = Open(QStringLiteral("Work"));
        EXPECT_EQ(dialog->pc->currentIndex(), 1) << "the page OK was pressed on opens again";
        Click(dialog->ColumnBox(u'1'));
        // Neither 1 nor 7 is in dabe23456 at this point, so both go to the end and the kept codes
        // don't move.
        Click(dialog->ColumnBox(u'7'));
        Click(dialog->btnOK);
    }
    EXPECT_EQ(work->ColOrder, QStringLiteral("dabe2345617"))
        << "codes are added in the save order: Subject before Custom 1";
    // Reads the folder's file as well, since the field in memory would look the same if OK had not
    // saved it.
    QFile dat(work->GetPath(true) + QStringLiteral(".dat"));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dat.readAll().contains("ColOrder_v3=dabe2345617"));
}

TEST_F(FolderPropertiesTest, ACancelledPasswordLocksTheDialog)
{
    Folders({QStringLiteral("Secret")});
    TtwMailbox* secret = Box(QStringLiteral("Secret"));
    secret->Protected = true;
    secret->SetProtectionPassword(QStringLiteral("pw"));
    // No password is queued in Ui.Base.Passwords, so the prompt ends without one.
    auto dialog = Open(QStringLiteral("Secret"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Locked, wrong password for Secret"));
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_FALSE(dialog->cbPass->isEnabled());
    EXPECT_FALSE(dialog->cbCustom->isEnabled());
    EXPECT_EQ(dialog->EditPass1->text(), QStringLiteral("RsjwVff..."));
    // The disabled button takes no clicks, so the handler is called directly: it too must leave
    // the protection and the password as they were.
    dialog->btnOKClick();
    EXPECT_TRUE(secret->Protected);
    EXPECT_EQ(secret->GetProtectionPassword(), QStringLiteral("pw"));

    // Queued before Open, because the prompt comes while the dialog is being opened.
    Ui.Base.Passwords << QStringLiteral("pw");
    auto right = Open(QStringLiteral("Secret"));
    EXPECT_EQ(right->windowTitle(), QStringLiteral("Properties for Secret"));
    EXPECT_TRUE(right->cbPass->isChecked());
    EXPECT_EQ(right->EditPass2->text(), QStringLiteral("pw"));
}

TEST_F(FolderPropertiesTest, PasswordsThatDifferOrAreEmptyProtectNothing)
{
    Folders({QStringLiteral("Work")});
    TtwMailbox* work = Box(QStringLiteral("Work"));
    {
        auto dialog = Open(QStringLiteral("Work"));
        dialog->pc->setCurrentIndex(2);
        EXPECT_FALSE(dialog->EditPass1->isEnabled());
        Click(dialog->cbPass);
        EXPECT_TRUE(dialog->EditPass1->isEnabled());
        Click(dialog->btnOK);
        EXPECT_TRUE(dialog->isVisible()) << "an empty password keeps the dialog open";
        EXPECT_EQ(Ui.Base.TextsOf(QStringLiteral("message")).value(0),
                  QStringLiteral("Please enter a password to protect this folder."));
        // Two different passwords end otherwise than an empty one: OK closes the dialog, but the
        // folder stays unprotected.
        QTest::keyClicks(dialog->EditPass1, QStringLiteral("one"));
        QTest::keyClicks(dialog->EditPass2, QStringLiteral("two"));
        Click(dialog->btnOK);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_TRUE(Ui.Base.TextsOf(QStringLiteral("message")).contains(
        QStringLiteral("Entered passwords do not match, protection disabled!")));
    EXPECT_FALSE(work->Protected);
    {
        // Opens on page 2, where OK was last pressed, so no page is chosen here. The box starts
        // unchecked because the folder was left unprotected, and one click turns it on.
        auto dialog = Open(QStringLiteral("Work"));
        Click(dialog->cbPass);
        QTest::keyClicks(dialog->EditPass1, QStringLiteral("same"));
        QTest::keyClicks(dialog->EditPass2, QStringLiteral("same"));
        Click(dialog->btnOK);
    }
    EXPECT_TRUE(work->Protected);
    EXPECT_EQ(work->GetProtectionPassword(), QStringLiteral("same"));
}

TEST_F(FolderPropertiesTest, SortOrderOffStoresMinusOneAndASubFolderShowsItsParentsValues)
{
    Folders({QStringLiteral("Work"), QStringLiteral("Work\\Sub")});
    TtwMailbox* work = Box(QStringLiteral("Work"));
    TtwMailbox* sub = Box(QStringLiteral("Work\\Sub"));
    // A sort column of its own makes the dialog open with cbCustomSort checked. Unchecking it must
    // reset both columns to -1, not just the first.
    sub->SortCol = 3;
    sub->SortCol2 = 1;
    {
        auto dialog = Open(QStringLiteral("Work\\Sub"));
        EXPECT_TRUE(dialog->cbCustomSort->isChecked());
        Click(dialog->cbCustomSort);
        Click(dialog->btnOK);
    }
    EXPECT_EQ(sub->SortCol, -1);
    EXPECT_EQ(sub->SortCol2, -1);

    // With CustomParent set on Work, the dialog of Sub shows Work's values. Two of them read
    // inverted: Notify false checks cbDontNotify, and PreviewShow false selects rbPreviewOff.
    work->CustomParent = true;
    work->Notify = false;
    work->PreviewCustom = true;
    work->PreviewShow = false;
    work->Custom = true;
    work->ColOrder = QStringLiteral("12");
    auto dialog = Open(QStringLiteral("Work\\Sub"));
    EXPECT_TRUE(dialog->cbDontNotify->isChecked());
    EXPECT_TRUE(dialog->cbPreview->isChecked());
    EXPECT_TRUE(dialog->rbPreviewOff->isChecked());
    EXPECT_TRUE(dialog->cbCustom->isChecked());
    EXPECT_TRUE(dialog->ColumnBox(u'2')->isChecked());
    EXPECT_FALSE(dialog->ColumnBox(u'3')->isChecked());
    EXPECT_FALSE(dialog->cbCustomParent->isChecked()) << "the sub-folder's own flag";
}

TEST_F(FolderPropertiesTest, PropertiesOfAFollowingFolderAskForTheParent)
{
    Folders({QStringLiteral("Work"), QStringLiteral("Work\\Sub")});
    Box(QStringLiteral("Work"))->CustomParent = true;
    QList<TtwMailbox*> shown;
    // Replaces the callback that would show the dialog, so the test only records the mailbox asked
    // for.
    Logic().DisplayMailboxProperties = [&](TtwMailbox* m) { shown << m; };
    // The answers are used in order: No leaves nothing shown, Yes opens the parent's properties
    // and not those of Sub.
    Ui.Base.Answers << pbNo << pbYes;
    Logic().ClickedRow = Row(QStringLiteral("Work\\Sub"));
    Logic().Properties1Click();
    EXPECT_TRUE(shown.isEmpty());
    Logic().ClickedRow = Row(QStringLiteral("Work\\Sub"));
    Logic().Properties1Click();
    EXPECT_EQ(shown, QList<TtwMailbox*>{Box(QStringLiteral("Work"))});
}

TEST_F(FolderPropertiesTest, OkOnTheShownFolderSwitchesItsPreview)
{
    Folders({QStringLiteral("Work")});
    OpenWith(QStringLiteral("Work"), 1);
    ASSERT_TRUE(Windows.Preview);
    auto dialog = Open(QStringLiteral("Work"));
    // The group has to be checked first: an unchecked group box disables the radio buttons inside
    // it, and the next click would do nothing.
    ClickGroupCheck(dialog->cbPreview);
    Click(dialog->rbPreviewOff);
    const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath());
    dialog->grab().save(folder + QStringLiteral("/folder-properties.png"));
    Click(dialog->btnOK);
    EXPECT_TRUE(Box(QStringLiteral("Work"))->PreviewCustom);
    EXPECT_FALSE(Windows.Preview) << "the shown folder hides its preview at once";
    EXPECT_EQ(Controller->ShownMailbox(), Box(QStringLiteral("Work")));
}
