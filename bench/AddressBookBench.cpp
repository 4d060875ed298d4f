// Address books of 10,000 and 90,000 generated contacts (four addresses,
// nicks, companies, Windows-1252 names, groups with links): load plus save,
// the composer's lookup per keystroke, sender lookups and the sort.
#include "contacts/CAddressBookService.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const char* const kNames[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ida", "Jo", "Kai", "Lou",
                              "Renée", "Jürgen", "Zoë", "Björn", "Søren", "Anaïs", "Ólafur", "Çelik"};

// A book file of count contacts and count / 100 groups, written once per size.
QString BookFolder(int count)
{
    static QTemporaryDir dir;
    const QString name = QStringLiteral("Bench%1").arg(count);
    const QString folder = dir.path() + u'/';
    if (QFile::exists(folder + name + QStringLiteral(".ini")))
        return folder;
    QRandomGenerator random(count);
    TAddressBook book;
    book.Name = name;
    book.Folder = folder;
    QList<TAddressItem*> contacts;
    for (int i = 0; i < count; ++i) {
        auto* c = new TAddressItem(&book);
        c->First = QString::fromUtf8(kNames[random.bounded(20)]);
        c->Last = QString::fromUtf8(kNames[random.bounded(20)]) + QString::number(i);
        c->Name = c->First + u' ' + c->Last;
        c->Nick = c->First.toLower() + QString::number(i);
        c->Company = QStringLiteral("Company %1").arg(random.bounded(500));
        c->Email = c->Nick + QStringLiteral("@example.org");
        c->Email2 = c->Nick + QStringLiteral("@work.example.org");
        c->Email3 = c->Nick + QStringLiteral("@home.example.org");
        c->Email4 = c->Nick + QStringLiteral("@other.example.org");
        book.AddItem(c, false);
        contacts.append(c);
    }
    for (int g = 0; g < count / 100; ++g) {
        auto* group = new TAddressItem(&book);
        group->Name = QStringLiteral("Group %1").arg(g);
        group->MakeGroup(true);
        book.AddItem(group, false);
        for (int m = 0; m < 5; ++m) {
            auto* link = new TAddressItem(group->Members());
            link->IsLink = true;
            link->Uid = contacts[random.bounded(count)]->Uid;
            group->Members()->AddItem(link, false);
        }
    }
    book.Save();
    return folder;
}

void Load(TAddressBookService& service, int count)
{
    const QString folder = BookFolder(count);
    service.Settings = [folder] { return TAddressBookSettings{folder, 15}; };
    service.LoadAddressBooks(QStringLiteral("Bench%1").arg(count), {});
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

// One keystroke: the lookup list of the prefix typed so far, then completion.
void Keystroke(benchmark::State& state)
{
    TAddressBookService service;
    Load(service, int(state.range(0)));
    const QStringList prefixes = {QStringLiteral("j"), QStringLiteral("jo"), QStringLiteral("joe"),
                                  QStringLiteral("re"), QStringLiteral("ren"), QStringLiteral("com")};
    qsizetype i = 0;
    for (auto _ : state) {
        QStringList list;
        const QString& typed = prefixes[i++ % prefixes.size()];
        service.CollectMatches(typed, list, 15, true);
        QString text = typed;
        service.Complete(TCompletionField::MainName, text, true, true);
        benchmark::DoNotOptimize(list);
    }
}

void SenderLookups(benchmark::State& state)
{
    TAddressBookService service;
    Load(service, int(state.range(0)));
    qsizetype i = 0;
    for (auto _ : state) {
        const QString sender = (i % 2 ? QStringLiteral("ann%1@example.org") : QStringLiteral("stranger%1@example.org"))
                                   .arg(i % state.range(0));
        benchmark::DoNotOptimize(service.PresentInBooks(sender));
        ++i;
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

} // namespace

BENCHMARK(LoadAndSave)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(SenderLookups)->Arg(10000)->Arg(90000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sort)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
