// A private message bus with logind's mock (python3-dbusmock) on it, standing
// for the system bus, and logind's sleep signal sent through the mock.
#pragma once
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

namespace LogindTest {

// The mock is a Python program: on a loaded machine it takes seconds to come up.
constexpr int kMockStartMs = 20000;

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
        Ready = Bus.isConnected() && TestWait::WaitFor([this] {
                    return Bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value();
                }, kMockStartMs);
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

} // namespace LogindTest
