#include "platform/CAPM.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text + '\n');
}

// Turns the event loop until done() or two seconds.
template <class Done>
bool WaitFor(Done done)
{
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// A private bus with logind's mock on it, standing for the system bus.
class MockLogind {
public:
    MockLogind()
    {
        FBus.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!FBus.waitForStarted(5000) || !FBus.waitForReadyRead(5000))
            return;
        Address = QString::fromLatin1(FBus.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), Address);
        FMock.setProcessEnvironment(env);
        FMock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FMock.setStandardOutputFile(QProcess::nullDevice());
        FMock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                         QStringLiteral("--system"), QStringLiteral("--template"),
                                                         QStringLiteral("logind")});
        Bus = QDBusConnection::connectToBus(Address, QStringLiteral("apm-test"));
        Ready = Bus.isConnected() && WaitFor([this] {
                    return Bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value();
                });
    }
    ~MockLogind()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("apm-test"));
        FMock.kill();
        FMock.waitForFinished(3000);
        FBus.kill();
        FBus.waitForFinished(3000);
    }

    // Emits PrepareForSleep through the mock, as logind would.
    bool PrepareForSleep(bool start)
    {
        QProcess gdbus;
        gdbus.setStandardOutputFile(QProcess::nullDevice());
        gdbus.start(
            QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--address"), Address, QStringLiteral("-d"),
             QStringLiteral("org.freedesktop.login1"), QStringLiteral("-o"), QStringLiteral("/org/freedesktop/login1"),
             QStringLiteral("-m"), QStringLiteral("org.freedesktop.DBus.Mock.EmitSignal"),
             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
             start ? QStringLiteral("[<true>]") : QStringLiteral("[<false>]")});
        return gdbus.waitForFinished(5000) && gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
    }

    QString Address;
    QDBusConnection Bus{QString()};
    bool Ready = false;

private:
    QProcess FBus;
    QProcess FMock;
};

} // namespace

TEST(APM, StatusTexts)
{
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
    QTemporaryDir root;
    EXPECT_EQ(TPowerStatus::Read(root.path()).BatteryFlag, 128) << "no battery";
    EXPECT_EQ(TPowerStatus::Read(root.path() + "/missing").BatteryFlag, 255) << "nothing known";

    WriteFile(root.filePath("AC/type"), "Mains");
    WriteFile(root.filePath("AC/online"), "0");
    WriteFile(root.filePath("BAT0/type"), "Battery");
    WriteFile(root.filePath("BAT0/status"), "Discharging");
    WriteFile(root.filePath("BAT0/capacity"), "20");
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
    EXPECT_TRUE(WaitFor([&] { return observed; }));
    EXPECT_EQ(events.size(), 2) << "a disabled component fires nothing";
}
