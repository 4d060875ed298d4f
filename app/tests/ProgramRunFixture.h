// Runs the built program as a user would: a home folder of its own, no
// session bus (so a secret written by the test is found by the program:
// neither uses a keyring) and the offscreen platform.
#pragma once
#include "SorlaTestPaths.h"
#include "foundation/CDataPaths.h"
#include "tests/support/TestTimeScale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

template <class TBase>
class TProgramRunFixture : public TBase {
protected:
    static constexpr char kNoBus[] = "unix:path=/nonexistent/sorla-test-bus";

    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
        QDir().mkpath(Home.path() + QStringLiteral("/run"));
        QFile::setPermissions(Home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Data = Home.path() + QStringLiteral("/.local/share/Sorla/");
    }
    void TearDown() override { DataPaths::SetDataRoot(QString()); }

    // home: another home folder than the fixture's, made like it.
    void Prepare(QProcess& sorla, const QStringList& arguments, const QString& home = {}) const
    {
        const QString folder = home.isEmpty() ? Home.path() : home;
        QDir().mkpath(folder + QStringLiteral("/run"));
        QFile::setPermissions(folder + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("HOME"), folder);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(kNoBus));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        sorla.setProcessEnvironment(env);
        sorla.setWorkingDirectory(folder);
        sorla.setProgram(SORLA_PROGRAM);
        sorla.setArguments(arguments);
        sorla.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    // A run that ends by itself ("/q").
    void RunToEnd(const QStringList& arguments, const QString& home = {}) const
    {
        QProcess sorla;
        Prepare(sorla, arguments, home);
        sorla.start();
        ASSERT_TRUE(sorla.waitForFinished(TestGuard(120000)));
        ASSERT_EQ(sorla.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(sorla.exitCode(), 0);
    }

    QTemporaryDir Home;
    QString Data;
};
