// Host and proxy rules of the client socket, and the protocol log's secrecy.
#include "mail/transport/tests/support/TPeers.h"

#include "mail/transport/CmsSocket.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One socket runs through the whole sequence, so each step also shows that nothing is left over
// from the step before. Moving a step changes what the later ones prove.
TEST(ClientSocketHost, HostAndProxyRules)
{
    TmsClientSocket socket;
    // Has to be set before SetHost, which falls back to it while it splits the text.
    socket.DefaultPort = 110;
    socket.SetHost(QStringLiteral("mail.example.com:995"));
    EXPECT_EQ(socket.Host(), QStringLiteral("mail.example.com"));
    EXPECT_EQ(socket.Port, 995);
    socket.SetHost(QStringLiteral("mail.example.com"));
    // The 995 from the previous host must not survive a host given without a port.
    EXPECT_EQ(socket.Port, 110) << "no port: the default";
    socket.SetHost(QStringLiteral("mail.example.com:pop"));
    EXPECT_EQ(socket.Port, 110) << "not a number: the default";
    socket.SetHost(QStringLiteral("[::1]:993"));
    // The brackets stay part of the host; only the colon after the closing bracket starts a port.
    EXPECT_EQ(socket.Host(), QStringLiteral("[::1]"));
    EXPECT_EQ(socket.Port, 993);
    // Splitting at the last colon would turn this address into a host with port 1.
    socket.SetHost(QStringLiteral("::1"));
    EXPECT_EQ(socket.Host(), QStringLiteral("::1")) << "a bare IPv6 address has no port";

    socket.SetProxy(QStringLiteral("proxy.example.com:8080"));
    EXPECT_EQ(socket.Proxy(), QStringLiteral("proxy.example.com"));
    EXPECT_EQ(socket.ProxyPort, 8080);
    socket.SetHost(QStringLiteral("mail.example.com:995"));
    // Port returns to the default because the 995 now stays inside the host text.
    EXPECT_EQ(socket.Host(), QStringLiteral("mail.example.com:995")) << "with a proxy the whole text stays";
    EXPECT_EQ(socket.Port, 110);
    socket.SetProxy(QString());
    // No SetHost call comes in between, so the socket must have kept the full text to split it
    // again into name and 995.
    EXPECT_EQ(socket.Host(), QStringLiteral("mail.example.com")) << "an empty proxy applies the host again";
    EXPECT_EQ(socket.Port, 995);
    socket.SetProxy(QStringLiteral("proxyonly"));
    // A proxy without a port gives 0; the DefaultPort of 110 serves the host only.
    EXPECT_EQ(socket.ProxyPort, 0);
    EXPECT_EQ(socket.Version(), QStringLiteral("2.02"));
}

TEST(ProtocolLog, SecretsNeverReachTheLog)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("protocol.log"));
    const QByteArray password = "Tr0ub4dor&3";
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end: two zero bytes and five letters make 7.
    const QByteArray plain = QByteArray("\0sorla\0", 7).append(password).toBase64();
    const QByteArray user64 = QByteArray("sorla").toBase64();
    const QByteArray pass64 = password.toBase64();
    // This peer only reads, so the test must not wait for a reply.
    TPeer peer = TPeers::Instance().Responder({QJsonObject {{QStringLiteral("read_all"), true}}});
    TmsClientSocket socket;
    socket.ProtocolLog = logPath;
    socket.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    socket.Connect();
    socket.SendLine("USER sorla");
    // The second argument marks the line as secret: the log keeps the command word and puts four
    // asterisks in place of the rest.
    socket.SendLine("PASS " + password, true);
    socket.SendLine("APOP sorla c4cc0c11394864a8b263fe276efa78ac", true);
    socket.SendLine("AUTH PLAIN " + plain, true);
    socket.SendLine("AUTH LOGIN");
    // The user name and password of AUTH LOGIN travel as bare Base64 lines with no command word,
    // so only the flag can tell the log to hide them.
    socket.SendLine(user64, true);
    socket.SendLine(pass64, true);
    socket.SendLine("AUTHINFO USER sorla");
    socket.SendLine("AUTHINFO PASS " + password, true);
    socket.SendLine("A0001 LOGIN sorla \"" + password + "\"", true);
    socket.Close();

    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    for (const QByteArray& secret : {password, plain, pass64, QByteArray("c4cc0c11394864a8b263fe276efa78ac")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    // The command words must remain, or the log would be useless for tracing a login. In the
    // tagged LOGIN line both the tag and the command stay.
    for (const QByteArray& kept : {QByteArray("> USER sorla"), QByteArray("> PASS ****"), QByteArray("> APOP ****"),
             QByteArray("> AUTH ****"), QByteArray("> AUTH LOGIN"), QByteArray("> AUTHINFO USER sorla"),
             QByteArray("> AUTHINFO ****"), QByteArray("> A0001 LOGIN ****")})
        EXPECT_TRUE(log.contains(kept)) << kept.toStdString();
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(logPath).constData(), &info), 0);
    // The mask drops the file type bits. Even with passwords hidden the log holds user names, so
    // only the owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QStringList lines;
    socket.GetProtocolLog(lines);
    // Ten SendLine calls give ten lines, so Connect and Close add none of their own.
    EXPECT_EQ(lines.size(), 10);
    // The copy handed out by the socket must be masked just like the file.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QString::fromLatin1(password)));
}

} // namespace
