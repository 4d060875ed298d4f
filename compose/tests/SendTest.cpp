// Send from the composer through the real send and post threads, to the
// aiosmtpd and INN peers.
#include "compose/tests/support/ComposeWorld.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "compose/tests/support/MessageCheck.h"

#include "compose/CComposeText.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsHeaders.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/tests/support/TPeers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Boundaries are random: each one becomes its place in the text.
QByteArray WithoutBoundaries(QByteArray text)
{
    static const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
    int n = 0;
    for (auto it = boundary.globalMatch(QString::fromLatin1(text)); it.hasNext();)
        text.replace(it.next().captured(1).toLatin1(), QByteArray("BOUNDARY" + QByteArray::number(n++)));
    return text;
}

class SendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TtwAccount& a = W.Account();
        a.SMTP = QStringLiteral("127.0.0.1:%1").arg(Smtp().Port(QStringLiteral("smtp")));
        a.Protocol = apNNTP;
        a.POPServer = QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
        // The news server refuses articles dated far in the past.
        const QDateTime now = QDateTime::currentDateTime();
        W.Services.FakeClock.Time = QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
    }

    static TPeer& Smtp() { return TPeers::Instance().Smtp(); }
    static int Delivered() { return SmtpDelivered(); }
    static QByteArray DeliveredData(int n, QJsonObject* envelope) { return SmtpDeliveredData(n, envelope); }
    static QByteArray Article(const QString& id)
    {
        TmsNNTPClient nntp;
        nntp.SetHost(QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp"))));
        nntp.Connect();
        const QByteArray article = nntp.Article(id.toLatin1());
        nntp.Quit();
        return article;
    }

    TComposeModel& Mail(const QString& to)
    {
        TComposeModel& m = W.NewModel();
        m.MemoTo = to;
        m.MemoBcc = QStringLiteral("hidden@sorla.test");
        m.EditSubject = QStringLiteral("sent from the composer");
        W.Body.Plain = {QStringLiteral("first line"), QStringLiteral("."), QStringLiteral("From x"),
                        QStringLiteral("last line")};
        return m;
    }

    TComposeWorld W;
};

} // namespace

TEST_F(SendTest, TheDataIsTheBuiltMessageAndBccStaysInTheEnvelope)
{
    const QString file = W.WriteFile(QStringLiteral("data.bin"), QByteArray("\x00\x01\x02 binary\r\n.\r\n", 14));
    TComposeModel& m = Mail(QStringLiteral("Bob <bob@sorla.test>"));
    m.AttachFile(file);
    ASSERT_TRUE(m.SaveToDraft());
    const int before = Delivered();
    m.BtnSendClick();
    EXPECT_FALSE(W.Host.Visible) << "hidden while the thread works";
    ASSERT_TRUE(W.WaitForJobs());
    EXPECT_FALSE(m.SendFailed) << W.Services.Network.Log.join(u'\n').toStdString();
    EXPECT_EQ(W.Host.Closes, 1);
    EXPECT_EQ(W.Services.Deleted.size(), 1) << "the draft copy goes once the Sent copy is stored";
    EXPECT_TRUE(W.Services.Status.contains(QStringLiteral("2:Message sent.")));
    ASSERT_EQ(Delivered(), before + 1);
    QJsonObject envelope;
    const QByteArray data = DeliveredData(before + 1, &envelope);
    TmsMessage expected;
    expected.Assign(m.MailMessage);
    StripInternalHeaders(expected);
    QByteArray encoded = MessageBytes(expected);
    if (!encoded.endsWith("\r\n"))
        encoded += "\r\n";
    EXPECT_EQ(WithoutBoundaries(data).toStdString(), WithoutBoundaries(encoded).toStdString());
    EXPECT_TRUE(envelope.value(QStringLiteral("rcpt_tos")).toArray().contains(QStringLiteral("hidden@sorla.test")));
    EXPECT_FALSE(data.contains("hidden@sorla.test"));
    for (const char* name : {"X-Account", "X-Bcc", "Status:", "X-Tavo-"})
        EXPECT_FALSE(data.contains(name)) << name;
    EXPECT_TRUE(data.contains("\r\n.\r\n")) << "a lone dot arrives as built";
    EXPECT_TRUE(data.contains("\r\n From x\r\n"));
    const QHash<QString, QByteArray> unpacked = UnpackedFiles(data);
    EXPECT_TRUE(unpacked.values().contains(QByteArray("\x00\x01\x02 binary\r\n.\r\n", 14)))
        << unpacked.keys().join(u' ').toStdString();
}

// A composer asked to close while its send runs stays until the send has
// reported, then closes once.
TEST_F(SendTest, ACloseWhileTheSendRunsWaitsForIt)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    const int before = Delivered();
    m.BtnSendClick();
    EXPECT_EQ(m.FormCloseQuery(true), TCloseAnswer::Refuse);
    ASSERT_TRUE(W.WaitForJobs());
    EXPECT_FALSE(m.SendFailed);
    EXPECT_EQ(W.Host.Closes, 1);
    EXPECT_EQ(m.FormCloseQuery(true), TCloseAnswer::Allow);
    EXPECT_EQ(Delivered(), before + 1);
}

TEST_F(SendTest, NewsAndMailRunTwoJobsAndCloseOnce)
{
    TComposeModel& m = Mail(QStringLiteral("bob@sorla.test"));
    m.EditGroup = QStringLiteral("sorla.test");
    m.EditGroupChange();
    ASSERT_EQ(m.EditMode, 1);
    const int before = Delivered();
    m.BtnSendClick();
    ASSERT_TRUE(W.WaitForJobs());
    EXPECT_FALSE(m.SendFailed) << W.Services.Network.Log.join(u'\n').toStdString();
    EXPECT_EQ(W.Host.Closes, 1);
    EXPECT_EQ(Delivered(), before + 1);
    const QString id = GetHeaderField(m.MailMessage.Headers, QStringLiteral("Message-ID"));
    EXPECT_TRUE(Article(id).contains("Newsgroups: sorla.test"));
}

TEST_F(SendTest, ARefusedRecipientBringsTheComposerBack)
{
    TComposeModel& m = Mail(QStringLiteral("refuse-me@sorla.test"));
    m.MemoBcc.clear();
    m.BtnSendClick();
    ASSERT_TRUE(W.WaitForJobs());
    EXPECT_TRUE(m.SendFailed);
    EXPECT_EQ(W.Host.Closes, 0);
    EXPECT_TRUE(W.Host.Visible);
    EXPECT_FALSE(m.Saved);
    EXPECT_EQ(m.MemoTo, QStringLiteral("refuse-me@sorla.test"));
    EXPECT_TRUE(W.Services.Status.contains(QStringLiteral("1:Error occurred, check the error log.")));
    EXPECT_EQ(m.FormCloseQuery(true), TCloseAnswer::Refuse) << "the abandon notice first";
}
