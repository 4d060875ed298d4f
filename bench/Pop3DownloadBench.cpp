// POP3 download: with --fetch, one session logs in, fetches every message
// with RETR and appends each to an mbox file, and prints the count
// (bench/pop3_download.sh times it against fetchmail). Without it, Google
// Benchmark runs the unstuffing of a multi-line reply in memory.
#include "foundation/FMailboxFiles.h"
#include "mail/transport/CmsMultiLine.h"
#include "mail/transport/CmsPOPClient.h"

#include "PeerBenchMain.h"

#include <QDateTime>

#include <stdexcept>
#include <string>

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

int Fetch(char** args)
{
    const char* mbox = args[4];
    TmsPOPClient pop;
    pop.SetHost(QString::fromLatin1(args[0]) + QLatin1Char(':') + QString::fromLatin1(args[1]));
    pop.UserName = QString::fromLatin1(args[2]);
    pop.Password = QString::fromLatin1(args[3]);
    pop.Login();
    for (int i = 0; i < pop.TotalMessages; ++i) {
        pop.SetCurrentMessage(i);
        qint64 oldSize = 0;
        qint64 added = 0;
        if (!AppendStreamAtFileEnd(MboxEntry(pop.Retrieve()), QString::fromLocal8Bit(mbox), oldSize, added))
            throw std::runtime_error(std::string("could not append to ") + mbox);
    }
    pop.Logout();
    return pop.TotalMessages;
}

} // namespace

int main(int argc, char** argv)
{
    return PeerBenchMain(argc, argv, "--fetch", 5, Fetch);
}
