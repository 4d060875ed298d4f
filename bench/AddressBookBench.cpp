// Address books of 10,000 and 90,000 generated contacts (four addresses,
// nicks, companies, names outside ASCII, groups with links): load plus save,
// load plus one lookup, the composer's lookup per keystroke, 100,000 sender
// lookups and the sort. Modes for addressbook.sh (the whole-process runs are
// addressbook_tool's):
//   --write DIR COUNT       our book and the same contacts as abook's file
//   --keystrokes COUNT      1,000 prefixes typed letter by letter: mean and worst
//   --memory DIR COUNT      heap bytes per entry of the loaded book and its lookup index
#include "bench/GeneratedAddressBooks.h"
#include "contacts/CAddressBookService.h"
#include "foundation/CScopedBinding.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <cstdio>

namespace {

void Load(TAddressBookService& service, int count)
{
    GeneratedAddressBooks::LoadBook(service, GeneratedAddressBooks::Folder(count), count);
}

void LoadAndSave(benchmark::State& state)
{
    for (auto _ : state) {
        TAddressBookService service;
        Load(service, int(state.range(0)));
        service.CurrentBook->SetSaved(false);
        service.SaveChangedBooks(nullptr);
    }
}

// What "abook --mutt-query" does: read the book, answer one query.
void LoadAndLookup(benchmark::State& state)
{
    for (auto _ : state) {
        TAddressBookService service;
        Load(service, int(state.range(0)));
        QStringList list;
        service.CollectMatches(QStringLiteral("jo77"), list, 15, true);
        benchmark::DoNotOptimize(list);
    }
}

// One keystroke: the lookup list of the text typed so far, then completion.
void TypeKey(TAddressBookService& service, const QString& typed)
{
    QStringList list;
    service.CollectMatches(typed, list, 15, true);
    QString text = typed;
    CompleteAddressText(text, true);
    benchmark::DoNotOptimize(list);
}

void Keystroke(benchmark::State& state)
{
    TAddressBookService service;
    Load(service, int(state.range(0)));
    const TScopedBinding<SetAddressBooks> bound(&service);
    const QStringList prefixes = {QStringLiteral("j"), QStringLiteral("jo"), QStringLiteral("joe"),
                                  QStringLiteral("re"), QStringLiteral("ren"), QStringLiteral("com")};
    qsizetype i = 0;
    for (auto _ : state)
        TypeKey(service, prefixes[i++ % prefixes.size()]);
}

// 100,000 senders, every other one in the book.
void Senders(benchmark::State& state)
{
    TAddressBookService service;
    const int count = int(state.range(0));
    Load(service, count);
    const QList<TAddressItem*>& items = service.CurrentBook->Items; // the contacts first, then the groups
    QStringList senders;
    for (int i = 0; i < 100000; ++i)
        senders.append(i % 2 ? items[i % count]->Email2 : QStringLiteral("stranger%1@example.org").arg(i));
    service.PresentInBooks(senders.first()); // warm: the lookup index is made by the first lookup
    for (auto _ : state)
        for (const QString& sender : senders) {
            benchmark::DoNotOptimize(service.FindByEmail(sender));
            benchmark::DoNotOptimize(service.PresentInBooks(sender));
        }
}

void Sort(benchmark::State& state)
{
    TAddressBookService service;
    Load(service, int(state.range(0)));
    int code = 0;
    for (auto _ : state)
        service.CurrentBook->Sort(code++ % 7);
}

// The typed texts: a thousand nicks, first and last names of random contacts,
// each typed letter by letter.
QStringList TypedTexts(const TAddressBook& book)
{
    QRandomGenerator random(7);
    QStringList typed;
    for (int i = 0; i < 1000; ++i) {
        const TAddressItem* c = book.Items[random.bounded(int(book.Items.size()))];
        const QString word =
            (c->IsGroup() ? c->Name : std::array{c->Nick, c->First, c->Last}[random.bounded(3)]).toLower();
        for (qsizetype n = 1; n <= word.size(); ++n)
            typed.append(word.left(n));
    }
    return typed;
}

int Keystrokes(int count)
{
    TAddressBookService service;
    Load(service, count);
    const TScopedBinding<SetAddressBooks> bound(&service);
    std::vector<double> times;
    const QStringList typed = TypedTexts(*service.CurrentBook);
    for (const QString& text : typed) {
        QElapsedTimer timer;
        timer.start();
        TypeKey(service, text);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double total = std::accumulate(times.begin(), times.end(), 0.0);
    std::sort(times.begin(), times.end());
    std::printf("contacts=%d keystrokes=%zu mean_ms=%.4f median_ms=%.4f p90_ms=%.4f worst_ms=%.3f\n", count,
                times.size(), total / double(times.size()), times[times.size() / 2], times[times.size() * 9 / 10],
                times.back());
    return 0;
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int Memory(const QString& folder, int count)
{
    const size_t before = HeapInUse();
    auto* service = new TAddressBookService;
    GeneratedAddressBooks::LoadBook(*service, folder, count);
    // With the lookup index made, as after the first keystroke or sender.
    QStringList list;
    service->CollectMatches(QStringLiteral("jo77"), list, 15, true);
    const size_t after = HeapInUse();
    std::printf("contacts=%d bytes_per_entry=%.0f\n", count, double(after - before) / count);
    delete service;
    return 0;
}

int Write(const QString& folder, int count)
{
    GeneratedAddressBooks::WriteBook(folder, count);
    TAddressBook book;
    GeneratedAddressBooks::Fill(book, count);
    return GeneratedAddressBooks::WriteAbook(book, folder + QStringLiteral("abook%1").arg(count)) ? 0 : 1;
}

} // namespace

BENCHMARK(LoadAndSave)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndLookup)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(Senders)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QCoreApplication app(argc, argv);
    if (mode == "--write" && argc == 4)
        return Write(QString::fromLocal8Bit(argv[2]) + u'/', atoi(argv[3]));
    if (mode == "--keystrokes" && argc == 3)
        return Keystrokes(atoi(argv[2]));
    if (mode == "--memory" && argc == 4)
        return Memory(QString::fromLocal8Bit(argv[2]) + u'/', atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
