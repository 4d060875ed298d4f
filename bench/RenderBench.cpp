// Speed of a message's document: the display job's work from the message to
// the finished page (build plus the remote-picture routing), for a 1 MB plain
// body and a 500 KB HTML newsletter, and the link scanner, which must grow
// linearly with its input. "--write-inputs DIR" writes the same two bodies
// as files for bench/render.sh to hand to w3m.
#include "mail/model/CmsMessage.h"
#include "mail/ui/CLinkScanner.h"
#include "mail/ui/CMessageDocument.h"
#include "mail/ui/CRemotePictures.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Whole blocks are added until the body holds at least the requested bytes, so it overshoots by
// less than one block and no line is cut. Each block holds two web addresses and one mail address,
// so the number of links grows in step with the size.
QByteArray PlainBody(qsizetype bytes)
{
    const QByteArray block = "Plain text with a link http://example.org/page and an address ann@example.org here.\r\n"
                             "> a quoted line from the earlier message, www.example.com/x\r\n"
                             "Another ordinary line of the body without anything special.\r\n";
    QByteArray body;
    while (body.size() < bytes)
        body += block;
    return body;
}

// The loop's count includes the opening head, while the closing tags are added after it, so the
// result is longer than the requested size by up to one row block plus the tail.
QByteArray Newsletter(qsizetype bytes)
{
    const QByteArray block =
        "<table width=\"600\"><tr><td><img src=\"http://cdn.example.org/p.png\" width=\"120\"></td>\r\n"
        "<td><h2>Headline</h2><p>Text of the story with <a href=\"http://example.org/s\">a link</a> and "
        "<b>bold</b> words.</p></td></tr></table>\r\n";
    QByteArray body = "<html><head><style>td { font-family: sans-serif }</style></head><body>\r\n";
    while (body.size() < bytes)
        body += block;
    return body + "</body></html>\r\n";
}

// The split is at the line feed alone, so a line keeps its carriage return, and the line feed that
// ends both bodies leaves one empty last line.
void FillMessage(TmsMessage& message, const QByteArray& body, bool html)
{
    message.Subject = QStringLiteral("Bench");
    message.Body = body.split('\n');
    if (html)
        message.SetBodyContentType(QStringLiteral("text/html"));
}

// Argument 0 renders 1,048,576 bytes of plain text, argument 1 at least 512,000 bytes of HTML. The
// message is filled once before the loop, so only rendering, joining the lines and routing the
// pictures are timed.
void DocumentBuild(benchmark::State& state)
{
    const bool html = state.range(0) == 1;
    TmsMessage message;
    FillMessage(message, html ? Newsletter(500 << 10) : PlainBody(1 << 20), html);
    const TDocumentInput input;
    const TDocumentControl control;
    const QString pictureKey = NewPictureKey();
    for (auto _ : state) {
        TDocumentResult result = TMessageDocument(input, message, control).RenderMessage();
        benchmark::DoNotOptimize(RouteRemotePictures(result.Lines.join(QStringLiteral("\r\n")), pictureKey));
    }
}
BENCHMARK(DocumentBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The sizes double from 512 KB to 4 MB. For a linear scanner the bytes per second stay level; with
// quadratic growth each doubling would take four times as long and halve the rate.
void Linkify(benchmark::State& state)
{
    const QStringList lines = QString::fromLatin1(PlainBody(state.range(0))).split(QStringLiteral("\r\n"));
    for (auto _ : state) {
        // Each pass starts from the lines without links. The copy shares its data until the first
        // write, so the cost of detaching it counts in the time.
        QStringList copy = lines;
        LinkifyLines(copy);
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Linkify)->Arg(512 << 10)->Arg(1 << 20)->Arg(2 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

bool WriteInputs(const QString& folder)
{
    QFile plain(folder + QStringLiteral("/plain.txt"));
    QFile html(folder + QStringLiteral("/newsletter.html"));
    // The sizes repeat those in DocumentBuild and must change together with them, or the two
    // programs would be compared on different bodies. The folder must exist, since QFile makes
    // none.
    return plain.open(QIODevice::WriteOnly) && plain.write(PlainBody(1 << 20)) > 0 && html.open(QIODevice::WriteOnly)
        && html.write(Newsletter(500 << 10)) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0)
        return WriteInputs(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
