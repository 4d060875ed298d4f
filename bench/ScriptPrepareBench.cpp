// Preparing a 100,000-line script: inclusion walk, tokens, keywords and labels.
#include "automation/CScriptHosts.h"
#include "automation/FParser.h"
#include "foundation/CDataPaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The first line is Exit, so the script stops at once and the time goes into preparing the other
// 99,999 lines.
void BM_PrepareScript(benchmark::State& state)
{
    // Declared before the host and the parser, so the folder is removed after both are gone.
    QTemporaryDir data;
    DataPaths::SetDataRoot(data.path() + u'/');
    TConsoleScriptHost host(data.path());
    TFrmParser parser(host);
    QByteArrayList lines{"Exit"};
    for (int i = 1; i < 100000; ++i)
        lines.append(i % 4 == 3 ? QByteArray(":label" + QByteArray::number(i))
                                : QByteArray("Set $a \"value " + QByteArray::number(i) + "\" {comment}"));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.RunScript(lines, nullptr, QString(), QStringLiteral("bench"), false, nullptr));
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_PrepareScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
