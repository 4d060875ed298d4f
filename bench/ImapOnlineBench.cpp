// The work-list collection of an upload, timed by Google Benchmark; the
// online synchronisation against a server is imap_online_tool's.
#include "mail/transport/COnlineFolders.h"

#include "OnlineCollectBench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CollectUploadItems(benchmark::State& state) { RunCollectItems(state, stIMAP, 20000, kServerUploadBit); }
BENCHMARK(BM_CollectUploadItems);

} // namespace

BENCHMARK_MAIN();
