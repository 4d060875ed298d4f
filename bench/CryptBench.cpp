// The cipher: one key derivation, EncryptFile of 64 MB in each compression
// mode, and the LZ coder over 16 MB. With --z FILE it enciphers FILE in Z mode
// once and prints the seconds, which bench/z_vs_gzip.sh sets against gzip -9.
#include "foundation/CCryptEnvelope.h"
#include "foundation/CCryptLib.h"
#include "foundation/CLzh.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// Text-like data: words from a small vocabulary with random numbers, so every
// mode has something to find.
QByteArray MakeData(qsizetype size)
{
    static const char* words[] = {"Subject: ", "the ", "mail ", "folder ", "message ", "from ", "\r\n", "Received: "};
    // The fixed seed gives the same bytes for the same size on every run, so the compression modes
    // and separate runs work on equal input.
    QRandomGenerator rng(42);
    QByteArray data;
    // The last pass starts at most one byte short of size and adds at most 20 bytes, a ten-letter
    // word and a ten-digit number. The 64 spare bytes therefore cover the overshoot without a
    // reallocation.
    data.reserve(size + 64);
    while (data.size() < size) {
        data += words[rng.bounded(8)];
        if (rng.bounded(4) == 0)
            data += QByteArray::number(rng.generate());
    }
    data.truncate(size);
    return data;
}

void BM_KeyDerivation(benchmark::State& state)
{
    for (auto _ : state) {
        // Each pass draws 16 new random bytes, so no two derivations share their input. Drawing
        // them is part of the measured time.
        CryptEnvelope::TKeyParams params{"password", CryptEnvelope::RandomBytes(16), 3, 5};
        benchmark::DoNotOptimize(CryptEnvelope::MasterKey(params, CryptEnvelope::kIterations));
    }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);

void BM_EncryptFile64MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in");
    QFile file(in);
    file.open(QIODevice::WriteOnly);
    file.write(MakeData(64 * 1024 * 1024));
    // Closing writes out what QFile still buffers. The cipher is given only the path, so the whole
    // 64 MB must be on disk by then.
    file.close();
    TCryptLib crypt;
    crypt.SetPassword("bench");
    crypt.Compression = static_cast<CompressType>(state.range(0));
    crypt.Infile = in;
    crypt.Outfile = dir.filePath("out");
    // The result is dropped; the call is made for its effect on crypt. It has to come after
    // SetPassword and before the loop, or the key derivation would count as enciphering time.
    crypt.EncryptString("derive the key before timing");
    for (auto _ : state)
        crypt.EncryptFile();
    state.SetBytesProcessed(state.iterations() * 64 * 1024 * 1024);
}
// The arguments are cast to CompressType, so a new mode needs its own Arg here. One pass each is
// enough at 64 MB and keeps the library from repeating it.
BENCHMARK(BM_EncryptFile64MB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs the coder in either direction from memory to memory. The callbacks share pos and output by
// reference, so each call goes on where the one before stopped.
QByteArray RunLzh(const QByteArray& input, bool pack)
{
    TLzhCoder coder;
    coder.LzhInit();
    qsizetype pos = 0;
    QByteArray output;
    // Only a first guess: unpacking may yield more than twice its input, and append then grows the
    // array.
    output.reserve(input.size() * 2);
    auto read = [&](uint8_t* buffer) {
        // The last block is cut to what is left, and once pos has reached the end the callback
        // copies nothing and returns 0, which marks the end of the input.
        const int n = static_cast<int>(std::min<qsizetype>(TLzhCoder::kBufferSize, input.size() - pos));
        std::memcpy(buffer, input.constData() + pos, n);
        pos += n;
        return n;
    };
    auto write = [&](const uint8_t* buffer, int count) { output.append(reinterpret_cast<const char*>(buffer), count); };
    if (pack)
        coder.LzhPack(read, write);
    else
        coder.LzhUnpack(read, write);
    return output;
}

void BM_LzhPack16MB(benchmark::State& state)
{
    const QByteArray data = MakeData(16 * 1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunLzh(data, true));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LzhPack16MB)->Unit(benchmark::kMillisecond);

void BM_LzhUnpack16MB(benchmark::State& state)
{
    const QByteArray data = MakeData(16 * 1024 * 1024);
    // Packed once, outside the loop, so that only unpacking is timed.
    const QByteArray packed = RunLzh(data, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunLzh(packed, false));
    // Counts the plain bytes, not the packed ones, so that this rate can be set beside the one for
    // packing.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LzhUnpack16MB)->Unit(benchmark::kMillisecond);

int TimeZMode(const char* path)
{
    QTemporaryDir dir;
    TCryptLib crypt;
    crypt.SetPassword("bench");
    crypt.Compression = CompressType::Z;
    crypt.Infile = QString::fromLocal8Bit(path);
    crypt.Outfile = dir.filePath("out");
    crypt.EncryptString("derive the key before timing");
    // Started only after the key exists. What is printed is a bare number of seconds with three
    // decimals: 1,234,000,000 ns gives 1.234.
    QElapsedTimer timer;
    timer.start();
    crypt.EncryptFile();
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--z") == 0)
        return TimeZMode(argv[2]);
    // Writes the same 64 MB that BM_EncryptFile64MB enciphers into the named file. Both modes
    // return before the benchmark library reads the arguments.
    if (argc == 3 && std::strcmp(argv[1], "--make-data") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        // The exit code is 0 only if the file opened and the write reported bytes, so a script can
        // test it.
        return file.open(QIODevice::WriteOnly) && file.write(MakeData(64 * 1024 * 1024)) > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
