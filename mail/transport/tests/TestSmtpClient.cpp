// The SMTP client against the aiosmtpd peer: every TLS mode with every
// authentication, refused recipients and the scripted QUIT failure.
#include "mail/transport/tests/support/TPeers.h"
#include "TResponderScript.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CSmtpRejections.h"
#include "mail/transport/IdSMTP.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The lone dot, the double dot and the line with a leading dot would be cut off or altered if the
// client did not double leading dots. The three bytes above 0x7f show whether the body passes
// through without re-encoding. Tests compare it byte for byte with what the peer stored.
const QByteArray kMessage = "From: a@sorla.test\r\nTo: b@sorla.test\r\nSubject: dots\r\n\r\n"
                            ".\r\n..\r\nline \xe4\xf6\xfc 8-bit\r\n.leading dot\r\nend\r\n";

// The result of open is not checked: an unreadable or malformed file ends as an empty object, so a
// lookup in it falls back to its default, such as 0 for a count.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The count doubles as the number of the newest stored message, which is how the tests find what
// they have just sent.
int DeliveredCount(TPeer& peer)
{
    return ReadJson(peer.Value(QStringLiteral("dir")) + QStringLiteral("/stats.json")).value(QStringLiteral("messages")).toInt();
}

// Message n lies in two files, n.eml with the raw bytes and n.json with the envelope. The envelope
// is read only when the caller passes a pointer for it.
QByteArray Delivered(TPeer& peer, int n, QJsonObject* envelope = nullptr)
{
    const QString base = peer.Value(QStringLiteral("dir")) + QStringLiteral("/mail/%1").arg(n);
    if (envelope)
        *envelope = ReadJson(base + QStringLiteral(".json"));
    QFile file(base + QStringLiteral(".eml"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class SmtpClient : public ::testing::Test {
protected:
    // The extra CA file is a static setting of TmsConnection, so it applies beyond one connection.
    // It must be in place before Open, and TearDown takes it back so that it does not leak into
    // tests outside this fixture.
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    // Fills in everything but AuthenticationType and opens nothing, so the caller can still choose
    // the mechanism before Open.
    void Prepare(TIdSMTP& smtp, TmsTlsMode mode)
    {
        TPeer& peer = TPeers::Instance().Smtp();
        smtp.TlsMode = mode;
        // STARTTLS begins in plain text on the ordinary port and is upgraded there, so only
        // Implicit needs the peer's second port.
        const char* key = mode == TmsTlsMode::Implicit ? "smtps" : "smtp";
        smtp.SetHost(QStringLiteral("localhost:%1").arg(peer.Port(QString::fromLatin1(key))));
        smtp.HeloName = QStringLiteral("client.sorla.test");
        smtp.Username = QString::fromLatin1(kPeerUser);
        smtp.Password = QString::fromLatin1(kPeerPassword);
    }
};

TEST_F(SmtpClient, EveryAuthenticationOverEveryTlsMode)
{
    TPeer& peer = TPeers::Instance().Smtp();
    // Three modes by four mechanisms give twelve sessions, each with a new client, so no TLS or
    // login state carries over.
    for (TmsTlsMode mode : {TmsTlsMode::None, TmsTlsMode::StartTls, TmsTlsMode::Implicit}) {
        for (TAuthenticationType auth : {atNone, atPlain, atLogin, atCRAM_MD5}) {
            SCOPED_TRACE(testing::Message() << "tls " << int(mode) << " auth " << int(auth));
            TIdSMTP smtp;
            Prepare(smtp, mode);
            smtp.AuthenticationType = auth;
            smtp.Open();
            // Asked right after Open, so the STARTTLS upgrade has to be complete by then and not
            // wait for Authenticate.
            EXPECT_EQ(smtp.IsTls(), mode != TmsTlsMode::None);
            // Prepare has set a user name and password in each case, so false for atNone shows
            // that the mechanism decides, not the credentials.
            EXPECT_EQ(smtp.Authenticate(), auth != atNone);
            smtp.Send(QStringLiteral("a@sorla.test"), {QStringLiteral("b@sorla.test")}, kMessage);
            smtp.Quit();
            // Asked after Quit on purpose: the answer must outlast the session.
            EXPECT_EQ(smtp.Authenticated(), auth != atNone);
            EXPECT_EQ(Delivered(peer, DeliveredCount(peer)), kMessage);
        }
    }
}

TEST_F(SmtpClient, RefusedRecipientsAreCollected)
{
    TPeer& peer = TPeers::Instance().Smtp();
    TIdSMTP smtp;
    Prepare(smtp, TmsTlsMode::None);
    smtp.Open();
    smtp.Send(QStringLiteral("a@sorla.test"), {QStringLiteral("b@sorla.test"), QStringLiteral("refuse@sorla.test")}, kMessage);
    // Fatal, because the next two lines index element 0.
    ASSERT_EQ(smtp.RejectedRecipients.size(), 1);
    EXPECT_EQ(smtp.RejectedRecipients[0].Address, QStringLiteral("refuse@sorla.test"));
    EXPECT_EQ(smtp.RejectedRecipients[0].Reason, QStringLiteral("550 5.1.1 Recipient refused"));
    QJsonObject envelope;
    EXPECT_EQ(Delivered(peer, DeliveredCount(peer), &envelope), kMessage);
    // Two recipients went in and one was refused, so the stored envelope holds one: a partial
    // refusal still delivers to the rest.
    EXPECT_EQ(envelope.value(QStringLiteral("rcpt_tos")).toArray().size(), 1);

    // The first Send already raised the peer's count, so the check below needs a baseline instead
    // of a fixed number.
    const int before = DeliveredCount(peer);
    try {
        // With both recipients refused nobody is left to receive the message, so Send raises the
        // server's 550 instead of only collecting it.
        smtp.Send(QStringLiteral("a@sorla.test"), {QStringLiteral("refuse1@sorla.test"), QStringLiteral("refuse2@sorla.test")}, kMessage);
        FAIL() << "no error";
    } catch (const EmsServerError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("550"))) << e.what();
    }
    // Two and not three: the refusal from the first Send is gone, so the list describes the latest
    // Send only. It is filled even though that Send raised.
    EXPECT_EQ(smtp.RejectedRecipients.size(), 2);
    EXPECT_EQ(DeliveredCount(peer), before);
    smtp.Quit();
}

TEST_F(SmtpClient, UnadvertisedMechanismIsNeverSent)
{
    // The script has room for two client turns, the hello and QUIT. An AUTH command would take the
    // turn meant for QUIT.
    TPeer peer = TPeers::Instance().Responder({Say("220 hello\r\n"), Hear(), Say("250-x\r\n250 AUTH PLAIN\r\n"),
                                               Hear(), Say("221 bye\r\n")});
    TIdSMTP smtp;
    smtp.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    smtp.AuthenticationType = atCRAM_MD5;
    smtp.Open();
    // The first line of the reply is the server's own text and yields no mechanism; the list comes
    // from the AUTH line alone.
    EXPECT_EQ(smtp.AuthMechanisms(), QStringList {QStringLiteral("PLAIN")});
    try {
        smtp.Authenticate();
        FAIL() << "no error";
    } catch (const EmsError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The server does not offer AUTH CRAM-MD5"));
    }
    // The refusal is decided on the client's side, so the connection is still in step and can be
    // closed in the normal way.
    smtp.Quit();
    EXPECT_FALSE(ClientBytes(peer).contains("AUTH"));
}

TEST_F(SmtpClient, QuitFailureAfterDeliveryIsNotRaised)
{
    // Hear(4) matches the message: subject, blank line and body make three lines, and the closing
    // dot is the fourth. The script ends after the queued reply, so QUIT gets no 221.
    TPeer peer = TPeers::Instance().Responder({Say("220 hello\r\n"), Hear(), Say("250 ok\r\n"), Hear(),
                                               Say("250 ok\r\n"), Hear(), Say("250 ok\r\n"), Hear(),
                                               Say("250 ok\r\n"), Hear(), Say("354 go\r\n"), Hear(4),
                                               Say("250 queued\r\n")});
    TIdSMTP smtp;
    smtp.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    smtp.Open();
    smtp.Send(QStringLiteral("a@sorla.test"), {QStringLiteral("b@sorla.test")}, "Subject: x\r\n\r\nbody\r\n");
    // The server has already accepted the message with its last 250. An error raised here would
    // make a delivered message look unsent and invite a second copy.
    EXPECT_NO_THROW(smtp.Quit());
}

TEST(SmtpCramMd5, ChallengeWithAndWithoutBlank)
{
    const QByteArray challenge = QByteArray("<1896.697170952@postoffice.reston.mci.net>").toBase64();
    // The answer is the user name, a blank and the hex HMAC-MD5 of the decoded challenge with the
    // password as key. It is compared before any Base64 encoding for the wire.
    const QByteArray expected = "tim b913a602c7eda7a495b4e6e7334d3890";
    EXPECT_EQ(CramMd5Answer("334 " + challenge, QStringLiteral("tim"), QStringLiteral("tanstaaftanstaaf")), expected);
    // Some text stands between the code and the challenge here, so cutting off the first four
    // characters is not enough to find the challenge.
    EXPECT_EQ(CramMd5Answer("334 text " + challenge, QStringLiteral("tim"), QStringLiteral("tanstaaftanstaaf")), expected);
}

} // namespace

TEST(SmtpRejections, TheLogSaysWhenARefusalCancelsAndTheReportOnlyWhatWentOut)
{
    const QList<TRejectedRecipient> one{{QStringLiteral("a@x.test"), QStringLiteral("550 no such user")}};
    struct TCase {
        const char* why;
        // The number of addresses the message was meant for, the refused one included. With one
        // refusal, a total of 1 adds the cancel line and a total of 3 leaves it out.
        qsizetype recipients;
        QStringList trace;
    };
    const TCase cases[] = {
        {"the only recipient: the send is cancelled", 1,
         {QStringLiteral("  Address rejected by the SMTP server: a@x.test"), QStringLiteral("   Reason: 550 no such user"),
          QStringLiteral("   No other addresses present, cancel send")}},
        {"others remain: the send goes on", 3,
         {QStringLiteral("  Address rejected by the SMTP server: a@x.test"), QStringLiteral("   Reason: 550 no such user")}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RejectionTraceLines(one, c.recipients), c.trace) << c.why;

    // The report lines are HTML, so the angle brackets in the address must come out as entities or
    // they would be read as a tag.
    const QList<TRejectedRecipient> unexplained{{QStringLiteral("<b>@x.test"), QStringLiteral(" ")}};
    EXPECT_EQ(RejectionReportLines(unexplained),
              (QStringList{QStringLiteral("<li>  Address rejected by the SMTP server: &lt;b&gt;@x.test<br>"),
                           QStringLiteral("Message will still be sent to other recipients<br>")}))
        << "a blank reason gives no line; the address is escaped";
}
