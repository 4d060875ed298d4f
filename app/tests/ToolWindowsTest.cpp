// The frame's small windows in the running program: the about box from the
// Help menu.
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CAutomationBindings.h"
#include "app/CFrameCommandBindings.h"
#include "app/CMailUiBindings.h"
#include "app/CNetworkBindings.h"
#include "foundation/CVersionInfo.h"
#include "shell/forms/FAboutPIM.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>

class ToolWindows : public FrameTest {
protected:
    // The program with the network, mail windows' and frame commands' units bound as main() binds them.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Network = std::make_unique<TNetworkBindings>();
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Automation = std::make_unique<TAutomationBindings>(ui);
                               Commands = std::make_unique<TFrameCommandBindings>(ui, *Automation);
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Network->Bind(main);
                                       MailUi->Bind(main);
                                       Commands->Bind(main);
                                       return;
                                   }
                                   Commands.reset();
                                   MailUi.reset();
                                   Network.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Opens the menu by its Alt key and runs the item with Return.
    static void RunMenuItem(TFrmApp& app, Qt::Key altKey, const QString& menu, const QString& item)
    {
        QMenu* opened = app.Menus->Menu(menu);
        QTest::keyClick(&app, altKey, Qt::AltModifier);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return opened->isVisible(); }));
        opened->setActiveAction(app.Menus->Action(item));
        QTest::keyClick(opened, Qt::Key_Return);
    }

    std::unique_ptr<TNetworkBindings> Network;
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TAutomationBindings> Automation;
    std::unique_ptr<TFrameCommandBindings> Commands;
};

TEST_F(ToolWindows, HelpAboutShowsTheVersionAndAClickClosesIt)
{
    RunProgram([&](TFrmMain&, TFrmApp& app) {
        QPointer<TFrmAboutP> shown;
        QString version;
        FormsTest::WhenModal([&](QWidget* modal) {
            shown = qobject_cast<TFrmAboutP*>(modal);
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            version = shown->LblVersion->text();
            FormsTest::Screenshot(shown, "about-box-program");
            QTest::mouseClick(shown->Image, Qt::LeftButton, {}, QPoint(50, 50));
        });
        RunMenuItem(app, Qt::Key_H, QStringLiteral("Help1"), QStringLiteral("About1"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !version.isEmpty() && !shown; }));
        EXPECT_EQ(version, TtwVersionInfo().GetValue(QStringLiteral("FileVersion")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the click closed the box";
    });
}
