// "SendMessage" in a script run by the program: the message goes to the
// aiosmtpd peer through the run's account, without its internal headers and
// Bcc header, STARTTLS when the account asks, and its copy is filed in Sent
// (read, Bcc kept as "X-Bcc"); a refused connection or a certificate for
// another host leaves a queued copy in Out.
#include "AutomationProgramTest.h"

#include "automation/FParser.h"
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/tests/support/TPeers.h"
#include "shell/IMailStore.h"
#include "shell/INetworkHost.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

// Sends one scripted message through differently configured accounts and checks three places: the
// peer's mail folder, the program's Sent and Out mailboxes, and the run's "#ErrorResult".
// WriteAccount must come before RunProgram, because it saves the account to the data folder the
// program starts from. Inside the callback RunSend writes and runs this script; LastItem and
// LastMessage then read the filed copy. Tests that expect delivery list the peer's files before
// the run and look for the one added afterwards.
const QByteArray kScript = "CreateMessage %m\n"
                           "SetHeader %m from \"Road <road@sorla.test>\"\n"
                           "SetHeader %m subject \"Script send\"\n"
                           "SetHeader %m X-Tavo-Status 1\nSetHeader %m X-Account Road\n"
                           "AddTo %m you@sorla.test\n"
                           "AddBCC %m hidden@sorla.test\n"
                           "Set $b \"Hello from a script\"\n"
                           "AssignBody %m $b\n"
                           "SendMessage %m\n";

// For each message the peer keeps an .eml file with the data and a .json file of the same base
// name with the envelope.
QDir PeerMail() { return QDir(TPeers::Instance().Smtp().Value(QStringLiteral("dir")) + QStringLiteral("/mail")); }

QStringList PeerMessages() { return PeerMail().entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name); }

// The one message the peer took since before; empty unless exactly one. The
// peer numbers its files, so "10.eml" sorts before "9.eml" by name.
QString NewPeerMessage(const QStringList& before)
{
    // Works by difference, not by position: with 8.eml and 9.eml before and 10.eml, 8.eml, 9.eml
    // now, removing the old names leaves 10.eml, while the last name would have been 9.eml.
    QStringList added = PeerMessages();
    for (const QString& name : before)
        added.removeOne(name);
    return added.size() == 1 ? added.first() : QString();
}

class ScriptSendMessageRoad : public AutomationProgramTest {
protected:
    void SetUp() override
    {
        AutomationProgramTest::SetUp();
        // Lets TLS connections accept the peers' own certificate authority. The setting is static,
        // so TearDown clears it again for the tests that follow.
        TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile());
    }
    void TearDown() override
    {
        TmsConnection::SetExtraCaFile(QString());
        AutomationProgramTest::TearDown();
    }

    // The only account, sending through server (empty: none).
    void WriteAccount(const QString& server, bool startTls = false, bool implicitTls = false)
    {
        // The data root is set before the accounts object is made, so both refer to this run's
        // folder.
        DataPaths::SetDataRoot(Data);
        TtwAccounts accounts(Data + QStringLiteral("accounts.ini"));
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Road");
        account->Email = QStringLiteral("road@sorla.test");
        account->SMTP = server;
        account->SMTPAuthType = 0;
        account->TLSOut = startTls;
        // STARTTLS therefore sets both flags, while implicit TLS sets SSLOut alone and leaves
        // TLSOut false.
        account->SSLOut = implicitTls || startTls; // the file keeps STARTTLS as SSL_Out=2
        account->Enabled = true;
        account->Modified = true;
        ASSERT_TRUE(accounts.Add(std::move(account)));
        ASSERT_TRUE(accounts.SaveAccounts());
    }

    // Runs the script as the program does; the run's error code.
    QByteArray RunSend(TFrmMain& main, bool escaped = false)
    {
        Write(main.ScriptsFolder + QStringLiteral("Send.tav"), kScript);
        TFrmParser* parser = Automation->Parser();
        // Comparing two bools for inequality demands opposites: a normal run must return true, an
        // escaped one false. A send that fails with an error code still counts as a completed run.
        EXPECT_NE(parser->RunOnMessage(QStringLiteral("Send"), nullptr, QString(), 5, false), escaped);
        // An undeclared variable gives an empty result, which also differs from "1310"; the tests
        // for a successful send check the peer's files as well.
        const int index = parser->FindVar("#ErrorResult");
        return index < 0 ? QByteArray() : parser->Variables.VarValues.at(index);
    }

    // The last item in index order that is not deleted; null if the mailbox is missing, its index
    // cannot be loaded or nothing live is in it.
    static TIndexItem* LastItem(TtwMailbox* mailbox)
    {
        TIndexItem* item = nullptr;
        if (mailbox && mailbox->EnsureIndexLoaded())
            for (TIndexItem* each : std::as_const(mailbox->Items))
                if (!each->Deleted)
                    item = each;
        return item;
    }
    // The caller owns the loaded message; null comes back in the same cases as from LastItem.
    static std::unique_ptr<TmsMessage> LastMessage(TtwMailbox* mailbox)
    {
        TIndexItem* item = LastItem(mailbox);
        if (!item)
            return nullptr;
        auto message = std::make_unique<TmsMessage>();
        mailbox->LoadMessage(item, message.get(), false);
        return message;
    }
};

} // namespace

TEST_F(ScriptSendMessageRoad, SentThroughTheAccountAndFiledInSent)
{
    const quint16 port = TPeers::Instance().Smtp().Port(QStringLiteral("smtp"));
    ASSERT_NE(port, 0);
    // A failed ASSERT inside the helper only leaves the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(WriteAccount(QStringLiteral("127.0.0.1:%1").arg(port)));
    const QStringList before = PeerMessages();
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        // "1310" is the result the failing sends below expect, so a delivered message must give
        // something else.
        EXPECT_NE(RunSend(main), "1310");
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        TIndexItem* item = LastItem(sent);
        ASSERT_NE(item, nullptr);
        QByteArrayList lines;
        sent->LoadMessageLines(item, lines);
        EXPECT_TRUE(lines.contains("Status: R")) << lines.join('\n').constData();
        EXPECT_TRUE(lines.contains("X-Bcc: hidden@sorla.test")) << "Bcc recipients kept in the copy";
        EXPECT_TRUE(NetworkHost().NetworkLog().join(u'\n').contains(
            QStringLiteral("SCRIPT: Sending mail via 127.0.0.1 SMTP server")));
    });
    // Read after RunProgram has returned, against the list taken before it.
    const QString name = NewPeerMessage(before);
    ASSERT_FALSE(name.isEmpty()) << "one message reached the peer";
    const QByteArray data = ReadAll(PeerMail().filePath(name));
    EXPECT_TRUE(data.contains("Subject: Script send"));
    EXPECT_TRUE(data.contains("Hello from a script"));
    EXPECT_FALSE(data.contains("X-Tavo-Status")) << "internal headers stay home";
    EXPECT_FALSE(data.contains("X-Account"));
    // Lower-casing the whole data catches "Bcc" and "X-Bcc" in any spelling.
    EXPECT_FALSE(data.toLower().contains("bcc")) << "Bcc recipients are not shown";
    QString envelopeName = name;
    envelopeName.replace(QStringLiteral(".eml"), QStringLiteral(".json"));
    const QByteArray envelope = ReadAll(PeerMail().filePath(envelopeName));
    // The hidden recipient must still be in the envelope, otherwise dropping the header would have
    // dropped the delivery.
    EXPECT_TRUE(envelope.contains("hidden@sorla.test")) << envelope.constData();
    EXPECT_TRUE(envelope.contains("you@sorla.test"));
}

TEST_F(ScriptSendMessageRoad, ARefusedConnectionLeavesAQueuedCopyInOut)
{
    // Port 1 is expected to have no listener, so the connection is refused at once.
    ASSERT_NO_FATAL_FAILURE(WriteAccount(QStringLiteral("127.0.0.1:1")));
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        EXPECT_EQ(RunSend(main), "1310");
        const auto copy = LastMessage(main.MailStore()->SystemMailbox(mtOut));
        ASSERT_NE(copy, nullptr);
        // The Q in the Status header marks the copy as queued.
        EXPECT_TRUE(GetHeaderField(copy->Headers, QStringLiteral("Status")).contains(u'Q'));
        EXPECT_EQ(copy->Subject, QStringLiteral("Script send"));
        EXPECT_TRUE(NetworkHost().NetworkLog().join(u'\n').contains(
            QStringLiteral("SCRIPT: Could not connect to 127.0.0.1 SMTP server")));
    });
}

TEST_F(ScriptSendMessageRoad, StartTlsWhenTheAccountAsks)
{
    const quint16 port = TPeers::Instance().Smtp().Port(QStringLiteral("smtp"));
    // The same port as the plain send, as STARTTLS upgrades a connection that begins unencrypted.
    ASSERT_NO_FATAL_FAILURE(WriteAccount(QStringLiteral("localhost:%1").arg(port), true));
    const QStringList before = PeerMessages();
    RunProgram([&](TFrmMain& main, TFrmApp&) { EXPECT_NE(RunSend(main), "1310"); });
    QString envelopeName = NewPeerMessage(before);
    ASSERT_FALSE(envelopeName.isEmpty()) << "one message reached the peer";
    envelopeName.replace(QStringLiteral(".eml"), QStringLiteral(".json"));
    const QJsonObject envelope = QJsonDocument::fromJson(ReadAll(PeerMail().filePath(envelopeName))).object();
    // The peer's own record of the session, so it proves the upgrade and not just the account's
    // setting.
    EXPECT_TRUE(envelope.value(QStringLiteral("tls")).toBool());
}

// A certificate for another host is refused: nothing goes out.
TEST_F(ScriptSendMessageRoad, ACertificateForAnotherHostFailsTheSend)
{
    const QString certs = TPeers::Instance().CertDir();
    TPeer peer = TPeers::Instance().Responder(QJsonArray{QJsonObject{{QStringLiteral("send"), QStringLiteral("220 hi\r\n")}}},
                                              {QStringLiteral("--tls"), certs + QStringLiteral(":wrong")});
    // Implicit TLS: the handshake comes before the greeting, so the certificate is judged before
    // any SMTP exchange.
    ASSERT_NO_FATAL_FAILURE(
        WriteAccount(QStringLiteral("localhost:%1").arg(peer.Port(QStringLiteral("port"))), false, true));
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        EXPECT_EQ(RunSend(main), "1310");
        const auto copy = LastMessage(main.MailStore()->SystemMailbox(mtOut));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Subject, QStringLiteral("Script send"));
    });
}

// Escape typed in the frame ends a send whose server never answers, and the
// run with it.
TEST_F(ScriptSendMessageRoad, EscapeCancelsASendThatHangs)
{
    // The peer accepts the connection but pauses instead of greeting, which leaves the client
    // waiting.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{QJsonObject{{QStringLiteral("pause"), 30}}});
    ASSERT_NO_FATAL_FAILURE(WriteAccount(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")))));
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        // The key goes once the send is under way (the peer has its connection;
        // a slow start took longer than any fixed delay), where the user's
        // would: to the control that has the focus.
        const QString connected = peer.Value(QStringLiteral("dir")) + QStringLiteral("/client-1.bin");
        QTimer press;
        // Fires while RunSend is still on the stack, which requires the waiting send to keep
        // processing events.
        QObject::connect(&press, &QTimer::timeout, &app, [&] {
            if (!QFile::exists(connected))
                return;
            // Stopped before the key is sent, so that a further tick cannot press Escape twice.
            press.stop();
            QWidget* focused = QApplication::focusWidget();
            // Falls back to the frame when nothing has the focus or the focus is in another
            // window.
            QTest::keyClick(focused && focused->window() == &app ? focused : &app, Qt::Key_Escape);
        });
        press.start(20);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(RunSend(main, true), "1310");
        EXPECT_LT(clock.elapsed(), 20000) << "not the 60 seconds of the time-out";
        EXPECT_NE(LastMessage(main.MailStore()->SystemMailbox(mtOut)), nullptr) << "kept in Out";
    });
}

TEST_F(ScriptSendMessageRoad, WithoutAnAccountNothingIsSentOrStored)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        // Passes if no default account can be verified or if none is set; the call comes first
        // because the field is read after it.
        ASSERT_EQ(main.VerifyDefaultAccount() ? main.DefaultAccount : nullptr, nullptr);
        EXPECT_EQ(RunSend(main), "1310");
        TtwMailbox* out = main.MailStore()->SystemMailbox(mtOut);
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(out->EnsureIndexLoaded());
        // Unlike a refused connection, a send without an account leaves no queued copy.
        EXPECT_EQ(out->Items.CountLive(), 0);
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        // Sent may not exist at all; if it does, its index must load and hold no live item.
        EXPECT_TRUE(!sent || (sent->EnsureIndexLoaded() && sent->Items.CountLive() == 0));
    });
}
