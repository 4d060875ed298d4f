// The main of a benchmark whose driver a script times against a test peer:
// with the driver's flag and its arguments the job runs once (PeerJob.h);
// otherwise Google Benchmark runs the in-memory cases of the file.
#pragma once
#include "PeerJob.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>

// job gets the arguments after the flag and answers the count to print.
inline int PeerBenchMain(int argc, char** argv, const char* flag, int arguments,
                         const std::function<int(char** args)>& job)
{
    QCoreApplication app(argc, argv);
    if (argc == arguments + 2 && std::strcmp(argv[1], flag) == 0)
        return RunPeerJob(argv + 2, job);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
