// Speed of the HTML conversions on large mails and of the variable expansion
// on long templates; both must grow linearly with their input.
#include "foundation/CHtmlText.h"
#include "foundation/CMessageVariables.h"
#include "foundation/CVariableSources.h"

#include <benchmark/benchmark.h>

namespace {

// Repeats one block of three HTML lines until the counted size reaches the requested bytes, so the
// mail overshoots by less than one block. The head and the closing tags are not counted, and a
// request of 0 gives just those two lines.
QByteArrayList MakeHtmlMail(qsizetype bytes) {
    const QByteArray block =
        "<p class=\"x\">Paragraph with <b>bold</b> &amp; <a href=\"http://example.org/\">link</a> text</p>\r\n"
        "<blockquote type=\"cite\"><div>quoted line<br>another &eacute;l&egrave;ve</div></blockquote>\r\n"
        "<table><tr><td>cell</td><td><img src=\"http://example.org/i.png\"></td></tr></table><!-- c -->\r\n";
    QByteArrayList lines{"<html><head><style>p { margin: 0 }</style></head><body>"};
    qsizetype size = 0;
    while (size < bytes) {
        // The block ends with a line break, so each round adds four entries: three lines that keep
        // their '\r' and an empty one.
        for (const auto& line : block.split('\n'))
            lines.append(line);
        size += block.size();
    }
    lines.append("</body></html>");
    return lines;
}

void HtmlToPlain(benchmark::State& state) {
    const QByteArrayList mail = MakeHtmlMail(state.range(0));
    for (auto _ : state) {
        // Each pass starts from a fresh copy, as the call leaves its result in the list it is
        // given. The copy shares its data until the first write, so detaching it is part of the
        // measured time.
        QByteArrayList lines = mail;
        HtmlToPlainLines(lines, true);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// 1 MiB and 5 MiB: with linear growth the larger mail takes about five times as long and the bytes
// per second stay level.
BENCHMARK(HtmlToPlain)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

void Sanitize(benchmark::State& state) {
    const QByteArrayList mail = MakeHtmlMail(state.range(0));
    for (auto _ : state) {
        QByteArrayList lines = mail;
        SanitizeHtml(lines, true, true);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Sanitize)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

// The first argument is the number of template lines, the second switches the last parameter of
// ExpandVariables off (0) or on.
void ExpandTemplate(benchmark::State& state) {
    TVariableMessage message;
    message.subject = QStringLiteral("Lunch on Friday");
    message.senderName = QStringLiteral("Bob Smith");
    message.senderAddress = QStringLiteral("bob@example.org");
    message.toNames = {QStringLiteral("Ann Lee")};
    message.toAddresses = {QStringLiteral("ann@example.org")};
    message.bodyLines = {"Are we on?", "Bob"};
    QStringList source;
    // The lone percent sign after 100 opens no variable, so the scan for a closing sign is timed
    // as well.
    for (int i = 0; i < state.range(0); ++i)
        source.append(QStringLiteral("Line %1: %sender% wrote about %subject% to %to% on %sent% 100%").arg(i));
    for (auto _ : state) {
        QStringList out;
        ExpandVariables(message, VariableSources(), out, source, state.range(1) != 0);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ExpandTemplate)->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
