// The junk filter's word databases: learning one message into databases of
// growing size (it should stay flat), scoring a 50 KB message, and loading
// and saving a 500,000-token file.
#include "automation/Bayes.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// Base 36 keeps the names short and distinct: Token(35) is "tokz" and Token(36) is "tok10".
QByteArray Token(int n) { return "tok" + QByteArray::number(n, 36); }

// A database file of count tokens with counts as learning leaves them.
QByteArray DatabaseText(int count)
{
    // The fixed seed gives the same counts, from 1 to 40, on every run.
    std::mt19937 random(11);
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += Token(i) + '=' + QByteArray::number(1 + random() % 40) + "\r\n";
    return text;
}

std::unique_ptr<TBayesDB> MakeDatabase(const QTemporaryDir& dir, const QString& name, int count)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(DatabaseText(count));
    // Closing writes out what QFile still buffers, so the whole text is in the file before
    // TBayesDB gets its path.
    file.close();
    return std::make_unique<TBayesDB>(path);
}

// About size bytes of mail text whose words the databases partly know.
QByteArrayList MessageLines(int size, int known)
{
    std::mt19937 random(3);
    QByteArrayList lines;
    QByteArray line;
    int bytes = 0;
    while (bytes < size) {
        // Two words in three come from the first known tokens, which a database of at least that
        // size contains; the rest are "word0" to "word4999", which DatabaseText never writes.
        // known must be above 0, as it is a divisor.
        const QByteArray word = random() % 3 ? Token(int(random() % known)) : "word" + QByteArray::number(random() % 5000);
        line += word + ' ';
        bytes += int(word.size()) + 1;
        // A line is broken only after a whole word, once it has passed 70 characters.
        if (line.size() > 70) {
            lines << line;
            line.clear();
        }
    }
    lines << line;
    return lines;
}

// The entry that starts with a tab continues the Received header before it.
const QByteArrayList kHeaders = {
    "From: Sender <sender@example.org>", "To: Me <me@example.org>", "Subject: Quarterly numbers and more",
    "Received: from mx.example.org (mx.example.org [192.0.2.1])", "\tby mail.example.org with ESMTP id 12345",
    "Date: Mon, 2 Nov 2026 10:00:00 +0100", "Message-ID: <abc.123@example.org>"};

void LearnOneMessage(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto db = MakeDatabase(dir, QStringLiteral("DBSpam.ini"), int(state.range(0)));
    // The body stays near 4,000 bytes while the database grows, and its known words are drawn from
    // the whole database, so a change in time between the sizes comes from the database.
    const QByteArrayList body = MessageLines(4000, int(state.range(0)));
    TBayesDoc doc;
    for (auto _ : state) {
        doc.TokenizeMessage(kHeaders, body);
        db->AddDocument(doc);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LearnOneMessage)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMicrosecond);

void ScoreFiftyKilobytes(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto good = MakeDatabase(dir, QStringLiteral("DBGood.ini"), 500000);
    const auto spam = MakeDatabase(dir, QStringLiteral("DBSpam.ini"), 250000);
    // Known words are drawn from all 500,000 good tokens, but the spam database has only the first
    // 250,000, so about half of them are in both databases and the others only in the good one.
    const QByteArrayList body = MessageLines(50000, 500000);
    TBayesDoc doc;
    for (auto _ : state) {
        doc.TokenizeMessage(kHeaders, body);
        benchmark::DoNotOptimize(doc.ScoreDocument(*good, *spam));
    }
    state.SetBytesProcessed(state.iterations() * 50000);
}
BENCHMARK(ScoreFiftyKilobytes)->Unit(benchmark::kMicrosecond);

void LoadDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    // Only the file is wanted here; the returned database is dropped at once, and each iteration
    // loads the file anew.
    MakeDatabase(dir, QStringLiteral("DBGood.ini"), 500000);
    for (auto _ : state) {
        TBayesDB db(dir.filePath(QStringLiteral("DBGood.ini")));
        benchmark::DoNotOptimize(db.TokenCount());
    }
}
BENCHMARK(LoadDatabase)->Unit(benchmark::kMillisecond);

void SaveDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto db = MakeDatabase(dir, QStringLiteral("DBGood.ini"), 500000);
    TBayesDoc doc;
    doc.AddToken("changed");
    for (auto _ : state) {
        // The database is altered before each save, so no round saves an unchanged one. This
        // one-token addition is part of the measured time.
        db->AddDocument(doc);
        if (!db->Save(nullptr))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveDatabase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
