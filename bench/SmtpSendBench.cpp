// SMTP send: with --send, the message file goes out N times, one connection
// each (connect, EHLO, AUTH PLAIN, MAIL, RCPT, DATA, QUIT), and the count is
// printed (bench/smtp_send.sh times it against msmtp). Without it, Google
// Benchmark runs the CRAM-MD5 answer, the one computed step of a login.
#include "mail/transport/IdSMTP.h"

#include "PeerBenchMain.h"

#include <QFile>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void BM_CramMd5Answer(benchmark::State& state)
{
    const QByteArray challenge = "334 " + QByteArray("<1896.697170952@postoffice.reston.mci.net>").toBase64();
    for (auto _ : state)
        benchmark::DoNotOptimize(CramMd5Answer(challenge, QStringLiteral("tim"), QStringLiteral("tanstaaftanstaaf")));
}
BENCHMARK(BM_CramMd5Answer);

int SendAll(char** args)
{
    QFile input(QString::fromLocal8Bit(args[4]));
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read ") + args[4]);
    const QByteArray message = input.readAll();
    const int count = atoi(args[5]);
    for (int i = 0; i < count; ++i) {
        TIdSMTP smtp;
        smtp.SetHost(QString::fromLatin1(args[0]) + QLatin1Char(':') + QString::fromLatin1(args[1]));
        smtp.HeloName = QStringLiteral("bench.localhost");
        smtp.Username = QString::fromLatin1(args[2]);
        smtp.Password = QString::fromLatin1(args[3]);
        smtp.AuthenticationType = atPlain;
        smtp.Open();
        smtp.Authenticate();
        smtp.Send(QStringLiteral("sender@example.org"), {QStringLiteral("bench@example.org")}, message);
        smtp.Quit();
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    return PeerBenchMain(argc, argv, "--send", 6, SendAll);
}
