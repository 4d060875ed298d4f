// The POP3 client against a Dovecot of its own with a Maildir fixture.
#include "TPeers.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsPOPClient.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kMessages = 30;

QByteArray FixtureMessage(int n)
{
    QByteArray text = "From: \xc3\x9c" "ber <a@sorla.test>\r\nTo: b@sorla.test\r\nSubject: message " + QByteArray::number(n) + "\r\n";
    if (n != 7)
        text += "Message-Id: <" + QByteArray::number(n) + "@sorla.test>\r\n";
    text += "\r\n.\r\n..two\r\n.three\r\nbody \xe4 line\r\n";
    for (int i = 0; i < n * 50; ++i)
        text += "filler line " + QByteArray::number(i) + "\r\n";
    return text;
}

class PopClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Peer = new TPeer(TPeers::Instance().StartPeer(QStringLiteral("dovecot_peer.py")));
        const QString maildir = Peer->Value(QStringLiteral("home")) + QStringLiteral("/") + QString::fromLatin1(kPeerUser) + QStringLiteral("/Maildir");
        for (const char* sub : {"cur", "new", "tmp"})
            QDir().mkpath(maildir + QLatin1Char('/') + QString::fromLatin1(sub));
        for (int n = 1; n <= kMessages; ++n) {
            QFile file(maildir + QStringLiteral("/new/17000000%1.M%1P1.sorla").arg(n, 2, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write(FixtureMessage(n));
        }
    }
    static void TearDownTestSuite()
    {
        delete Peer;
        Peer = nullptr;
    }
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    static void Prepare(TmsPOPClient& pop, TmsTlsMode mode = TmsTlsMode::None)
    {
        pop.TlsMode = mode;
        const char* key = mode == TmsTlsMode::Implicit ? "pop3s" : "pop3";
        pop.SetHost(QStringLiteral("localhost:%1").arg(Peer->Port(QString::fromLatin1(key))));
        pop.UserName = QString::fromLatin1(kPeerUser);
        pop.Password = QString::fromLatin1(kPeerPassword);
    }

    static TPeer* Peer;
};

TPeer* PopClient::Peer = nullptr;

TEST_F(PopClient, EveryMessageArrivesByteForByte)
{
    QSet<QByteArray> expected;
    for (int n = 1; n <= kMessages; ++n)
        expected.insert(FixtureMessage(n));
    TmsPOPClient pop;
    Prepare(pop);
    pop.Login();
    ASSERT_EQ(pop.TotalMessages, kMessages);
    EXPECT_EQ(pop.CurrentMessage(), 0);
    const QMap<int, qint64> sizes = pop.List();
    const QMap<int, QString> uids = pop.Uidl();
    ASSERT_EQ(sizes.size(), kMessages);
    ASSERT_EQ(uids.size(), kMessages);
    QSet<QByteArray> seen;
    for (int i = 0; i < kMessages; ++i) {
        pop.SetCurrentMessage(i);
        const QByteArray message = pop.Retrieve();
        EXPECT_TRUE(expected.contains(message)) << i;
        seen.insert(message);
        EXPECT_EQ(pop.GetMessageSize(), sizes.value(i + 1));
        EXPECT_EQ(message.size(), sizes.value(i + 1));
        EXPECT_EQ(pop.Uidl(i + 1), uids.value(i + 1));
        pop.TopLines = 0;
        const QByteArray head = pop.RetrieveHeaders();
        EXPECT_TRUE(message.startsWith(head));
        EXPECT_TRUE(head.endsWith("\r\n\r\n"));
        pop.TopLines = 5;
        const QByteArray top = pop.RetrieveHeaders();
        EXPECT_TRUE(top.startsWith(QByteArray(head + ".\r\n..two\r\n.three\r\n")));
        EXPECT_EQ(top.count('\n'), head.count('\n') + 5);
    }
    EXPECT_EQ(seen.size(), kMessages);
    EXPECT_THROW(pop.SetCurrentMessage(kMessages), EmsError);
    pop.Logout();
}

TEST_F(PopClient, LoginWithApopStlsAndImplicitTls)
{
    struct Case {
        TmsTlsMode Mode;
        bool Apop;
    };
    for (const Case& c : {Case {TmsTlsMode::None, true}, Case {TmsTlsMode::StartTls, false}, Case {TmsTlsMode::Implicit, false}}) {
        SCOPED_TRACE(int(c.Mode));
        TmsPOPClient pop;
        Prepare(pop, c.Mode);
        pop.UseAPOP = c.Apop;
        pop.Login();
        EXPECT_EQ(pop.IsTls(), c.Mode != TmsTlsMode::None);
        EXPECT_EQ(pop.TotalMessages, kMessages);
        pop.Logout();
    }
}

TEST_F(PopClient, WrongPasswordRaisesDovecotsLine)
{
    TmsPOPClient pop;
    Prepare(pop);
    pop.Password = QStringLiteral("wrong");
    try {
        pop.Login();
        FAIL() << "no error";
    } catch (const EmsServerError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("-ERR"))) << e.what();
    }
}

TEST_F(PopClient, DeleteWithoutQuitKeepsTheMessage)
{
    {
        TmsPOPClient pop;
        Prepare(pop);
        pop.Login();
        pop.SetCurrentMessage(kMessages - 1);
        pop.DeleteMessage();
        pop.Close();
    }
    TmsPOPClient pop;
    Prepare(pop);
    pop.Login();
    EXPECT_EQ(pop.TotalMessages, kMessages);
    pop.Logout();
}

QJsonObject Send(const char* text)
{
    return QJsonObject {{QStringLiteral("send"), QString::fromLatin1(text)}};
}

QJsonObject Expect()
{
    return QJsonObject {{QStringLiteral("expect"), 1}};
}

TEST(PopScripted, RefusedUserNeverGetsThePassword)
{
    TPeer peer = TPeers::Instance().Responder({Send("+OK hi\r\n"), Expect(), Send("-ERR no such user\r\n"), QJsonObject {{QStringLiteral("read_all"), true}}});
    TmsPOPClient pop;
    pop.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    pop.UserName = QStringLiteral("x");
    pop.Password = QStringLiteral("never-sent");
    EXPECT_THROW(pop.Login(), EmsServerError);
    pop.Close();
    peer.Stop();
    QFile file(peer.Value(QStringLiteral("dir")) + QStringLiteral("/client-1.bin"));
    file.open(QIODevice::ReadOnly);
    EXPECT_FALSE(file.readAll().contains("never-sent"));
}

TEST(PopScripted, ApopTokenWithTextAfterIt)
{
    TPeer peer = TPeers::Instance().Responder({Send("+OK ready <1896.697170952@dbc.mtview.ca.us> more text\r\n"), Expect(),
                                               Send("+OK\r\n"), Expect(), Send("+OK 2\r\n")});
    TmsPOPClient pop;
    pop.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    pop.UserName = QStringLiteral("mrose");
    pop.Password = QStringLiteral("tanstaaf");
    pop.UseAPOP = true;
    pop.TotalMessages = 4;
    pop.Login();
    EXPECT_EQ(pop.TotalMessages, 4) << "STAT without blank keeps the values";
    pop.Close();
    QFile file(peer.Value(QStringLiteral("dir")) + QStringLiteral("/client-1.bin"));
    for (int i = 0; i < 50 && !QFile::exists(file.fileName()); ++i)
        QThread::msleep(20);
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(file.readAll().startsWith("APOP mrose c4c9334bac560ecc979e58001b3e22fb\r\n"));
}

TEST(PopTexts, UnstuffMultiLine)
{
    EXPECT_EQ(UnstuffMultiLine(".\r\n"), QByteArray());
    EXPECT_EQ(UnstuffMultiLine("a\r\n..\r\n...x\r\n.\r\n"), QByteArray("a\r\n.\r\n..x\r\n"));
}

} // namespace
