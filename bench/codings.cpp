// Quoted-printable and Base64 stream coders over 64 MB.
#include "mail/model/CmsCodings.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// 67,108,864 bytes. It must stay a multiple of 4, because BinaryData fills the array in 32-bit
// steps and a remainder would stay uninitialized.
constexpr qsizetype kSize = 64 * 1024 * 1024;

// Made on the first call and kept for later ones. The benchmarks call it before their loops, so
// the making is not timed, and the fixed seed gives the same bytes in each run.
const QByteArray& BinaryData()
{
    static const QByteArray data = [] {
        QByteArray bytes(kSize, Qt::Uninitialized);
        QRandomGenerator random(42);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), kSize / 4);
        return bytes;
    }();
    return data;
}

// 8-bit text: lines of 40 to 120 characters, a quarter of the letters accented.
const QByteArray& TextData()
{
    static const QByteArray data = [] {
        QByteArray text;
        // The loop can pass kSize by at most one line of 119 characters and its line end, so 200
        // spare bytes avoid a reallocation.
        text.reserve(kSize + 200);
        QRandomGenerator random(7);
        // The four bytes above 0x7f and the equals sign make the encoder work: quoted-printable
        // writes each as three characters, such as 0xe4 as =E4.
        const QByteArray letters = "abcdefghijklmnopqrstuvwxyz    \xe4\xf6\xfc\xe9\xe8=.,";
        while (text.size() < kSize) {
            int length = 40 + static_cast<int>(random.bounded(80));
            for (int i = 0; i < length; ++i)
                text += letters[random.bounded(static_cast<int>(letters.size()))];
            text += "\r\n";
        }
        // Cuts the overshoot, so that the byte counts reported with kSize are exact.
        text.truncate(kSize);
        return text;
    }();
    return data;
}

// The buffer is opened anew in each pass, since encoding reads it to its end and a second pass
// would find nothing left.
void BM_QuotedPrintableEncode(benchmark::State& state)
{
    QByteArray input = TextData();
    for (auto _ : state) {
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        QByteArrayList lines;
        TQuotedPrintable(&buffer, &lines).Encode();
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The text is encoded once, outside the timing. The rate counts the decoded bytes, not the longer
// encoded lines, so it can be compared with the encoder's.
void BM_QuotedPrintableDecode(benchmark::State& state)
{
    QByteArray input = TextData();
    QBuffer source(&input);
    source.open(QIODevice::ReadOnly);
    QByteArrayList lines;
    TQuotedPrintable(&source, &lines).Encode();
    for (auto _ : state) {
        QByteArray output;
        output.reserve(kSize + kSize / 8);
        QBuffer buffer(&output);
        buffer.open(QIODevice::WriteOnly);
        TQuotedPrintable(&buffer, &lines).Decode();
        benchmark::DoNotOptimize(output.size());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Base64Encode(benchmark::State& state)
{
    QByteArray input = BinaryData();
    for (auto _ : state) {
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        QByteArray output;
        // Base64 turns 3 bytes into 4 characters; the extra twentieth leaves room for line ends,
        // to keep reallocations out of the time.
        output.reserve(kSize / 3 * 4 + kSize / 20);
        QBuffer out(&output);
        out.open(QIODevice::WriteOnly);
        Base64EncodeStream(in, out);
        benchmark::DoNotOptimize(output.size());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Base64Decode(benchmark::State& state)
{
    const QByteArray encoded = Base64EncodeLines(BinaryData());
    for (auto _ : state) {
        QByteArray output;
        Base64DecodeBulk(encoded, output);
        benchmark::DoNotOptimize(output.size());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

} // namespace

BENCHMARK(BM_QuotedPrintableEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotedPrintableDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
