// The main of a benchmark whose driver a script times against a test peer:
// with the driver's flag and its arguments the job runs once and prints the
// count it reports (an error goes to stderr, exit 1); otherwise Google
// Benchmark runs the in-memory cases of the file.
#pragma once
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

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
