// Base64 of TMimeCoder beside OpenSSL's EVP_EncodeBlock on the same 4 MiB.
#include "mail/transport/XCoder.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QElapsedTimer>

#include <random>

namespace {

// Times two Base64 encoders on one pseudo-random buffer, built on first use and shared from then
// on. Two benchmarks report the throughput of each encoder alone; a third runs both inside one
// iteration and publishes their times and quotient as counters.
const QByteArray& Input()
{
    static const QByteArray data = [] {
        QByteArray bytes(4 * 1024 * 1024, Qt::Uninitialized);
        std::mt19937 random(42);
        for (char& c : bytes)
            c = char(random() & 0xFF);
        return bytes;
    }();
    return data;
}

void EncodeOurs()
{
    benchmark::DoNotOptimize(MimeBase64Coder().EncodeBlock(Input()));
}

void EncodeOpenSsl()
{
    const QByteArray& in = Input();
    // Each group of up to 3 input bytes becomes 4 characters, and EVP_EncodeBlock also writes a
    // closing NUL, hence the + 1. For 4,194,304 bytes that is 1,398,102 groups and a buffer of
    // 5,592,409.
    QByteArray out(4 * ((in.size() + 2) / 3) + 1, Qt::Uninitialized);
    benchmark::DoNotOptimize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                             reinterpret_cast<const unsigned char*>(in.constData()), in.size()));
}

void BM_MimeCoderBase64(benchmark::State& state)
{
    for (auto _ : state)
        EncodeOurs();
    state.SetBytesProcessed(state.iterations() * Input().size());
}
BENCHMARK(BM_MimeCoderBase64)->Unit(benchmark::kMillisecond);

void BM_EvpEncodeBlock(benchmark::State& state)
{
    for (auto _ : state)
        EncodeOpenSsl();
    state.SetBytesProcessed(state.iterations() * Input().size());
}
BENCHMARK(BM_EvpEncodeBlock)->Unit(benchmark::kMillisecond);

// Both coders over the same rounds; the counter is ours / OpenSSL's time.
void BM_Base64Ratio(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 10; ++i)
            EncodeOurs();
        const double ours = double(clock.nsecsElapsed());
        clock.restart();
        for (int i = 0; i < 10; ++i)
            EncodeOpenSsl();
        const double theirs = double(clock.nsecsElapsed());
        // The clock covers ten encodes, so 1e7 is 10 rounds times 1e6 ns per ms: 50,000,000 ns
        // gives 5 ms per encode. Each iteration overwrites the counters.
        state.counters["ours_ms"] = ours / 1e7;
        state.counters["evp_ms"] = theirs / 1e7;
        state.counters["ratio"] = ours / theirs;
    }
}
BENCHMARK(BM_Base64Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
