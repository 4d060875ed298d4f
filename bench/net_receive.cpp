// 256 MiB over loopback TLS from "openssl s_server -WWW", read once with
// TmsClientSocket.ReceiveStream and once by "openssl s_client" in the same run.
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsSocket.h"
#include "SorlaTestPaths.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

// Compares a large TLS download through TmsClientSocket with the same download by the openssl
// command line. TServer fills a temporary folder with certificates and the file, starts the server
// there and reports success only once a connection gets through. The benchmark then times both
// clients in turn against that one server, which has to outlive them because its destructor stops
// the process and its folder holds the CA file they read.
constexpr qint64 kSize = 256LL * 1024 * 1024;

// Binds to port 0, so the kernel picks an unused port, and reads the choice back with getsockname.
// The socket is closed before returning so that the server can bind the same number.
quint16 FreePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

struct TServer {
    QTemporaryDir Dir;
    QProcess Process;
    quint16 Port = 0;

    bool Start()
    {
        QProcess certs;
        certs.start(QStringLiteral("/usr/bin/python3"),
                    {SORLA_SOURCE_DIR + QStringLiteral("/tests/peers/certs.py"), Dir.path()});
        certs.waitForFinished(60000);
        QFile big(Dir.filePath(QStringLiteral("big.bin")));
        if (certs.exitCode() != 0 || !big.open(QIODevice::WriteOnly))
            return false;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131) ^ (i >> 7));
        // kSize is a whole multiple of the block, so 256 writes of 1 MiB end exactly on it; the
        // byte count in OursSeconds relies on that.
        for (qint64 written = 0; written < kSize; written += block.size())
            big.write(block);
        big.close();
        Port = FreePort();
        Process.setWorkingDirectory(Dir.path());
        Process.setStandardOutputFile(QProcess::nullDevice());
        Process.start(QStringLiteral("openssl"),
                      {QStringLiteral("s_server"), QStringLiteral("-WWW"), QStringLiteral("-quiet"),
                       QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(Port),
                       QStringLiteral("-cert"), Dir.filePath(QStringLiteral("server.pem")),
                       QStringLiteral("-key"), Dir.filePath(QStringLiteral("server.key"))});
        // A failed Connect throws and is retried after 50 ms, up to 200 times, which allows about
        // 10 seconds of pauses.
        for (int i = 0; i < 200; ++i) {
            TmsConnection probe;
            try {
                probe.Connect(QStringLiteral("127.0.0.1"), Port);
                return true;
            } catch (...) {
                QThread::msleep(50);
            }
        }
        return false;
    }
    ~TServer()
    {
        // Runs before the members are destroyed, so the server has been killed and waited for when
        // Dir removes its files.
        Process.kill();
        Process.waitForFinished(5000);
    }
};

// Counts the bytes and drops them.
class TSink : public QIODevice {
public:
    TSink() { open(QIODevice::WriteOnly); }
    qint64 Count = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        Count += length;
        return length;
    }
};

double OursSeconds(TServer& server)
{
    QElapsedTimer clock;
    clock.start();
    TmsClientSocket socket;
    socket.UseTls = true;
    socket.Tls().CaFile = server.Dir.filePath(QStringLiteral("ca.pem"));
    socket.SetHost(QStringLiteral("localhost:%1").arg(server.Port));
    socket.Connect();
    socket.SendLine("GET /big.bin HTTP/1.0");
    socket.SendLine("");
    // Skips the response headers up to their blank line, so that the sink counts the file's bytes
    // alone.
    while (!socket.ReadLine().isEmpty()) {
    }
    TSink sink;
    socket.ReceiveStream(&sink, 0, 0);
    // A wrong count is only reported; the time is still returned.
    if (sink.Count != kSize)
        fprintf(stderr, "ours received %lld bytes\n", static_cast<long long>(sink.Count));
    return double(clock.nsecsElapsed()) / 1e9;
}

double SClientSeconds(TServer& server)
{
    QElapsedTimer clock;
    clock.start();
    QProcess client;
    client.setStandardOutputFile(QProcess::nullDevice());
    client.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_client"), QStringLiteral("-quiet"), QStringLiteral("-connect"),
                  QStringLiteral("localhost:%1").arg(server.Port), QStringLiteral("-CAfile"),
                  server.Dir.filePath(QStringLiteral("ca.pem"))});
    client.waitForStarted();
    client.write("GET /big.bin HTTP/1.0\r\n\r\n");
    // The time includes starting the process and the handshake, and the wait ends after 10 minutes
    // at the latest.
    client.waitForFinished(600000);
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_NetReceiveTls256MiB(benchmark::State& state)
{
    TServer server;
    if (!server.Start()) {
        state.SkipWithError("openssl s_server did not start");
        return;
    }
    for (auto _ : state) {
        const double ours = OursSeconds(server);
        const double theirs = SClientSeconds(server);
        state.counters["ours_s"] = ours;
        state.counters["s_client_s"] = theirs;
        state.counters["ratio"] = ours / theirs;
        printf("ReceiveStream %.2f s, openssl s_client %.2f s, ratio %.2f\n", ours, theirs, ours / theirs);
    }
}
BENCHMARK(BM_NetReceiveTls256MiB)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
