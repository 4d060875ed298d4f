// The main of a benchmark whose driver a script times against a test peer:
// with the driver's flag and its arguments the job runs once and prints the
// count it reports (an error goes to stderr, exit 1); otherwise Google
// Benchmark runs the in-memory cases of the file.
#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

// job gets the arguments after the flag and answers the count to print.
inline int PeerBenchMain(int argc, char** argv, const char* flag, int arguments,
                         const std::function<int(char** args)>& job)
{
    QCoreApplication app(argc, argv);
    if (argc == arguments + 2 && std::strcmp(argv[1], flag) == 0) {
        try {
            std::printf("%d\n", job(argv + 2));
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
