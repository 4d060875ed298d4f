// The send thread against the aiosmtpd peer, with the Sent folder on disk.
#include "CheckTestSupport.h"
#include "mail/transport/tests/support/TPeers.h"
#include "TResponderScript.h"

#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/FSendMail.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Runs TSendMail against a local SMTP peer and checks what was delivered, what was filed in Sent,
// what was logged and what went back to Out. The SendMail fixture builds a message, Send runs the
// thread to its end, and the tests read the peer's files and the Sent folder afterwards. The
// peer's message count carries on from test to test, so a test notes Delivered() before sending
// and compares against that. The last test also replays a stop after delivery and checks that the
// next start files the copy without sending again.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Sets the status letter D on the messages of one list.
class TDeletingFilters : public TPassThroughFilters {
public:
    explicit TDeletingFilters(TFilterList list) : FList(list) {}
    bool FilterMessage(TmsMessage& message, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override
    {
        // Returns false whether or not the list matches, so the deletion is signalled only by the
        // letter D in the Status header.
        if (list == FList)
            SetHeaderField(message.Headers, QStringLiteral("Status"), QStringLiteral("SD"));
        return false;
    }

private:
    TFilterList FList;
};

class SendMail : public TOutgoingTest {
protected:
    // The base SetUp has to run first, since the account changed here belongs to its World.
    // Authentication is off by default; a test that needs a login or TLS changes the account
    // before calling Send.
    void SetUp() override
    {
        TOutgoingTest::SetUp();
        TtwAccount& a = World.Account();
        a.SMTP = QStringLiteral("127.0.0.1:%1").arg(Peer().Port(QStringLiteral("smtp")));
        a.SMTPAuthType = 0;
    }

    static TPeer& Peer() { return TPeers::Instance().Smtp(); }
    static int Delivered() { return ReadJson(Peer().Value(QStringLiteral("dir")) + QStringLiteral("/stats.json")).value(QStringLiteral("messages")).toInt(); }
    // Message numbers continue from the count in stats.json: if Delivered() gave 4 before a send,
    // the new message is number 5, in 5.json (envelope) and 5.eml (data).
    static QByteArray DeliveredData(int n, QJsonObject* envelope)
    {
        const QString base = Peer().Value(QStringLiteral("dir")) + QStringLiteral("/mail/%1").arg(n);
        *envelope = ReadJson(base + QStringLiteral(".json"));
        QFile file(base + QStringLiteral(".eml"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The Bcc goes into the BCC list, not into a header line. Status starts as Q, so a test can
    // see it become S in the filed copy.
    std::unique_ptr<TmsMessage> Message(const QStringList& to, const QString& bcc = {})
    {
        auto m = std::make_unique<TmsMessage>();
        m->Sender.Address = QStringLiteral("me@sorla.test");
        m->Sender.Name = QStringLiteral("Me");
        m->Subject = QStringLiteral("send test");
        for (const QString& r : to)
            m->Recipients.AddAddress(r, QString());
        if (!bcc.isEmpty())
            m->BCC.AddAddress(bcc, QString());
        // The lines that begin with a dot exercise SMTP dot-stuffing: a lone "." would end the
        // data early if sent as it stands, and "..dots" would lose a dot if it were not escaped.
        m->Body = {"first line", ".", "..dots", "last line"};
        m->Headers.append("X-Account: " + World.Account().Name.toUtf8());
        SetHeaderField(m->Headers, QStringLiteral("Status"), QStringLiteral("Q"));
        return m;
    }

    struct TResult {
        bool finished = false, sent = false, stored = false;
    };

    // Filters is read when the thread is built, so a test can point it at its own filter object
    // before calling. The failure flag is kept in Failed, apart from the returned result.
    TResult Send(const TmsMessage& message)
    {
        const TOutgoingTest::TResult r = RunThread(QStringLiteral("Sending message"), [&](int row) {
            return std::make_unique<TSendMail>(message, row, Host, Errors.get(), *Filters);
        });
        Failed = r.failed;
        return {r.finished, r.done, r.stored};
    }

    QList<QByteArray> SentCopies()
    {
        QList<QByteArray> out;
        // The index must be loaded before Items is walked, or copies that are already in the
        // folder could be missed.
        Sent->EnsureIndexLoaded();
        for (TIndexItem* item : Sent->Items) {
            QByteArray text;
            Sent->ReadMessage(item, text);
            out << text;
        }
        return out;
    }

    // Order matters in these members: Prompts is declared before BoundPrompts, so the binding is
    // undone before the object it points to is destroyed.
    TPassThroughFilters PassThrough;
    IMessageFilters* Filters = &PassThrough;
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    bool Failed = false;
};

TEST_F(SendMail, TheDataIsTheEncodersBytesAndTheSentCopyKeepsStatusAndBcc)
{
    const int before = Delivered();
    auto message = Message({QStringLiteral("you@sorla.test")}, QStringLiteral("hidden@sorla.test"));
    const TResult r = Send(*message);
    ASSERT_TRUE(r.sent) << Host.Log.join(u'\n').toStdString();
    EXPECT_TRUE(r.stored);
    EXPECT_FALSE(Failed);
    ASSERT_EQ(Delivered(), before + 1);
    QJsonObject envelope;
    const QByteArray data = DeliveredData(before + 1, &envelope);
    // The same message through the encoder, with the id the send gave it.
    TmsMessage expected;
    // The expected bytes come from a separate copy, because stripping the internal headers would
    // otherwise alter the message under test.
    expected.Assign(*message);
    StripInternalHeaders(expected);
    // The id is only known after the send, so it is cut out of the delivered data: 12 is the
    // length of "Message-ID: ", and the value runs to the next CR LF.
    QByteArray id = data.mid(data.indexOf("Message-ID: ") + 12);
    id = id.left(id.indexOf("\r\n"));
    SetHeaderField(expected.Headers, QStringLiteral("Message-ID"), QString::fromLatin1(id));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    expected.SaveToStream(buffer);
    QByteArray encoded = buffer.data();
    if (!encoded.endsWith("\r\n"))
        encoded += "\r\n"; // DATA ends its last line before the "."
    EXPECT_EQ(data.toStdString(), encoded.toStdString());
    EXPECT_FALSE(data.contains("hidden@sorla.test"));
    EXPECT_FALSE(data.contains("X-Account")) << "private fields stay home";
    // The hidden recipient must be in the envelope, or it would get no mail, and absent from the
    // data, where the other recipients would see it.
    const QJsonArray rcpt = envelope.value(QStringLiteral("rcpt_tos")).toArray();
    EXPECT_TRUE(rcpt.contains(QStringLiteral("hidden@sorla.test")));
    const QList<QByteArray> copies = SentCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].contains("Status: S\r\n"));
    EXPECT_TRUE(copies[0].contains("hidden@sorla.test"));
    EXPECT_TRUE(copies[0].contains("X-Account: Check\r\n"));
    EXPECT_EQ(Host.Requeued, 0);
}

// The thread's copy shares no data with the message it was given: the giver
// lets go of its copy, or changes it, while the thread changes its own.
TEST_F(SendMail, TheThreadsCopySharesNoDataWithTheGivenMessage)
{
    auto message = Message({QStringLiteral("you@sorla.test")}, QStringLiteral("hidden@sorla.test"));
    // Texts made at run time: a literal's data is never the message's own.
    const auto made = [](const char* text) { return QString::fromLatin1(text); };
    // Message() fills these fields from literals, so they are replaced here; otherwise
    // isDetached() would say nothing about sharing with the thread.
    message->Sender.Address = made("me@sorla.test");
    message->Sender.Name = made("Me");
    message->Subject = made("send test");
    message->Recipients[0]->Address = made("you@sorla.test");
    message->BCC[0]->Address = made("hidden@sorla.test");
    auto* part = new TmsAttItem;
    part->Data = QByteArray("attached bytes");
    part->FileName = made("notes.txt");
    message->Attachments().Add(part);

    // The thread is built but never started, as the copy is made in the constructor. It has to
    // stay alive during the checks: isDetached() tells whether a buffer has a single owner, and a
    // destroyed copy would leave every buffer with one owner again.
    const TSendMail thread(*message, -1, Host, nullptr, *Filters);
    // Lists and their lines are checked separately, because a detached QList can still hold
    // elements that share their bytes with another list.
    const std::vector<std::pair<const char*, bool>> owned = {
        {"sender", message->Sender.Address.isDetached() && message->Sender.Name.isDetached()},
        {"subject", message->Subject.isDetached()},
        {"recipient", message->Recipients[0]->Address.isDetached()},
        {"bcc", message->BCC[0]->Address.isDetached()},
        {"header list", message->Headers.isDetached()},
        {"header lines", std::all_of(message->Headers.cbegin(), message->Headers.cend(),
                                     [](const QByteArray& line) { return line.isDetached(); })},
        {"body list", message->Body.isDetached()},
        {"body lines", std::all_of(message->Body.cbegin(), message->Body.cend(),
                                   [](const QByteArray& line) { return line.isDetached(); })},
        {"attachment", part->Data.isDetached() && part->FileName.isDetached()},
    };
    for (const auto& [what, alone] : owned)
        EXPECT_TRUE(alone) << what << " is shared with the thread's copy";
}

TEST_F(SendMail, FilterDeleteLettersSkipTheSentCopy)
{
    // A delete letter from either filter stage only suppresses the Sent copy. The mail itself
    // still goes out, so the delivery count rises by one in both rounds.
    for (TFilterList list : {TFilterList::Outgoing, TFilterList::Postsend}) {
        TDeletingFilters deleting(list);
        Filters = &deleting;
        const int before = Delivered();
        const TResult r = Send(*Message({QStringLiteral("you@sorla.test")}));
        EXPECT_TRUE(r.sent);
        EXPECT_FALSE(r.stored);
        EXPECT_EQ(Delivered(), before + 1);
        EXPECT_TRUE(SentCopies().isEmpty());
    }
}

TEST_F(SendMail, RefusedRecipients)
{
    // One of two refused: sent, stored, logged, error noted.
    TResult r = Send(*Message({QStringLiteral("you@sorla.test"), QStringLiteral("refuse.me@sorla.test")}));
    EXPECT_TRUE(r.sent);
    EXPECT_TRUE(r.stored);
    EXPECT_TRUE(Host.Log.join(QString()).contains(QStringLiteral("Address rejected by the SMTP server:")));
    EXPECT_TRUE(Host.Flags.ErrorOccurred);
    // All refused: not sent, back to Out as it came, with the fields that
    // stay home (its account, its Bcc) and the id it went out with.
    auto refused = Message({QStringLiteral("refuse.all@sorla.test")}, QStringLiteral("refuse.me@sorla.test"));
    // Message() fills only the BCC list, so this adds a Bcc header line as well, to see that it
    // survives the way back to Out.
    refused->Headers.append("Bcc: refuse.me@sorla.test");
    r = Send(*refused);
    EXPECT_FALSE(r.sent);
    EXPECT_FALSE(r.stored);
    EXPECT_TRUE(Failed);
    // Host is shared by both sends in this test, so a count of 1 also shows that the partly
    // refused message was not re-queued.
    EXPECT_EQ(Host.Requeued, 1);
    EXPECT_EQ(GetHeaderField(Host.RequeuedHeaders, QStringLiteral("X-Account")), World.Account().Name);
    EXPECT_EQ(GetHeaderField(Host.RequeuedHeaders, QStringLiteral("Bcc")), QStringLiteral("refuse.me@sorla.test"));
    // No Message-ID was set on this message, so the one found here was added during the send.
    EXPECT_FALSE(GetHeaderField(Host.RequeuedHeaders, QStringLiteral("Message-ID")).isEmpty());
}

// A server that drops the line after taking the message: the message is
// out, so it is stored, not re-queued and not sent a second time.
TEST_F(SendMail, AQuitFailureAfterTheDataIsOnlyLogged)
{
    auto message = Message({QStringLiteral("you@sorla.test")});
    // With the id fixed in advance, the message can be encoded before the send and its lines
    // counted for the responder.
    SetHeaderField(message->Headers, QStringLiteral("Message-ID"), QStringLiteral("<quit@sorla.test>"));
    TmsMessage wire;
    wire.Assign(*message);
    StripInternalHeaders(wire);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    wire.SaveToStream(buffer);
    // Counts the lines the client sends after 354: the newlines, one more if the last line is
    // unterminated, and one for the closing ".". For example, 12 newlines with a final one give
    // 13, and 11 newlines plus an open last line also give 13.
    const int dataLines = int(buffer.data().count('\n')) + (buffer.data().endsWith('\n') ? 0 : 1) + 1;
    // Each Say answers the command heard before it, so the steps must match the client's command
    // order. The last Hear takes QUIT, and the reset comes in place of a reply.
    TPeer peer = TPeers::Instance().Responder({Say("220 hello\r\n"), Hear(), Say("250 ok\r\n"), Hear(),
                                               Say("250 reset\r\n"), Hear(), Say("250 sender\r\n"), Hear(),
                                               Say("250 recipient\r\n"), Hear(), Say("354 go on\r\n"),
                                               Hear(dataLines), Say("250 queued\r\n"), Hear(),
                                               QJsonObject{{QStringLiteral("reset"), true}}});
    World.Account().SMTP = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
    const TResult r = Send(*message);
    EXPECT_TRUE(r.sent);
    EXPECT_TRUE(r.stored);
    EXPECT_FALSE(Failed);
    EXPECT_EQ(Host.Requeued, 0);
    EXPECT_EQ(SentCopies().size(), 1);
    const QByteArray client = ClientBytes(peer);
    // The leading CR LF makes this match DATA only as a whole command line; a second one would
    // mean the message was sent twice.
    EXPECT_EQ(client.count("\r\nDATA\r\n"), 1) << client.toStdString();
    EXPECT_TRUE(client.endsWith("QUIT\r\n"));
    const QString log = Host.Log.join(u'\n');
    // A second log entry directly after the logging-off line shows that the failed QUIT was
    // reported, though the send still counts as done.
    EXPECT_TRUE(log.contains(QStringLiteral("<li>Logging off...<br>\n<li><b>"))) << log.toStdString();
}

TEST_F(SendMail, SslOutWithoutAuthenticationUsesTls)
{
    TtwAccount& a = World.Account();
    a.SMTP = QStringLiteral("localhost:%1").arg(Peer().Port(QStringLiteral("smtps")));
    // SMTPAuthType is still 0 from SetUp, so TLS has to follow from SSLOut alone.
    a.SSLOut = true;
    const int before = Delivered();
    const TResult r = Send(*Message({QStringLiteral("you@sorla.test")}));
    EXPECT_TRUE(r.sent) << Host.Log.join(u'\n').toStdString();
    EXPECT_EQ(Delivered(), before + 1);
}

TEST_F(SendMail, ARefusedPasswordPromptLogsNothingAndRequeues)
{
    TtwAccount& a = World.Account();
    a.SMTPAuthType = 2;
    a.SMTPUser = QString::fromLatin1(kPeerUser);
    // With a user name but no stored password, the thread has to ask, and the question goes to the
    // bound Prompts. The send ends there with an empty log, and the message returns to Out.
    a.SMTPPass.clear();
    const int before = Delivered();
    const TResult r = Send(*Message({QStringLiteral("you@sorla.test")}));
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(Host.Log.isEmpty()) << Host.Log.join(u'\n').toStdString();
    EXPECT_EQ(Host.Requeued, 1);
    EXPECT_EQ(Delivered(), before);
}

TEST_F(SendMail, SigningRequestedIsNotSentInClear)
{
    auto message = Message({QStringLiteral("you@sorla.test")});
    // The request travels as a header of the message. If it cannot be met the send must stop
    // before delivery, which the unchanged count shows.
    SetHeaderField(message->Headers, QStringLiteral("X-Tavo-PGP-Encrypt"), QStringLiteral("1"));
    const int before = Delivered();
    const TResult r = Send(*message);
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(Delivered(), before);
    EXPECT_TRUE(Host.Log.join(QString()).contains(QStringLiteral("Signing or encryption was requested but is not available.")));
}

// A run stopped after the SMTP server's 250: the next start files the
// message's copy in Sent from the send record, once, with its Bcc, and sends
// nothing, wherever between the 250 and the record's removal the stop came.
TEST_F(SendMail, MailSentBeforeAStopIsFiledOnceAtTheNextStart)
{
    // The record's path is derived from the Out folder, so the thread and the simulated next start
    // work on the same file.
    const TSendRecord record = TSendRecord::Direct(Out->GetPath(true));
    TScopedBinding<SetNetworkHost> boundHost(&Host);
    for (const TStopPoint& c : kStopPoints) {
        SCOPED_TRACE(c.Stop);
        TRecordAtPostsend filters;
        // By the time Send returns, the record is gone from disk. The filter therefore keeps its
        // content from the postsend stage, and StopAt uses that to recreate the state at the
        // chosen stop.
        filters.Path = record.Path();
        Filters = &filters;
        const int before = Delivered();
        const TResult r = Send(*Message({QStringLiteral("you@sorla.test")}, QStringLiteral("hidden@sorla.test")));
        ASSERT_TRUE(r.sent) << Host.Log.join(u'\n').toStdString();
        ASSERT_TRUE(r.stored);
        EXPECT_FALSE(QFile::exists(record.Path())) << "a settled record goes";
        QJsonObject envelope;
        QByteArray id = DeliveredData(before + 1, &envelope);
        id = id.mid(id.indexOf("Message-ID: ") + 12);
        id = id.left(id.indexOf("\r\n"));
        QString uid;
        // A fatal assertion inside a helper only leaves the helper, so the wrapper is needed to
        // end the test here too. StopAt also hands back the uid that the next step needs.
        ASSERT_NO_FATAL_FAILURE(StopAt(c, record.Path(), filters.Record, &uid));

        TmsMessage filed;
        ASSERT_NO_FATAL_FAILURE(FileAtTheNextStart(record.Path(), uid, QString::fromLatin1(id), &filed));
        EXPECT_EQ(Delivered(), before + 1) << "nothing sent again";
        EXPECT_EQ(GetHeaderField(filed.Headers, QStringLiteral("Status")), QStringLiteral("S"));
        ASSERT_EQ(filed.BCC.Count(), 1) << "the Bcc recipient is kept";
        EXPECT_EQ(filed.BCC.Items(0)->Address, QStringLiteral("hidden@sorla.test"));
        // Index 2 is the third body line; both dots must survive the trip through the record.
        // value() gives an empty array if the body is shorter, so the check fails without an
        // out-of-range access.
        EXPECT_EQ(filed.Body.value(2), QByteArray("..dots"));
        // The log note is expected only for stop points that are not yet settled; for a settled
        // one its absence is checked.
        EXPECT_EQ(Host.Log.join(QString()).contains(QStringLiteral("Sent before the program stopped")), !c.Settled);
        // Sent must be empty before the next stop point, or this round's copy would count as a
        // second filing there.
        ASSERT_NO_FATAL_FAILURE(EmptySent());
    }
}

} // namespace
