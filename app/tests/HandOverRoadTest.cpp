// A later start hands its command line to the running program; when that
// one is hung and takes nothing, the later start says why and ends with a
// status a script can see, instead of reporting success for a send that
// never happened.
#include "ProgramRunFixture.h"

#include "tests/support/TestWait.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>
#include <signal.h>

class HandOverRoad : public TProgramRunFixture<::testing::Test> {
protected:
    // The running program's socket, once it listens.
    bool Listening() const
    {
        const QStringList names = QDir(Home.path() + QStringLiteral("/run"))
                                      .entryList({QStringLiteral("sorla-*")}, QDir::AllEntries | QDir::System);
        return std::any_of(names.begin(), names.end(), [](const QString& n) { return !n.endsWith(".lock"); });
    }
};

TEST_F(HandOverRoad, ASendHandedToAHungProgramFailsAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
    QProcess first;
    Prepare(first, {QStringLiteral("/nosplash")});
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(TestWait::WaitFor([&] { return Listening(); }, TestGuard(60000)));
    // Hung: the socket takes the connection, nobody reads it.
    ::kill(pid_t(first.processId()), SIGSTOP);

    QProcess second;
    Prepare(second, {QStringLiteral("/s"), QStringLiteral("/q")});
    second.setProcessChannelMode(QProcess::SeparateChannels);
    second.start();
    const bool ended = second.waitForFinished(TestGuard(60000));
    ::kill(pid_t(first.processId()), SIGCONT);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(ended);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second.exitCode(), 0) << "nothing was sent: the script must see it";
    EXPECT_TRUE(said.contains(QStringLiteral("did not take this command line"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("did not answer")) || said.contains(QStringLiteral("could not be reached")))
        << said.toStdString();
    EXPECT_TRUE(first.waitForFinished(TestGuard(60000)));
}
