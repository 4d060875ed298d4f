// Mailbox file reading: finding the last message of an mbox by number, and
// (with --count FILE) counting the messages of a file line by line, which
// bench/mbox_vs_peers.sh times against formail and python3's mailbox module.
#include "foundation/FMailboxFiles.h"
#include "foundation/FTavoStream.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMessages = 4000;

// An mbox of kMessages messages of about 5 KB each.
QString MakeMbox(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("bench.mbox"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray body = QByteArray(76, 'b').append('\n').repeated(64);
    for (int i = 0; i < kMessages; ++i) {
        file.write("From sender@example.org Mon Jan  1 00:00:00 2024\nSubject: message " + QByteArray::number(i)
                   + "\n\n" + body + "\n");
    }
    return path;
}

void BM_ReadLastMboxMessage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = MakeMbox(dir);
    QByteArray data;
    for (auto _ : state) {
        if (!ReadMboxMessageByNumber(data, path, kMessages))
            state.SkipWithError("last message not found");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_ReadLastMboxMessage)->Unit(benchmark::kMillisecond);

void BM_ReadAllLines(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = MakeMbox(dir);
    for (auto _ : state) {
        TFileLineStream stream(path, QIODevice::ReadOnly);
        QByteArray line;
        qint64 lines = 0;
        while (stream.ReadLine(line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_ReadAllLines)->Unit(benchmark::kMillisecond);

// Messages of an mbox: lines that begin with "From ".
int CountMessages(const char* fileName)
{
    TFileLineStream stream(QString::fromLocal8Bit(fileName), QIODevice::ReadOnly);
    if (!stream.IsOpen()) {
        std::fprintf(stderr, "cannot open %s\n", fileName);
        return 1;
    }
    QByteArray line;
    long long messages = 0;
    while (stream.ReadLine(line))
        if (line.startsWith("From "))
            ++messages;
    std::printf("%lld\n", messages);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--count") == 0)
        return CountMessages(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
