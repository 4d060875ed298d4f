// The POP3 client against a Dovecot of its own with a Maildir fixture.
#include "CheckTestSupport.h"
#include "mail/transport/tests/support/TPeers.h"
#include "TResponderScript.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsMultiLine.h"
#include "mail/transport/CmsPOPClient.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CmsClientThread.h"
#include "tests/support/TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <QCoreApplication>
#include <QThread>

#include <future>

#include <gtest/gtest.h>

namespace {

// The highest number is also the big message; the others are small.
constexpr int kMessages = 30;

// About 20 MB, with dot lines spread over the receive pieces.
const QByteArray& BigMessage()
{
    // Built once on first use and then handed out by reference, so the comparisons do not build 20
    // MB again.
    static const QByteArray text = [] {
        QByteArray big = "From: big@sorla.test\r\nTo: b@sorla.test\r\nSubject: big\r\nMessage-Id: <big@sorla.test>\r\n\r\n";
        const QByteArray padding(60, 'x');
        // Every seventh line starts with a dot, which the server doubles on the wire: ".7 xxx"
        // travels as "..7 xxx". The client has to take one dot off again wherever a receive piece
        // happens to end.
        for (int i = 0; big.size() < 20 * 1024 * 1024; ++i)
            big += (i % 7 == 0 ? "." : "") + QByteArray::number(i) + ' ' + padding + "\r\n";
        return big;
    }();
    return text;
}

QByteArray FixtureMessage(int n)
{
    if (n == kMessages)
        return BigMessage();
    // The literal is split after \x9c because "be" would otherwise be read as more hex digits of
    // the escape.
    QByteArray text = "From: \xc3\x9c" "ber <a@sorla.test>\r\nTo: b@sorla.test\r\nSubject: message " + QByteArray::number(n) + "\r\n";
    // Message 7 has no Message-Id, so the client has to cope with one that lacks it.
    if (n != 7)
        text += "Message-Id: <" + QByteArray::number(n) + "@sorla.test>\r\n";
    // A lone dot, two dots and a dot before text are the lines that unstuffing can spoil, and a
    // lone dot left undoubled would end the message early. The byte e4 is not valid UTF-8 here and
    // must pass unchanged.
    text += "\r\n.\r\n..two\r\n.three\r\nbody \xe4 line\r\n";
    // The length grows with the number, from 50 filler lines to 1450 for message 29, so the listed
    // sizes differ.
    for (int i = 0; i < n * 50; ++i)
        text += "filler line " + QByteArray::number(i) + "\r\n";
    return text;
}

class PopClient : public TDovecotTest {
protected:
    // Fills the mail folder once for the whole suite. The tests share these messages, so none of
    // them may commit a deletion.
    static void SetUpTestSuite()
    {
        TDovecotTest::SetUpTestSuite();
        const QString maildir = EmptyMaildir();
        for (int n = 1; n <= kMessages; ++n) {
            // One arg call fills both places of %1: n = 3 gives 1700000003.M03P1.sorla.
            QFile file(maildir + QStringLiteral("/new/17000000%1.M%1P1.sorla").arg(n, 2, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write(FixtureMessage(n));
        }
    }

    static void Prepare(TmsPOPClient& pop, TmsTlsMode mode = TmsTlsMode::None)
    {
        pop.TlsMode = mode;
        // StartTls begins on the plain port and upgrades there, so the implicit mode alone needs
        // the other one.
        const char* key = mode == TmsTlsMode::Implicit ? "pop3s" : "pop3";
        pop.SetHost(QStringLiteral("localhost:%1").arg(Peer->Port(QString::fromLatin1(key))));
        pop.UserName = QString::fromLatin1(kPeerUser);
        pop.Password = QString::fromLatin1(kPeerPassword);
    }
};

TEST_F(PopClient, EveryMessageArrivesByteForByte)
{
    // A set, since the server's numbering need not follow the order of the fixtures.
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
        // The client counts messages from 0, while the maps are keyed by POP3 numbers from 1;
        // hence i + 1 below.
        pop.SetCurrentMessage(i);
        const QByteArray message = pop.Retrieve();
        EXPECT_TRUE(expected.contains(message)) << i;
        seen.insert(message);
        EXPECT_EQ(pop.GetMessageSize(), sizes.value(i + 1));
        // The listed size equals the bytes received because the fixtures use CRLF throughout and
        // the added dots are gone again.
        EXPECT_EQ(message.size(), sizes.value(i + 1));
        EXPECT_EQ(pop.Uidl(i + 1), uids.value(i + 1));
        // With no body lines asked for, the reply is the headers and the blank line after them.
        pop.TopLines = 0;
        const QByteArray head = pop.RetrieveHeaders();
        EXPECT_TRUE(message.startsWith(head));
        EXPECT_TRUE(head.endsWith("\r\n\r\n"));
        pop.TopLines = 5;
        const QByteArray top = pop.RetrieveHeaders();
        // The big message has another body and so other first lines; its line count is still
        // checked.
        if (i + 1 != kMessages) {
            EXPECT_TRUE(top.startsWith(QByteArray(head + ".\r\n..two\r\n.three\r\n")));
        }
        // Five body lines mean five more line feeds. Even message 1 has 54 body lines, so no
        // message runs short.
        EXPECT_EQ(top.count('\n'), head.count('\n') + 5);
    }
    // Thirty different messages in thirty rounds: none came twice and none is missing.
    EXPECT_EQ(seen.size(), kMessages);
    // The last valid index is 29, so 30 must be refused.
    EXPECT_THROW(pop.SetCurrentMessage(kMessages), EmsError);
    pop.Logout();
}

TEST_F(PopClient, LoginWithApopStlsAndImplicitTls)
{
    struct Case {
        TmsTlsMode Mode;
        bool Apop;
    };
    // APOP is tried without TLS, and the two TLS modes with the normal login.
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
        // The error keeps the server's own line, including its -ERR.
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
        // Closes without Logout, so no QUIT is sent and the server forgets the deletion mark. The
        // new session below must count all 30 again.
        pop.Close();
    }
    TmsPOPClient pop;
    Prepare(pop);
    pop.Login();
    EXPECT_EQ(pop.TotalMessages, kMessages);
    pop.Logout();
}

// The number of the largest message as the server lists it.
int BiggestMessage(TmsPOPClient& pop)
{
    const QMap<int, qint64> sizes = pop.List();
    // POP3 numbers start at 1, so 0 means "none yet" and is returned for an empty list. Of equal
    // sizes the lowest number wins, as a later one must be larger to replace it.
    int best = 0;
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        if (best == 0 || it.value() > sizes.value(best))
            best = it.key();
    return best;
}

TEST_F(PopClient, MessageObjectFromRetrAndTop)
{
    TmsMessage message;
    TmsPOPClient pop;
    Prepare(pop);
    // While this is set, RetrieveHeaders and Retrieve both fill the message object as well as
    // returning the bytes.
    pop.MailMessage = &message;
    pop.Login();
    pop.SetCurrentMessage(0);
    pop.TopLines = 0;
    pop.RetrieveHeaders();
    // Holds for every small fixture. The big one has the subject "big", so it must not be the
    // first on the server.
    EXPECT_TRUE(message.Subject.startsWith(QLatin1String("message ")));
    EXPECT_TRUE(message.Body.isEmpty());
    const QByteArray raw = pop.Retrieve();
    EXPECT_EQ(message.Sender.Address, QStringLiteral("a@sorla.test"));
    // The sender's name is raw UTF-8 in the header, without any encoding, and must still be
    // decoded.
    EXPECT_EQ(message.Sender.Name, QStringLiteral("\u00dcber"));
    EXPECT_TRUE(message.Body.contains(".three"));
    EXPECT_TRUE(GetHeaderField(message.Headers, QStringLiteral("X-Tavo-Decode-Error")).isEmpty());
    pop.Logout();
}

// The job runs in a worker; its progress reaches the main thread. Once a
// megabyte of the big message has arrived the main thread cancels, and the
// worker's next wait ends the transfer.
TEST_F(PopClient, BigRetrCanceledFromTheMainThread)
{
    // Two signals hold the transfer in the middle: started tells the main thread that a megabyte
    // has arrived, and canceled lets the worker go on. Without them the transfer over loopback
    // could be over before Cancel is called.
    std::promise<void> started;
    std::promise<void> canceled;
    std::shared_future<void> canceledSignal = canceled.get_future().share();
    QList<int> percents;
    bool progressOnMain = true;
    bool finished = false;
    bool finishedOnMain = false;
    TmsClientThread::TResult result = TmsClientThread::TResult::Done;
    QString error;
    TmsClientThread thread(
        [&](TmsClientThread& self) {
            TmsPOPClient pop;
            Prepare(pop);
            self.Bind(pop);
            pop.Login();
            pop.SetCurrentMessage(BiggestMessage(pop) - 1);
            // Installs a handler whose calls are passed on to the main thread, so percents is
            // touched there and needs no lock.
            self.Queued(pop.OnTransferProgress, [&](TmsSocket*, int perc, int, int) {
                progressOnMain = progressOnMain && QThread::currentThread() == qApp->thread();
                percents << perc;
            });
            // A copy of the queued handler, taken before the next assignment replaces it. The new
            // handler runs in the worker, where it may block, and still passes each report on.
            const auto toMain = pop.OnTransferProgress;
            // Closes after the first pass, because setting a promise a second time throws.
            bool gateOpen = true;
            pop.OnTransferProgress = [&, toMain](TmsSocket* sender, int perc, int bytes, int lines) {
                toMain(sender, perc, bytes, lines);
                if (gateOpen && bytes > 1024 * 1024) {
                    gateOpen = false;
                    started.set_value();
                    canceledSignal.wait();
                }
            };
            pop.Retrieve();
        },
        [&](TmsClientThread::TResult r, const QString& text) {
            finished = true;
            finishedOnMain = QThread::currentThread() == qApp->thread();
            result = r;
            error = text;
        });
    thread.start();
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // Cancel comes before the release, so the worker finds the request as soon as it goes on.
    thread.Cancel();
    canceled.set_value();
    // The end callback is expected on the main thread, so that thread has to handle events while
    // it waits.
    ASSERT_TRUE(TestWait::WaitFor([&] { return finished; }, 30000));
    EXPECT_TRUE(finishedOnMain);
    EXPECT_EQ(result, TmsClientThread::TResult::Canceled);
    EXPECT_EQ(error, QStringLiteral("Operation has been canceled"));
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(progressOnMain);
    // One megabyte of about twenty is near 5 percent, so the last report lies clearly between the
    // two limits.
    EXPECT_GT(percents.last(), 0);
    EXPECT_LT(percents.last(), 100) << "canceled before the end";
}

TEST(PopScripted, RetrWithoutSizeAndTheTextFallback)
{
    // The uuencoded part has a line of 'x', which lies outside the uuencode alphabet, so decoding
    // the attachment must fail.
    const char* broken = "From: a@b.c\r\nSubject: uu\r\n\r\nbefore\r\n\r\nbegin 644 bad.txt\r\n&:&5L;&\\*\r\n"
                         "Mxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n`\r\nend\r\n";
    // Kept in a variable because Say gets a pointer into it.
    QByteArray third = "+OK\r\n" + QByteArray(broken) + ".\r\n";
    // The replies are for USER, PASS, STAT and three RETR. The first gives no size, the second
    // claims 46 octets and the third carries the broken attachment.
    TPeer peer = TPeers::Instance().Responder({Say("+OK hi\r\n"), Hear(), Say("+OK\r\n"), Hear(), Say("+OK\r\n"), Hear(),
                                               Say("+OK 3 90\r\n"), Hear(), Say("+OK\r\nSubject: a\r\n\r\nbody\r\n.\r\n"),
                                               Hear(), Say("+OK 46 octets\r\nSubject: b\r\n\r\nbody\r\n.\r\n"), Hear(),
                                               Say(third.constData()), HearAll()});
    TmsMessage message;
    TmsPOPClient pop;
    pop.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    pop.UserName = QStringLiteral("x");
    pop.Password = QStringLiteral("y");
    pop.ProtocolLog = QStringLiteral("memory");
    QList<int> percents;
    pop.OnTransferProgress = [&](TmsSocket*, int perc, int, int) { percents << perc; };
    pop.Login();
    pop.Retrieve();
    EXPECT_EQ(percents, QList<int> {-1}) << "a bare +OK gives no percentages";
    percents.clear();
    pop.SetCurrentMessage(1);
    pop.Retrieve();
    EXPECT_EQ(percents, QList<int> {50}) << "23 of 46 octets, the closing line counted";

    pop.MailMessage = &message;
    pop.SetCurrentMessage(2);
    // A failed decode does not spoil the result: the raw bytes come back whole, and the error is
    // noted as a header of the message object.
    EXPECT_EQ(pop.Retrieve(), QByteArray(broken));
    EXPECT_FALSE(GetHeaderField(message.Headers, QStringLiteral("X-Tavo-Decode-Error")).isEmpty());
    QStringList log;
    pop.GetProtocolLog(log);
    // The log in memory starts with the third message, so it holds neither the earlier ones nor
    // the login commands.
    EXPECT_EQ(log.first(), QStringLiteral("From: a@b.c"));
    EXPECT_TRUE(log.contains(QStringLiteral("begin 644 bad.txt")));
    EXPECT_FALSE(log.contains(QStringLiteral("USER x")));
    pop.Close();
}

TEST(PopScripted, RefusedUserNeverGetsThePassword)
{
    // The refusal answers USER. Everything the client sends after it is recorded, so a password
    // sent anyway would be seen.
    TPeer peer = TPeers::Instance().Responder({Say("+OK hi\r\n"), Hear(), Say("-ERR no such user\r\n"), HearAll()});
    TmsPOPClient pop;
    pop.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    pop.UserName = QStringLiteral("x");
    pop.Password = QStringLiteral("never-sent");
    EXPECT_THROW(pop.Login(), EmsServerError);
    // The connection is closed first, so that the recorded bytes are complete when they are read.
    pop.Close();
    const QByteArray sent = ClientBytes(peer);
    EXPECT_TRUE(sent.startsWith("USER x\r\n"));
    EXPECT_FALSE(sent.contains("never-sent"));
}

TEST(PopScripted, ApopTokenWithTextAfterIt)
{
    // The digest covers the token with its angle brackets and then the password, not the text
    // after it. The STAT reply has a count but no second number.
    TPeer peer = TPeers::Instance().Responder({Say("+OK ready <1896.697170952@dbc.mtview.ca.us> more text\r\n"), Hear(),
                                               Say("+OK\r\n"), Hear(), Say("+OK 2\r\n")});
    TmsPOPClient pop;
    pop.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    pop.UserName = QStringLiteral("mrose");
    pop.Password = QStringLiteral("tanstaaf");
    pop.UseAPOP = true;
    // A value other than the 2 in the reply, so the check can tell a kept value from one that was
    // read.
    pop.TotalMessages = 4;
    pop.Login();
    EXPECT_EQ(pop.TotalMessages, 4) << "STAT without blank keeps the values";
    pop.Close();
    EXPECT_TRUE(ClientBytes(peer).startsWith("APOP mrose c4c9334bac560ecc979e58001b3e22fb\r\n"));
}

TEST(PopTexts, UnstuffMultiLine)
{
    // The closing line alone is an empty text.
    EXPECT_EQ(UnstuffMultiLine(".\r\n"), QByteArray());
    // Exactly one leading dot goes: ".." becomes "." and "...x" becomes "..x", while the final
    // lone dot is dropped as the end mark.
    EXPECT_EQ(UnstuffMultiLine("a\r\n..\r\n...x\r\n.\r\n"), QByteArray("a\r\n.\r\n..x\r\n"));
}

} // namespace
