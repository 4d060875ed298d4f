// Commands of later starts carried out on a running controller, the end of
// the desktop session and the update command, with the recording services.
#include "shell/tests/support/ControllerTestSupport.h"

#include "shell/CFrmMainInstance.h"

#include <QTemporaryDir>

#include <sys/stat.h>

class MainInstance : public ControllerTest {};

TEST_F(MainInstance, CommandsReachWindowsAndServices)
{
    // The run gets a runtime directory of its own, open to its owner only as the XDG rules ask,
    // and so stays out of the one of the real session.
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    bool lockedBetween = false;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  TMainInstanceTarget target(main);
                  TInstanceCommandReceiver receiver(target);
                  // Both recordings are emptied here, so the checks below see only what the
                  // commands cause and not what the start did.
                  Ui = TRecordingUiServices();
                  Services.Calls.clear();

                  main.Starting = true;
                  receiver.WMUser("/m dropped@example.org");
                  main.Starting = false;
                  bool sheet = true;
                  // The answer is read through a reference, so changing sheet opens and closes the
                  // privacy sheet for the commands that follow.
                  target.PrivacyScreenOpen = [&] { return sheet; };
                  receiver.WMUser("/m hidden@example.org");
                  sheet = false;
                  receiver.WMUser("/m a@example.org");
                  receiver.WMUser("/saveallandwait");
                  // Has to be read between the two commands, because the second one takes the lock
                  // away again.
                  lockedBetween = main.UILocked;
                  receiver.WMUser("/restorefromwait");
                  receiver.WMUser("/r /tmp/job.tav");
                  receiver.WMUser("/reinstallmailer /nosplash");
                  main.CheckforUpdate1Click();
              }),
              0);
    // Put back before the first ASSERT, which could otherwise leave the test with the variable
    // still pointing at the temporary directory.
    qputenv("XDG_RUNTIME_DIR", saved);
    ASSERT_EQ(Ui.ComposeRequests.size(), 1) << "the commands while starting and under the privacy sheet are dropped";
    EXPECT_EQ(Ui.ComposeRequests[0].Address, "a@example.org");
    EXPECT_TRUE(Ui.ComposeRequests[0].PercentDecode);
    EXPECT_TRUE(lockedBetween);
    EXPECT_TRUE(Services.Calls.contains("LoadCalendars"));
    EXPECT_TRUE(Services.Calls.contains("RunScriptFile /tmp/job.tav 6"));
    // This call and the next both come from the single "/reinstallmailer" command.
    EXPECT_TRUE(Services.Calls.contains("RegisterMailer silent"));
    EXPECT_TRUE(Services.Calls.contains("RegisterEml silent"));
    EXPECT_TRUE(Services.Calls.contains("CheckForUpdate"));
    // Only the first two frame calls are compared; later commands may add more.
    EXPECT_EQ(Ui.TextsOf("frame").mid(0, 2), QStringList({"show", "restore"})) << "shown for all but /m, /eml, /edit";
}

TEST_F(MainInstance, SessionEndIsRefusedWhileAWindowWillNotClose)
{
    // Each starts as the opposite of what is expected, so a callback that never ran fails both
    // checks.
    bool first = true, second = false;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  Ui.WindowRefusesToClose = true;
                  first = main.QueryEndSession();
                  Ui.WindowRefusesToClose = false;
                  second = main.QueryEndSession();
              }),
              0);
    EXPECT_FALSE(first) << "the program keeps running";
    EXPECT_TRUE(second);
}
