// SMTP send: with --send, the message file goes out N times, one connection
// each (connect, EHLO, AUTH PLAIN, MAIL, RCPT, DATA, QUIT), and the count is
// printed (bench/smtp_send.sh times it against msmtp). Without it, Google
// Benchmark runs the CRAM-MD5 answer, the one computed step of a login.
#include "mail/transport/IdSMTP.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

void BM_CramMd5Answer(benchmark::State& state)
{
    const QByteArray challenge = "334 " + QByteArray("<1896.697170952@postoffice.reston.mci.net>").toBase64();
    for (auto _ : state)
        benchmark::DoNotOptimize(CramMd5Answer(challenge, QStringLiteral("tim"), QStringLiteral("tanstaaftanstaaf")));
}
BENCHMARK(BM_CramMd5Answer);

int SendAll(const char* host, const char* port, const char* user, const char* password, const char* file, int count)
{
    QFile input(QString::fromLocal8Bit(file));
    if (!input.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "cannot read %s\n", file);
        return 1;
    }
    const QByteArray message = input.readAll();
    try {
        for (int i = 0; i < count; ++i) {
            TIdSMTP smtp;
            smtp.SetHost(QString::fromLatin1(host) + QLatin1Char(':') + QString::fromLatin1(port));
            smtp.HeloName = QStringLiteral("bench.localhost");
            smtp.Username = QString::fromLatin1(user);
            smtp.Password = QString::fromLatin1(password);
            smtp.AuthenticationType = atPlain;
            smtp.Open();
            smtp.Authenticate();
            smtp.Send(QStringLiteral("sender@example.org"), {QStringLiteral("bench@example.org")}, message);
            smtp.Quit();
        }
        printf("%d\n", count);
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
    if (argc == 8 && strcmp(argv[1], "--send") == 0)
        return SendAll(argv[2], argv[3], argv[4], argv[5], argv[6], atoi(argv[7]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
