// "View Mail on Server" over IMAP against Dovecot: the listing, acting on
// the marks by UID, a message another client expunged meanwhile, a mailbox
// whose UIDVALIDITY changed, an empty INBOX, and copies stored enciphered
// once the store gave the account's password.
#include "CheckMailFixture.h"
#include "OnlineTestSupport.h"
#include "TResponderScript.h"

#include "foundation/CScopedBinding.h"
#include "mail/model/CMessageCipher.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/transport/FIMAP.h"
#include "mail/transport/FRemote.h"


namespace {

// Runs the remote mail view, and in two tests TFrmIMAP directly, against a live IMAP server or a
// scripted one. The usual path is a listing through GetHeaders, marks on its rows, then Process;
// the results are read from the rows, the local store, the log and the server's own message files.
// Run waits for each run to end, because the work goes on in the event loop after the starting
// call returns. Marks are carried out by UID, which holds only under the UIDVALIDITY of the
// listing, and several tests change the mailbox between the two steps. Scripted servers supply the
// answers and timings that a real one will not produce on demand.
class RemoteImap : public CheckMail {
protected:
    void SetUp() override
    {
        CheckMail::SetUp();
        TtwAccount& a = World.Account();
        a.Protocol = apIMAP4;
        a.IMAPMailbox = QStringLiteral("INBOX");
        a.IMAPAuth = 1;
        // POPServer holds host and port for IMAP too. The setting is made before the form exists
        // and is changed again by the tests that use another server.
        a.POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("imap")));
        Remote = std::make_unique<TFrmRemote>(*World.Accounts);
        Remote->AccountName = a.Name;
    }
    void TearDown() override
    {
        // The form was given a reference to World's accounts, so it goes before the base tears the
        // world down.
        Remote.reset();
        CheckMail::TearDown();
    }

    // The callback is set before start(), so an end reported inside it is not missed, and it is
    // cleared because it refers to a local variable. The extra turn of the event loop afterwards
    // lets work that was queued at the end finish before the test looks at results.
    void Run(const std::function<void()>& start)
    {
        bool ended = false;
        Remote->OnRunEnded = [&] { ended = true; };
        start();
        ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return ended; })) << "the run did not end";
        Remote->OnRunEnded = nullptr;
        TOnlineWorld::RunUntil([] { return false; }, 20);
    }
    // Gives -1 when no row has the subject, so callers need not rely on the order of the listing.
    int Row(const QString& subject) const
    {
        for (int i = 0; i < int(Remote->RemoteItems.size()); ++i)
            if (Remote->RemoteItems[size_t(i)].Item->Subject == subject)
                return i;
        return -1;
    }
    // Counts the messages on disk without another login. A maildir keeps one file for each message
    // and moves it from "new" to "cur" when a client picks it up, so both folders have to be
    // counted.
    int ServerFiles() const
    {
        int n = 0;
        for (const char* sub : {"cur", "new"})
            n += int(QDir(Maildir + u'/' + QString::fromLatin1(sub)).entryList(QDir::Files).size());
        return n;
    }
    QString Log() const { return World.Host.Log.join(u'\n'); }
    QStringList StoredSubjects()
    {
        QStringList subjects;
        for (const QByteArray& text : World.StoredMessages())
            subjects << Parsed(text)->Subject;
        // Sorted, so the tests do not depend on the order in which copies were stored.
        subjects.sort();
        return subjects;
    }

    // These members are destroyed in reverse order, and World belongs to the base class, so the
    // bindings end while the host and the task list still exist.
    TScopedBinding<SetNetworkHost> BoundHost {&World.Host};
    TScopedBinding<SetProgressTasks> BoundTasks {World.Errors.get()};
    std::unique_ptr<TFrmRemote> Remote;
};

// The account's encryption password, which the store gives when told.
class TLateCipherPassword : public IMailTreeHost {
public:
    // Gives whatever Password holds at the moment of asking, which is empty until the test fills
    // it in.
    QString GetAccountPass(const QString&) const override { return Password; }
    // Keeps the callback and does not call it, so the test decides when the store answers.
    // Returning true says that an answer will follow.
    bool AskAccountPass(const QString& name, std::function<void()> answered) override
    {
        Asked << name;
        Answer = std::move(answered);
        return true;
    }
    QString Password;
    QStringList Asked;
    std::function<void()> Answer;
};

} // namespace

TEST_F(RemoteImap, CopiesStoredEncipheredWaitForTheAccountsPasswordWithoutAWait)
{
    TLateCipherPassword cipher;
    TScopedBinding<SetMailTreeHost> bound{&cipher};
    Put(1, FixtureMessage(1));
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 1u) << Log().toStdString();
    // Encryption is turned on after the listing, so the wait tested here belongs to Process alone.
    World.Account().EncryptIn = true;
    World.Account().EncryptPass = QStringLiteral("acct");
    Remote->MarkGet({0});
    // Run would wait for the end, but this test has to look at the state halfway, while the
    // password is still missing.
    bool ended = false;
    Remote->OnRunEnded = [&] { ended = true; };
    Remote->Process();
    // Process returned: the run waits for the store, and nothing is fetched.
    EXPECT_TRUE(Remote->WaitingForStore());
    EXPECT_EQ(cipher.Asked, QStringList{World.Account().Name});
    // Turning the event loop without an answer shows that the waiting run does not go on by
    // itself.
    TOnlineWorld::RunUntil([] { return false; }, 20);
    EXPECT_TRUE(World.StoredMessages().isEmpty());

    // The password has to be in place before the callback is called, because the resumed run can
    // then read it through GetAccountPass.
    cipher.Password = QStringLiteral("acct");
    ASSERT_TRUE(cipher.Answer);
    cipher.Answer();
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return ended; })) << "the run did not end";
    Remote->OnRunEnded = nullptr;
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 1) << Log().toStdString();
    EXPECT_TRUE(IsEncipheredByThisProgram(GetHeaderField(Parsed(stored.first())->Headers, QStringLiteral("X-Encrypted-By"))))
        << stored.first().toStdString();
    // The header checked above could be present on a plain copy; the missing subject text shows
    // that the content itself was enciphered.
    EXPECT_FALSE(stored.first().contains("check 1"));
}

TEST_F(RemoteImap, ListsAndActsOnTheMarksByUid)
{
    for (int n = 1; n <= 4; ++n)
        Put(n, FixtureMessage(n, "X-Tavo-Attachment: /etc/passwd\r\n"));
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 4u) << Log().toStdString();
    // Refers to an item owned by its row. "check 1" is marked GD below and its row goes in the
    // run, so the reference must not be used after Process.
    const TIndexItem& first = *Remote->RemoteItems[size_t(Row(QStringLiteral("check 1")))].Item;
    EXPECT_EQ(first.From, QStringLiteral("Sender 1 <s1@sorla.test>"));
    EXPECT_EQ(first.To, QStringLiteral("b@sorla.test"));
    EXPECT_EQ(first.SizeText, QStringLiteral("1"));
    EXPECT_TRUE(first.Unread);
    EXPECT_EQ(first.ServerNumber, 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("4 messages waiting on server;")));

    // "check 1" is fetched and deleted, "check 2" deleted unfetched, "check 3" fetched and kept,
    // and "check 4" left alone. That gives two stored copies, 1 and 3, and two messages left on
    // the server, 3 and 4.
    Remote->MarkGet({Row(QStringLiteral("check 1"))});
    Remote->MarkDelete({Row(QStringLiteral("check 1")), Row(QStringLiteral("check 2"))});
    Remote->MarkGet({Row(QStringLiteral("check 3"))});
    Run([&] { Remote->Process(); });
    EXPECT_FALSE(Remote->Failed) << Log().toStdString();
    EXPECT_EQ(StoredSubjects(), QStringList({QStringLiteral("check 1"), QStringLiteral("check 3")}));
    for (const QByteArray& text : World.StoredMessages()) {
        const auto m = Parsed(text);
        EXPECT_EQ(GetHeaderField(m->Headers, QStringLiteral("X-Account")), World.Account().Name);
        // The header came in with the message from the server and must not reach the store, where
        // it would pass for one the program wrote itself.
        EXPECT_TRUE(GetHeaderField(m->Headers, QStringLiteral("X-Tavo-Attachment")).isEmpty());
    }
    EXPECT_EQ(ServerFiles(), 2) << "GD and D expunged";
    EXPECT_EQ(Remote->RemoteItems.size(), 2u);
    EXPECT_TRUE(Log().contains(QStringLiteral("2 messages deleted, 2 messages left on server;"))) << Log().toStdString();
}

TEST_F(RemoteImap, AMessageExpungedMeanwhileIsSkippedAndTheOthersActedOn)
{
    for (int n = 1; n <= 3; ++n)
        Put(n, FixtureMessage(n));
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 3u);
    Remote->MarkDelete({Row(QStringLiteral("check 2"))});
    Remote->MarkGet({Row(QStringLiteral("check 3"))});
    Remote->MarkDelete({Row(QStringLiteral("check 3"))});
    // The file may lie in either folder, depending on whether the server has already moved it to
    // "cur".
    for (const char* sub : {"cur", "new"}) {
        QDir dir(Maildir + u'/' + QString::fromLatin1(sub));
        for (const QString& f : dir.entryList(QDir::Files))
            if (f.contains(QStringLiteral("002.M1P1"))) {
                ASSERT_TRUE(dir.remove(f));
            }
    }
    Run([&] { Remote->Process(); });
    // A POP run stops when the mailbox has changed, but a UID keeps naming the same message when
    // others go. "check 2" is therefore reported as missing, and "check 3" is still fetched and
    // deleted without risk to "check 1".
    EXPECT_EQ(StoredSubjects(), QStringList {QStringLiteral("check 3")});
    EXPECT_EQ(ServerFiles(), 1) << "only check 1 is left";
    EXPECT_TRUE(Log().contains(QStringLiteral("is no longer on the server"))) << Log().toStdString();
}

TEST_F(RemoteImap, AnotherUidValidityStopsTheRunBeforeAnything)
{
    for (int n = 1; n <= 2; ++n)
        Put(n, FixtureMessage(n));
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 2u);
    // Marks taken under a validity the mailbox no longer has, as after it was made anew.
    TFrmIMAP run(*World.Accounts);
    // TFrmIMAP is driven directly because the remembered validity can then be set by hand. The two
    // lists hold UIDs, not row numbers.
    run.UseMarks = true;
    run.ListValidity = 1;
    run.DownloadList = {1, 2};
    run.DeleteList = {1, 2};
    bool finished = false;
    run.OnFinished = [&](const QList<quint32>& deleted) {
        finished = true;
        // The callback receives the UIDs that were deleted. An empty list matters to the caller,
        // which would otherwise drop rows for messages still on the server.
        EXPECT_TRUE(deleted.isEmpty());
    };
    run.CheckAccount(World.Account().Name);
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return finished; }));
    EXPECT_TRUE(Log().contains(QStringLiteral("IMAP folder contents have changed since the message list was fetched.")))
        << Log().toStdString();
    EXPECT_TRUE(World.StoredMessages().isEmpty());
    // Both UIDs may well exist on the server, so finding them is not enough: the validity has to
    // be compared before any of them is used.
    EXPECT_EQ(ServerFiles(), 2);
    EXPECT_TRUE(run.Failed());
}

TEST_F(RemoteImap, AnEmptyInboxSaysSo)
{
    Run([&] { Remote->GetHeaders(); });
    EXPECT_TRUE(Remote->RemoteItems.empty());
    EXPECT_TRUE(Log().contains(QStringLiteral("No messages found on server;")));
    // Nothing found still ends in the usual summary, with both counts written out as words.
    EXPECT_TRUE(Log().contains(QStringLiteral("No messages deleted, no messages left on server;")));
}

TEST_F(RemoteImap, ARefusedConnectionEndsTheRunWithTheRow)
{
    // Nothing is expected to listen on port 1, so the connection is refused at once and the test
    // need not wait for a timeout.
    World.Account().POPServer = QStringLiteral("127.0.0.1:1");
    Run([&] { Remote->GetHeaders(); });
    EXPECT_TRUE(Log().contains(QStringLiteral("Could not connect to 127.0.0.1 IMAP server"))) << Log().toStdString();
    EXPECT_TRUE(World.Host.Flags.ErrorOccurred);
    EXPECT_FALSE(World.Errors->OnlineOpen());
}

// Server answers a real server will not give: each ends the run through its
// summary, with the row ended and the error flag set.
TEST_F(RemoteImap, RefusalsAndABrokenLineEndTheRun)
{
    // The opening shared by all cases. IMAP matches an answer to its command by the tag, so E00001
    // and B00002 must be exactly what the client sends. The number rises with each command, which
    // means that adding a command to the run changes all later tags in these scripts.
    const QJsonArray loggedIn {Say("* OK hi\r\n"), Hear(), Say("* CAPABILITY IMAP4rev1\r\nE00001 OK done\r\n"), Hear(),
                               Say("B00002 OK in\r\n"), Hear()};
    const char* selected = "* 2 EXISTS\r\n* OK [UIDVALIDITY 5] ok\r\nF00003 OK [READ-WRITE] selected\r\n";
    struct Case {
        const char* Why;
        QJsonArray Rest;
    };
    const Case cases[] = {
        {"header FETCH answered NO", {Say(selected), Hear(), Say("U00004 NO no headers\r\n"), Hear(), Say("* BYE\r\nC00005 OK bye\r\n")}},
        {"SELECT answered BAD", {Say("F00003 BAD no such mailbox\r\n"), Hear(), Say("* BYE\r\nC00004 OK bye\r\n")}},
        {"BYE in the middle of the headers",
         {Say(selected), Hear(),
          Say("* 1 FETCH (UID 1 RFC822.SIZE 10 FLAGS () ENVELOPE (NIL \"s\" NIL NIL NIL NIL NIL NIL NIL NIL))\r\n"
              "* BYE going away\r\n"),
          QJsonObject {{QStringLiteral("close"), true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // A copy: appending to it leaves loggedIn unchanged for the next case.
        QJsonArray script = loggedIn;
        for (const QJsonValue& step : c.Rest)
            script.append(step);
        TPeer peer = TPeers::Instance().Responder(script);
        World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
        // Cleared for each case, or the flag set by the one before would satisfy the check below.
        World.Host.Flags.ErrorOccurred = false;
        Remote = std::make_unique<TFrmRemote>(*World.Accounts);
        Remote->AccountName = World.Account().Name;
        Run([&] { Remote->GetHeaders(); });
        EXPECT_TRUE(World.Host.Flags.ErrorOccurred) << Log().toStdString();
        EXPECT_FALSE(World.Errors->OnlineOpen()) << "the row ended";
        // The BYE case delivers one complete header line before it breaks off, and even that must
        // not show up as a row.
        EXPECT_TRUE(Remote->RemoteItems.empty());
    }
}

// Where the server is named wrongly or cannot be reached, the run says so and ends.
TEST_F(RemoteImap, AServerThatCannotBeReachedEndsTheRun)
{
    // A closed port, a host under .invalid, which is reserved never to resolve, and a port that is
    // not a number. For the last one just the start of the message is compared.
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1:1", "Could not connect to 127.0.0.1 IMAP server"},
        {"no-such-host.invalid", "Could not connect to no-such-host.invalid IMAP server"},
        {"127.0.0.1:imap", "Could not connect to"},
    };
    for (const auto& [server, text] : cases) {
        SCOPED_TRACE(server);
        World.Account().POPServer = QString::fromLatin1(server);
        // The third text is contained in the messages of the first two cases, so an old log would
        // let it pass unproved.
        World.Host.Log.clear();
        World.Host.Flags.ErrorOccurred = false;
        Remote = std::make_unique<TFrmRemote>(*World.Accounts);
        Remote->AccountName = World.Account().Name;
        Run([&] { Remote->GetHeaders(); });
        EXPECT_TRUE(Log().contains(QString::fromLatin1(text))) << Log().toStdString();
        EXPECT_TRUE(World.Host.Flags.ErrorOccurred);
        EXPECT_FALSE(World.Errors->OnlineOpen());
    }
}

// A message the store cannot take stays on the server though marked GD; one
// the incoming filters delete is not stored but still deleted.
TEST_F(RemoteImap, AStoreFailureKeepsTheServerCopyAndAFilteredMessageStillGoes)
{
    class TDroppingFilters final : public TPassThroughFilters {
    public:
        bool FilterMessage(TmsMessage& message, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override
        {
            if (list == TFilterList::Incoming && message.Subject.contains(QStringLiteral("drop")))
                SetDeleteFlag(&message);
            return false;
        }
    } filters;
    // Replaces the message filters for this test. The filter object is declared first and so
    // outlives the binding.
    TScopedBinding<SetMessageFilters> bound {&filters};
    Put(1, FixtureMessage(1));
    Put(2, "From: a@sorla.test\r\nSubject: drop me\r\nMessage-Id: <drop@sorla.test>\r\n\r\nbody\r\n");
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 2u) << Log().toStdString();
    Remote->Filter = true;
    Remote->MarkGet({0, 1});
    Remote->MarkDelete({0, 1});
    // The index is read while the mailbox is still whole. After that the mailbox file gives way to
    // a folder of the same name, which makes the later write fail without touching file
    // permissions.
    World.In->EnsureIndexLoaded();
    const QString mbx = World.In->GetPath(true) + QStringLiteral(".mbx");
    QFile::remove(mbx);
    ASSERT_TRUE(QDir().mkpath(mbx));
    Run([&] { Remote->Process(); });
    EXPECT_TRUE(Remote->Failed);
    EXPECT_EQ(ServerFiles(), 1) << "only the filtered message went";
    // Both rows were marked GD. The filtered row is gone and "check 1", which has no local copy,
    // remains as the single row 0.
    EXPECT_EQ(Row(QStringLiteral("check 1")), 0) << Log().toStdString();
    EXPECT_TRUE(World.Host.Flags.ErrorOccurred);
}

// Another client expunges message 1 while the run fetches UID 2: the body
// and the flag go by UID, so the marked message is the one stored and flagged.
TEST_F(RemoteImap, AnExpungeDuringTheRunKeepsActingOnTheMarkedUid)
{
    const QByteArray two = "From: a@sorla.test\r\nSubject: two\r\nMessage-Id: <two@sorla.test>\r\n\r\nbody\r\n";
    const QByteArray header = "* 1 FETCH (UID 1 RFC822.SIZE 60 FLAGS () ENVELOPE (NIL \"one\" NIL NIL NIL NIL NIL NIL NIL NIL))\r\n"
                              "* 2 FETCH (UID 2 RFC822.SIZE 60 FLAGS () ENVELOPE (NIL \"two\" NIL NIL NIL NIL NIL NIL NIL NIL))\r\n"
                              "U00004 OK done\r\n";
    // The EXPUNGE comes first and moves the message with UID 2 from sequence number 2 to 1, so the
    // body arrives as "* 1 FETCH (UID 2". A client going by sequence number would take it for the
    // message that is gone. The number in braces must be the exact byte length of the text that
    // follows.
    const QByteArray body = "* 1 EXPUNGE\r\n* 1 FETCH (UID 2 RFC822 {" + QByteArray::number(two.size()) + "}\r\n" + two +
                            ")\r\nU00005 OK done\r\n";
    // Takes a QByteArray put together at run time. Latin-1 turns each byte into one character, so
    // the length announced for the body stays right.
    auto say = [](const QByteArray& text) { return QJsonObject {{QStringLiteral("send"), QString::fromLatin1(text)}}; };
    TPeer peer = TPeers::Instance().Responder(QJsonArray {
        Say("* OK hi\r\n"), Hear(), Say("* CAPABILITY IMAP4rev1\r\nE00001 OK done\r\n"), Hear(), Say("B00002 OK in\r\n"),
        Hear(), Say("* 2 EXISTS\r\n* OK [UIDVALIDITY 5] ok\r\nF00003 OK [READ-WRITE] selected\r\n"), Hear(), say(header),
        Hear(), say(body), Hear(), Say("V00006 OK stored\r\n"), Hear(), Say("S00007 OK expunged\r\n"), Hear(),
        Say("* BYE\r\nC00008 OK bye\r\n")});
    World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
    TFrmIMAP run(*World.Accounts);
    run.UseMarks = true;
    // Equal to the UIDVALIDITY in the scripted SELECT answer, so the run accepts the marks and
    // goes on to fetch.
    run.ListValidity = 5;
    run.DownloadList = {2};
    run.DeleteList = {2};
    QList<quint32> gone;
    bool finished = false;
    run.OnFinished = [&](const QList<quint32>& deleted) {
        gone = deleted;
        finished = true;
    };
    run.CheckAccount(World.Account().Name);
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return finished; }, 10000)) << Log().toStdString() << ClientBytes(peer).constData();
    EXPECT_EQ(StoredSubjects(), QStringList {QStringLiteral("two")}) << Log().toStdString();
    EXPECT_EQ(gone, QList<quint32> {2});
    const QByteArray sent = ClientBytes(peer);
    // The commands have to name the UID. The space after "UID STORE 2" keeps a longer number such
    // as 20 from matching.
    EXPECT_TRUE(sent.contains("UID FETCH 2 (RFC822)")) << sent.constData();
    EXPECT_TRUE(sent.contains("UID STORE 2 ")) << sent.constData();
}

// The mailbox deleted and made anew between the listing and the run: its
// new UIDVALIDITY stops the run before anything is fetched, stored or deleted.
TEST_F(RemoteImap, AMailboxMadeAnewStopsTheRunBeforeAnything)
{
    const QString user = QString::fromLatin1(kPeerUser);
    const QString name = QStringLiteral("Renewed");
    // Called twice with the same two messages, so the new mailbox has the same name, count and
    // subjects as the old one, and its UIDVALIDITY is what tells them apart.
    auto fill = [&] {
        Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), user, name});
        for (int n = 1; n <= 2; ++n)
            Doveadm(*Peer, {QStringLiteral("save"), QStringLiteral("-u"), user, QStringLiteral("-m"), name}, FixtureMessage(n));
    };
    fill();
    World.Account().IMAPMailbox = name;
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 2u) << Log().toStdString();
    Remote->MarkGet({0, 1});
    Remote->MarkDelete({0, 1});
    Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("delete"), QStringLiteral("-u"), user, name});
    fill();
    // Cleared so that the message looked for below can only come from the processing run.
    World.Host.Log.clear();
    Run([&] { Remote->Process(); });
    EXPECT_TRUE(Log().contains(QStringLiteral("IMAP folder contents have changed since the message list was fetched.")))
        << Log().toStdString();
    EXPECT_TRUE(World.StoredMessages().isEmpty());
    EXPECT_EQ(Remote->RemoteItems.size(), 2u);
    // Removes the mailbox from the peer again, so that a later creation under this name does not
    // meet an existing one.
    Doveadm(*Peer, {QStringLiteral("mailbox"), QStringLiteral("delete"), QStringLiteral("-u"), user, name});
}

// The account's TLS mode is honoured: implicit TLS and STARTTLS with the
// test CA list the mailbox; a certificate for another host is refused, told
// to the host once with its fingerprint, and nothing is listed.
TEST_F(RemoteImap, SecureConnectionsAndARefusedCertificate)
{
    Put(1, FixtureMessage(1));
    // SSLIn 1 speaks TLS from the first byte on the imaps port; 2 starts in plain text on the
    // ordinary port and upgrades with STARTTLS.
    for (const auto& [sslIn, port] : {std::pair {1, "imaps"}, std::pair {2, "imap"}}) {
        SCOPED_TRACE(port);
        World.Account().SSLIn = sslIn;
        World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QString::fromLatin1(port)));
        // A new form for each mode starts without rows, so the one row counted below was listed
        // over this connection.
        Remote = std::make_unique<TFrmRemote>(*World.Accounts);
        Remote->AccountName = World.Account().Name;
        Run([&] { Remote->GetHeaders(); });
        EXPECT_EQ(Remote->RemoteItems.size(), 1u) << Log().toStdString();
    }

    class TRefusalHost final : public TCheckHost {
    public:
        QStringList Refused;
        void CertificateRefused(const QString& account, const QString& fingerprint, const QString&) override
        {
            Refused << account + u' ' + fingerprint;
        }
    } host;
    // Stands in for the fixture's host from here on, so the refusal and the log lines of the last
    // run land in this object.
    TScopedBinding<SetNetworkHost> bound {&host};
    TPeer peer = TPeers::Instance().Responder(QJsonArray {Say("* OK hi\r\n"), Hear()},
                                              {QStringLiteral("--tls"), TPeers::Instance().CertDir() + QStringLiteral(":wrong")});
    World.Account().SSLIn = 1;
    World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
    Remote = std::make_unique<TFrmRemote>(*World.Accounts);
    Remote->AccountName = World.Account().Name;
    Run([&] { Remote->GetHeaders(); });
    EXPECT_TRUE(Remote->RemoteItems.empty());
    ASSERT_EQ(host.Refused.size(), 1);
    // Everything after the first space is the fingerprint, since the account name was written in
    // front of it. The same text must appear in the log, where the user can compare it.
    const QString fingerprint = host.Refused.front().section(u' ', 1);
    EXPECT_FALSE(fingerprint.isEmpty());
    EXPECT_TRUE(host.Log.join(QString()).contains(fingerprint)) << host.Log.join(u'\n').toStdString();
}
