// The 250 ms tick's due test over 200 events none of which is due, and the
// quick search's raw scan of a 64 MB mailbox-like buffer for a rare word.
#include "automation/CEvents.h"
#include "automation/CSearchEngine.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

void IsDueNoneDue(benchmark::State& state)
{
    TtwEvents events;
    // A fixed moment is used both to make the events and to ask about them, so the result does not
    // depend on the day of the run.
    const TDateTime now = DateTimeUtil::EncodeDateTime(2026, 6, 1, 12, 0, 0);
    for (int i = 0; i < 200; ++i) {
        auto event = std::make_unique<TtwEvent>(now);
        event->Repeating = i % 2 == 0;
        // Units 1 to 5 alternate with the repeating flag, so all ten pairs occur, 20 times each.
        // Event 7 does not repeat and has unit 3.
        event->IntervalUnit = quint8(1 + i % 5);
        // The next runs lie 1 to 200 days ahead.
        event->NextRun = now + 1 + i;
        events.Add(std::move(event));
    }
    for (auto _ : state)
        for (int i = 0; i < events.Count(); ++i)
            benchmark::DoNotOptimize(events.IsDue(i, now));
    state.SetItemsProcessed(state.iterations() * events.Count());
}
BENCHMARK(IsDueNoneDue);

void RawScanRareWord(benchmark::State& state)
{
    QByteArray data;
    const QByteArray line = "Subject: Quarterly figures for the regional offices, see attached\r\n";
    while (data.size() < (64 << 20))
        data += line;
    // Eight bytes replace eight, so the size stays the same. The word stands there once, with a
    // capital X, while the pattern is in lower case: a hit needs a match that ignores case.
    data.replace(data.size() / 2, 8, "Xylophon");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    int hits = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter shows the hits of one scan, not their sum.
        hits = 0;
        ScanForPatterns(buffer, {"xylophon"}, false, 1 << 20,
                        [&](qint64 offset) {
                            ++hits;
                            return offset + 1;
                        },
                        {});
    }
    state.counters["hits"] = hits;
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(RawScanRareWord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
