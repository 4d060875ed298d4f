// The frame's small windows in the running program: the about box from the
// Help menu, the progress window by F12 and the frame's progress bar, "Select
// User" by "Change User...".
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CAutomationBindings.h"
#include "app/CFrameCommandBindings.h"
#include "app/CMailUiBindings.h"
#include "app/CNetworkBindings.h"
#include "app/CProgressWindowBindings.h"
#include "mail/transport/FError.h"
#include "mail/transport/forms/FErrorForm.h"
#include "shell/IProgressTasks.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppViewer.h"
#include "foundation/CVersionInfo.h"
#include "shell/forms/FAboutPIM.h"
#include "shell/forms/FUser.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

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
                               Progress = std::make_unique<TProgressWindowBindings>(ui);
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Network->Bind(main);
                                       MailUi->Bind(main);
                                       Commands->Bind(main);
                                       Progress->Bind(main);
                                       return;
                                   }
                                   Progress.reset();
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
    std::unique_ptr<TProgressWindowBindings> Progress;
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

TEST_F(ToolWindows, F12AndTheProgressBarShowTheProgressWindow)
{
    RunProgram([&](TFrmMain&, TFrmApp& app) {
        auto* tasks = dynamic_cast<TFrmErrors*>(ProgressTasks());
        ASSERT_NE(tasks, nullptr);
        const int row = tasks->AddTask(QStringLiteral("Checking Home"), nullptr);
        tasks->UpdateTask(row, QStringLiteral("Checking Home"), QStringLiteral("Receiving"), 40);
        QTest::keyClick(&app, Qt::Key_F12);
        TFrmErrorsForm* window = Progress->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        EXPECT_EQ(window->parentWidget(), app.PnlBottom) << "docked under the views";
        EXPECT_EQ(window->Grid->model()->rowCount(), 1);
        FormsTest::Turn(100);
        FormsTest::Screenshot(&app, "progress-window-program");
        QTest::keyClick(&app, Qt::Key_F12);
        EXPECT_FALSE(window->isVisible()) << "the menu item's key hides a shown window";

        QTest::mouseClick(app.ProgressBar1, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible()) << "the progress bar only shows it";
        QTest::mouseClick(app.ProgressBar1, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible());
        tasks->EndTask(row);
        EXPECT_EQ(window->Grid->model()->rowCount(), 0);

        // A check that ended in error, without ErrorsToFront: the Log page, window left as it is.
        window->HideProgressWindow();
        tasks->OnShowErrorLog(false);
        EXPECT_EQ(window->PC->currentWidget(), window->HTMLErrors);
        EXPECT_FALSE(window->isVisible());
    });
}

TEST_F(ToolWindows, ChangeUserShowsTheProfilesAndCancelKeepsTheProgram)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        QStringList shown;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmUser*>(modal);
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < dialog->cbUsers->count(); ++i)
                shown << dialog->cbUsers->itemText(i);
            QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
        });
        RunMenuItem(app, Qt::Key_F, QStringLiteral("File1"), QStringLiteral("MenuChangeUser"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QStringList{QStringLiteral("<default user>")});
        EXPECT_FALSE(main.Closing) << "a cancelled choice keeps the program";
    });
}
