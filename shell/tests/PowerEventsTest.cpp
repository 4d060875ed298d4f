// The machine's sleep, announced by logind on the system bus, pauses the
// controller's event tick; after the wake twenty calls pass before it runs.
#include "shell/tests/support/LoadedControllerSupport.h"

#include "platform/CAPM.h"
#include "platform/tests/support/MockLogind.h"
#include "shell/CPowerEvents.h"

using LogindTest::MockLogind;
using TestWait::WaitFor;

class PowerEvents : public LoadedController {};

TEST_F(PowerEvents, SleepPausesTheTickAndTheWakeSkipsTwentyCalls)
{
    MockLogind logind;
    ASSERT_TRUE(logind.Ready) << "dbus-daemon and python3-dbusmock are needed (tools/packages.sh)";
    TAPM apm(logind.Bus);
    ASSERT_TRUE(apm.Listening());
    BindPowerEvents(apm, *Main);

    Tick();
    const quint32 awake = Main->TickCount;
    ASSERT_TRUE(logind.PrepareForSleep(true));
    // The signal comes over the bus and is delivered by the event loop, so the flag changes some
    // time after PrepareForSleep returns.
    ASSERT_TRUE(WaitFor([&] { return Main->Suspended; }));
    // More calls than the twenty skipped later, so only the suspension can explain a count that
    // stands still.
    for (int i = 0; i < 50; ++i)
        Tick();
    EXPECT_EQ(Main->TickCount, awake) << "no tick while the machine sleeps";

    ASSERT_TRUE(logind.PrepareForSleep(false));
    ASSERT_TRUE(WaitFor([&] { return !Main->Suspended; }));
    // Resuming clears Suspended at once, but these calls are still swallowed and must not be
    // counted.
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(Main->TickCount, awake) << "the twenty calls after the wake do nothing";
    Tick();
    EXPECT_EQ(Main->TickCount, awake + 1) << "the twenty-first runs";
}

TEST_F(PowerEvents, WithoutABusTheTickRuns)
{
    // An empty name belongs to no open connection, so it stands for a machine without the bus.
    // Binding must then leave the tick running.
    TAPM apm{QDBusConnection(QString())};
    EXPECT_FALSE(apm.Listening());
    BindPowerEvents(apm, *Main);
    const quint32 before = Main->TickCount;
    Tick();
    EXPECT_EQ(Main->TickCount, before + 1);
}
