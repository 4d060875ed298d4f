// The send queue against the aiosmtpd peer: Out and Sent on disk, the queue
// started as the program starts it, the peer's counts and kept messages read.
#include "CheckTestSupport.h"
#include "NetTransferFixture.h"
#include "mail/transport/tests/support/TPeers.h"

#include "foundation/FTavoStream.h"
#include "foundation/IUiPrompts.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailboxFileFit.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/transport/CSendQueue.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/CmsConnection.h"
#include "tests/support/TestWait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A file that cannot be opened or parsed yields an empty object, so a lookup in it gives its
// default: 0 from toInt(), false from toBool().
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Sets the status letter D after the send.
class TPostSendDelete : public TPassThroughFilters {
public:
    // Edits the headers of the message it is handed, and only at the Postsend stage, so what went
    // to the server is not touched. The SD status makes the queue drop the Out copy without filing
    // one in Sent.
    bool FilterMessage(TmsMessage& message, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override
    {
        if (list == TFilterList::Postsend)
            SetHeaderField(message.Headers, QStringLiteral("Status"), QStringLiteral("SD"));
        return false;
    }
};

// A snapshot of the peer's running totals. The peer is one shared instance, so tests subtract a
// snapshot taken before the run from one taken after it and never rely on absolute values.
struct TCounts {
    int connections = 0, logins = 0, quits = 0, messages = 0;
    TCounts operator-(const TCounts& o) const
    {
        return {connections - o.connections, logins - o.logins, quits - o.quits, messages - o.messages};
    }
};

// Gives each test an Out and a Sent folder of its own, and an account 0 that sends to the peer in
// plain text without a login. A test fills Out, takes Counts(), calls Run() and compares the
// difference, the folders and the log.
class SendQueue : public TPeerTest {
protected:
    void SetUp() override
    {
        TPeerTest::SetUp();
        Sent = std::make_unique<TtwMailbox>(&World.Level, stLocal, mtSent, QStringLiteral("Sent"));
        Out = std::make_unique<TtwMailbox>(&World.Level, stLocal, mtOut, QStringLiteral("Out"));
        Host.Sent = Sent.get();
        Host.Out = Out.get();
        Host.AccountList = World.Accounts.get();
        Errors = std::make_unique<TFrmErrors>(Host);
        // The binding is an optional because its target exists only from here on. A test can
        // replace it to watch the progress rows itself.
        BoundTasks.emplace(Errors.get());
        Account(0).SMTP = QStringLiteral("127.0.0.1:%1").arg(Peer().Port(QStringLiteral("smtp")));
        // 0 means no authentication; the TLS test uses 1 for PLAIN and 2 for LOGIN.
        Account(0).SMTPAuthType = 0;
    }

    static TPeer& Peer() { return TPeers::Instance().Smtp(); }
    // Reads the peer's statistics file anew on each call, so the result is as current as what the
    // peer last wrote.
    static TCounts Counts()
    {
        const QJsonObject s = ReadJson(Peer().Value(QStringLiteral("dir")) + QStringLiteral("/stats.json"));
        // The values are matched by position, so they must stay in the order in which TCounts
        // declares its fields.
        return {s.value(QStringLiteral("connections")).toInt(), s.value(QStringLiteral("logins")).toInt(),
                s.value(QStringLiteral("quits")).toInt(), s.value(QStringLiteral("messages")).toInt()};
    }
    // The peer numbers the messages it keeps from 1 in step with its message count. With 7
    // messages counted before a run, the first one of that run is mail/8.eml, hence the callers'
    // before.messages + 1.
    static QByteArray Delivered(int n)
    {
        QFile file(Peer().Value(QStringLiteral("dir")) + QStringLiteral("/mail/%1.eml").arg(n));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    TtwAccount& Account(int n) { return *World.Accounts->Items(n); }
    // The list takes ownership of the account, so the reference returned is fetched back from the
    // list's last place and not taken from the moved pointer.
    TtwAccount& AddAccount(const QString& name)
    {
        auto account = std::make_unique<TtwAccount>();
        account->Name = name;
        account->Mailbox = QStringLiteral("In");
        World.Accounts->Add(std::move(account));
        return *World.Accounts->Items(World.Accounts->Count() - 1);
    }

    // Writes the message straight into Out. The X-Account field names the account that sends it
    // and the status Q marks it as waiting. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    void Queue(const QString& subject, const QString& to = QStringLiteral("you@sorla.test"),
               const QString& account = QStringLiteral("Check"), const QString& cc = QString())
    {
        TmsMessage m;
        m.Sender.Address = QStringLiteral("me@sorla.test");
        m.Subject = subject;
        m.Recipients.AddAddress(to, QString());
        if (!cc.isEmpty())
            m.CC.AddAddress(cc, QString());
        m.Body = {"queued line"};
        m.Headers.append("X-Account: " + account.toUtf8());
        SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
        ASSERT_TRUE(Out->AddMessage(&m, false, false));
    }

    // A queued message with a Message-ID of its own.
    void QueueWithId(const QString& subject, const QString& id)
    {
        TmsMessage m;
        m.Sender.Address = QStringLiteral("me@sorla.test");
        m.Subject = subject;
        m.Recipients.AddAddress(QStringLiteral("you@sorla.test"), QString());
        m.Body = {"queued line"};
        m.Headers.append("X-Account: Check");
        m.Headers.append("Message-ID: " + id.toUtf8());
        SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
        ASSERT_TRUE(Out->AddMessage(&m, false, false));
    }

    // Reads each subject from the stored message and not from the index, so a wrong offset in the
    // index shows up too. Deleted items can still be in the list and are skipped. The order is
    // that of the index.
    QStringList Subjects(TtwMailbox& mailbox)
    {
        QStringList out;
        mailbox.EnsureIndexLoaded();
        for (TIndexItem* item : mailbox.Items)
            if (!item->Deleted) {
                TmsMessage m;
                mailbox.LoadMessage(item, &m, false);
                out << m.Subject;
            }
        return out;
    }

    QString Log() const { return Host.Log.join(QString()); }

    // SendQueued() returns before the sending is done, so this waits for the end callback, up to
    // kPeerMs. On a timeout the ASSERT leaves only this method, and the checks after the call
    // still run.
    void Run()
    {
        bool ended = false;
        Queue_.SendQueued(true, [&] { ended = true; });
        ASSERT_TRUE(TestWait::WaitFor([&] { return ended; }, TestWait::kPeerMs)) << "the queue did not end";
    }

    // The order of these members matters, as they are destroyed in reverse. The queue goes first,
    // while its bindings still hold, each binding goes before the object it points to, and World
    // outlives the mailboxes built on its Level.
    TCheckWorld World;
    TOutgoingHost Host;
    std::unique_ptr<TtwMailbox> Sent;
    std::unique_ptr<TtwMailbox> Out;
    std::unique_ptr<TFrmErrors> Errors;
    TScopedBinding<SetNetworkHost> BoundHost{&Host};
    std::optional<TScopedBinding<SetProgressTasks>> BoundTasks;
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    TPassThroughFilters PassThrough;
    // Empty until a test emplaces filters of its own.
    std::optional<TScopedBinding<SetMessageFilters>> BoundFilters;
    TSendQueue Queue_;
};

TEST_F(SendQueue, ThreeMessagesOfOneAccountShareOneConnection)
{
    Queue(QStringLiteral("one"));
    Queue(QStringLiteral("two"));
    Queue(QStringLiteral("three"));
    // Taken after queueing and right before the run, so the difference covers this run alone.
    const TCounts before = Counts();
    Run();
    const TCounts d = Counts() - before;
    // Three messages over one connection with one QUIT show that the session stays open from
    // message to message while the account is the same.
    EXPECT_EQ(d.connections, 1) << Log().toStdString();
    EXPECT_EQ(d.messages, 3);
    EXPECT_EQ(d.quits, 1);
    EXPECT_TRUE(Subjects(*Out).isEmpty());
    EXPECT_EQ(Subjects(*Sent), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_TRUE(Log().contains(QStringLiteral("<li>3 messages sent")));
    EXPECT_TRUE(Log().contains(QStringLiteral("<li>Queued messages sent")));
    // Each DATA is the encoder's bytes of the stored message, private fields gone.
    const QByteArray data = Delivered(before.messages + 1);
    // This check also proves that the kept file was read. Without it, an empty result would
    // satisfy the X-Account check below.
    EXPECT_TRUE(data.contains("Subject: one\r\n"));
    EXPECT_FALSE(data.contains("X-Account"));
    EXPECT_FALSE(Host.Flags.ErrorOccurred);
}

TEST_F(SendQueue, AnotherServerLogsOffAndInAgain)
{
    TtwAccount& other = AddAccount(QStringLiteral("Other"));
    // Both ports belong to the same peer, so one set of counts covers both accounts, while the
    // queue sees two different servers.
    other.SMTP = QStringLiteral("127.0.0.1:%1").arg(Peer().Port(QStringLiteral("smtps")));
    other.SSLOut = true;
    Queue(QStringLiteral("first"));
    Queue(QStringLiteral("second"), QStringLiteral("you@sorla.test"), QStringLiteral("Other"));
    const TCounts before = Counts();
    Run();
    const TCounts d = Counts() - before;
    // One connection and one QUIT for each server: the first session is closed properly and not
    // just dropped when the second account comes up.
    EXPECT_EQ(d.connections, 2) << Log().toStdString();
    EXPECT_EQ(d.messages, 2);
    EXPECT_EQ(d.quits, 2);
    EXPECT_TRUE(Log().contains(QStringLiteral("<li>Logging off from 127.0.0.1...")));
    EXPECT_TRUE(Subjects(*Out).isEmpty());
}

// Both cases run on the same fixture in turn. The second one changes account 0 and does not
// restore it, so a case that needs the plain account must stand before it.
TEST_F(SendQueue, FailuresLeaveTheMessageInOut)
{
    struct TCase {
        const char* why;
        std::function<void()> arrange;
        const char* logged;
    };
    const TCase cases[] = {
        {"every recipient refused", [this] { Queue(QStringLiteral("refused"), QStringLiteral("refuse@sorla.test")); },
         "<li>No messages sent, 1 message failed"},
        {"password prompt cancelled",
         [this] {
             // A login method and a user name without a password make the queue ask for one, and
             // the prompt goes unanswered.
             Account(0).SMTPAuthType = 2;
             Account(0).SMTPUser = QStringLiteral("sorla");
             Queue(QStringLiteral("no password"));
         },
         "<li>No messages sent"},
    };
    for (const TCase& c : cases) {
        // Removes the message the previous case left behind, so that a size of 1 below can only
        // mean this case's own message.
        Out->EmptyMailbox();
        // The second case's text, "<li>No messages sent", is also the start of the first case's
        // line. With the old log kept, the second case would pass on the first one's output.
        Host.Log.clear();
        c.arrange();
        const TCounts before = Counts();
        Run();
        EXPECT_EQ((Counts() - before).messages, 0) << c.why;
        EXPECT_EQ(Subjects(*Out).size(), 1) << c.why;
        EXPECT_TRUE(Log().contains(QLatin1String(c.logged))) << c.why << "\n" << Log().toStdString();
        EXPECT_TRUE(Subjects(*Sent).isEmpty()) << c.why;
    }
}

TEST_F(SendQueue, ARefusedCopyRecipientIsReportedAndTheOthersStillGetTheMessage)
{
    Queue(QStringLiteral("partly refused"), QStringLiteral("you@sorla.test"), QStringLiteral("Check"),
          QStringLiteral("refuse@sorla.test"));
    const TCounts before = Counts();
    Run();
    // The peer counts messages and not recipients, so one accepted and one refused address still
    // make 1.
    EXPECT_EQ((Counts() - before).messages, 1);
    EXPECT_EQ(Subjects(*Sent), QStringList{QStringLiteral("partly refused")});
    EXPECT_TRUE(Subjects(*Out).isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("<li>  Address rejected by the SMTP server: refuse@sorla.test<br>"
                                              "Reason given: <b>550 5.1.1 Recipient refused</b><br>"
                                              "Message will still be sent to other recipients<br>")))
        << Log().toStdString();
    // The report comes forward at the end of the run.
    EXPECT_TRUE(Host.Flags.ErrorOccurred);
}

TEST_F(SendQueue, APostSendDeleteSendsWithoutASentCopy)
{
    TPostSendDelete deleting;
    // The filters must be bound before the run, as the queue calls them while it sends.
    BoundFilters.emplace(&deleting);
    Queue(QStringLiteral("not kept"));
    const TCounts before = Counts();
    Run();
    EXPECT_EQ((Counts() - before).messages, 1);
    EXPECT_TRUE(Subjects(*Out).isEmpty());
    EXPECT_TRUE(Subjects(*Sent).isEmpty());
}

// The Sent folder cannot be written: the delivered message is marked sent in
// Out and the next run leaves it alone.
TEST_F(SendQueue, ABlockedSentFolderNeverSendsTwice)
{
    const QString mbx = Sent->GetPath(true) + QStringLiteral(".mbx");
    // A directory cannot be made where a file of that name exists, so the file goes first. The
    // directory then makes every attempt to write the mailbox file fail.
    QFile::remove(mbx);
    ASSERT_TRUE(QDir().mkpath(mbx)) << mbx.toStdString();
    Queue(QStringLiteral("once"));
    TCounts before = Counts();
    Run();
    EXPECT_EQ((Counts() - before).messages, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("<li>Message sent but not stored in Sent: "))) << Log().toStdString();
    // An ASSERT, because Items.first() below needs an item to be there.
    ASSERT_EQ(Subjects(*Out).size(), 1);
    QByteArray stored;
    Out->ReadMessage(Out->Items.first(), stored);
    // The status changed from Q to S in the stored message itself, and this is what keeps the
    // second run from sending it.
    EXPECT_TRUE(stored.contains("Status: S\r\n")) << stored.toStdString();
    EXPECT_TRUE(Host.Flags.ErrorOccurred);
    before = Counts();
    Run();
    EXPECT_EQ((Counts() - before).messages, 0);
}

// The bindings go (or the program closes) after the server took the message
// and before its Out copy was settled: it is settled once the worker ended,
// and the next run sends nothing again.
class TShutdownAfterSend : public TPassThroughFilters {
public:
    std::function<void()> OnPostsend;
    bool FilterMessage(TmsMessage&, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override
    {
        // Defers the call to the event loop, so the shutdown does not run inside the filter call
        // while the queue is still in the middle of its Postsend step. An empty function switches
        // the hook off.
        if (list == TFilterList::Postsend && OnPostsend)
            QTimer::singleShot(0, OnPostsend);
        return false;
    }
};

TEST_F(SendQueue, AShutdownAfterDeliveryNeverSendsTwice)
{
    TShutdownAfterSend filters;
    filters.OnPostsend = [this] { Queue_.Shutdown(); };
    BoundFilters.emplace(&filters);
    Queue(QStringLiteral("delivered then stopped"));
    TCounts before = Counts();
    Queue_.SendQueued(true, nullptr);
    // No end callback was passed, so the end of the run is read from Sending(), which stays true
    // until the stopped run is over.
    ASSERT_TRUE(TestWait::WaitFor([&] { return !Queue_.Sending(); }, TestWait::kPeerMs));
    EXPECT_EQ((Counts() - before).messages, 1);
    // Either the Sent copy was written before the stop and Out is empty, or
    // the Out copy now says it was sent.
    Out->EnsureIndexLoaded();
    // An empty Out passes without a check, since that is one of the two permitted outcomes. What
    // may not be left is a message still marked Q.
    for (TIndexItem* item : Out->Items) {
        if (item->Deleted)
            continue;
        QByteArray stored;
        Out->ReadMessage(item, stored);
        EXPECT_TRUE(stored.contains("Status: S\r\n")) << stored.toStdString();
    }
    // The second run has to go its full course, so the hook is taken out before it. The same queue
    // object is used again after its Shutdown().
    filters.OnPostsend = nullptr;
    before = Counts();
    Run();
    EXPECT_EQ((Counts() - before).messages, 0) << Log().toStdString();
}

TEST_F(SendQueue, TlsModesWithAndWithoutAuthentication)
{
    struct TCase {
        const char* why;
        const char* port;
        // ssl alone means TLS from the first byte, on the smtps port. ssl and tls together mean a
        // plain start that STARTTLS then upgrades, on the smtp port.
        bool ssl, tls;
        int auth;
    };
    const TCase cases[] = {
        {"implicit TLS, LOGIN", "smtps", true, false, 2},
        {"STARTTLS, PLAIN", "smtp", true, true, 1},
        {"implicit TLS, anonymous", "smtps", true, false, 0},
        {"STARTTLS, anonymous", "smtp", true, true, 0},
    };
    for (const TCase& c : cases) {
        // Every field that differs between the cases is set each time, the user and password
        // included, because the account keeps its values from the case before.
        TtwAccount& a = Account(0);
        a.SMTP = QStringLiteral("127.0.0.1:%1").arg(Peer().Port(QLatin1String(c.port)));
        a.SSLOut = c.ssl;
        a.TLSOut = c.tls;
        a.SMTPAuthType = c.auth;
        a.SMTPUser = c.auth ? QStringLiteral("sorla") : QString();
        a.SMTPPass = c.auth ? QStringLiteral("secret") : QString();
        Queue(QLatin1String(c.why));
        const TCounts before = Counts();
        Run();
        const TCounts d = Counts() - before;
        EXPECT_EQ(d.messages, 1) << c.why << Log().toStdString();
        // A login is expected only where a method is set, so the anonymous cases also prove that
        // no stray AUTH is sent.
        EXPECT_EQ(d.logins, c.auth ? 1 : 0) << c.why;
        // The peer keeps an envelope next to each message under the same number, here that of the
        // one message this case sent.
        const QJsonObject envelope = ReadJson(Peer().Value(QStringLiteral("dir")) +
                                              QStringLiteral("/mail/%1.json").arg(before.messages + 1));
        // The peer notes TLS of STARTTLS sessions; the implicit port has no other.
        if (c.tls) {
            EXPECT_TRUE(envelope.value(QStringLiteral("tls")).toBool()) << c.why;
        }
    }
}

// Keeps the fingerprint of the last refused certificate and counts the refusals, so a test can
// trust exactly the certificate that was turned down.
class TRefusalHost final : public TOutgoingHost {
public:
    QString Fingerprint;
    int Refusals = 0;
    void CertificateRefused(const QString&, const QString& fingerprint, const QString&) override
    {
        ++Refusals;
        Fingerprint = fingerprint;
    }
};

// The queue meets a certificate of an unknown CA: the message stays queued
// until the account trusts that certificate.
TEST_F(SendQueue, ARefusedCertificateKeepsTheMessageQueuedUntilTrusted)
{
    TRefusalHost host;
    // This host takes the place of the fixture's for the whole test, so it needs the same folders
    // and accounts, or the queue would not find the message.
    host.Sent = Sent.get();
    host.Out = Out.get();
    host.AccountList = World.Accounts.get();
    TScopedBinding<SetNetworkHost> bound(&host);
    // The extra CA file is a static setting of the connection class. It has to be cleared before
    // the first run so that the issuer of the peer's certificate is unknown.
    TmsConnection::SetExtraCaFile(QString());
    TtwAccount& a = Account(0);
    a.SSLOut = a.TLSOut = true;
    Queue(QStringLiteral("strange certificate"));
    TCounts before = Counts();
    Run();
    // Handles events still pending when the run ended, so that the refusal count is read only
    // after they have been delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ((Counts() - before).messages, 0);
    EXPECT_EQ(Subjects(*Out).size(), 1);
    EXPECT_EQ(host.Refusals, 1);
    ASSERT_FALSE(host.Fingerprint.isEmpty());

    // Trust is given to this one certificate by its fingerprint. The message is still in Out from
    // the first run, so nothing is queued again.
    a.TrustedCertSHA256 = host.Fingerprint;
    before = Counts();
    Run();
    EXPECT_EQ((Counts() - before).messages, 1);
    EXPECT_TRUE(Subjects(*Out).isEmpty());
}

// The row texts a run showed.
class TStatusTasks final : public TTransferTasks {
public:
    void UpdateTask(int, const QString&, const QString& status, int) override { Statuses << status; }
    QStringList Statuses;
};

// While a large message goes out its row says how many KB are sent, each time the share grows.
TEST_F(SendQueue, TheRowCountsTheKilobytesOfALargeMessage)
{
    TStatusTasks tasks;
    BoundTasks.reset();
    BoundTasks.emplace(&tasks);
    TmsMessage m;
    m.Sender.Address = QStringLiteral("me@sorla.test");
    m.Subject = QStringLiteral("big");
    m.Recipients.AddAddress(QStringLiteral("you@sorla.test"), QString());
    // 3000 lines of 98 characters plus CRLF make 300,000 bytes, which is about 293 KB at 1024
    // bytes or 300 KB at 1000. The bounds of 290 and 310 below allow for either count and for the
    // headers.
    for (int i = 0; i < 3000; ++i)
        m.Body << QByteArray(98, 'a' + char(i % 26));
    m.Headers.append("X-Account: Check");
    SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
    ASSERT_TRUE(Out->AddMessage(&m, false, false));
    Run();
    QList<int> kilobytes;
    static const QRegularExpression sent(QStringLiteral("^Sent (\\d+) KB of message big$"));
    for (const QString& status : std::as_const(tasks.Statuses))
        if (const QRegularExpressionMatch match = sent.match(status); match.hasMatch())
            kilobytes << match.captured(1).toInt();
    // At least two reports are needed to show growth, and last() below needs a value that exists.
    ASSERT_GE(kilobytes.size(), 2) << tasks.Statuses.join(u'|').toStdString();
    EXPECT_TRUE(std::is_sorted(kilobytes.begin(), kilobytes.end()));
    // is_sorted() accepts equal neighbours, so a repeated 64, 64 would pass it. Together with this
    // search for equal neighbours, the values must rise strictly.
    EXPECT_EQ(std::adjacent_find(kilobytes.begin(), kilobytes.end()), kilobytes.end()) << "shown only when it grows";
    EXPECT_GE(kilobytes.last(), 290);
    EXPECT_LE(kilobytes.last(), 310);
    EXPECT_EQ(Subjects(*Sent), QStringList{QStringLiteral("big")});
}

TEST_F(SendQueue, AnEmptyOutIsReportedAndEndsAtOnce)
{
    Queue(QStringLiteral("gone"));
    // Out has held a message that was then deleted, so the queue has to treat a folder without
    // live items as empty and may not go by its having been used.
    Out->DeleteMessage(Out->Items.first());
    Run();
    EXPECT_TRUE(Log().contains(QStringLiteral("<li>Out mailbox is empty, no messages sent.")));
    bool ended = false;
    Queue_.SendQueued(false, [&] { ended = true; });
    // Checked without any waiting: with nothing to send, the callback runs before SendQueued()
    // returns. Called with false, the queue also tells the user through a notice.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(Prompts.TextsOf(QStringLiteral("notice")).contains(QStringLiteral("Out mailbox is empty -\nnothing to send (e63)")));
}

} // namespace

// A run killed after servers took some of its messages left its record: the
// next run sends none of those again, and Sent ends with one copy of each,
// wherever between the 250 and Out's index the kill came.
TEST_F(SendQueue, RecordedDeliveriesAreSettledNotSentAgain)
{
    struct TCase {
        const char* Subject;
        bool Recorded;
        bool Settled;
        bool CopyInSent;
    };
    const TCase kCases[] = {
        {"killed before its copy in Sent", true, false, false},
        {"killed after its copy in Sent", true, false, true},
        {"killed after it was settled", true, true, true},
        {"never sent", false, false, false},
    };
    TSendRecord record(Out->GetPath(true));
    int n = 0;
    for (const TCase& c : kCases) {
        const QString id = QStringLiteral("<recorded%1@sorla.test>").arg(++n);
        QueueWithId(QString::fromLatin1(c.Subject), id);
        // The message that was never sent gets no record line, which is the only thing that tells
        // it from the others in Out.
        if (!c.Recorded)
            continue;
        const TSendRecord::TSent sent{QStringLiteral("9000000%1").arg(n), id, QStringLiteral("Sent"), false, {}};
        QString error;
        // A record line is filed under the thread key of its Out item. The message was just added,
        // so it is the last one in Items.
        ASSERT_TRUE(record.RecordSent(Out->Items.last()->GetThreadKey(), sent, &error)) << error.toStdString();
        if (c.Settled) {
            ASSERT_TRUE(record.RecordSettled(Out->Items.last()->GetThreadKey(), &error));
        }
        if (c.CopyInSent) {
            TmsMessage copy;
            Out->LoadMessage(Out->Items.last(), &copy, false);
            // The copy carries the uid that the record names, which ties the two together and lets
            // the next run see that this copy is already there.
            SetHeaderField(copy.Headers, QLatin1String(PrivateHeaders::kTavoUID), sent.CopyUid);
            ASSERT_TRUE(Sent->AddMessage(&copy, false, false));
        }
    }
    // The kill: neither index was saved after the record.
    ASSERT_TRUE(Out->SaveIndex());
    ASSERT_TRUE(Sent->SaveIndex());
    const TCounts before = Counts();
    Run();
    EXPECT_EQ((Counts() - before).messages, 1) << Log().toStdString();
    // The first message delivered in this run is the one without a record, so the single delivery
    // counted above was the right one.
    EXPECT_TRUE(Delivered(before.messages + 1).contains("Subject: never sent\r\n"));
    QStringList inSent = Subjects(*Sent);
    // Two copies were in Sent before the run and two are added by it, so the order differs from
    // that of the table. Both lists are sorted; a double copy would still show as an extra entry.
    inSent.sort();
    QStringList all;
    for (const TCase& c : kCases)
        all << QString::fromLatin1(c.Subject);
    all.sort();
    EXPECT_EQ(inSent, all);
    EXPECT_TRUE(Subjects(*Out).isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("Sent before the program stopped, not sent again: killed before its copy")))
        << Log().toStdString();
    EXPECT_FALSE(QFile::exists(record.Path())) << "a record naming no Out item is dropped";
    EXPECT_FALSE(Host.Flags.ErrorOccurred);
}

// The record keeps where Sent's file ended before the copy; lines written
// before it kept that are still read, with the end unknown.
TEST(SendRecordLines, TheEndOfSentIsKeptAndEarlierLinesStillRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("Out"));
    {
        // The record file is the mailbox path with .sent added. The Out mailbox itself need not
        // exist for it to be read or written.
        QFile earlier(out + QStringLiteral(".sent"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // The fields are separated by tabs: the word sent, the item's key, the copy's uid, the
        // Message-ID and the folder, then optionally the copy's text in Base64. Neither line has a
        // field for the end of Sent.
        earlier.write("sent\told\t1\t<old@x>\tSent\r\n"
                      "sent\tolder copy\t2\t<copy@x>\tSent\t" + QByteArray("Subject: a\r\n").toBase64() + "\r\n");
    }
    TSendRecord record(out);
    QString error;
    ASSERT_TRUE(record.RecordSent(QStringLiteral("new"), {QStringLiteral("3"), QStringLiteral("<new@x>"),
                                                         QStringLiteral("Sent"), false, {}, 1234}, &error));
    ASSERT_TRUE(record.RecordSent(QStringLiteral("new copy"), {QStringLiteral("4"), QStringLiteral("<c@x>"),
                                                              QStringLiteral("Sent"), false, "Subject: b\r\n", 0}, &error));
    const QHash<QString, TSendRecord::TSent> read = record.Read();
    // Two earlier lines and two new ones: writing adds to the file and keeps what it held.
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(read.value(QStringLiteral("old")).SentEnd, -1);
    EXPECT_EQ(read.value(QStringLiteral("older copy")).SentEnd, -1);
    EXPECT_EQ(read.value(QStringLiteral("older copy")).Copy, QByteArray("Subject: a\r\n"));
    EXPECT_EQ(read.value(QStringLiteral("new")).SentEnd, 1234);
    EXPECT_TRUE(read.value(QStringLiteral("new")).Copy.isEmpty());
    // 0 is a real position, that of a copy at the start of an empty file, and must stay distinct
    // from -1, which means the end is not known.
    EXPECT_EQ(read.value(QStringLiteral("new copy")).SentEnd, 0);
    EXPECT_EQ(read.value(QStringLiteral("new copy")).Copy, QByteArray("Subject: b\r\n"));
    EXPECT_EQ(read.value(QStringLiteral("new copy")).MessageId, QStringLiteral("<c@x>"));
}

// A run killed while its copy went into Sent left that copy cut inside its
// head, before either of its ids: the next run sends nothing again, files one
// whole copy in its place and keeps every message Sent held, one filed since
// where the copy would have started included; the index still fits the file.
TEST_F(SendQueue, ACopyCutInsideItsHeadIsReplacedByAWholeOne)
{
    enum class TCut { InSeparatorLine, AtLineBeforeIds, InLineBeforeIds, NoneButAMessageFiledThere };
    struct TCase {
        const char* Subject;
        TCut Cut;
    };
    const TCase kCases[] = {
        {"cut in its separator line", TCut::InSeparatorLine},
        {"cut at a line before its ids", TCut::AtLineBeforeIds},
        {"cut inside a line before its ids", TCut::InLineBeforeIds},
        {"not begun, a message filed there since", TCut::NoneButAMessageFiledThere},
    };
    // A separate mailbox in which the store writes the complete copy, so that its exact bytes can
    // be cut and appended to Sent by hand.
    TtwMailbox scratch(&World.Level, stLocal, mtUser, QStringLiteral("Scratch"));
    const QString mbx = Sent->GetPath(true) + QStringLiteral(".mbx");
    // Lists what Sent must hold, in file order. It grows from case to case, as each case works on
    // the file the previous one left.
    QStringList expected{QStringLiteral("filed before")};
    TmsMessage before;
    before.Sender.Address = QStringLiteral("me@sorla.test");
    before.Subject = expected.first();
    before.Body = {"kept"};
    ASSERT_TRUE(Sent->AddMessage(&before, false, false));
    ASSERT_TRUE(Sent->SaveIndex());
    int n = 0;
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Subject);
        const QString id = QStringLiteral("<cut%1@sorla.test>").arg(++n);
        QueueWithId(QString::fromLatin1(c.Subject), id);
        TIndexItem* queued = Out->Items.last();
        // The last value is the size of Sent's file before the copy, the place where the copy
        // would have begun.
        const TSendRecord::TSent sent{QStringLiteral("9100000%1").arg(n), id, QStringLiteral("Sent"), false, {},
                                      QFileInfo(mbx).size()};
        QString error;
        ASSERT_TRUE(TSendRecord(Out->GetPath(true)).RecordSent(queued->GetThreadKey(), sent, &error))
            << error.toStdString();
        // The copy as the store writes it, cut where the kill came.
        TmsMessage copy;
        Out->LoadMessage(queued, &copy, false);
        SetHeaderField(copy.Headers, QStringLiteral("Status"), QStringLiteral("S"));
        SetHeaderField(copy.Headers, QLatin1String(PrivateHeaders::kTavoUID), sent.CopyUid);
        TIndexItem* stored = scratch.AddMessage(&copy, false, false);
        ASSERT_TRUE(stored);
        QByteArray bytes;
        ASSERT_TRUE(ReadFileRange(bytes, scratch.GetPath(true) + QStringLiteral(".mbx"), stored->Offset, stored->Length));
        // The leading line feed ties the match to the start of a line, so the same text inside
        // another field or line is not found.
        const QByteArray uidLine = QByteArray("\n") + PrivateHeaders::kTavoUID;
        // The earlier of the two ids. If either is missing, indexOf() gives -1, the minimum
        // becomes -1 and the ASSERT below stops the test.
        const qsizetype ids = std::min(bytes.indexOf("\nMessage-ID:"), bytes.indexOf(uidLine));
        ASSERT_GT(ids, bytes.indexOf('\n'));
        // The record now points at a complete message that is not the copy. It must survive, with
        // the copy filed after it, hence the order in which expected grows.
        if (c.Cut == TCut::NoneButAMessageFiledThere) {
            TmsMessage filed;
            filed.Sender.Address = QStringLiteral("me@sorla.test");
            filed.Subject = QStringLiteral("filed after the kill");
            filed.Body = {"kept"};
            ASSERT_TRUE(Sent->AddMessage(&filed, false, false));
            expected << filed.Subject;
        } else {
            // With the first line feed at 40, the first cut keeps 36 bytes and loses the end of
            // the separator line. The second, at ids + 1, keeps a whole line with its line feed.
            // The third, at ids - 3, loses two characters and the CRLF of the line before the ids.
            const qsizetype cut = c.Cut == TCut::InSeparatorLine  ? bytes.indexOf('\n') - 4
                                  : c.Cut == TCut::AtLineBeforeIds ? ids + 1
                                                                   : ids - 3;
            QFile file(mbx);
            // Appending puts the fragment exactly at the end noted in the record.
            ASSERT_TRUE(file.open(QIODevice::Append));
            ASSERT_EQ(file.write(bytes.left(cut)), cut);
        }
        expected << QString::fromLatin1(c.Subject);
        // The kill: Sent's index as it was before the copy; the next run reads the file anew.
        ASSERT_TRUE(Sent->SaveIndex());
        ASSERT_TRUE(Out->SaveIndex());
        // A new object holds no items in memory, so the run starts from the files as a restarted
        // program would. The old mailbox is destroyed here, so the host's pointer must be set
        // again.
        Sent = std::make_unique<TtwMailbox>(&World.Level, stLocal, mtSent, QStringLiteral("Sent"));
        Host.Sent = Sent.get();
        const TCounts delivered = Counts();
        Run();
        EXPECT_EQ((Counts() - delivered).messages, 0) << Log().toStdString();
        EXPECT_EQ(Subjects(*Sent).join(u'|').toStdString(), expected.join(u'|').toStdString());
        ASSERT_TRUE(Sent->SaveIndex());
        // Reads the result back from disk through another mailbox object, which proves that the
        // saved index is right and not just the one in memory.
        TtwMailbox reread(&World.Level, stLocal, mtSent, QStringLiteral("Sent"));
        EXPECT_EQ(Subjects(reread).join(u'|').toStdString(), expected.join(u'|').toStdString());
        QString why;
        // Compares the entries' positions with the file itself, since a replaced fragment could
        // leave later offsets shifted.
        EXPECT_TRUE(EntriesFitMailboxFile(reread.Items, mbx, &why)) << why.toStdString();
    }
    EXPECT_TRUE(Subjects(*Out).isEmpty());
    EXPECT_FALSE(Host.Flags.ErrorOccurred);
}

// Each message's record is on disk before the next message starts.
TEST_F(SendQueue, EachDeliveryIsRecordedBeforeTheNextMessage)
{
    class TRecordReader : public TPassThroughFilters {
    public:
        std::function<void()> OnOutgoing;
        bool FilterMessage(TmsMessage&, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override
        {
            // The Outgoing stage comes once for each message before it is sent, which makes it the
            // point at which the records of all earlier messages must be on disk.
            if (list == TFilterList::Outgoing && OnOutgoing)
                OnOutgoing();
            return false;
        }
    } filters;
    TSendRecord record(Out->GetPath(true));
    QList<int> recordedBefore;
    // Each record names where Sent's file ended before its copy went in.
    QList<qint64> sentEnds;
    QList<qint64> recordedEnds;
    // Reads the record from disk for each message. The sizes in sentEnds add up over the run,
    // while recordedEnds is cleared each time and so ends with what the third message saw.
    filters.OnOutgoing = [&] {
        const QHash<QString, TSendRecord::TSent> recorded = record.Read();
        recordedBefore << int(recorded.size());
        sentEnds << QFileInfo(Sent->GetPath(true) + QStringLiteral(".mbx")).size();
        recordedEnds.clear();
        for (const TSendRecord::TSent& sent : recorded)
            recordedEnds << sent.SentEnd;
        // A QHash has no fixed order. Sorting gives the order of sending, because Sent's file
        // grows with each copy.
        std::sort(recordedEnds.begin(), recordedEnds.end());
    };
    BoundFilters.emplace(&filters);
    Queue(QStringLiteral("first"));
    Queue(QStringLiteral("second"));
    Queue(QStringLiteral("third"));
    Run();
    // The first message finds no record, the second finds one and the third finds two.
    EXPECT_EQ(recordedBefore, (QList<int>{0, 1, 2})) << Log().toStdString();
    // If Sent measured 0, 500 and 1000 bytes as the three messages started, the two records seen
    // last must hold 0 and 500. The third size has no record yet at that point, so it is left out.
    EXPECT_EQ(recordedEnds, sentEnds.first(2));
}
