// Writing and reading mailbox indexes of 100 000 entries, in memory and on disk.
#include "mail/model/CIndexFile.h"
#include "mail/model/CIndexItem.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace {

constexpr int kEntries = 100000;

// The list owns its entries and deletes them at the end. It must not be copied, since the copy
// would delete the same entries a second time.
struct Index : TIndexItems {
    Index()
    {
        for (int n = 0; n < kEntries; ++n) {
            auto* i = new TIndexItem;
            i->MsgNo = n;
            i->Icon = 1;
            // Each fifth subject, 20,000 in all, holds letters outside ASCII, so the text coding
            // has more than plain ASCII to deal with.
            i->Subject = n % 5 ? QString("Weekly report %1").arg(n) : QString("Gr\u00fc\u00dfe %1").arg(n);
            i->From = "\"Anna Berg\" <anna@example.org>";
            i->To = "<team@example.org>";
            // A hundred messages a day: entry 250 gets 45002.5, noon of the third day.
            i->Date = 45000 + n / 100.0;
            i->SizeText = "12";
            i->Priority = 3;
            // The product is computed as int. The last entry gives 1,199,988,000, which fits in 32
            // bits, but with more than 178,957 entries it would overflow.
            i->Offset = n * 12000;
            i->Length = 11000;
            i->MessageId = QString("<%1.report@example.org>").arg(n);
            i->References = "<root@example.org>";
            i->Preview = QString("The numbers of this week look fine, details below. %1").arg(n);
            i->Account = "Work";
            i->UID = QString::number(10000000 + n);
            // Uses the UID set on the line above, so the two must stay in this order.
            i->SetFileId(i->UID);
            i->ZoneOffset = 60;
            append(i);
        }
    }
    ~Index() { qDeleteAll(*this); }
};

const Index& Sample()
{
    // Made at the first call and shared by all the benchmarks from then on. It is const because a
    // change by one would alter the input of the others.
    static const Index index;
    return index;
}

QByteArray Written()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteIndexFile(buffer, Sample());
    return buffer.data();
}

void BM_WriteMemory(benchmark::State& state)
{
    // Fetched before the loop, so that making the entries is not timed as writing.
    const Index& index = Sample();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(WriteIndexFile(buffer, index));
        state.counters["bytes"] = double(buffer.size());
    }
}

void BM_ReadMemory(benchmark::State& state)
{
    QByteArray data = Written();
    for (auto _ : state) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TIndexItems items;
        benchmark::DoNotOptimize(ReadIndexFile(buffer, nullptr, nullptr, items));
        // The reader fills items with raw pointers that the caller has to delete. This happens
        // inside the loop, so the read times include freeing 100,000 entries.
        qDeleteAll(items);
    }
}

void BM_SaveFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("In.mbx.idb");
    // Each pass saves to the same path, so from the second pass on an existing file is replaced.
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveIndexFile(path, Sample()));
}

void BM_LoadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("In.mbx.idb");
    // Written once before timing, so the loop holds only loading and freeing.
    SaveIndexFile(path, Sample());
    for (auto _ : state) {
        TIndexItems items;
        benchmark::DoNotOptimize(LoadIndexFile(path, nullptr, nullptr, items));
        qDeleteAll(items);
    }
}

} // namespace

BENCHMARK(BM_WriteMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
