// Parse and compose speed of the message library over a folder of messages
// (SORLA_BENCH_CORPUS, written by parse_compose.sh) or, without one, over a
// small built-in set. Bytes are the source sizes, so MB/s compare directly
// with the peer drivers of parse_compose.sh. The files are read before any
// timing starts and each benchmark warms up untimed first, as the peer
// drivers read theirs and run once before their timed runs; the rates are of
// the wall-clock time, as the peers' are.
#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<QByteArray> LoadCorpus()
{
    std::vector<QByteArray> messages;
    const QString folder = qEnvironmentVariable("SORLA_BENCH_CORPUS");
    if (!folder.isEmpty()) {
        for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                messages.push_back(file.readAll());
        }
        return messages;
    }
    QByteArray attachment(2 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < attachment.size(); ++i)
        attachment[i] = static_cast<char>((i * 7919) >> 3);
    const QByteArray encoded = attachment.toBase64(QByteArray::Base64Encoding);
    QByteArray lines;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + "\r\n";
    messages.push_back("From: a@b.c\r\nSubject: big\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n"
                       "--B\r\nContent-Type: text/plain\r\n\r\nbody\r\n--B\r\nContent-Type: application/octet-stream; name=a.bin\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\n"
                       + lines + "--B--\r\n");
    return messages;
}

const std::vector<QByteArray>& Corpus()
{
    static const std::vector<QByteArray> corpus = LoadCorpus();
    return corpus;
}

int64_t CorpusBytes()
{
    int64_t total = 0;
    for (const QByteArray& m : Corpus())
        total += m.size();
    return total;
}

std::unique_ptr<TmsMessage> Parse(const QByteArray& raw)
{
    QByteArray copy = raw;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

void BM_Parse(benchmark::State& state)
{
    for (auto _ : state)
        for (const QByteArray& raw : Corpus())
            benchmark::DoNotOptimize(Parse(raw));
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
    state.SetItemsProcessed(state.iterations() * int64_t(Corpus().size()));
}

// A new message from the decoded parts, every attachment in Base64.
void BM_Compose(benchmark::State& state)
{
    std::vector<std::unique_ptr<TmsMessage>> made;
    for (const QByteArray& raw : Corpus()) {
        auto parsed = Parse(raw);
        auto message = std::make_unique<TmsMessage>();
        message->Sender = TmsMailAddress(QStringLiteral("a@b.c"), QStringLiteral("A"));
        message->Recipients.AddAddress(QStringLiteral("d@e.f"), QStringLiteral("D"));
        message->Subject = parsed->Subject;
        message->Body = parsed->Body;
        message->DoQP = false;
        TmsAttList items;
        items.Assign(parsed->Attachments());
        for (int i = 0; i < items.Count(); ++i)
            items.Items(i)->Encoding = aeBase64;
        message->SetAttachments(items);
        made.push_back(std::move(message));
    }
    for (auto _ : state) {
        for (auto& message : made) {
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            message->SaveToStream(buffer);
            benchmark::DoNotOptimize(buffer.data().size());
        }
    }
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->UseRealTime();
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Corpus();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
