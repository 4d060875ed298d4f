// One key of the address lookup while typing: two letters typed after a
// complete address, matched against 10 000 contacts and a history of 10 000
// addresses, the list built, sorted and filled as the field shows it.
#include "compose/CAddressLookup.h"
#include "compose/CTextLists.h"
#include "foundation/IAddressBooks.h"

#include <benchmark/benchmark.h>

#include <qnamespace.h>

namespace {

// Measures one LookupKeyUp call against address books and a history that are filled once, before
// the timed loop. TBenchBooks stands in for the real address books and answers with a plain scan
// over its names and addresses. Each round starts from a fresh field, so no list is carried over
// from the round before.
constexpr int kContacts = 10000;
constexpr int kHistory = 10000;

class TBenchBooks final : public IAddressBooks {
public:
    TBenchBooks()
    {
        for (int i = 0; i < kContacts; ++i) {
            Names.append(QStringLiteral("%1 Contact%2").arg(Syllable(i), QString::number(i)));
            // The factor 7 gives name and address different syllables: contact 1 has the name
            // "boal" and the address "fa" + "al".
            Emails.append(QStringLiteral("%1%2@example.org").arg(Syllable(i * 7), QString::number(i)));
        }
    }
    static QString Syllable(int i)
    {
        static const char* const kStarts[] = {"al", "bo", "ca", "de", "el", "fa", "ge", "ha", "in", "jo"};
        // The last digit picks the first half and the tens digit the second: 12 gives "cabo". The
        // pattern repeats every 100 numbers.
        return QString::fromLatin1(kStarts[i % 10]) + QString::fromLatin1(kStarts[(i / 10) % 10]);
    }
    int AutoCompleteOptions() const override { return 0; }
    TAddressItem* Complete(TCompletionField, QString&, bool, bool) override { return nullptr; }
    QStringList ResolveNick(const QString&) override { return {}; }
    void CollectMatches(const QString& text, QStringList& list, int, bool) override
    {
        // A contact is listed once even if both name and address match. For "bo" the names ending
        // in digit 1 and the addresses ending in digit 3 match, 2000 contacts in all.
        for (int i = 0; i < kContacts; ++i)
            if (Names[i].startsWith(text, Qt::CaseInsensitive) || Emails[i].startsWith(text, Qt::CaseInsensitive))
                list.append(Names[i] + QStringLiteral(" <") + Emails[i] + u'>');
    }

    QStringList Names, Emails;
};

void LookupKey(benchmark::State& state)
{
    TBenchBooks books;
    TTextLists lists;
    // The number in each address keeps all 10 000 different although the syllables repeat.
    for (int i = 0; i < kHistory; ++i)
        lists.AddToEmailHistory(QStringLiteral("Sent %1").arg(i),
                                QStringLiteral("%1%2@history.org").arg(TBenchBooks::Syllable(i * 3)).arg(i));
    const TLookupSettings settings;
    for (auto _ : state) {
        TLookupField field;
        field.Text = QStringLiteral("Bob <bob@example.org>, bo");
        // The caret stands at the end, right behind the "bo" being typed.
        field.Caret = int(field.Text.size());
        LookupKeyUp(field, Qt::Key_O, settings, {&books, &lists});
        // Using the size keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(field.List.Items.size());
    }
}
BENCHMARK(LookupKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
