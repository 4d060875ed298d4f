#include "mail/model/CmsStreams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
        if (++ticks == 1)
            throw std::runtime_error("first tick fails");
    });
    QElapsedTimer clock;
    clock.start();
    while (ticks < 3 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(ticks, 3) << "a failing handler does not stop the timer";
    timer.SetEnabled(false);
    int stopped = ticks;
    clock.restart();
    while (clock.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ticks, stopped);
}
