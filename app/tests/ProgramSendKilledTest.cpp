// The whole program sending 100 queued messages to the SMTP peer ("/s /q"),
// killed with SIGKILL at random moments and started again each time: every
// message reaches the server, each kill adds at most one repeated delivery,
// Sent holds each once and Out ends empty. SORLA_SEND_KILLS sets how many kills (a few
// by default; the full check runs 30), SORLA_SEND_KILL_SEED the moments.
#include "ProgramRunFixture.h"

#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/transport/tests/support/TPeers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>
#include <optional>
#include <signal.h>

namespace {

constexpr int kMessages = 100;
constexpr int kDefaultKills = 6;

QString QueuedId(const QByteArray& text)
{
    static const QRegularExpression id(QStringLiteral("(?im)^Message-ID:\\s*<(queued\\d+)@example\\.org>"));
    return id.match(QString::fromLatin1(text)).captured(1);
}

class ProgramSendKilled : public TProgramRunFixture<::testing::Test> {
protected:
    void SetUp() override
    {
        TProgramRunFixture::SetUp();
        Peer.emplace(TPeers::Instance().StartPeer(QStringLiteral("smtp_peer.py"),
                                                  {QStringLiteral("--pause-ms"), QStringLiteral("20")}));
        ASSERT_TRUE(Peer->Running());
        PeerDir = Peer->Value(QStringLiteral("dir"));
    }
    void TearDown() override
    {
        if (Peer)
            Peer->Stop();
        TProgramRunFixture::TearDown();
    }

    void QueueMessages() const
    {
        DataPaths::SetDataRoot(Data);
        TtwAccounts accounts(Data + QStringLiteral("accounts.ini"));
        ASSERT_TRUE(accounts.LoadAccounts());
        accounts.Clear();
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Queue");
        account->Email = QStringLiteral("sender@example.org");
        account->SMTP = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("smtp")));
        account->SMTPAuthType = 0;
        account->Mailbox = QStringLiteral("In");
        account->Modified = true;
        ASSERT_TRUE(accounts.Add(std::move(account)));
        ASSERT_TRUE(accounts.SaveAccounts());
        TPlainFolderLevel level(Data + QStringLiteral("Mail"));
        TtwMailbox out(&level, stLocal, mtOut, QStringLiteral("Out"));
        out.EmlStore = true; // as the program keeps Out
        ASSERT_TRUE(out.EnsureIndexLoaded());
        for (int n = 1; n <= kMessages; ++n) {
            TmsMessage m;
            m.Sender.Address = QStringLiteral("sender@example.org");
            m.Subject = QStringLiteral("Queued report %1").arg(n);
            m.Recipients.AddAddress(QStringLiteral("queue@example.org"), QString());
            m.Body = QByteArrayList(12, "A line of the queued report, long enough to take a while to send.");
            m.Headers.append("X-Account: Queue");
            m.Headers.append(QStringLiteral("Message-ID: <queued%1@example.org>").arg(n).toLatin1());
            SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
            ASSERT_TRUE(out.AddMessage(&m, false, false));
        }
        ASSERT_TRUE(out.SaveIndex());
    }

    int Delivered() const
    {
        QFile stats(PeerDir + QStringLiteral("/stats.json"));
        if (!stats.open(QIODevice::ReadOnly))
            return 0;
        return QJsonDocument::fromJson(stats.readAll()).object().value(QStringLiteral("messages")).toInt();
    }

    // How often the server took each message.
    QHash<QString, int> DeliveredIds() const
    {
        QHash<QString, int> ids;
        const QDir mail(PeerDir + QStringLiteral("/mail"));
        for (const QString& name : mail.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
            QFile file(mail.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                ++ids[QueuedId(file.readAll())];
        }
        return ids;
    }

    // Deliveries of a message the server had before.
    int Repeated() const
    {
        int repeated = 0;
        for (const int n : DeliveredIds())
            repeated += std::max(0, n - 1);
        return repeated;
    }

    // One run killed once the server holds target messages, after a random
    // moment more; false when the run ended by itself first.
    bool RunKilled(int target, int extraMicroseconds)
    {
        QProcess sorla;
        Prepare(sorla, {QStringLiteral("/nosplash"), QStringLiteral("/s"), QStringLiteral("/q")});
        sorla.start();
        EXPECT_TRUE(sorla.waitForStarted());
        QDeadlineTimer deadline(TestGuard(120000));
        while (sorla.state() == QProcess::Running && Delivered() < target && !deadline.hasExpired())
            sorla.waitForFinished(2);
        if (sorla.state() != QProcess::Running)
            return false;
        // A random moment, not a wait for a state: where in the cycle the kill lands.
        QThread::usleep(extraMicroseconds);
        ::kill(pid_t(sorla.processId()), SIGKILL);
        EXPECT_TRUE(sorla.waitForFinished(TestGuard(30000)));
        return true;
    }

    // The messages each mailbox holds by id, its entries read through the index.
    QHash<QString, int> Stored(TMailboxType type, const QString& name) const
    {
        DataPaths::SetDataRoot(Data);
        TPlainFolderLevel level(Data + QStringLiteral("Mail"));
        TtwMailbox box(&level, stLocal, type, name);
        box.EmlStore = type == mtOut;
        QHash<QString, int> ids;
        EXPECT_TRUE(box.EnsureIndexLoaded());
        for (TIndexItem* item : box.Items) {
            if (item->Deleted)
                continue;
            QByteArray text;
            EXPECT_TRUE(box.ReadMessage(item, text));
            ++ids[QueuedId(text)];
        }
        return ids;
    }

    std::optional<TPeer> Peer;
    QString PeerDir;
};

} // namespace

TEST_F(ProgramSendKilled, EveryMessageSentAtMostOneRepeatPerKillAndFiledInSentOnce)
{
    const int kills = qEnvironmentVariableIsSet("SORLA_SEND_KILLS") ? qEnvironmentVariableIntValue("SORLA_SEND_KILLS")
                                                                      : kDefaultKills;
    const quint32 seed = qEnvironmentVariableIsSet("SORLA_SEND_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("SORLA_SEND_KILL_SEED"))
                             : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
    ASSERT_NO_FATAL_FAILURE(QueueMessages());

    // A message goes out again only when a kill came between its data and
    // its record: each kill adds at most one repeated delivery, made by the
    // run after it.
    int killed = 0;
    for (int k = 0; k < kills; ++k) {
        const int left = kMessages - int(DeliveredIds().size());
        const int step = 1 + int(random.bounded(quint32(std::max(1, 2 * left / (kills - k + 1)))));
        // From before the next message's data to after the record of the last.
        const int extra = int(random.bounded(30000u));
        if (!RunKilled(Delivered() + step, extra))
            break;
        EXPECT_LE(Repeated(), killed) << "after kill " << killed + 1 << ", seed " << seed;
        ++killed;
    }
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/s"), QStringLiteral("/q")}));

    const QHash<QString, int> delivered = DeliveredIds();
    for (int n = 1; n <= kMessages; ++n)
        EXPECT_GE(delivered.value(QStringLiteral("queued%1").arg(n)), 1) << n << " never sent, seed " << seed;
    std::printf("seed %u: %d kills, %d repeated deliveries (%d messages), %d deliveries in all\n", seed, killed,
                Repeated(), int(std::count_if(delivered.cbegin(), delivered.cend(), [](int n) { return n > 1; })),
                Delivered());
    EXPECT_LE(Repeated(), killed) << "seed " << seed;

    const QHash<QString, int> sent = Stored(mtSent, QStringLiteral("Sent"));
    EXPECT_EQ(sent.size(), kMessages) << "seed " << seed;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " in Sent " << it.value() << " times, seed " << seed;
    EXPECT_TRUE(Stored(mtOut, QStringLiteral("Out")).isEmpty()) << "seed " << seed;
}
