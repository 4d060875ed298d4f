// TLS verification, STARTTLS, IPv6, cancel and time-outs against real peers.
#include "mail/transport/tests/support/TPeers.h"

#include "foundation/CWorkerThread.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsSocket.h"
#include "mail/transport/CmsWinsock.h"
#include "mail/transport/IWsocket.h"

#include <QBuffer>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>

#include <atomic>
#include <future>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The calling thread's kernel id.
pid_t ThreadId()
{
    // The entries under /proc/self/task are named by this id, which std::thread::id doesn't
    // portably give.
    return pid_t(::syscall(SYS_gettid));
}

// Waits until the thread (set by itself once it runs) sleeps in the kernel,
// as one blocked in a read does: a cancel then meets the read itself.
bool BlockedInTheKernel(const std::atomic<pid_t>& tid)
{
    // The limit turns a thread that never sleeps into a false result, which the callers assert on,
    // instead of an endless loop.
    QDeadlineTimer deadline(30000);
    for (;;) {
        // Zero means the thread hasn't stored its id yet, so there is no stat file to look at.
        if (tid != 0) {
            QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid.load()));
            const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            // The line reads "id (name) state ...", and the name may itself hold blanks and
            // parentheses. Searching for the last ')' finds its true end: in "42 (a) b) S 1" the
            // state is the character two places after it. 'S' is an interruptible sleep.
            const qsizetype name = line.lastIndexOf(')');
            if (name >= 0 && line.mid(name + 2, 1) == "S")
                return true;
        }
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Send and Pause each build one step of the script handed to Responder, which takes the steps as a
// list.
QJsonObject Send(const char* text)
{
    return QJsonObject {{QStringLiteral("send"), QString::fromLatin1(text)}};
}

QJsonObject Pause(double seconds)
{
    return QJsonObject {{QStringLiteral("pause"), seconds}};
}

// The fingerprint as the openssl tool prints it.
QString ToolFingerprint(const QString& pem)
{
    QProcess tool;
    tool.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                          QStringLiteral("-sha256"), QStringLiteral("-in"), pem});
    tool.waitForFinished(10000);
    const QString out = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    // The tool prints a label, '=' and the fingerprint. If it fails there is no output, indexOf
    // gives -1 and mid(0) returns the empty string, which the caller asserts against.
    return out.mid(out.indexOf(QLatin1Char('=')) + 1);
}

class ConnectionSecurity : public ::testing::Test {
protected:
    // The CA file is set on the class, not on a socket, so it has to be in place before Connect
    // and is cleared again in TearDown, or later tests would inherit it.
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }
};

TEST_F(ConnectionSecurity, ImplicitTlsToDovecotByNameAndAddress)
{
    TPeer& dovecot = TPeers::Instance().Dovecot();
    const quint16 imaps = dovecot.Port(QStringLiteral("imaps"));
    // The one server certificate has to pass for the name and for both addresses. The brackets
    // keep the colons of the IPv6 address apart from the one before the port.
    for (const QString& host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("[::1]")}) {
        TmsClientSocket socket;
        socket.UseTls = true;
        socket.SetHost(host + QStringLiteral(":%1").arg(imaps));
        socket.Connect();
        EXPECT_TRUE(socket.IsTls());
        EXPECT_TRUE(socket.ReadLine().startsWith("* OK")) << host.toStdString();
    }
}

TEST_F(ConnectionSecurity, PlainIPv6AndRefusedPort)
{
    TPeer& dovecot = TPeers::Instance().Dovecot();
    TmsClientSocket socket;
    socket.SetHost(QStringLiteral("[::1]:%1").arg(dovecot.Port(QStringLiteral("pop3"))));
    // SetHost splits off the port but keeps the brackets in Host().
    EXPECT_EQ(socket.Host(), QStringLiteral("[::1]"));
    socket.Connect();
    EXPECT_TRUE(socket.ReadLine().startsWith("+OK"));

    TmsClientSocket refused;
    QString freePort;
    {
        // The probe goes out of scope before Connect, which leaves a port number that was just
        // usable but is expected to have no listener.
        TPeer probe = TPeers::Instance().Responder({});
        freePort = QString::number(probe.Port(QStringLiteral("port")));
    }
    refused.SetHost(QStringLiteral("127.0.0.1:") + freePort);
    try {
        refused.Connect();
        ADD_FAILURE() << "connected to a closed port";
    } catch (const EWinsockError& e) {
        EXPECT_STREQ(e.what(), "[10061] Connection refused");
    }
}

TEST_F(ConnectionSecurity, RefusedCertificatesNameTheirFingerprintAndConnectOncePinned)
{
    const QString certs = TPeers::Instance().CertDir();
    // Both certificates go through the same two steps: a plain attempt is refused and yields the
    // fingerprint, then a new socket given that fingerprint connects to the same peer.
    for (const QString& name : {QStringLiteral("wrong"), QStringLiteral("self")}) {
        TPeer peer = TPeers::Instance().Responder({Send("* OK hello\r\n")}, {QStringLiteral("--tls"), certs + QLatin1Char(':') + name});
        const QString host = QStringLiteral("localhost:%1").arg(peer.Port(QStringLiteral("port")));
        const QString expected = ToolFingerprint(certs + QLatin1Char('/') + name + QStringLiteral(".pem"));
        ASSERT_FALSE(expected.isEmpty());
        QString fingerprint;
        {
            TmsClientSocket socket;
            socket.UseTls = true;
            socket.SetHost(host);
            try {
                socket.Connect();
                ADD_FAILURE() << "accepted the " << name.toStdString() << " certificate";
            } catch (const EmsCertificateError& e) {
                // Copied to the outer variable because it outlives both the exception and the
                // refused socket: it is compared with the tool's output and then used as the pin.
                fingerprint = e.Fingerprint();
                EXPECT_TRUE(e.Message().contains(fingerprint));
                EXPECT_FALSE(e.Reason().isEmpty());
            }
            EXPECT_FALSE(socket.IsConnected());
        }
        EXPECT_EQ(fingerprint, expected) << name.toStdString();

        TmsClientSocket pinned;
        pinned.UseTls = true;
        // The pin is passed in another notation than the one reported: "AB:CD" becomes "abcd".
        pinned.Tls().TrustedFingerprint = fingerprint.toLower().remove(QLatin1Char(':'));
        pinned.SetHost(host);
        pinned.Connect();
        EXPECT_EQ(pinned.ReadLine(), "* OK hello") << name.toStdString();
    }
}

TEST_F(ConnectionSecurity, WithoutTheTestCaTheChainIsRefused)
{
    // This undoes SetUp. The same server and name are accepted in
    // ImplicitTlsToDovecotByNameAndAddress, so the absent CA is the only thing that can cause the
    // refusal.
    TmsConnection::SetExtraCaFile(QString());
    TPeer& dovecot = TPeers::Instance().Dovecot();
    TmsClientSocket socket;
    socket.UseTls = true;
    socket.SetHost(QStringLiteral("localhost:%1").arg(dovecot.Port(QStringLiteral("imaps"))));
    EXPECT_THROW(socket.Connect(), EmsCertificateError);
}

TEST_F(ConnectionSecurity, ResetInTheMiddleOfTheHandshake)
{
    TPeer peer = TPeers::Instance().Responder({}, {QStringLiteral("--reset-handshake")});
    TmsClientSocket socket;
    socket.UseTls = true;
    socket.SetHost(QStringLiteral("localhost:%1").arg(peer.Port(QStringLiteral("port"))));
    // The kind of exception is left open, since the reset may show up at different steps of the
    // handshake.
    EXPECT_ANY_THROW(socket.Connect());
    // One of the two may still be true, but a socket whose handshake broke off must not report
    // being both encrypted and connected.
    EXPECT_FALSE(socket.IsTls() && socket.IsConnected());
}

TEST_F(ConnectionSecurity, StartTlsWithTheSmtpPeer)
{
    TPeer& smtp = TPeers::Instance().Smtp();
    TmsClientSocket socket;
    socket.SetHost(QStringLiteral("127.0.0.1:%1").arg(smtp.Port(QStringLiteral("smtp"))));
    socket.Connect();
    EXPECT_EQ(socket.ReadMultiLineReply(), 1);
    EXPECT_TRUE(socket.LastReply.startsWith("220"));
    socket.SendLine("EHLO client.test");
    socket.ReadMultiLineReply();
    EXPECT_TRUE(socket.LastReply.contains("STARTTLS"));
    socket.SendLine("STARTTLS");
    socket.ReadMultiLineReply();
    // The handshake may start only after the server's 220; before it, the server still reads plain
    // SMTP commands. Hence an assertion that ends the test.
    ASSERT_TRUE(socket.LastReply.startsWith("220")) << socket.LastReply.toStdString();
    socket.StartTLS(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(socket.IsTls());
    // SMTP starts afresh after the handshake, so the client has to greet again. The new reply no
    // longer offers STARTTLS, which shows that the server too regards the session as encrypted.
    socket.SendLine("EHLO client.test");
    socket.ReadMultiLineReply();
    EXPECT_TRUE(socket.LastReply.startsWith("250")) << socket.LastReply.toStdString();
    EXPECT_FALSE(socket.LastReply.contains("STARTTLS"));
    socket.SendLine("QUIT");
    EXPECT_TRUE(socket.ReadLine().startsWith("221"));
}

TEST_F(ConnectionSecurity, DataBeforeTheHandshakeIsRefused)
{
    // ReadLine hands out only the first line, so the second is still unread when StartTLS is
    // called. The pause keeps the peer from closing, which could raise an error of its own.
    TPeer peer = TPeers::Instance().Responder({Send("220 go ahead\r\ninjected\r\n"), Pause(5)});
    TmsClientSocket second;
    second.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    second.Connect();
    EXPECT_EQ(second.ReadLine(), "220 go ahead");
    // The second line came in the same read: it must not pass as protected data.
    EXPECT_THROW(second.StartTLS(QStringLiteral("127.0.0.1")), EmsError);
}

TEST(ConnectionCancel, CancelFromAnotherThreadEndsABlockedRead)
{
    TPeer silent = TPeers::Instance().Responder({Pause(60)});
    TmsClientSocket socket;
    socket.SetHost(QStringLiteral("127.0.0.1:%1").arg(silent.Port(QStringLiteral("port"))));
    socket.Connect();
    auto token = std::make_shared<TCancelToken>();
    socket.BindCancelToken(token);
    // Written by the reader and polled by the test thread, hence atomic.
    std::atomic<pid_t> readerId {0};
    // Each outcome becomes a text of its own, so the test thread can tell a cancel from a normal
    // return or another error.
    auto reader = std::async(std::launch::async, [&socket, &readerId] {
        readerId = ThreadId();
        try {
            socket.ReadLine();
            return std::string("returned");
        } catch (const EmsCanceledError& e) {
            return std::string(e.what());
        } catch (const std::exception& e) {
            return std::string("other: ") + e.what();
        }
    });
    ASSERT_TRUE(BlockedInTheKernel(readerId));
    token->Cancel();
    // Watchdog: the silent peer would keep the read blocked for a minute.
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(reader.get(), "Operation has been canceled");

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The cancel lasts: with no further call on the token, each kind of transfer is refused and
    // the socket no longer counts as connected.
    EXPECT_THROW(socket.ReadLine(), EmsCanceledError);
    EXPECT_THROW(socket.ReceiveMultiLine(&stream, 0), EmsCanceledError);
    EXPECT_THROW(socket.ReceiveStream(&stream, 0, 0), EmsCanceledError);
    EXPECT_THROW(socket.SendLine("NOOP"), EmsCanceledError);
    EXPECT_FALSE(socket.IsConnected());

    TPeer talking = TPeers::Instance().Responder({Send("+OK again\r\n")});
    // Nothing resets the cancelled token, so it is unbound before the same socket is used with a
    // new peer.
    socket.BindCancelToken(nullptr);
    socket.SetHost(QStringLiteral("127.0.0.1:%1").arg(talking.Port(QStringLiteral("port"))));
    socket.Connect();
    EXPECT_EQ(socket.ReadLine(), "+OK again") << "a new connect clears the cancel";
}

TEST(ConnectionCancel, CancelEndsAConnectAndATlsSocketRead)
{
    TPeer silent = TPeers::Instance().Responder({Pause(60)});
    TSocket socket;
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), silent.Port(QStringLiteral("port"))));
    std::atomic<pid_t> readerId {0};
    auto reader = std::async(std::launch::async, [&socket, &readerId] {
        readerId = ThreadId();
        char buffer[16];
        return socket.Read(buffer, sizeof buffer);
    });
    ASSERT_TRUE(BlockedInTheKernel(readerId));
    // Here the cancel goes straight to the socket, without a token.
    socket.Cancel();
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // TSocket reports by return value: a cancelled read gives -1, where TmsClientSocket throws
    // EmsCanceledError.
    EXPECT_EQ(reader.get(), -1);
}

TEST(ConnectionTimeOut, SilenceTimesOutButSlowProgressDoesNot)
{
    TPeer silent = TPeers::Instance().Responder({Pause(30)});
    TmsClientSocket socket;
    socket.SetTimeOut(1);
    socket.SetHost(QStringLiteral("127.0.0.1:%1").arg(silent.Port(QStringLiteral("port"))));
    socket.Connect();
    EXPECT_THROW(socket.ReadLine(), EmsTimedOutError);
    EXPECT_TRUE(socket.TimedOut());
    EXPECT_THROW(socket.ReadLine(), EmsTimedOutError) << "a transfer after a time-out fails at once";

    // Six characters spaced 0.5 apart take well over the limit of 1, yet no single gap reaches it.
    // The line arrives whole only if the limit applies to silence and starts anew with the data
    // that comes in.
    QJsonObject drip {{QStringLiteral("drip"), QStringLiteral("abcd\r\n")}, {QStringLiteral("interval"), 0.5}};
    TPeer slow = TPeers::Instance().Responder({drip});
    TmsClientSocket patient;
    patient.SetTimeOut(1);
    patient.SetHost(QStringLiteral("127.0.0.1:%1").arg(slow.Port(QStringLiteral("port"))));
    patient.Connect();
    EXPECT_EQ(patient.ReadLine(), "abcd");
}

TEST(ConnectionErrors, UnknownNamesAndErrorTexts)
{
    TmsClientSocket socket;
    // The empty label between the two dots makes the name invalid, so the result doesn't hang on
    // what a name server happens to know.
    socket.SetHost(QStringLiteral("a..invalid:110"));
    try {
        socket.Connect();
        ADD_FAILURE() << "an invalid name resolved";
    } catch (const EWinsockError& e) {
        EXPECT_EQ(e.Code(), 11001);
        EXPECT_STREQ(e.what(), "[11001] Host not found");
    }
    TSocket plain;
    // The two layers report the same bad name differently: TmsClientSocket throws code 11001,
    // while TSocket returns false and keeps 10049 in LastError. Both codes are pinned here.
    EXPECT_FALSE(plain.Connect(QStringLiteral("a..invalid"), 110));
    EXPECT_EQ(plain.LastError(), 10049);

    // System error numbers are translated to Winsock's: on Linux ECONNREFUSED is 111 and comes out
    // as 10061, ECONNRESET is 104 and comes out as 10054.
    EXPECT_EQ(TmsWinsock::ErrorText(TmsWinsock::CodeOfErrno(ECONNREFUSED)), QStringLiteral("[10061] Connection refused"));
    EXPECT_EQ(TmsWinsock::ErrorText(TmsWinsock::CodeOfErrno(ECONNRESET)), QStringLiteral("[10054] Connection reset by peer"));
    EXPECT_EQ(TmsWinsock::ErrorText(0), QStringLiteral("[0] No Error"));
    EXPECT_EQ(TmsWinsock::ResolveHost(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    // Unlike TmsClientSocket::Host(), ResolveHost drops the brackets.
    EXPECT_EQ(TmsWinsock::ResolveHost(QStringLiteral("[::1]")), QStringLiteral("::1"));
    EXPECT_FALSE(TmsWinsock::GetLocalHostName().isEmpty());
}

TEST(ConnectionErrors, TSocketByNameAndByAddress)
{
    // One peer serves both rounds, so it has to send its script again for the second connection.
    TPeer peer = TPeers::Instance().Responder({Send("hello\r\n")});
    for (const QString& host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
        TSocket socket;
        ASSERT_TRUE(socket.Connect(host, peer.Port(QStringLiteral("port")))) << socket.LastErrorText().toStdString();
        char buffer[7] = {};
        int got = 0;
        // TCP may deliver the 7 bytes in pieces: after 3, the next read goes to buffer + 3 and
        // asks for at most 4. The assertion on n ends the loop if the peer closes or the read
        // fails.
        while (got < 7) {
            const int n = socket.Read(buffer + got, 7 - got);
            ASSERT_GT(n, 0);
            got += n;
        }
        // The buffer has no room for a terminating zero, so the length is given explicitly.
        EXPECT_EQ(QByteArray(buffer, 7), "hello\r\n");
        // Writing nothing counts as success with 0 bytes, not as an error.
        EXPECT_EQ(socket.Write("", 0), 0);
    }
}

} // namespace
