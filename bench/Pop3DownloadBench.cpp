// POP3 download: with --fetch, one session logs in, fetches every message
// with RETR and appends each to an mbox file, and prints the count
// (bench/pop3_download.sh times it against fetchmail). Without it, Google
// Benchmark runs the unstuffing of a multi-line reply in memory.
#include "foundation/FMailboxFiles.h"
#include "mail/transport/CmsMultiLine.h"
#include "mail/transport/CmsPOPClient.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

void BM_UnstuffMultiLine(benchmark::State& state)
{
    QByteArray reply;
    for (int i = 0; reply.size() < 4 * 1024 * 1024; ++i)
        reply += (i % 5 == 0 ? ".." : "") + QByteArray("A line of a message body, long enough to look real.\r\n");
    reply += ".\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(UnstuffMultiLine(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_UnstuffMultiLine)->Unit(benchmark::kMillisecond);

// One mbox entry: the "From " separator, the message with its own "From "
// lines quoted, and a blank line.
QByteArray MboxEntry(const QByteArray& message)
{
    QByteArray entry = "From sorla@localhost "
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("ddd MMM d hh:mm:ss yyyy")).toLatin1() + "\n";
    entry.reserve(message.size() + 64);
    qsizetype start = 0;
    while (start < message.size()) {
        qsizetype end = message.indexOf('\n', start);
        end = end < 0 ? message.size() : end + 1;
        const QByteArray line = message.mid(start, end - start);
        if (line.startsWith("From "))
            entry += '>';
        entry += line;
        start = end;
    }
    return entry + "\n";
}

int Fetch(const char* host, const char* port, const char* user, const char* password, const char* mbox)
{
    TmsPOPClient pop;
    pop.SetHost(QString::fromLatin1(host) + QLatin1Char(':') + QString::fromLatin1(port));
    pop.UserName = QString::fromLatin1(user);
    pop.Password = QString::fromLatin1(password);
    try {
        pop.Login();
        for (int i = 0; i < pop.TotalMessages; ++i) {
            pop.SetCurrentMessage(i);
            qint64 oldSize = 0;
            qint64 added = 0;
            if (!AppendStreamAtFileEnd(MboxEntry(pop.Retrieve()), QString::fromLocal8Bit(mbox), oldSize, added)) {
                fprintf(stderr, "could not append to %s\n", mbox);
                return 1;
            }
        }
        pop.Logout();
        printf("%d\n", pop.TotalMessages);
        return 0;
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 7 && strcmp(argv[1], "--fetch") == 0)
        return Fetch(argv[2], argv[3], argv[4], argv[5], argv[6]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
