/*
 * Tests how power state is read and how sleep events are fired. TPowerStatus::Read is fed folders
 * of small text files laid out like the Linux power-supply folder, and TAPM is checked both on
 * such a folder and on a private bus with a mocked logind. Signals there come from another
 * process, so each one is awaited before its effect is checked.
 */
#include "platform/CAPM.h"
#include "platform/tests/support/MockLogind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using LogindTest::MockLogind;
using TestWait::WaitFor;

void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text + '\n');
}

} // namespace

TEST(APM, StatusTexts)
{
    // The flag is matched as a whole value, not bit by bit: 1 and 8 have texts of their own, yet 9
    // is "Unknown" for both.
    struct Case { quint8 flag; const char* ac; const char* battery; };
    const Case cases[] = {
        {0, "OffLine", "High"}, {1, "OnLine", "High"}, {2, "Unknown", "Low"}, {4, "Unknown", "Critical"},
        {8, "Unknown", "Charging"}, {9, "Unknown", "Unknown"}, {128, "Unknown", "No Battery"},
        {255, "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TAPM::ACPowerStatusText(c.flag), QLatin1String(c.ac)) << int(c.flag);
        EXPECT_EQ(TAPM::BatteryChargeStatusText(c.flag), QLatin1String(c.battery)) << int(c.flag);
    }
}

TEST(APM, PowerStatusFromPowerSupplyFolder)
{
    // An existing but empty folder means no battery (128), while a folder that is not there means
    // nothing is known (255).
    QTemporaryDir root;
    EXPECT_EQ(TPowerStatus::Read(root.path()).BatteryFlag, 128) << "no battery";
    EXPECT_EQ(TPowerStatus::Read(root.path() + "/missing").BatteryFlag, 255) << "nothing known";

    WriteFile(root.filePath("AC/type"), "Mains");
    WriteFile(root.filePath("AC/online"), "0");
    WriteFile(root.filePath("BAT0/type"), "Battery");
    WriteFile(root.filePath("BAT0/status"), "Discharging");
    WriteFile(root.filePath("BAT0/capacity"), "20");
    // Time is energy over power: 10000000 / 5000000 is 2 hours or 7200 s left, and 50000000 /
    // 5000000 is 10 hours or 36000 s when full.
    WriteFile(root.filePath("BAT0/energy_now"), "10000000");
    WriteFile(root.filePath("BAT0/energy_full"), "50000000");
    WriteFile(root.filePath("BAT0/power_now"), "5000000");
    TAPM apm(QDBusConnection(QString()), nullptr, root.path());
    EXPECT_EQ(apm.ACPowerStatus, "OffLine");
    EXPECT_EQ(apm.BatteryChargeStatus, "Low");
    EXPECT_EQ(apm.BatteryLifePercent, 20);
    EXPECT_EQ(apm.BatteryLifeTime, 7200u) << "two hours at this rate";
    EXPECT_EQ(apm.BatteryLifeFullTime, 36000u);
    EXPECT_FALSE(apm.Listening()) << "no bus: no events, and no failure";

    // The energy and power files stay as they were, so the unknown time below comes from the
    // status alone.
    WriteFile(root.filePath("AC/online"), "1");
    WriteFile(root.filePath("BAT0/status"), "Charging");
    const TPowerStatus charging = TPowerStatus::Read(root.path());
    EXPECT_EQ(charging.ACLineStatus, 1);
    EXPECT_EQ(charging.BatteryFlag, 8);
    EXPECT_EQ(charging.BatteryLifeTime, 0xFFFFFFFFu) << "no time left while charging";
}

TEST(APM, LogindSleepSignals)
{
    MockLogind logind;
    ASSERT_TRUE(logind.Ready) << "dbus-daemon and python3-dbusmock are needed (tools/packages.sh)";
    TAPM apm(logind.Bus);
    ASSERT_TRUE(apm.Listening());
    QStringList events;
    apm.OnSuspend = [&] { events << "suspend"; };
    apm.OnResumeAfterSuspend = [&] { events << "resume"; };

    ASSERT_TRUE(logind.PrepareForSleep(true));
    EXPECT_TRUE(WaitFor([&] { return events.size() == 1; }));
    ASSERT_TRUE(logind.PrepareForSleep(false));
    EXPECT_TRUE(WaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events, QStringList({"suspend", "resume"}));

    // A second, enabled component on the same connection sees the same signal.
    apm.Enabled = false;
    TAPM observer(logind.Bus);
    bool observed = false;
    observer.OnSuspend = [&] { observed = true; };
    ASSERT_TRUE(logind.PrepareForSleep(true));
    // Waiting for the observer shows that the signal did arrive; without it the count below could
    // pass merely by being read too early.
    EXPECT_TRUE(WaitFor([&] { return observed; }));
    EXPECT_EQ(events.size(), 2) << "a disabled component fires nothing";
}
