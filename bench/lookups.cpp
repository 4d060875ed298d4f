// Entry lookups over a mailbox of 100 000 entries: by thread key near and far
// from a hint, and the matching of a linked entry to its source.
#include "mail/model/CMailbox.h"
#include "mail/model/IMailboxLevel.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Measures FindByThreadKey and FindMatchingItem on one mailbox whose entries are made in memory.
// Fixture builds that mailbox at its first call and hands the same one to each benchmark, so a
// benchmark must leave it unchanged. Keys, hints and links are prepared before the timed loops,
// which leaves only the search itself to be measured.
constexpr int kEntries = 100000;

// Both directory questions get the same folder, with the slash at its end, and there is no owning
// mailbox.
class TFolderLevel : public IMailboxLevel {
public:
    explicit TFolderLevel(const QString& dir) : Dir(dir + u'/') {}
    QString GetDirectory() const override { return Dir; }
    QString GetRootDirectory() const override { return Dir; }
    TtwMailbox* OwnerMailbox() const override { return nullptr; }
    QString Dir;
};

// The order of the members matters: Level takes its path from Dir, and Box keeps to Level, so each
// must be constructed after the one it needs.
struct TFixture {
    TFixture() : Level(Dir.path()), Box(&Level, stLocal, mtUser, QStringLiteral("Bench"))
    {
        // Set by hand because the entries are made here and not read from an index file.
        Box.IndexLoaded = true;
        for (int i = 0; i < kEntries; ++i) {
            auto* entry = new TIndexItem;
            entry->Mailbox = &Box;
            entry->MsgNo = i + 1;
            // The first number alone makes the id unique; the second varies the rest. Entry 100
            // gets 791900 % 100003 = 91879. The largest product, 99999 * 7919, still fits in an
            // int.
            entry->MessageId = QStringLiteral("<m%1.%2@example.org>").arg(i).arg(i * 7919 % 100003);
            entry->UID = QString::number(10000000 + i);
            Box.Items.append(entry);
        }
    }
    QTemporaryDir Dir;
    TFolderLevel Level;
    TtwMailbox Box;
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

// The wanted entry is 30 places after the hint.
void BM_FindByThreadKeyNearHint(benchmark::State& state)
{
    TtwMailbox& box = Fixture().Box;
    const TIndexItem* hint = box.Items[50000];
    const QString key = box.Items[50030]->GetThreadKey();
    for (auto _ : state)
        benchmark::DoNotOptimize(box.FindByThreadKey(key, hint));
}

// Hint and wanted entry are 99 989 places apart, nearly the whole list.
void BM_FindByThreadKeyFarFromHint(benchmark::State& state)
{
    TtwMailbox& box = Fixture().Box;
    const TIndexItem* hint = box.Items[10];
    const QString key = box.Items[kEntries - 1]->GetThreadKey();
    for (auto _ : state)
        benchmark::DoNotOptimize(box.FindByThreadKey(key, hint));
}

// The link is a copy of the last entry, so a search from the front has the longest way to its
// match.
void BM_FindMatchingItemLast(benchmark::State& state)
{
    TtwMailbox& box = Fixture().Box;
    TIndexItem link;
    link.Assign(*box.Items[kEntries - 1]);
    for (auto _ : state)
        benchmark::DoNotOptimize(box.FindMatchingItem(link, false));
}

// Neither value occurs in the mailbox, whose UIDs run from 10000000 to 10099999, so this times a
// search without a match.
void BM_FindMatchingItemMiss(benchmark::State& state)
{
    TtwMailbox& box = Fixture().Box;
    TIndexItem stranger;
    stranger.MessageId = QStringLiteral("<nowhere@example.org>");
    stranger.UID = QStringLiteral("99999999");
    for (auto _ : state)
        benchmark::DoNotOptimize(box.FindMatchingItem(stranger, false));
}

} // namespace

BENCHMARK(BM_FindByThreadKeyNearHint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByThreadKeyFarFromHint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMatchingItemLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMatchingItemMiss)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
