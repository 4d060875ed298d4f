// The windows open at a close come back at the next start: the progress
// window (docked or floating as it was), View Mail on Server and the e-mail
// console, each kept in the settings by the close and shown by the start's
// own step.
#include "app/tests/WholeProgramTest.h"

#include "app/mail/CRemoteWindowBindings.h"
#include "app/shell/CProgressWindowBindings.h"
#include "mail/transport/forms/FErrorForm.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "mail/model/CAccounts.h"
#include "shell/CMainNetworkHost.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FTavoConsoleHost.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QTest>

namespace {

// Runs the whole program three times on the same data and checks that each start shows the windows
// the close before it left open. The first run opens the three windows and floats the progress
// window, the second finds them so, docks the progress window and closes them all, and the third
// finds none. The runs share no variables: what one leaves to the next goes through the program's
// own saved state, so their order matters.
class AuxWindowsRoad : public WholeProgramTest {
protected:
    // False also when no busy view is bound, so a missing view counts as a window not shown.
    static bool ProgressShown(TFrmMain& main)
    {
        const INetworkBusyView* busy = main.MainNetworkHost().Busy.View;
        return busy && busy->ProgressWindowVisible();
    }
    // Null both when the unit is absent and when it has no window open; the tests can therefore
    // wait for the window to appear or to go with the same call.
    QWidget* RemoteWindow() const
    {
        auto* remote = Unit<TRemoteWindowBindings>();
        return remote ? remote->Window() : nullptr;
    }
    TFrmErrorsForm* ProgressWindow() const
    {
        auto* progress = Unit<TProgressWindowBindings>();
        return progress ? progress->Window() : nullptr;
    }
};

} // namespace

TEST_F(AuxWindowsRoad, WindowsOpenAtCloseComeBackAtTheNextStart)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Peer");
        account->POPServer = QStringLiteral("127.0.0.1:1");
        account->POPUser = QStringLiteral("someone");
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
        EXPECT_FALSE(ProgressShown(main));
        EXPECT_EQ(RemoteWindow(), nullptr);

        main.MainNetworkHost().Busy.View->ShowProgressWindow();
        RunMenuCommand(TMenuCommand::ViewMessagesonServer1Click, {});
        ASSERT_NE(app.Console, nullptr);
        app.Console->DisplayTavoConsole(true, false);
        // One wait for all three windows, so the run cannot close before each is really open and
        // has something to be remembered.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ProgressShown(main) && RemoteWindow() && app.Console->Exists(); }));
        // The progress window's "Docked" unticked: it floats.
        ASSERT_NE(ProgressWindow(), nullptr);
        ProgressWindow()->MenuDocked->trigger();
        // A floating window has no parent widget; docked, its parent is the frame's PnlBottom.
        ASSERT_EQ(ProgressWindow()->parentWidget(), nullptr);
    });
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        EXPECT_TRUE(FormsTest::WaitFor([&] { return ProgressShown(main); })) << "the progress window";
        ASSERT_NE(ProgressWindow(), nullptr);
        EXPECT_FALSE(ProgressWindow()->MenuDocked->isChecked()) << "floating, as it was at the close";
        EXPECT_EQ(ProgressWindow()->parentWidget(), nullptr);
        EXPECT_FALSE(app.PnlBottom->isVisible());
        ProgressWindow()->MenuDocked->trigger();
        EXPECT_EQ(ProgressWindow()->parentWidget(), app.PnlBottom) << "docked again";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return RemoteWindow() && RemoteWindow()->isVisible(); }))
            << "View Mail on Server";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return app.Console && app.Console->Exists(); })) << "the console";
        // Closed now: the next start shows none of them.
        main.MainNetworkHost().Busy.View->HideProgressWindow();
        RemoteWindow()->close();
        app.Console->CloseTavoConsole();
        // The server window goes some time after close(). Without the wait the program could end
        // while it still counts as open, and the next start would show it again.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !RemoteWindow(); }));
    });
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        EXPECT_FALSE(ProgressShown(main));
        // Docking can only be seen on a window that exists, so the window, rightly absent at this
        // start, is opened by hand and then hidden again.
        main.MainNetworkHost().Busy.View->ShowProgressWindow();
        ASSERT_NE(ProgressWindow(), nullptr);
        EXPECT_TRUE(ProgressWindow()->MenuDocked->isChecked()) << "docked, as it was at the close";
        EXPECT_EQ(ProgressWindow()->parentWidget(), app.PnlBottom);
        main.MainNetworkHost().Busy.View->HideProgressWindow();
        EXPECT_EQ(RemoteWindow(), nullptr);
        EXPECT_FALSE(app.Console && app.Console->Exists());
    });
}
