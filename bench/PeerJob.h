// What a tool that a script times against a test peer runs: its job once,
// printing the count it reports (an error goes to stderr, exit 1), and the
// event loop while the job waits.
#pragma once
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <functional>

// Runs the event loop, as the program's own does (waiting, not spinning),
// until done answers true or an hour passed.
inline void RunEventsUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(3600 * 1000, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
}

// job gets the arguments and answers the count to print; the exit code.
inline int RunPeerJob(char** args, const std::function<int(char** args)>& job)
{
    try {
        std::printf("%d\n", job(args));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
