// The contacts view over the generated address books of 10,000 and 90,000
// entries: the cards loaded under "All", one offscreen paint of a 1600 x 900
// grid, a jump to "XYZ", a lookup of the last key, and one entry changed with
// its card refilled and the grid painted again. contacts_pane.sh prints the
// 90,000/10,000 ratios (near 9: loading is linear, painting lays out only the
// cards it shows).
#include "bench/GeneratedAddressBooks.h"
#include "calendar/views/CContactsPane.h"
#include "calendar/views/forms/FvdContactGrid.h"
#include "contacts/CAddressBookService.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// The books, the pane's card model and a grid showing it.
struct TPane {
    explicit TPane(int count)
    {
        const QString folder = GeneratedAddressBooks::Folder(count);
        Books.Settings = [folder] { return TAddressBookSettings{folder, 15}; };
        Books.LoadAddressBooks(GeneratedAddressBooks::BookName(count), {});
        Model.SelectedList = nullptr; // "All"
        Grid.SetContactList(&Model.ContactList);
        Grid.resize(1600, 900);
        Model.LoadContacts();
    }
    ~TPane() { Grid.SetContactList(nullptr); }
    void Paint() { Grid.render(&Image); }

    TAddressBookService Books;
    TContactsPaneModel Model{Books};
    TvdContactGrid Grid;
    QImage Image{1600, 900, QImage::Format_RGB32};
};

void LoadContacts(benchmark::State& state)
{
    TPane pane(int(state.range(0)));
    for (auto _ : state)
        pane.Model.LoadContacts();
}

void PaintCards(benchmark::State& state)
{
    TPane pane(int(state.range(0)));
    for (auto _ : state)
        pane.Paint();
}

void JumpToLetters(benchmark::State& state)
{
    TPane pane(int(state.range(0)));
    for (auto _ : state) {
        pane.Model.Contacts().SetTopIndex(0);
        benchmark::DoNotOptimize(pane.Model.Contacts().JumpToLetters(QStringLiteral("XYZ")));
    }
}

void LocateLastKey(benchmark::State& state)
{
    TPane pane(int(state.range(0)));
    TvdContacts& contacts = pane.Model.Contacts();
    const QString last = contacts.IndexKeyAt(contacts.IndexCount() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(contacts.LocateContact(last, false));
}

// One entry renamed: its card refilled and re-indexed, then the grid painted.
void ChangeOneEntry(benchmark::State& state)
{
    TPane pane(int(state.range(0)));
    TAddressItem* entry = pane.Books.CurrentBook->Items.value(pane.Books.CurrentBook->Items.size() / 2);
    int round = 0;
    for (auto _ : state) {
        entry->Name = QStringLiteral("Renamed %1").arg(round++ % 2);
        entry->NotifyChanged();
        pane.Paint();
    }
}

} // namespace

BENCHMARK(LoadContacts)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintCards)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(JumpToLetters)->Arg(10000)->Arg(90000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LocateLastKey)->Arg(10000)->Arg(90000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChangeOneEntry)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
