// TnimIMAP against Dovecot and the scripted responder: events on the main
// thread in order, the pending rules, the literal handshake and the trace.
#include "IMAPPeers.h"
#include "IMAPTestSupport.h"

#include "foundation/CWorkerThread.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "mail/transport/IMAPSession.h"
#include "mail/transport/IMAP_Cmp.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The message as the only one of the user's INBOX, which starts afresh: the
// Maildir an earlier round left (--gtest_repeat) goes, and the server makes
// a new one at the next login, counting UIDs from 1 again.
void Deliver(const QString& user, const QByteArray& message)
{
    QDir maildir(SlashPeer().Value(QStringLiteral("home")) + u'/' + user + QStringLiteral("/Maildir"));
    // A missing Maildir is fine, as on the first run. A failed ASSERT leaves only this function;
    // the calling test goes on.
    ASSERT_TRUE(!maildir.exists() || maildir.removeRecursively()) << maildir.path().toStdString();
    TIMAPSession session;
    session.Host = QStringLiteral("127.0.0.1");
    session.Port = SlashPeer().Port(QStringLiteral("imap"));
    session.UserName = user;
    session.Password = QStringLiteral("secret");
    session.Connect();
    session.Login();
    // The message goes in through the server, which then gives it UID 1; the tests rely on that
    // number.
    session.Append(QStringLiteral("INBOX"), message);
    session.Logout();
}

// The handlers keep a reference to log, so log must be declared before the component and outlive
// it. A test that sets a handler again replaces the one made here, and its log line with it.
std::unique_ptr<TnimIMAP> NewComponent(const QString& user, QStringList& log)
{
    auto imap = std::make_unique<TnimIMAP>();
    imap->Server = QStringLiteral("127.0.0.1");
    imap->SetPort(SlashPeer().Port(QStringLiteral("imap")));
    imap->UserName = user;
    imap->Password = QStringLiteral("secret");
    imap->OnConnect = [&log] { log << QStringLiteral("connect"); };
    imap->OnGotCapability = [&log] { log << QStringLiteral("capability"); };
    imap->OnAuthenticated = [&log](bool ok, const QString&) { log << QStringLiteral("auth %1").arg(ok); };
    imap->OnBoxSelected = [&log](TIMAPMailbox* box) { log << QStringLiteral("selected ") + (box ? box->DisplayName() : QString()); };
    imap->OnGotMessageFlags = [&log](int n, quint32 uid) { log << QStringLiteral("flags %1 %2").arg(n).arg(uid); };
    imap->OnDisconnect = [&log] { log << QStringLiteral("disconnect"); };
    imap->OnError = [&log](int code, const QString&) { log << QStringLiteral("error %1").arg(code); };
    // The second argument is left out of the line. The tests wait for "completed 20 0" after a
    // FetchAll, so a change of this format would make them run into their time limit.
    imap->OnCommandCompleted = [&log](int code, int, int result, const QString&) {
        log << QStringLiteral("completed %1 %2").arg(code).arg(result);
    };
    return imap;
}

TEST(IMAPComponent, EventOrderTraceAndPendingSelect)
{
    QByteArray message = ImapFixture("nested.eml");
    Deliver(QStringLiteral("comp1"), message);
    QTemporaryDir dir;
    QString traceFile = dir.filePath(QStringLiteral("imap.log"));
    QStringList log;
    QStringList traced;
    int secondSelect = 0;
    {
        // The component lives in a block of its own: the checks further down need the trace
        // finished and the file written out, which holds once it is destroyed.
        auto imap = NewComponent(QStringLiteral("comp1"), log);
        imap->Trace = true;
        imap->TraceFile = traceFile;
        imap->OnTrace = [&traced](const QString& line, bool client) { traced << (client ? "C: " : "S: ") + line; };
        imap->OnBoxSelected = [&](TIMAPMailbox* box) {
            log << QStringLiteral("selected ") + box->DisplayName();
            // Asked for from inside the selected event, so the test also shows that a handler may
            // issue the next command.
            imap->FetchAll(TIMAPSession::fiUID | TIMAPSession::fiFlags | TIMAPSession::fiEnvelope);
        };
        imap->OnAuthenticated = [&](bool ok, const QString&) {
            log << QStringLiteral("auth %1").arg(ok);
            // Our own SELECT: the automatic one of DefaultFolder is then refused.
            imap->SelectMailbox(QStringLiteral("INBOX"));
            // The first SELECT is still pending here, so the second is turned down at once. The
            // returned code is kept and compared after the wait.
            secondSelect = imap->SelectMailbox(QStringLiteral("INBOX"));
        };
        ASSERT_TRUE(imap->Connect());
        ASSERT_TRUE(TestWait::WaitFor([&] { return log.contains(QStringLiteral("completed 20 0")); }, TestWait::kPeerMs))
            << log.join('|').toStdString();
        EXPECT_EQ(secondSelect, kImapConflict);
        // Completion lines are left out because only the order of the other events is tested.
        // "flags 0 1" is position 0, counted from zero, with UID 1.
        QStringList firsts;
        for (const QString& e : log)
            if (!e.startsWith(QStringLiteral("completed")))
                firsts << e;
        EXPECT_EQ(firsts.mid(0, 5), (QStringList{"connect", "capability", "auth 1", "selected INBOX", "flags 0 1"}));
        EXPECT_EQ(imap->MessageCount(), 1);
        EXPECT_EQ(imap->Messages(0)->UID, 1u);
        EXPECT_EQ(imap->Messages(0)->Subject, QByteArray("nested"));
        EXPECT_TRUE(imap->Logout());
        // Logout only starts the farewell; the disconnect event tells that it is over, and the
        // component must live until then.
        ASSERT_TRUE(TestWait::WaitFor([&] { return log.contains(QStringLiteral("disconnect")); }, TestWait::kPeerMs));
    }
    // One SELECT on the wire proves that both refused ones, the test's second and the automatic
    // one, were stopped before they were sent.
    int selects = 0;
    QStringList clientLines;
    for (const QString& line : traced)
        if (line.startsWith(QStringLiteral("C: ")))
            clientLines << line;
    for (const QString& line : traced)
        if (line.startsWith(QStringLiteral("C: ")) && line.contains(QStringLiteral(" SELECT ")))
            ++selects;
    EXPECT_EQ(selects, 1) << traced.join('\n').toStdString();
    EXPECT_EQ(clientLines.value(0), QStringLiteral("C: E00001 CAPABILITY"));

    QFile file(traceFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("\r\n\r\n  *** Session started : "));
    EXPECT_TRUE(text.contains("\r\nC: E00001 CAPABILITY\r\n"));
    EXPECT_TRUE(text.contains("\r\nS: * OK "));
    EXPECT_TRUE(text.contains("  *** Session finished : "));
    // The login line shows the user but stars for the password, and the next check makes sure the
    // password appears nowhere else in the file.
    EXPECT_TRUE(text.contains("C: B00002 Login \"comp1\" ****")) << text.toStdString();
    EXPECT_FALSE(text.contains("secret"));
    // Group and others must have neither read nor write permission on the trace, since it holds
    // mail traffic.
    QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(traceFile) & others, QFile::Permissions());
}

TEST(IMAPComponent, LiteralReachesTheStreamEventWithItsSize)
{
    QByteArray message = ImapFixture("quoted-subject.eml");
    Deliver(QStringLiteral("comp2"), message);
    QStringList log;
    auto imap = NewComponent(QStringLiteral("comp2"), log);
    imap->SetAuthMechanism(QStringLiteral("CRAM-MD5"));
    QByteArray got;
    // Starts at -1 so that the wait for a size of 0 or more would end for an empty stream too.
    qint64 size = -1;
    imap->OnGotMsgStream = [&](const TIMAPMsgFile& info, QIODevice& stream) {
        EXPECT_EQ(info.Position, 0);
        EXPECT_EQ(info.UID, 1u);
        size = stream.size();
        got = stream.readAll();
    };
    // The UIDs are fetched first; the stream event is then expected to report UID 1 for position
    // 0.
    imap->OnBoxSelected = [&](TIMAPMailbox*) { imap->FetchAll(TIMAPSession::fiUID); };
    ASSERT_TRUE(imap->Connect());
    ASSERT_TRUE(TestWait::WaitFor([&] { return log.contains(QStringLiteral("completed 20 0")); }, TestWait::kPeerMs))
        << log.join('|').toStdString();
    // Part -1 asks for the whole message, so the stream must equal the delivered bytes exactly.
    EXPECT_GT(imap->FetchMessage(0, -1), 0);
    ASSERT_TRUE(TestWait::WaitFor([&] { return size >= 0; }, TestWait::kPeerMs));
    EXPECT_EQ(size, message.size());
    EXPECT_EQ(got, message);
    EXPECT_TRUE(log.contains(QStringLiteral("auth 1"))) << "AUTHENTICATE CRAM-MD5";
}

// The reader waits on the main thread in the literal handshake; destroying the
// component then must not wait for the handler.
TEST(IMAPComponent, DestroyedWhileTheReaderWaitsInTheHandshake)
{
    Deliver(QStringLiteral("comp3"), ImapFixture("nested.eml"));
    QStringList log;
    auto imap = NewComponent(QStringLiteral("comp3"), log);
    int handled = 0;
    // This handler would run on the main thread. It only counts, and the count must still be 0 at
    // the end.
    imap->OnGetMessage = [&](const TIMAPMsgFile&, QString&) { ++handled; };
    imap->OnBoxSelected = [&](TIMAPMailbox*) { imap->FetchAll(TIMAPSession::fiUID); };
    ASSERT_TRUE(imap->Connect());
    ASSERT_TRUE(TestWait::WaitFor([&] { return log.contains(QStringLiteral("completed 20 0")); }, TestWait::kPeerMs));
    imap->FetchMessage(0, -1);
    // No events served: the reader reaches the handshake and waits there.
    const QDeadlineTimer guard(TestGuard(30000));
    // Sleeps and does not use WaitFor, because the main thread must not serve the reader's call.
    // WaitingCalls rises above 0 once a worker thread is blocked on it.
    while (TWorkerThread::WaitingCalls() == 0 && !guard.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(TWorkerThread::WaitingCalls(), 0) << "the reader never waited in the handshake";
    QElapsedTimer clock;
    clock.start();
    // Runs on the very thread the reader is waiting for, so the destructor has to release the
    // reader; waiting for the handler would never end. The clock bounds how long that takes.
    imap.reset();
    EXPECT_LT(clock.elapsed(), TestGuard(5000));
    EXPECT_EQ(handled, 0);
}

TEST(IMAPComponent, StartTlsAndImplicitTls)
{
    // Set before the first connection, as both rounds need the peer's CA to accept its
    // certificate.
    TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile());
    // The first round upgrades a plain connection on the imap port, the second speaks TLS from the
    // first byte on the imaps port.
    for (bool implicit : {false, true}) {
        QStringList log;
        auto imap = NewComponent(QStringLiteral("comp4"), log);
        // A name replaces the address NewComponent set, since a certificate is matched against the
        // host name asked for.
        imap->Server = QStringLiteral("localhost");
        imap->SetPort(SlashPeer().Port(implicit ? QStringLiteral("imaps") : QStringLiteral("imap")));
        imap->UseSSL = implicit;
        imap->UseStartTLS = !implicit;
        imap->OnConnectFail = [&log] { log << QStringLiteral("connect failed"); };
        ASSERT_TRUE(imap->Connect());
        // The test selects nothing itself: this line comes from the automatic SELECT after login,
        // so TLS, login and selection have all worked.
        ASSERT_TRUE(TestWait::WaitFor([&] { return log.contains(QStringLiteral("selected INBOX")); }, TestWait::kPeerMs))
            << implicit << ": " << log.join('|').toStdString();
        // A server stops offering STARTTLS once TLS is on. Finding it here would mean that the
        // list from before the upgrade was kept.
        EXPECT_FALSE(imap->Model().HasCapability("STARTTLS")) << "capabilities asked over TLS";
    }
    TmsConnection::SetExtraCaFile(QString());
}

// One step of the responder's script: the bytes to send, line ends included.
QJsonObject Send(const char* text)
{
    return QJsonObject{{QStringLiteral("send"), QString::fromLatin1(text)}};
}

// One step of the responder's script: how many client lines to take before going on.
QJsonObject Expect(int lines)
{
    return QJsonObject{{QStringLiteral("expect"), lines}};
}

TEST(IMAPComponent, DroppedConnectionFiresOnDisconnect)
{
    // The answer must carry E00001, the tag of the component's first command. The pause leaves
    // time for the capability event before the connection closes.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{
        Send("* OK hi\r\n"), Expect(1), Send("* CAPABILITY IMAP4\r\nE00001 OK done\r\n"),
        QJsonObject{{QStringLiteral("pause"), 0.3}}, QJsonObject{{QStringLiteral("close"), true}}});
    QStringList log;
    TnimIMAP imap;
    imap.Server = QStringLiteral("127.0.0.1");
    imap.SetPort(peer.Port(QStringLiteral("port")));
    // Without automatic login the component sends nothing after CAPABILITY, so the close meets an
    // idle connection.
    imap.AutoLogin = false;
    imap.OnGotCapability = [&] { log << QStringLiteral("capability"); };
    imap.OnError = [&](int code, const QString&) { log << QStringLiteral("error %1").arg(code); };
    imap.OnDisconnect = [&] { log << QStringLiteral("disconnect"); };
    ASSERT_TRUE(imap.Connect());
    ASSERT_TRUE(TestWait::WaitFor([&] { return log.contains(QStringLiteral("disconnect")); }, TestWait::kPeerMs))
        << log.join('|').toStdString();
    // The error comes before the disconnect, so a handler of the latter can already know the
    // cause.
    EXPECT_EQ(log, (QStringList{"capability", "error -1004", "disconnect"})) << "IMAP4 alone is accepted";
    EXPECT_EQ(imap.State(), imsDisconnected);
    // After the drop a command is refused by its return value.
    EXPECT_EQ(imap.SendCommand(4, "NOOP"), kImapWrongState);
}

TEST(IMAPComponent, NeitherImap4NorRev1)
{
    // The server names no IMAP version. The component then logs out by itself, and the script must
    // answer under that command's tag, C00002.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{
        Send("* OK hi\r\n"), Expect(1), Send("* CAPABILITY POP9\r\nE00001 OK done\r\n"), Expect(1),
        Send("* BYE bye\r\nC00002 OK out\r\n")});
    QStringList log;
    TnimIMAP imap;
    imap.Server = QStringLiteral("127.0.0.1");
    imap.SetPort(peer.Port(QStringLiteral("port")));
    imap.OnError = [&](int code, const QString&) { log << QStringLiteral("error %1").arg(code); };
    imap.OnLogout = [&](bool normal, const QString& text) { log << QStringLiteral("logout %1 ").arg(normal) + text; };
    ASSERT_TRUE(imap.Connect());
    ASSERT_TRUE(TestWait::WaitFor([&] { return log.size() >= 2; }, TestWait::kPeerMs)) << log.join('|').toStdString();
    // The 1 says the logout counted as normal. The text is that of the BYE line, not of the tagged
    // OK after it.
    EXPECT_EQ(log, (QStringList{"error -1006", "logout 1 bye"}));
}

TEST(IMAPComponent, PortRange)
{
    TRecordingPrompts prompts;
    // Sends the prompts to the recorder for this scope; the recorder is declared first because it
    // must outlive the binding.
    const TScopedBinding<SetUiPrompts> binding(&prompts);
    TnimIMAP imap;
    imap.SetPort(65535);
    EXPECT_EQ(imap.Port(), 65535);
    // 0 and 65536 lie just outside the range. Each is refused with a prompt and leaves 65535 in
    // place, while setting 65535 itself prompted nothing, hence two entries.
    imap.SetPort(0);
    imap.SetPort(65536);
    EXPECT_EQ(imap.Port(), 65535);
    ASSERT_EQ(prompts.Log.size(), 2);
    EXPECT_EQ(prompts.Log[0].Text, QStringLiteral("The port number must be between 1 and 65535"));
}

TEST(IMAPComponent, AuthMechanismPicksTheMethod)
{
    TnimIMAP imap;
    // Blanks around the name and its case do not matter. No name means plain text, and a name that
    // is not built in gives the user-defined method.
    const std::pair<const char*, TIMAPAuthMethod> cases[] = {
        {"", iamPlainText}, {" login ", iamLogin}, {"cram-md5", iamMD5}, {"ANONYMOUS", iamAnonymous}, {"XOAUTH2", iamUserDefined}};
    for (const auto& [name, method] : cases) {
        imap.SetAuthMechanism(QString::fromLatin1(name));
        EXPECT_EQ(imap.Authentication(), method) << name;
    }
}

} // namespace
