// The first-run wizard's window over its model, driven by keys and clicks
// through the window services as the start-up shows it.
#include "FormsTestSupport.h"
#include "shell/CSetupWizardModel.h"
#include "shell/forms/FUiServices.h"
#include "shell/forms/FWizardPIM.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Clicks a check box on its box, not in the empty room after its text.
void ClickBox(QCheckBox* box)
{
    // Eight pixels from the left edge at half height lies on the box. A click at the centre,
    // QTest's default, could miss both box and text on a wide widget.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Each test hands its steps to Run and checks the model afterwards, when the window has closed.
// Checks on widgets therefore belong inside the steps.
class SetupWizardWindow : public ::testing::Test {
protected:
    // Shows the wizard as the start-up does; act drives it once it shows.
    void Run(const std::function<void(TFrmSetupWizardPIM&)>& act)
    {
        Ui.ModalPrompts = true;
        // Without this flag a wizard that never opened would let the test pass, because none of
        // the checks in act would have run.
        bool shown = false;
        // This has to be set up before RunSetupWizard, which returns only when the wizard is
        // closed. The references it captures stay valid because Run is still waiting then.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* wizard = qobject_cast<TFrmSetupWizardPIM*>(modal);
            ASSERT_NE(wizard, nullptr);
            shown = true;
            // Some steps close the wizard themselves. If they leave it open, it is closed right
            // after, or the call below would not return.
            act(*wizard);
            if (wizard->isVisible())
                wizard->close();
        });
        Ui.RunSetupWizard(Model);
        EXPECT_TRUE(shown);
    }

    // Belongs to the fixture and not to the window, so its values can still be read after Run.
    TSetupWizardModel Model;
    TFormUiServices Ui;
};

} // namespace

TEST_F(SetupWizardWindow, TheAddressGuessesTheAccountOnTheSecondPage)
{
    Run([&](TFrmSetupWizardPIM& wizard) {
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Welcome to Sorla"));
        EXPECT_EQ(wizard.pc->currentWidget(), wizard.Tab1);
        EXPECT_FALSE(wizard.BtnBack->isEnabled());
        EXPECT_EQ(wizard.focusWidget(), wizard.EditFullName);
        QTest::keyClicks(wizard.EditFullName, QStringLiteral("Tom Frost"));
        QTest::keyClicks(wizard.EditEmail, QStringLiteral("tom@example.org"));
        FormsTest::Screenshot(&wizard, QStringLiteral("setup-wizard-1"));
        QTest::mouseClick(wizard.BtnNext, Qt::LeftButton);
        EXPECT_EQ(wizard.pc->currentWidget(), wizard.Tab1a);
        EXPECT_TRUE(wizard.BtnBack->isEnabled());
        EXPECT_EQ(wizard.EditPOPAccount->text(), QStringLiteral("tom"));
        EXPECT_EQ(wizard.EditPOPServer->text(), QStringLiteral("mail.example.org"));
        EXPECT_EQ(wizard.EditSMTP->text(), QStringLiteral("mail.example.org"));
        QTest::keyClicks(wizard.EditPOPPass, QStringLiteral("secret"));
        FormsTest::Screenshot(&wizard, QStringLiteral("setup-wizard-2"));
        QTest::mouseClick(wizard.BtnNext, Qt::LeftButton);
        EXPECT_EQ(wizard.pc->currentWidget(), wizard.Tab2) << "the third page is reachable";
        // There is no page after this one, so Next is switched off and Return now goes to Finish.
        EXPECT_FALSE(wizard.BtnNext->isEnabled());
        EXPECT_TRUE(wizard.BtnFinish->isDefault());
        ClickBox(wizard.cbJunk);
        FormsTest::Screenshot(&wizard, QStringLiteral("setup-wizard-3"));
        QTest::mouseClick(wizard.BtnFinish, Qt::LeftButton);
    });
    EXPECT_EQ(Model.FullName(), QStringLiteral("Tom Frost"));
    EXPECT_EQ(Model.Email(), QStringLiteral("tom@example.org"));
    EXPECT_EQ(Model.IncomingPassword(), QStringLiteral("secret"));
    EXPECT_TRUE(Model.JunkFilter);
    EXPECT_FALSE(Model.ImportOtherInstallation());
}

TEST_F(SetupWizardWindow, AServerTypedFirstIsKeptAndBackReturns)
{
    Run([&](TFrmSetupWizardPIM& wizard) {
        // The address is still empty. The page can be left all the same, and nothing is guessed
        // yet.
        QTest::mouseClick(wizard.BtnNext, Qt::LeftButton);
        QTest::keyClicks(wizard.EditPOPServer, QStringLiteral("pop.isp.example"));
        QTest::mouseClick(wizard.BtnBack, Qt::LeftButton);
        EXPECT_EQ(wizard.pc->currentWidget(), wizard.Tab1);
        EXPECT_FALSE(wizard.BtnBack->isEnabled());
        EXPECT_TRUE(wizard.BtnNext->isEnabled());
        QTest::keyClicks(wizard.EditEmail, QStringLiteral("anna@example.net"));
        // Return in a field acts like Next here. The guess then fills only what is empty: the
        // typed incoming server stays, while the outgoing one becomes mail.example.net.
        QTest::keyClick(wizard.EditEmail, Qt::Key_Return);
        EXPECT_EQ(wizard.pc->currentWidget(), wizard.Tab1a) << "Enter goes on while a next page is there";
        EXPECT_EQ(wizard.EditPOPServer->text(), QStringLiteral("pop.isp.example"));
        EXPECT_EQ(wizard.EditSMTP->text(), QStringLiteral("mail.example.net"));
    });
    EXPECT_EQ(Model.IncomingServer(), QStringLiteral("pop.isp.example"));
}

TEST_F(SetupWizardWindow, TheImportBoxesExcludeEachOther)
{
    Run([&](TFrmSetupWizardPIM& wizard) {
        QTest::mouseClick(wizard.BtnNext, Qt::LeftButton);
        QTest::mouseClick(wizard.BtnNext, Qt::LeftButton);
        // Each click checks its box and clears the one checked before, so after three clicks only
        // the last is left. The fourth box belongs to the same group.
        ClickBox(wizard.cbMWizard);
        ClickBox(wizard.cbCWizard);
        ClickBox(wizard.cbPWizard);
        EXPECT_TRUE(wizard.cbPWizard->isChecked());
        EXPECT_FALSE(wizard.cbMWizard->isChecked());
        EXPECT_FALSE(wizard.cbCWizard->isChecked());
        ClickBox(wizard.cbAWizard);
        EXPECT_FALSE(wizard.cbPWizard->isChecked());
        EXPECT_TRUE(wizard.cbAWizard->isChecked());
    });
    EXPECT_TRUE(Model.ImportWizard(TSetupWizardModel::ImportAddressBooks));
    EXPECT_FALSE(Model.ImportOtherInstallation());
}

TEST_F(SetupWizardWindow, TheUpgradeLinkClosesWithTheImportRequest)
{
    bool closedByLink = false;
    Run([&](TFrmSetupWizardPIM& wizard) {
        EXPECT_TRUE(wizard.LabelUpgrade->text().contains(QStringLiteral("href=\"upgrade\"")));
        // The signal is sent directly, so the test need not find the link's place in the label.
        // The text differs in case from the href above, and the request must still be taken.
        Q_EMIT wizard.LabelUpgrade->linkActivated(QStringLiteral("Upgrade"));
        // Read inside the steps, because Run closes a wizard that is still open and the cause
        // could not be told apart later.
        closedByLink = !wizard.isVisible();
    });
    EXPECT_TRUE(closedByLink);
    EXPECT_TRUE(Model.ImportOtherInstallation());
}

TEST_F(SetupWizardWindow, ClosedByTheWindowManagerItStillFinishes)
{
    Run([&](TFrmSetupWizardPIM& wizard) {
        QTest::keyClicks(wizard.EditEmail, QStringLiteral("tom@example.org"));
        // No Finish was clicked. Closing the window must still carry the typed address into the
        // model.
        wizard.close();
    });
    EXPECT_EQ(Model.Email(), QStringLiteral("tom@example.org")) << "the model keeps what was typed for Finish";
}
