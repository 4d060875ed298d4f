// The library's SMTP profile against aiosmtpd (one with extra users, one
// offering only PLAIN) and the scripted responder for 504 and the greetings.
#include "mail/transport/tests/support/TPeers.h"
#include "TResponderScript.h"

#include "mail/model/CmsMessage.h"
#include "mail/transport/CmsASMTPClient.h"
#include "mail/transport/CmsClientThread.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "tests/support/TestWait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Longer than the 64-byte block of HMAC-MD5, so CRAM-MD5 has to hash the key first, and 400
// characters long once LOGIN has put it in base64.
const QString kLongPassword = QString(300, QLatin1Char('p'));
// 11 characters but 15 bytes in UTF-8: the two umlauts take 2 bytes each and the euro sign 3. The
// euro sign does not exist in Latin-1, so a client that converted the password that way would fail
// to log in.
const QString kUtf8Password = QStringLiteral("p\u00e4ss w\u00f6rd \u20ac");

// The body has a lone dot, a double dot and a line with a leading dot. SMTP ends the data at a
// lone dot, so these lines arrive whole only if the client doubles leading dots and the server
// takes the extra ones off again.
std::unique_ptr<TmsMessage> MakeMessage(const QStringList& to = {QStringLiteral("b@sorla.test")})
{
    QByteArray raw = "From: Ann <a@sorla.test>\r\nTo: " + to.join(QStringLiteral(", ")).toUtf8()
        + "\r\nSubject: dots\r\nDate: Tue, 3 Jul 2007 10:15:00 +0200\r\nMessage-ID: <fixed@sorla.test>\r\n\r\n"
          ".\r\n..\r\n.leading dot\r\nend\r\n";
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

// What the message itself writes when saved; the tests compare the delivered file with this byte
// for byte.
QByteArray Encoded(TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    return buffer.data();
}

// A missing or unreadable file ends up as an empty object, so Stat answers 0 for a peer that has
// written no counters.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads the file anew on each call, so calls before and after a send show what that send changed.
int Stat(TPeer& peer, const char* key)
{
    return ReadJson(peer.Value(QStringLiteral("dir")) + QStringLiteral("/stats.json")).value(QString::fromLatin1(key)).toInt();
}

// The peer names its files by the running number of the message: with a count of 3 this reads
// mail/3.eml, and mail/3.json for the envelope. It is the last message of the whole suite run, so
// call it right after the send in question.
QByteArray LastDelivered(TPeer& peer, QJsonObject* envelope = nullptr)
{
    const QString base = peer.Value(QStringLiteral("dir")) + QStringLiteral("/mail/%1").arg(Stat(peer, "messages"));
    if (envelope)
        *envelope = ReadJson(base + QStringLiteral(".json"));
    QFile file(base + QStringLiteral(".eml"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Both peers are started once and shared by the suite, so their counters grow from test to test.
// Tests therefore mostly note a counter before the send and compare the difference.
class ASMTPClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The extra users are given as name:password, and the names are the ones
        // LongAndUtf8PasswordsThroughEachMechanism logs in with.
        Full = new TPeer(TPeers::Instance().StartPeer(
            QStringLiteral("smtp_peer.py"), {},
            {QStringLiteral("long:") + kLongPassword, QStringLiteral("utf8:") + kUtf8Password}));
        PlainOnly = new TPeer(TPeers::Instance().StartPeer(
            QStringLiteral("smtp_peer.py"), {QStringLiteral("--exclude"), QStringLiteral("LOGIN,CRAM-MD5")}));
    }
    static void TearDownTestSuite()
    {
        delete Full;
        delete PlainOnly;
        Full = PlainOnly = nullptr;
    }
    // The setting is static and so outlives a test; TearDown clears it again to keep it from the
    // tests outside this fixture.
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    // Sets the peer's ordinary user and password, so a test that wants others must assign them
    // after this call.
    static void Prepare(TmsASMTPClient& smtp, TPeer& peer, TmsTlsMode mode = TmsTlsMode::None)
    {
        smtp.TlsMode = mode;
        // STARTTLS begins on the plain port and switches to TLS there; only implicit TLS has a
        // port of its own.
        const char* key = mode == TmsTlsMode::Implicit ? "smtps" : "smtp";
        smtp.SetHost(QStringLiteral("localhost:%1").arg(peer.Port(QString::fromLatin1(key))));
        smtp.HeloName = QStringLiteral("client.sorla.test");
        smtp.Username = QString::fromLatin1(kPeerUser);
        smtp.Password = QString::fromLatin1(kPeerPassword);
    }

    static TPeer* Full;
    static TPeer* PlainOnly;
};

TPeer* ASMTPClient::Full = nullptr;
TPeer* ASMTPClient::PlainOnly = nullptr;

TEST_F(ASMTPClient, SendsTheEncodedBytesOverEveryTlsMode)
{
    for (TmsTlsMode mode : {TmsTlsMode::None, TmsTlsMode::StartTls, TmsTlsMode::Implicit}) {
        SCOPED_TRACE(int(mode));
        auto message = MakeMessage();
        TmsASMTPClient smtp;
        Prepare(smtp, *Full, mode);
        smtp.MailMessage = message.get();
        // Taken before the send because earlier rounds and tests have already logged in to this
        // peer.
        const int logins = Stat(*Full, "logins");
        smtp.Send();
        EXPECT_FALSE(smtp.IsConnected());
        EXPECT_EQ(Stat(*Full, "logins"), logins + 1);
        QJsonObject envelope;
        // Equal bytes mean that neither the dot lines nor the line ends were changed on the way.
        // The same call fills the envelope for the check that follows.
        EXPECT_EQ(LastDelivered(*Full, &envelope), Encoded(*message));
        EXPECT_EQ(envelope.value(QStringLiteral("mail_from")).toString(), QStringLiteral("a@sorla.test"));
    }
}

TEST_F(ASMTPClient, LongAndUtf8PasswordsThroughEachMechanism)
{
    struct Case {
        int Mask;
        const char* Why;
    };
    // Three masks with two users make six sends, each on a new client, so no mechanism chosen
    // earlier carries over.
    for (const Case& c : {Case {7, "CRAM-MD5 first"}, Case {TmsASMTPClient::kAllowLogin, "LOGIN"}, Case {TmsASMTPClient::kAllowPlain, "PLAIN"}}) {
        for (const QString& user : {QStringLiteral("long"), QStringLiteral("utf8")}) {
            SCOPED_TRACE(testing::Message() << c.Why << " " << user.toStdString());
            auto message = MakeMessage();
            TmsASMTPClient smtp;
            Prepare(smtp, *Full);
            smtp.AuthMask = c.Mask;
            // These replace the user and password that Prepare has just set.
            smtp.Username = user;
            smtp.Password = user == QLatin1String("long") ? kLongPassword : kUtf8Password;
            smtp.MailMessage = message.get();
            const int logins = Stat(*Full, "logins");
            smtp.Send();
            // The peer counts a login only for the right password of that user.
            EXPECT_EQ(Stat(*Full, "logins"), logins + 1);
            EXPECT_EQ(LastDelivered(*Full), Encoded(*message));
        }
    }
}

TEST_F(ASMTPClient, ServerOfferingOnlyPlain)
{
    auto message = MakeMessage();
    TmsASMTPClient smtp;
    Prepare(smtp, *PlainOnly);
    smtp.MailMessage = message.get();
    // Send would do all the steps at once; taken one by one, they allow a look at the offered
    // mechanisms between login and delivery.
    smtp.Login();
    EXPECT_EQ(smtp.AuthMechanisms(), QStringList {QStringLiteral("PLAIN")});
    smtp.SendMessage();
    smtp.Logout();
    // An absolute count holds here because the other test on this peer ends without a login. A
    // further test that logs in to PlainOnly should not be added without changing this to a
    // difference.
    EXPECT_EQ(Stat(*PlainOnly, "logins"), 1);
    EXPECT_EQ(LastDelivered(*PlainOnly), Encoded(*message));
}

// A mask that leaves PLAIN out keeps the password off a server that offers
// only PLAIN: the client gives up before any AUTH line, and says why.
TEST_F(ASMTPClient, PlainIsTriedOnlyWhenTheMaskAllowsIt)
{
    struct Case {
        int Mask;
        const char* Why;
    };
    for (const Case& c : {Case {TmsASMTPClient::kAllowCramMd5 | TmsASMTPClient::kAllowLogin, "CRAM-MD5 and LOGIN only"},
                          Case {0, "no mechanism at all"}}) {
        SCOPED_TRACE(c.Why);
        auto message = MakeMessage();
        TmsASMTPClient smtp;
        Prepare(smtp, *PlainOnly);
        smtp.AuthMask = c.Mask;
        smtp.MailMessage = message.get();
        const int logins = Stat(*PlainOnly, "logins");
        const int failed = Stat(*PlainOnly, "failed_logins");
        const int messages = Stat(*PlainOnly, "messages");
        EXPECT_THROW(smtp.Send(), EmsError);
        EXPECT_EQ(Stat(*PlainOnly, "logins"), logins) << "no password reached the server";
        // Counts refused attempts too, so a password that was sent and turned down would also
        // show.
        EXPECT_EQ(Stat(*PlainOnly, "failed_logins"), failed);
        EXPECT_EQ(Stat(*PlainOnly, "messages"), messages);
    }
}

TEST_F(ASMTPClient, RejectedAddressesAndEvents)
{
    // One good address and one refused in To, another refused in CC: the client has to offer the
    // recipients of both fields to the server.
    auto message = MakeMessage({QStringLiteral("b@sorla.test"), QStringLiteral("refuse1@sorla.test")});
    message->CC.AddAddress(QStringLiteral("refuse2@sorla.test"), QString());
    TmsASMTPClient smtp;
    Prepare(smtp, *Full);
    smtp.MailMessage = message.get();
    QStringList events;
    smtp.OnPreparing = [&](TmsASMTPClient*) { events << QStringLiteral("preparing"); };
    smtp.OnSending = [&](TmsASMTPClient*) { events << QStringLiteral("sending"); };
    smtp.OnSent = [&](TmsASMTPClient*) { events << QStringLiteral("sent"); };
    smtp.OnAddressRejected = [&](TmsASMTPClient*, const QString& address, const QString& reply, bool& proceed) {
        // The first three characters of the reply are its status code, which keeps the server's
        // wording out of the comparison.
        events << address + QLatin1Char(' ') + reply.left(3);
        proceed = true;
    };
    smtp.Send();
    // The refusals fall between "sending" and "sent", in the order To, then CC.
    EXPECT_EQ(events, (QStringList {QStringLiteral("preparing"), QStringLiteral("sending"),
                                    QStringLiteral("refuse1@sorla.test 550"), QStringLiteral("refuse2@sorla.test 550"),
                                    QStringLiteral("sent")}));
    EXPECT_EQ(smtp.RejectedCount(), 2);
    QJsonObject envelope;
    LastDelivered(*Full, &envelope);
    // The message still goes out, to the one recipient that was accepted.
    EXPECT_EQ(envelope.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray {QStringLiteral("b@sorla.test")});

    // Without a handler the first refusal ends the send, after QUIT.
    smtp.OnAddressRejected = nullptr;
    // Noted after the first delivery and compared only at the end, so it covers both failing sends
    // that follow.
    const int delivered = Stat(*Full, "messages");
    const int quits = Stat(*Full, "quits");
    try {
        smtp.Send();
        FAIL() << "no error";
    } catch (const EmsServerError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("550"))) << e.what();
    }
    EXPECT_EQ(Stat(*Full, "quits"), quits + 1);

    // Every recipient refused, each one allowed to proceed: no DATA, an error.
    auto refused = MakeMessage({QStringLiteral("refuse3@sorla.test")});
    smtp.MailMessage = refused.get();
    smtp.OnAddressRejected = [](TmsASMTPClient*, const QString&, const QString&, bool& proceed) { proceed = true; };
    // Allowing each refusal does not help once no recipient is left.
    EXPECT_THROW(smtp.Send(), EmsServerError);
    EXPECT_EQ(Stat(*Full, "messages"), delivered);
}

// The send runs in a worker; the question whether to go on past a refused
// recipient is answered on the main thread while the worker waits.
TEST_F(ASMTPClient, SendInAWorkerAsksOnTheMainThread)
{
    auto message = MakeMessage({QStringLiteral("refuse@sorla.test"), QStringLiteral("b@sorla.test")});
    // The thread's functions use these locals by reference. They are declared before the thread,
    // so they are destroyed after it.
    QStringList asked;
    bool sentOnMain = false;
    bool finished = false;
    TmsClientThread::TResult result = TmsClientThread::TResult::Failed;
    TmsClientThread thread(
        [&](TmsClientThread& self) {
            // Made inside the worker's function, so the client lives and works on that thread
            // only.
            TmsASMTPClient smtp;
            Prepare(smtp, *Full);
            self.Bind(smtp);
            smtp.MailMessage = message.get();
            // The worker needs the value of proceed before it can go on, so this handler must have
            // run by the time the call returns. OnSent below brings no answer back, so queueing it
            // is enough.
            self.Synchronized(smtp.OnAddressRejected,
                              [&](TmsASMTPClient*, const QString& address, const QString&, bool& proceed) {
                                  // An address is noted only on the main thread, so the later
                                  // check of asked proves both the address and the thread.
                                  if (QThread::currentThread() == qApp->thread())
                                      asked << address;
                                  proceed = true;
                              });
            self.Queued(smtp.OnSent, [&](TmsASMTPClient*) { sentOnMain = QThread::currentThread() == qApp->thread(); });
            smtp.Send();
        },
        [&](TmsClientThread::TResult r, const QString&) {
            result = r;
            finished = true;
        });
    thread.start();
    // The main thread has to serve its events while it waits, or the worker's question would get
    // no answer and the send could not end.
    ASSERT_TRUE(TestWait::WaitFor([&] { return finished; }, 30000));
    EXPECT_EQ(result, TmsClientThread::TResult::Done);
    EXPECT_EQ(asked, QStringList {QStringLiteral("refuse@sorla.test")});
    // Relies on the queued OnSent having run before the finishing function set finished.
    EXPECT_TRUE(sentOnMain);
}

TEST(ASMTPScripted, Cram504ContinuesWithLoginOnTheSameConnection)
{
    // Each Hear takes one line from the client and the Say after it answers that line. The 504
    // refuses CRAM-MD5 although it was offered, and the two 334 replies then ask for the name and
    // the password of AUTH LOGIN.
    TPeer peer = TPeers::Instance().Responder({Say("220 hi\r\n"), Hear(), Say("250-x\r\n250 AUTH CRAM-MD5 LOGIN PLAIN\r\n"),
                                               Hear(), Say("504 not here\r\n"), Hear(), Say("334 VXNlcm5hbWU6\r\n"),
                                               Hear(), Say("334 UGFzc3dvcmQ6\r\n"), Hear(), Say("235 ok\r\n"), HearAll()});
    TmsASMTPClient smtp;
    smtp.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    smtp.HeloName = QStringLiteral("client.sorla.test");
    smtp.Username = QStringLiteral("user");
    smtp.Password = QStringLiteral("pw");
    smtp.Login();
    // Ends the connection, which HearAll reads to its end; without it ClientBytes would wait for
    // the responder until its time is up.
    smtp.Close();
    EXPECT_EQ(ClientBytes(peer), QByteArray("EHLO client.sorla.test\r\nAUTH CRAM-MD5\r\nAUTH LOGIN\r\n"
                                            "dXNlcg==\r\ncHc=\r\n"));
    // A second file would mean that the client had connected again to try LOGIN.
    EXPECT_FALSE(QFile::exists(peer.Value(QStringLiteral("dir")) + QStringLiteral("/client-2.bin")));
}

TEST(ASMTPScripted, GreetingsAndOfferedMechanisms)
{
    struct Case {
        // Empty: the client greets with HELO and does not log in; otherwise it greets with EHLO.
        const char* User;
        const char* Ehlo; // the server's answers, up to the one accepted
        // Greetings expected in all. The client tries its name, then the bare command, then a form
        // starting with a bracket, so a server refusing each of them sees 3.
        int Hellos;
        const char* Sent;  // what must start the client's bytes
        const char* Error; // empty: the login succeeds
    };
    const Case cases[] = {
        {"", "250 hi\r\n", 1, "HELO client.sorla.test\r\n", ""},
        {"", "500 no\r\n501 no\r\n250 hi\r\n", 3, "HELO client.sorla.test\r\nHELO\r\nHELO [", ""},
        {"u", "250-x\r\n250 AUTH PLAIN\r\n", 1, "EHLO client.sorla.test\r\nAUTH PLAIN\r\n", ""},
        {"u", "250-x\r\n250 SIZE 100\r\n", 1, "EHLO client.sorla.test\r\n",
         "The server does not offer AUTH CRAM-MD5, LOGIN or PLAIN"},
        {"u", "500 no\r\n500 no\r\n500 no\r\n", 3, "EHLO client.sorla.test\r\nEHLO\r\nEHLO [", "500 no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ehlo);
        QJsonArray script {Say("220 hi\r\n")};
        // Splitting leaves the carriage return on each piece and an empty piece after the last
        // line; the loop skips that one and puts the newline back on the others.
        const QList<QByteArray> answers = QByteArray(c.Ehlo).split('\n');
        QByteArray pending;
        for (const QByteArray& line : answers) {
            if (line.isEmpty())
                continue;
            pending += line + '\n';
            // A dash after the code means that the reply goes on. "250-x" and "250 AUTH PLAIN" are
            // therefore joined and sent as one answer to one greeting, while "500 no", "501 no"
            // and "250 hi" become three answers.
            if (line.size() > 3 && line[3] == '-')
                continue;
            script << Hear() << QJsonObject {{QStringLiteral("send"), QString::fromLatin1(pending)}};
            pending.clear();
        }
        // Answers for AUTH PLAIN, where the client sends the command alone and the credentials
        // only after the 334. They matter just to the case that offers PLAIN.
        script << Hear() << Say("334 \r\n") << Hear() << Say("235 ok\r\n") << HearAll();
        TPeer peer = TPeers::Instance().Responder(script);
        TmsASMTPClient smtp;
        smtp.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
        smtp.HeloName = QStringLiteral("client.sorla.test");
        smtp.Username = QString::fromLatin1(c.User);
        smtp.Password = QStringLiteral("pw");
        try {
            smtp.Login();
            // Reached only when the login succeeded, so a case that expects an error fails here.
            EXPECT_STREQ(c.Error, "");
        } catch (const std::exception& e) {
            // The whole text must match; an error in a case that expects none is compared with the
            // empty string and fails too.
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromLatin1(c.Error));
        }
        smtp.Close();
        const QByteArray sent = ClientBytes(peer);
        EXPECT_TRUE(sent.startsWith(c.Sent)) << sent.constData();
        // Neither word contains the other, so no greeting is counted twice.
        EXPECT_EQ(sent.count("HELO") + sent.count("EHLO"), c.Hellos);
        if (!*c.User) {
            EXPECT_FALSE(sent.contains("AUTH"));
        }
        EXPECT_FALSE(sent.contains("CRAM-MD5") || sent.contains("AUTH LOGIN")) << "never offered";
    }
}

TEST(ASMTPScripted, MissingHost)
{
    // No host is set and no peer started: the login has to fail on the missing property itself.
    TmsASMTPClient smtp;
    try {
        smtp.Login();
        FAIL() << "no error";
    } catch (const EmsError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Host property must be assigned"));
    }
}

} // namespace
