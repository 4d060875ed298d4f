// Filter conditions: one message through the 18 default junk rules, and a
// sender looked up in a 5,000-line word list.
#include "automation/CFilterConditions.h"
#include "automation/CFilterLists.h"
#include "mail/model/CmsMessage.h"
#include "shell/CSettingsSections.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Ends with the empty line that closes the header, so whatever is appended becomes the body.
const char kMessage[] = "From: Deals Team <deals@shop.test>\r\nTo: me@home.test\r\nSubject: FREE offer for you\r\n"
                        "Date: Tue, 31 Mar 2026 09:00:00 +0000\r\nX-Tavo-ServerSize: 12\r\n\r\n";

std::unique_ptr<TmsMessage> Message()
{
    QByteArray text(kMessage);
    for (int i = 0; i < 200; ++i)
        text += "Click here for the cheapest prices on everything you never needed, line " +
                QByteArray::number(i) + "\r\n";
    // The buffer reads text in place without a copy, so text must live until the message is
    // loaded.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

void DefaultJunkRules(benchmark::State& state)
{
    QTemporaryDir dir;
    TProgramSettings program;
    TFilterLists lists(program);
    // The path lies in a new, empty folder, so no junk file of the user's can take part.
    lists.JunkMailFile = dir.filePath(QStringLiteral("junkmail.ini"));
    // Without rules the loop below would run over nothing and report a splendid time, so the
    // benchmark gives up instead.
    if (!lists.LoadJunkFilters() || lists.JunkList().Count() == 0) {
        state.SkipWithError("no default junk rules");
        return;
    }
    TFilterConditionContext context;
    context.Program = &program;
    for (auto _ : state) {
        // Building the message is kept out of the time. Each pass gets a new one, so nothing a
        // rule might leave on it reaches the next pass.
        state.PauseTiming();
        auto message = Message();
        state.ResumeTiming();
        for (int i = 0; i < lists.JunkList().Count(); ++i) {
            TtwFilter rule;
            // The rule is evaluated as a copy, and making that copy is part of the measured time.
            rule.Assign(*lists.JunkList().Rule(i));
            benchmark::DoNotOptimize(TFilterConditions(context).EvaluateConditions(rule, 8, *message));
        }
    }
    // One item is one message taken through all the rules, not one rule.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DefaultJunkRules);

void ListFileOf5000Lines(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("junksender.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < 5000; ++i)
        file.write("sender" + QByteArray::number(i) + "@bulk" + QByteArray::number(i % 97) + ".test\r\n");
    // Writes out the buffered lines before ListFileMatch is given the path.
    file.close();
    // This address is on none of the lines, so no pass can stop early at a match.
    const QString missing = QStringLiteral("\"Nobody\" <nobody@nowhere.test>");
    for (auto _ : state)
        benchmark::DoNotOptimize(ListFileMatch(missing, path, state.range(0) != 0));
}
BENCHMARK(ListFileOf5000Lines)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
