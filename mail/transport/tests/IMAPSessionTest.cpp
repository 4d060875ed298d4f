// The synchronous session against a real Dovecot, and against the scripted
// responder for what Dovecot will not do.
#include "IMAPTestSupport.h"
#include "IMAPPeers.h"

#include "mail/transport/CmsErrors.h"
#include "mail/transport/IMAPCommand.h"
#include "mail/transport/IMAPSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs TIMAPSession through login, TLS, listing, fetching, moving and IDLE. The fixture's Open
// returns a connected session whose OnTrace hook fills Trace and two atomics. Idle blocks the
// test's thread, so helper threads poll those atomics through Reached to learn when to deliver
// mail or ask the session to leave. The scripted tests describe the server as a JSON list of
// steps, and two of them then compare the exact bytes that the client sent.
class IMAPSessionDovecot : public ::testing::Test {
protected:
    // The CA file is set through a static function and would outlast the test, so TearDown sets it
    // again.
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    // Pass login as false when a test has to change settings between Connect and Login, such as
    // the password or the mechanism.
    std::unique_ptr<TIMAPSession> Open(const QString& user, TPeer& peer = SlashPeer(), bool login = true)
    {
        auto session = std::make_unique<TIMAPSession>();
        session->Host = QStringLiteral("127.0.0.1");
        session->Port = peer.Port(QStringLiteral("imap"));
        session->UserName = user;
        session->Password = QStringLiteral("secret");
        session->TimeOut = 20;
        // The hook captures the fixture, so the session must not outlive the test; it is set
        // before Connect to catch the first CAPABILITY exchange.
        session->OnTrace = [this](bool client, const QByteArray& line) {
            // The plus binds tighter than the stream operator, so prefix and line become one
            // entry.
            Trace << (client ? "C: " : "S: ") + line;
            if (!client && line.startsWith("+ "))
                ++Continuations;
            if (!client && line.contains("Still here"))
                StillHere = true;
        };
        session->Connect();
        if (login)
            session->Login();
        return session;
    }

    // Not guarded by a lock: tests read it on the session's own thread, and helper threads use the
    // atomics below instead.
    QByteArrayList Trace;
    // Seen by a helper thread while the session's thread is in Idle().
    std::atomic<int> Continuations {0};
    std::atomic<bool> StillHere {false};
};

// For a helper thread: waits until the session's thread has reached a state.
bool Reached(const std::function<bool()>& state, int ms = 30000)
{
    // The time limit means that a helper thread ends, and can be joined, even if the state never
    // comes.
    QDeadlineTimer deadline(ms);
    while (!state() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asks once more, so a state reached during the last sleep still counts.
    return state();
}

TEST_F(IMAPSessionDovecot, LoginAndAuthenticateKeepThePasswordOutOfTheTrace)
{
    // An empty mechanism leads to the plain LOGIN command, whose password the trace shows as ****;
    // a named one leads to AUTHENTICATE.
    const struct {
        const char* user;
        const char* mechanism;
        const char* sent;
    } cases[] = {
        {"login", "", "LOGIN \"login\" ****"},
        {"plain", "LOGIN", "AUTHENTICATE LOGIN"},
        {"cram", "CRAM-MD5", "AUTHENTICATE CRAM-MD5"},
    };
    for (const auto& c : cases) {
        Trace.clear();
        auto session = Open(QString::fromLatin1(c.user), SlashPeer(), false);
        session->AuthMechanism = QString::fromLatin1(c.mechanism);
        session->Login();
        EXPECT_EQ(session->State(), imsAuthenticated) << c.user;
        QByteArray all = Trace.join('\n');
        EXPECT_TRUE(all.contains(c.sent)) << all.toStdString();
        EXPECT_FALSE(all.contains("secret")) << c.user;
        // AUTHENTICATE LOGIN sends the password in base64, which the plain-text check above would
        // miss.
        EXPECT_FALSE(all.contains(QByteArray("secret").toBase64())) << c.user;
        EXPECT_TRUE(all.contains("C1 CAPABILITY")) << "tags are C and a running number";
        session->Logout();
    }
    auto wrong = Open(QStringLiteral("login"), SlashPeer(), false);
    wrong->Password = QStringLiteral("wrong");
    EXPECT_THROW(wrong->Login(), EmsServerError);
}

TEST_F(IMAPSessionDovecot, ImplicitTlsAndStartTls)
{
    for (auto mode : {TIMAPSession::tlsImplicit, TIMAPSession::tlsStartTls}) {
        // Built by hand because Open connects before it returns, and Tls has to be set before
        // Connect.
        TIMAPSession session;
        session.Host = QStringLiteral("localhost");
        session.Port = SlashPeer().Port(mode == TIMAPSession::tlsImplicit ? QStringLiteral("imaps") : QStringLiteral("imap"));
        session.Tls = mode;
        session.UserName = QStringLiteral("tls");
        session.Password = QStringLiteral("secret");
        session.Connect();
        EXPECT_TRUE(session.IsTls());
        // This matters for tlsStartTls: the list read before the upgrade offered STARTTLS, and
        // keeping it would leave the word in the model.
        EXPECT_FALSE(session.Model().HasCapability("STARTTLS")) << "capabilities asked again over TLS";
        session.Login();
        session.Select(QStringLiteral("INBOX"));
        session.Logout();
    }
}

TEST_F(IMAPSessionDovecot, ListUnderBothSeparatorsAndModifiedUtf7)
{
    // In modified UTF-7 the second name travels as Entw&APw-rfe; List has to return it decoded.
    Doveadm(SlashPeer(), {"mailbox", "create", "-u", "list", "Work/Reports", QString::fromUtf8("Entwürfe")});
    auto session = Open(QStringLiteral("list"));
    QStringList names = session->List(QString(), QStringLiteral("*"));
    EXPECT_TRUE(names.contains(QStringLiteral("Work/Reports"))) << names.join('|').toStdString();
    EXPECT_TRUE(names.contains(QString::fromUtf8("Entwürfe"))) << names.join('|').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("INBOX")));
    EXPECT_EQ(session->Model().Delimiter, '/');
    // The opposite direction: the name has to be encoded again for the server to find the mailbox.
    EXPECT_EQ(session->Status(QString::fromUtf8("Entwürfe")).Messages, 0);

    Doveadm(DotPeer(), {"mailbox", "create", "-u", "dot", "Work.Reports"});
    auto dot = Open(QStringLiteral("dot"), DotPeer());
    // Has to be checked before the List call below, which would set the delimiter anyway.
    EXPECT_EQ(dot->Model().Delimiter, '.') << "the account's separator until LIST";
    QStringList dotted = dot->List(QString(), QStringLiteral("*"));
    EXPECT_TRUE(dotted.contains(QStringLiteral("Work.Reports"))) << dotted.join('|').toStdString();
    // The parent comes from splitting the name at the dot; with a slash as delimiter there would
    // be no Work above it.
    EXPECT_EQ(dot->Model().FindMailbox("Work.Reports")->Parent()->Name(), QByteArray("Work"));
}

TEST_F(IMAPSessionDovecot, SectionsAndAppendAreByteExact)
{
    QByteArray message = ImapFixture("nested.eml");
    auto session = Open(QStringLiteral("parts"));
    // The flag $Work comes back from the model as $WORK, so look flags up in upper case.
    session->Append(QStringLiteral("INBOX"), message, {"\\Seen", "$Work"});
    session->Select(QStringLiteral("INBOX"));
    ASSERT_EQ(session->Model().MessageCount(), 1);
    session->FetchItems("1:*", TIMAPSession::fiUID | TIMAPSession::fiSize | TIMAPSession::fiEnvelope
                                   | TIMAPSession::fiBody | TIMAPSession::fiFlags);
    // Model positions count from 0 while IMAP sequence numbers count from 1: message 1 is
    // MessageCopy(0).
    std::optional<TIMAPMessage> m = session->Model().MessageCopy(0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Size, message.size());
    EXPECT_TRUE(m->IsSeen());
    EXPECT_TRUE(m->FlagNames.contains("$WORK"));
    ASSERT_EQ(m->Parts.size(), 3u);
    // The part is still quoted-printable, with =C3=A4 as sent: FetchBytes does not undo the
    // transfer encoding. BODY.PEEK leaves the \Seen flag alone.
    EXPECT_EQ(session->FetchBytes(m->UID, "BODY.PEEK[" + m->Parts[1]->Section + "]"), QByteArray("<p>HTML part =C3=A4.</p>"));
    EXPECT_EQ(session->FetchBytes(m->UID, "RFC822"), message);
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("m.eml"));
    ASSERT_TRUE(session->FetchToFile(m->UID, "BODY.PEEK[]", file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), message);
}

TEST_F(IMAPSessionDovecot, ExpungeByAnotherClientDuringAFetchLoop)
{
    auto session = Open(QStringLiteral("expunge"));
    for (int i = 1; i <= 5; ++i)
        session->Append(QStringLiteral("INBOX"), "Subject: m" + QByteArray::number(i) + "\r\n\r\nbody\r\n");
    session->Select(QStringLiteral("INBOX"));
    session->FetchItems("1:*", TIMAPSession::fiUID);
    QList<quint32> uids;
    // The UIDs are collected before the other client deletes anything, since they stay valid when
    // positions shift.
    for (const TIMAPMessage& m : session->Model().MessagesCopy())
        uids << m.UID;
    ASSERT_EQ(uids.size(), 5);

    for (int i = 0; i < 5; ++i) {
        // A second session removes the third message while the first still has the mailbox
        // selected and its old positions in the model.
        if (i == 2) {
            auto other = Open(QStringLiteral("expunge"));
            other->Select(QStringLiteral("INBOX"));
            other->Store(QByteArray::number(uids[2]), TIMAPSession::smAdd, TIMAPMessage::kDeleted);
            other->Expunge();
            other->Logout();
        }
        // Fetching by UID keeps m4 and m5 reachable whether or not the expunge has been reported
        // yet; by position, the loop could get the wrong message.
        QByteArray bytes = session->FetchBytes(uids[i], "RFC822");
        if (i == 2)
            continue; // gone, whatever the server answers for it
        EXPECT_TRUE(bytes.startsWith(QByteArray("Subject: m").append(QByteArray::number(i + 1)))) << i;
    }
    // NOOP gives the server an occasion to report any expunge still pending, so the model is up to
    // date for the checks below.
    session->Noop();
    ASSERT_EQ(session->Model().MessageCount(), 4);
    std::optional<TIMAPMessage> third = session->Model().MessageCopy(2);
    // Of UIDs 0, 1, 2, 3, 4 in the list, number 2 is gone, so position 2 now holds uids[3].
    EXPECT_EQ(third->UID, uids[3]) << "positions renumbered";
    EXPECT_EQ(third->Position, 2);
}

TEST_F(IMAPSessionDovecot, MoveAndMissingMailbox)
{
    auto session = Open(QStringLiteral("move"));
    session->Append(QStringLiteral("INBOX"), QByteArray("Subject: a\r\n\r\nx\r\n"));
    Doveadm(SlashPeer(), {"mailbox", "create", "-u", "move", "Archive"});
    session->Select(QStringLiteral("INBOX"));
    session->FetchItems("1:*", TIMAPSession::fiUID);
    quint32 uid = session->Model().MessageCopy(0)->UID;
    session->Move(QByteArray::number(uid), QStringLiteral("Archive"));
    // Shows that the single MOVE command was used, not a copy followed by a delete.
    EXPECT_TRUE(Trace.join('\n').contains("UID MOVE"));
    // The moved message has to leave the model through Move itself; no Noop comes in between.
    EXPECT_EQ(session->Model().MessageCount(), 0);
    EXPECT_EQ(session->Status(QStringLiteral("Archive")).Messages, 1);

    try {
        session->Select(QStringLiteral("Missing"));
        ADD_FAILURE() << "selected a missing mailbox";
    } catch (const EmsServerError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Mailbox doesn't exist: Missing"))) << e.Message().toStdString();
    }
    // INBOX was selected before; a failed SELECT leaves no mailbox selected, so the state falls
    // back to authenticated.
    EXPECT_EQ(session->State(), imsAuthenticated);
}

TEST_F(IMAPSessionDovecot, UIDValidityKeptPerFolder)
{
    auto session = Open(QStringLiteral("missing"));
    QHash<QString, quint32> stored;
    // An unknown folder yields 0, the default of value(), which Select takes as nothing stored yet
    // rather than as a change.
    session->GetStoredUIDValidity = [&](const QString& f) { return stored.value(f); };
    session->SetStoredUIDValidity = [&](const QString& f, quint32 v) { stored[f] = v; };
    EXPECT_FALSE(session->Select(QStringLiteral("INBOX")));
    EXPECT_NE(stored.value(QStringLiteral("INBOX")), 0u);
    EXPECT_FALSE(session->Select(QStringLiteral("INBOX")));
    // Changing the stored value imitates a mailbox that was recreated on the server with a new
    // UIDVALIDITY.
    stored[QStringLiteral("INBOX")] += 1;
    EXPECT_TRUE(session->Select(QStringLiteral("INBOX"))) << "another UIDVALIDITY: the stored UIDs are void";
}

TEST_F(IMAPSessionDovecot, LiteralAboveTheMemoryLimitIsSpilledToAPrivateFile)
{
    QTemporaryDir spill;
    QByteArray message = "Subject: big\r\n\r\n";
    // Lines are 72 bytes with their CR LF, and the letter follows from the size so far: 16 gives
    // q, then 88 gives k. Neighbouring lines differ, so a lost or swapped block shows up.
    while (message.size() < 300000)
        message += QByteArray(70, char('a' + message.size() % 26)) + "\r\n";
    auto session = Open(QStringLiteral("big"), SlashPeer(), false);
    session->LiteralMemoryLimit = 65536;
    session->SpillFolder = spill.path();
    // Open has already connected; the session connects a second time with the memory limit and
    // spill folder in place.
    session->Connect();
    session->Login();
    session->Append(QStringLiteral("INBOX"), message);
    session->Select(QStringLiteral("INBOX"));
    session->FetchItems("1", TIMAPSession::fiUID);
    // The spill file may have no name on disk (O_TMPFILE): look for an open
    // descriptor inside the spill folder while the literal is read.
    int spilled = 0;
    session->OnProgress = [&](qint64 done, qint64) {
        if (done == 0)
            return;
        // QDir::System is needed because a link to an unnamed file looks broken and would be left
        // out. Its target still begins with the folder's path, so a prefix comparison finds it.
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget().startsWith(spill.path()))
                ++spilled;
    };
    EXPECT_EQ(session->FetchBytes(session->Model().MessageCopy(0)->UID, "RFC822"), message);
    // Counts sightings, not files: one descriptor can be seen at several progress calls.
    EXPECT_GT(spilled, 0);
    EXPECT_TRUE(QDir(spill.path()).entryList(QDir::Files).isEmpty()) << "the spill file is gone afterwards";
}

TEST_F(IMAPSessionDovecot, IdleReportsNewMailAndLeavesOnRequest)
{
    auto session = Open(QStringLiteral("idle"));
    session->Select(QStringLiteral("INBOX"));
    std::thread deliver([this] {
        // Login sends the name quoted, without a literal, so the first plus line is the server
        // accepting IDLE. Mail delivered after it arrives while IDLE is running.
        Reached([this] { return Continuations >= 1; });
        Doveadm(SlashPeer(), {"save", "-u", "idle", "-m", "INBOX"}, "Subject: new\r\n\r\nhi\r\n");
    });
    TIMAPIdleResult changed = session->Idle();
    // Joined before the checks, so that the helper no longer uses the fixture when they run.
    deliver.join();
    EXPECT_EQ(changed.End, TIMAPIdleResult::Changed);
    EXPECT_EQ(changed.Exists, 1);
    EXPECT_EQ(session->Model().MessageCount(), 1);
    // The session ends IDLE by itself after a change; the test sent no leave request.
    EXPECT_TRUE(Trace.contains("C: DONE"));

    // A leave request from another thread ends IDLE with DONE and its tagged OK.
    std::thread leave([&] {
        // The counter runs on from the first IDLE, so 2 means that the second one has been
        // accepted.
        Reached([this] { return Continuations >= 2; });
        session->RequestLeaveIdle();
    });
    TIMAPIdleResult left = session->Idle();
    leave.join();
    EXPECT_EQ(left.End, TIMAPIdleResult::LeftOnRequest);
    // The tagged OK being the last line shows that Idle read its own completion; a leftover would
    // be met by the next command, which the Noop tries.
    EXPECT_TRUE(Trace.last().contains("OK Idle completed")) << Trace.last().toStdString();
    session->Noop();
}

// Dovecot sends "* OK Still here" every 5 seconds here: that is no change.
TEST_F(IMAPSessionDovecot, IdleWithoutMailReportsNoChange)
{
    auto session = Open(QStringLiteral("quiet"));
    session->Select(QStringLiteral("INBOX"));
    std::thread leave([&] {
        // Waiting for the keepalive makes sure that one has passed through Idle before the request
        // to leave. Had it counted as a change, the result would be Changed.
        Reached([this] { return bool(StillHere); });
        session->RequestLeaveIdle();
    });
    TIMAPIdleResult result = session->Idle();
    leave.join();
    EXPECT_EQ(result.End, TIMAPIdleResult::LeftOnRequest);
    // With no new count reported, Exists stays at -1, which keeps it apart from an empty mailbox
    // with 0.
    EXPECT_EQ(result.Exists, -1);
    EXPECT_TRUE(Trace.join('\n').contains("Still here"));
}

TEST_F(IMAPSessionDovecot, IdleNotOffered)
{
    auto session = Open(QStringLiteral("quiet"));
    // Idle goes by the model's capability list, so removing the word is enough to imitate a server
    // without IDLE.
    session->Model().Capabilities.removeAll("IDLE");
    EXPECT_EQ(session->Idle().End, TIMAPIdleResult::NotSupported);
}

QJsonObject Send(const char* text)
{
    return QJsonObject{{QStringLiteral("send"), QString::fromLatin1(text)}};
}

// Counts line ends, not commands: a literal with a CR LF inside makes one command span more lines.
QJsonObject Expect(int lines)
{
    return QJsonObject{{QStringLiteral("expect"), lines}};
}

QByteArray Recorded(TPeer& peer)
{
    QString path = peer.Value(QStringLiteral("dir")) + QStringLiteral("/client-1.bin");
    // The .done file marks the recording as complete; reading earlier could return part of it.
    // Callers disconnect the session first.
    Reached([&] { return QFile::exists(path + QStringLiteral(".done")); });
    QFile f(path);
    // An unreadable file gives an empty result, which fails the caller's comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Connect asks for the capabilities, so a script has to begin with a greeting, one expected line
// and the answer to C1.
std::unique_ptr<TIMAPSession> OpenResponder(TPeer& peer)
{
    auto session = std::make_unique<TIMAPSession>();
    session->Host = QStringLiteral("127.0.0.1");
    session->Port = peer.Port(QStringLiteral("port"));
    session->UserName = QStringLiteral("u");
    session->Password = QStringLiteral("pw");
    session->TimeOut = 10;
    session->Connect();
    return session;
}

TEST(IMAPSessionScripted, LoginDisabledSendsNoLogin)
{
    TPeer peer = TPeers::Instance().Responder(QJsonArray{
        Send("* OK hi\r\n"), Expect(1), Send("* CAPABILITY IMAP4rev1 LOGINDISABLED STARTTLS\r\nC1 OK done\r\n"),
        QJsonObject{{QStringLiteral("read_all"), true}}});
    auto session = OpenResponder(peer);
    try {
        session->Login();
        ADD_FAILURE() << "logged in";
    } catch (const EmsError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("LOGINDISABLED"))) << e.Message().toStdString();
    }
    session->Disconnect();
    QByteArray sent = Recorded(peer);
    // Nothing follows C1, so neither the user name nor the password left the client.
    EXPECT_EQ(sent, QByteArray("C1 CAPABILITY\r\n"));
}

// CR LF inside a quoted string would end the command early: such arguments go
// as literals. The server may send names as literals too.
TEST(IMAPSessionScripted, ControlCharactersTravelAsALiteral)
{
    // After the plus line the script expects 2 lines, because the user name A CR LF B breaks the
    // rest of the LOGIN command in two. C3 is the capability query that Login repeats once it is
    // authenticated.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{
        Send("* OK hi\r\n"), Expect(1), Send("* CAPABILITY IMAP4rev1\r\nC1 OK done\r\n"), Expect(1), Send("+ go\r\n"),
        Expect(2), Send("C2 OK in\r\n"), Expect(1), Send("* CAPABILITY IMAP4rev1\r\nC3 OK done\r\n"), Expect(1),
        Send("* LIST () \"/\" {4}\r\nA\r\nB\r\nC4 OK listed\r\n"), QJsonObject{{QStringLiteral("read_all"), true}}});
    auto session = OpenResponder(peer);
    QByteArrayList trace;
    session->OnTrace = [&](bool client, const QByteArray& line) {
        if (client)
            trace << line;
    };
    // Replaces the name set by OpenResponder, which is not sent before Login. CR and LF count
    // towards the literal's size, hence {4}.
    session->UserName = QStringLiteral("A\r\nB");
    session->Login();
    EXPECT_EQ(session->List(QString(), QStringLiteral("*")), QStringList{QStringLiteral("A\r\nB")});
    session->Disconnect();
    EXPECT_EQ(Recorded(peer), QByteArray("C1 CAPABILITY\r\nC2 LOGIN {4}\r\nA\r\nB \"pw\"\r\nC3 CAPABILITY\r\n"
                                         "C4 LIST \"\" \"*\"\r\n"));
    // The hook was set after Connect, so the trace starts at C2. The literal and the password
    // after it are masked together as one entry.
    EXPECT_EQ(trace.mid(0, 2), (QByteArrayList{"C2 LOGIN {4}", "****"}));
    TIMAPCommand nul("LIST");
    // A NUL is allowed neither in a quoted string nor in a literal, so String throws. The explicit
    // length 3 keeps the NUL in the argument.
    EXPECT_THROW(nul.String(QByteArray("a\0b", 3)), EmsError);
}

TEST(IMAPSessionScripted, ByeInTheMiddleOfAFetch)
{
    // The FETCH line is complete but C2 gets no tagged answer before BYE and the close, so the
    // command must not count as finished.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{
        Send("* OK hi\r\n"), Expect(1), Send("* CAPABILITY IMAP4rev1\r\nC1 OK done\r\n"), Expect(1),
        Send("* 1 FETCH (UID 1 FLAGS ())\r\n* BYE going away now\r\n"), QJsonObject{{QStringLiteral("close"), true}}});
    auto session = OpenResponder(peer);
    try {
        session->Fetch("1:*", "(UID FLAGS)", false);
        ADD_FAILURE() << "fetch completed";
    } catch (const EmsError& e) {
        // The error has to carry the server's own BYE text, not just report a lost connection.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("going away now"))) << e.Message().toStdString();
    }
    // The session reaches this state by itself; the test does not call Disconnect.
    EXPECT_EQ(session->State(), imsDisconnected);
}

} // namespace
