// Every peer starts, answers on loopback and leaves no process behind; two
// instances of one peer run side by side.
#include "mail/transport/tests/support/TPeers.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsSocket.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

QByteArray Greeting(const TPeer& peer, const QString& port, bool tls)
{
    // TLS mode and CA file are set before Connect. Each call makes a connection of its own and
    // returns the first line the server sends.
    TmsClientSocket socket;
    socket.UseTls = tls;
    socket.Tls().CaFile = TPeers::Instance().CaFile();
    socket.SetHost(QStringLiteral("localhost:%1").arg(peer.Port(port)));
    socket.Connect();
    return socket.ReadLine();
}

bool GroupGone(qint64 group)
{
    // A negative id addresses the whole process group, and signal 0 merely asks whether it exists.
    // Failing with ESRCH means nobody is left; any other error, such as a missing permission,
    // still counts as alive. This needs the peer to lead a group with its own process id.
    return ::kill(-pid_t(group), 0) != 0 && errno == ESRCH;
}

TEST(Peers, EachStartsAnswersAndStopsClean)
{
    struct TListener {
        const char* Port;
        bool Tls;
        const char* GreetingStart;
    };
    // The ftps greeting is read without TLS, as that listener sends its 220 in clear.
    const struct {
        const char* Script;
        std::vector<TListener> Listeners;
    } peers[] = {
        {"dovecot_peer.py", {{"imap", false, "* OK"}, {"imaps", true, "* OK"}, {"pop3", false, "+OK"}, {"pop3s", true, "+OK"}}},
        {"smtp_peer.py", {{"smtp", false, "220"}, {"smtps", true, "220"}}},
        {"ftp_peer.py", {{"ftp", false, "220"}, {"ftps", false, "220"}}},
        {"nntp_peer.py", {{"nntp", false, "200"}, {"nntps", true, "200"}}},
    };
    for (const auto& p : peers) {
        TPeer peer = TPeers::Instance().StartPeer(QString::fromLatin1(p.Script));
        ASSERT_TRUE(peer.Running()) << p.Script;
        for (const TListener& listener : p.Listeners)
            EXPECT_TRUE(Greeting(peer, QString::fromLatin1(listener.Port), listener.Tls).startsWith(listener.GreetingStart))
                << p.Script << " " << listener.Port;
        // Group id and folder are read while the peer runs, because both are needed after Stop to
        // see what is left.
        const qint64 group = peer.ProcessId();
        const QString dir = peer.Value(QStringLiteral("dir"));
        peer.Stop();
        EXPECT_TRUE(GroupGone(group)) << p.Script << " left a process";
        EXPECT_FALSE(QFileInfo::exists(dir)) << p.Script << " left its folder";
    }
}

TEST(Peers, HttpAnswersPlainAndTls)
{
    // A reference to the shared HTTP peer, so this test does not stop it as the others do with
    // their own.
    TPeer& http = TPeers::Instance().Http();
    for (const char* port : {"http", "https"}) {
        TmsClientSocket socket;
        // Compared as a QByteArray to compare the text; two plain char pointers would be compared
        // by address.
        socket.UseTls = QByteArray(port) == "https";
        socket.Tls().CaFile = TPeers::Instance().CaFile();
        socket.SetHost(QStringLiteral("localhost:%1").arg(http.Port(QString::fromLatin1(port))));
        socket.Connect();
        socket.SendLine("GET /redirect/0 HTTP/1.1");
        socket.SendLine("Host: localhost");
        socket.SendLine("Connection: close");
        // The empty line ends the request; without it the server would go on waiting for headers.
        socket.SendLine("");
        EXPECT_EQ(socket.ReadHeaderLine(), "HTTP/1.1 200 OK") << port;
    }
}

TEST(Peers, TwoInstancesSideBySide)
{
    TPeer first = TPeers::Instance().StartPeer(QStringLiteral("dovecot_peer.py"));
    TPeer second = TPeers::Instance().StartPeer(QStringLiteral("dovecot_peer.py"));
    EXPECT_NE(first.Port(QStringLiteral("imap")), second.Port(QStringLiteral("imap")));
    EXPECT_TRUE(Greeting(first, QStringLiteral("imap"), false).startsWith("* OK"));
    EXPECT_TRUE(Greeting(second, QStringLiteral("imap"), false).startsWith("* OK"));
}

} // namespace
