/*
 * Checks a temporary file that lives as long as its stream, a counter stepped by hand through
 * Tick, and a timer that needs TestWait to let it fire.
 */
#include "mail/model/CmsStreams.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

TEST(TempFileStream, RemovesItsFile)
{
    QString name;
    {
        TmsTempFileStream stream;
        name = stream.FileName();
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("ms")));
        EXPECT_EQ(stream.write("data"), 4);
        EXPECT_TRUE(QFile::exists(name));
    }
    EXPECT_FALSE(QFile::exists(name));
}

TEST(TimeCounter, StartKeepsTimeoutRestartClearsIt)
{
    TmsTimeCounter counter;
    counter.TimeOut = 2;
    counter.Start();
    counter.Tick();
    EXPECT_FALSE(counter.TimedOut());
    counter.Tick();
    EXPECT_TRUE(counter.TimedOut());
    // Two ticks used up the timeout of 2. Start sets the remaining count back to 2 but leaves the
    // timed-out state, which Restart clears.
    counter.Start();
    EXPECT_TRUE(counter.TimedOut()) << "Start leaves timed-out set";
    EXPECT_EQ(counter.Remaining(), 2);
    counter.Restart();
    EXPECT_FALSE(counter.TimedOut());
}

TEST(Timer, TicksOnlyWhenEnabledWithHandler)
{
    TmsTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    timer.SetOnTimer([&] {
        // Just the first call throws, so reaching three ticks proves the timer went on after it.
        if (++ticks == 1)
            throw std::runtime_error("first tick fails");
    });
    EXPECT_TRUE(TestWait::WaitFor([&] { return ticks >= 3; })) << "a failing handler does not stop the timer";
    timer.SetEnabled(false);
    int stopped = ticks;
    TestWait::Turn(50);
    EXPECT_EQ(ticks, stopped);
}
