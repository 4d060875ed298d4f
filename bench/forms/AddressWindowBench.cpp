// The address window over the generated books of 10,000 and 90,000 entries
// with "Name, Phone and Email" rows: the book shown up to its first painted
// frame, each sort order, the row heights measured again, a type-ahead step
// from the last row, and the favourite menus over 10,000 V.I.P. entries.
// address_window.sh prints the 90,000/10,000 ratios (near 9: rows are
// measured once per change, not per paint).
#include "bench/GeneratedAddressBooks.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CFavourites.h"
#include "contacts/forms/FAddress.h"
#include "shell/CSettingsSections.h"
#include "shell/CSkin.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

struct TWindow {
    explicit TWindow(int count)
    {
        const QString folder = GeneratedAddressBooks::Folder(count);
        Books.Settings = [folder] { return TAddressBookSettings{folder, 15}; };
        Books.LoadAddressBooks(GeneratedAddressBooks::BookName(count), {});
        Program.AddressViewAll = true; // "Name, Phone and Email"
        Program.AddressView = 1;
        Window = std::make_unique<TfrmAddress>(Books, Program, Skin);
        Window->resize(300, 900);
        Window->ShowBook(Books.CurrentBook);
    }
    void Paint() { Window->render(&Image); }

    TAddressBookService Books;
    TProgramSettings Program;
    TSkin Skin;
    std::unique_ptr<TfrmAddress> Window;
    QImage Image{300, 900, QImage::Format_RGB32};
};

void ShowBook(benchmark::State& state)
{
    TWindow w(int(state.range(0)));
    for (auto _ : state) {
        w.Books.ShowBook(w.Books.CurrentBook);
        w.Paint();
    }
}

void SortOrders(benchmark::State& state)
{
    TWindow w(int(state.range(0)));
    int mode = 0;
    for (auto _ : state)
        w.Window->SetSortMode(mode++ % 7);
}

void RowHeights(benchmark::State& state)
{
    TWindow w(int(state.range(0)));
    for (auto _ : state)
        w.Window->UpdateVisibleItemHeights();
}

// "a" typed on the last row: the search wraps round the whole book.
void TypeAheadFromLastRow(benchmark::State& state)
{
    TWindow w(int(state.range(0)));
    QTreeView* tree = w.Window->AddressTree;
    const QModelIndex last = tree->model()->index(tree->model()->rowCount() - 1, 0);
    for (auto _ : state) {
        tree->setCurrentIndex(last);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(tree, &key);
    }
}

void Favourites(benchmark::State& state)
{
    TWindow w(int(state.range(0)));
    int vips = 0;
    for (TAddressItem* item : w.Books.CurrentBook->Items)
        item->Favourite = vips++ < 10000;
    for (auto _ : state)
        benchmark::DoNotOptimize(InitFavourites(w.Books.AddressBooks));
}

} // namespace

BENCHMARK(ShowBook)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(SortOrders)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(RowHeights)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAheadFromLastRow)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(Favourites)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
