// The junk and events services bound to a running controller: their trace
// lines reach "DebugLog.txt" only while the debug log is on, and unbound they
// trace nothing.
#include "shell/tests/support/ControllerTestSupport.h"

#include "automation/CEventsService.h"
#include "automation/CJunkMailService.h"

class DebugTrace : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The hook receives the controller of each run, so both services are bound before the
        // test's own code uses them.
        BindController = [this](TFrmMain* main) {
            Junk.Bind(main);
            Events.Bind(main);
        };
    }

    // The services belong to the fixture and outlive the controller, which lets the test look at
    // them after the unbinding.
    TJunkMailService Junk;
    TEventsService Events;
};

TEST_F(DebugTrace, LinesReachTheLogOnlyWhileItIsOn)
{
    EXPECT_EQ(Run({}, [this](TFrmMain& main) {
                  EXPECT_EQ(Junk.Program, &main.Settings.Program);
                  main.DebugLog = false;
                  Junk.OnDebug(QStringLiteral("junk while off"));
                  Events.List.OnLog(QStringLiteral("event while off"));
                  main.DebugLog = true;
                  Junk.OnDebug(QStringLiteral("junk while on"));
                  Events.List.OnLog(QStringLiteral("event while on"));
              }),
              0);
    // The log is read after the run has ended. Both lines traced while it was off share the words
    // "while off", so one search covers the two.
    const QByteArray log = ReadAll(DataFolder() + QStringLiteral("DebugLog.txt"));
    EXPECT_TRUE(log.contains("junk while on")) << log.constData();
    EXPECT_TRUE(log.contains("event while on"));
    EXPECT_FALSE(log.contains("while off"));

    // Unbinding must clear the pointer and both callbacks, as they would otherwise lead to a
    // controller that is gone.
    EXPECT_EQ(Junk.Program, nullptr) << "unbound with the controller";
    EXPECT_FALSE(Junk.OnDebug);
    EXPECT_FALSE(Events.List.OnLog);
}
