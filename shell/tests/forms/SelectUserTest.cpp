// "Select User" through the window services, as the start-up and "Change
// User..." show it: adding by the input dialog, the refusals, the choice.
#include "FormsTestSupport.h"
#include "shell/CUserProfiles.h"
#include "shell/forms/FUiServices.h"
#include "shell/forms/FUser.h"

#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types the name into the next input dialog and presses Return.
void TypeIntoInputDialog(const QString& name)
{
    FormsTest::WhenModal([name](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        if (!input) { // the user dialog is still the modal one
            TypeIntoInputDialog(name);
            return;
        }
        QLineEdit* edit = input->findChild<QLineEdit*>();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

class SelectUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ui.ModalPrompts = true;
        Users = Base.filePath(QStringLiteral("Users"));
        QDir().mkpath(Users);
    }

    // Runs the dialog; act drives it once it shows. The chosen entry, or "<cancel>".
    QString Run(const std::function<void(TFrmUser&)>& act)
    {
        TUserProfiles profiles(Users, Base.path(), Ui);
        profiles.FillUsers();
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmUser*>(modal);
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
        QString chosen;
        return Ui.SelectUser(profiles, chosen) ? chosen : QStringLiteral("<cancel>");
    }

    QTemporaryDir Base;
    QString Users;
    TFormUiServices Ui;
};

} // namespace

TEST_F(SelectUser, AnEmptyUsersFolderOffersTheDefaultOnly)
{
    EXPECT_EQ(Run([](TFrmUser& dialog) {
                  EXPECT_EQ(dialog.windowTitle(), "Select User");
                  EXPECT_EQ(dialog.cbUsers->count(), 1);
                  EXPECT_EQ(dialog.cbUsers->currentText(), TUserProfiles::DefaultUserName());
                  EXPECT_FALSE(dialog.BtnRemove->isEnabled());
                  FormsTest::Screenshot(&dialog, "select-user");
                  QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
              }),
              "<cancel>");
}

TEST_F(SelectUser, AddedUserIsSelectedAndChosenByLogin)
{
    EXPECT_EQ(Run([](TFrmUser& dialog) {
                  TypeIntoInputDialog(QStringLiteral("Tom"));
                  QTest::mouseClick(dialog.BtnAdd, Qt::LeftButton);
                  EXPECT_EQ(dialog.cbUsers->currentText(), "Tom");
                  EXPECT_TRUE(dialog.BtnRemove->isEnabled());
                  QTest::mouseClick(dialog.BtnLogin, Qt::LeftButton);
              }),
              "Tom");
    EXPECT_TRUE(QDir(Users + QStringLiteral("/Tom")).exists());
}

TEST_F(SelectUser, ANameWithASlashMakesNoFolder)
{
    Run([](TFrmUser& dialog) {
        TypeIntoInputDialog(QStringLiteral("a/b"));
        // The hint is a console notice on the offscreen platform's message path.
        QTest::mouseClick(dialog.BtnAdd, Qt::LeftButton);
        EXPECT_EQ(dialog.cbUsers->count(), 1);
        QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(QDir(Users).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SelectUser, AFileInTheUsersFolderIsNoProfile)
{
    QFile file(Users + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir().mkpath(Users + QStringLiteral("/Ann"));
    Run([](TFrmUser& dialog) {
        EXPECT_EQ(dialog.cbUsers->count(), 2);
        EXPECT_EQ(dialog.cbUsers->itemText(1), "Ann");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}
