// The scripts editor's colouring: the classifier over a 10,000-line script,
// and the recolouring after one keystroke in a 10,000-line editor.
#include "automation/CScriptColouring.h"
#include "automation/forms/FScripts.h"

#include <QApplication>
#include <QTextCursor>
#include <benchmark/benchmark.h>

namespace {

QString LongScript()
{
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << (i % 3 == 0 ? QStringLiteral("{ step %1: set the counter }").arg(i)
                             : QStringLiteral("Set $line%1 \"value {%1} here\"  ReadHeader $s subject %message").arg(i));
    return lines.join(u'\n');
}

void BM_ColourClasses(benchmark::State& state)
{
    const QString text = LongScript();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptColourClasses(text));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ColourClasses)->Unit(benchmark::kMillisecond);

// One character typed in the middle of the editor's text and taken out again.
void BM_RecolourAfterKeystroke(benchmark::State& state)
{
    TScriptEditor editor;
    new TScriptHighlighter(editor.document());
    editor.setPlainText(LongScript());
    QTextCursor cursor(editor.document()->findBlockByNumber(5000));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 20);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x"));
        cursor.deletePreviousChar();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RecolourAfterKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
