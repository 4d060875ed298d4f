// "View Mail on Server" over POP3 against Dovecot: the listing and its
// refresh, the marks, the junk icons, and the run that acts on the marks,
// including a server that changed meanwhile and a store that fails.
#include "CheckMailFixture.h"
#include "OnlineTestSupport.h"
#include "TResponderScript.h"

#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/transport/FRemote.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>

namespace {

// Scores a message by its subject ("score 12") and deletes one whose
// subject says "drop".
class TScoringFilters final : public TPassThroughFilters {
public:
    // The list tells the two uses apart. In the junk test mid(6) cuts off "score ", so "score 12"
    // leaves "12" in the score header, and true is returned. For incoming mail the verdict travels
    // as the delete flag on the message, while the return value stays false.
    bool FilterMessage(TmsMessage& message, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override
    {
        if (list == TFilterList::JunkTest && message.Subject.startsWith(QStringLiteral("score "))) {
            SetHeaderField(message.Headers, QString::fromLatin1(PrivateHeaders::kTavoScore), message.Subject.mid(6));
            return true;
        }
        if (list == TFilterList::Incoming && message.Subject.contains(QStringLiteral("drop")))
            SetDeleteFlag(&message);
        return false;
    }
};

// Keeps what the form tells its view, so that a test can check it after the run. Running is a list
// and not a flag, which lets a test see the order and number of the changes; Buttons holds just
// the latest state.
class TRecordingView final : public IRemoteView {
public:
    int Loads = 0;
    QStringList Statuses;
    bool Buttons = false;
    QList<bool> Running;
    void LoadItems() override { ++Loads; }
    void ShowStatus(const QString& text) override { Statuses << text; }
    void ShowButtons() override { Buttons = true; }
    void HideButtons() override { Buttons = false; }
    void SetRunning(bool running) override { Running << running; }
};

// Drives TFrmRemote without a window. Marks are made through the form, and the outcome is read
// from its rows, from the server in a separate session, from the local store and from the host's
// log.
class RemotePop : public CheckMail {
protected:
    void SetUp() override
    {
        CheckMail::SetUp();
        World.Account().Protocol = apPOP3;
        // Made after the account is set up and before any listing. It gets a reference to World's
        // accounts and a plain pointer to View, so both have to outlive it.
        Remote = std::make_unique<TFrmRemote>(*World.Accounts);
        Remote->View = &View;
        Remote->AccountName = World.Account().Name;
        Remote->Settings.TopLines = 2;
    }
    void TearDown() override
    {
        // The form goes before the base tears down the world whose accounts it was given.
        Remote.reset();
        CheckMail::TearDown();
    }

    // Turns the asynchronous run into a call that returns at its end. The callback is set before
    // start(), so an end reported inside start() is caught too, and it is cleared afterwards
    // because it refers to a local variable.
    void Run(const std::function<void()>& start)
    {
        bool ended = false;
        Remote->OnRunEnded = [&] { ended = true; };
        start();
        ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return ended; })) << "the run did not end";
        Remote->OnRunEnded = nullptr;
    }
    void List() { Run([this] { Remote->GetHeaders(); }); }
    void Process() { Run([this] { Remote->Process(); }); }

    // Subjects in row order, so comparing the list checks the sorting as well.
    QStringList Subjects() const
    {
        QStringList subjects;
        for (const TRemoteItem& r : Remote->RemoteItems)
            subjects << r.Item->Subject;
        return subjects;
    }
    // Opens a POP session of its own, so it sees what the finished run really left on the server.
    // Positions count from 0 and come in server order, independent of the form's sorting. Logging
    // out matters: a POP3 session locks the mailbox, and the next run has to be able to log in.
    QStringList ServerSubjects()
    {
        TmsPOPClient pop;
        pop.SetHost(World.Account().POPServer);
        pop.UserName = QString::fromLatin1(kPeerUser);
        pop.Password = QString::fromLatin1(kPeerPassword);
        pop.Login();
        QStringList subjects;
        for (int i = 0; i < pop.TotalMessages; ++i) {
            pop.SetCurrentMessage(i);
            subjects << Parsed(pop.RetrieveHeaders())->Subject;
        }
        pop.Logout();
        return subjects;
    }
    // Gives -1 when no row has the subject. Rows are looked up by subject because a newest-first
    // listing puts "check 1" at the bottom.
    int RowOf(const QString& subject) const
    {
        for (int i = 0; i < int(Remote->RemoteItems.size()); ++i)
            if (Remote->RemoteItems[size_t(i)].Item->Subject == subject)
                return i;
        return -1;
    }
    QString Log() const { return World.Host.Log.join(u'\n'); }

    // Members are destroyed in reverse order, so the bindings end while the objects they point to
    // still exist: World belongs to the base class, and Filters is declared ahead of its own
    // binding.
    TScopedBinding<SetNetworkHost> BoundHost {&World.Host};
    TScopedBinding<SetProgressTasks> BoundTasks {World.Errors.get()};
    TScoringFilters Filters;
    TScopedBinding<SetMessageFilters> BoundFilters {&Filters};
    TRecordingView View;
    std::unique_ptr<TFrmRemote> Remote;
};

} // namespace

TEST_F(RemotePop, ListsEveryMessageNewestFirstAndARefreshAddsOnlyArrivals)
{
    for (int n = 1; n <= 10; ++n)
        Put(n, FixtureMessage(n));
    List();
    ASSERT_EQ(Remote->RemoteItems.size(), 10u) << Log().toStdString();
    EXPECT_FALSE(Remote->Failed);
    for (int i = 0; i < 10; ++i) {
        const TIndexItem& item = *Remote->RemoteItems[size_t(i)].Item;
        // Row 0 is "check 10" with server number 9, row 9 is "check 1" with server number 0:
        // server numbers count from 0 in the server's order, whatever the display order.
        EXPECT_EQ(item.Subject, QStringLiteral("check %1").arg(10 - i)) << "reverse order: the newest first";
        EXPECT_EQ(item.ServerNumber, 9 - i);
        EXPECT_FALSE(item.ServerUID.isEmpty());
        EXPECT_EQ(item.SizeText, QStringLiteral("1"));
        // A fresh row is marked L, so processing an untouched listing would neither fetch nor
        // delete.
        EXPECT_EQ(Remote->RemoteItems[size_t(i)].Mark, QStringLiteral("L"));
    }
    EXPECT_TRUE(Remote->RemoteItems[0].Item->Preview.contains(QStringLiteral("two")));
    EXPECT_FALSE(Remote->RemoteItems[0].Item->Preview.contains(QStringLiteral("filler line 0")))
        << "TOP with two body lines only";
    EXPECT_TRUE(View.Buttons);
    // Exactly one start and one end; a second end report would make the list longer.
    EXPECT_EQ(View.Running, QList<bool>({true, false}));
    EXPECT_EQ(View.Statuses.back(), QStringLiteral("10 messages on the server"));
    EXPECT_TRUE(Log().contains(QStringLiteral("10 message headers downloaded;")));
    EXPECT_FALSE(World.Errors->OnlineOpen()) << "the row ended";

    Put(11, FixtureMessage(11));
    Put(12, FixtureMessage(12));
    List();
    ASSERT_EQ(Remote->RemoteItems.size(), 12u);
    // Arrivals go below the ten known rows and are newest first among themselves, so the existing
    // rows keep their places and their marks.
    EXPECT_EQ(Subjects().mid(10), QStringList({QStringLiteral("check 12"), QStringLiteral("check 11")}));
}

TEST_F(RemotePop, WithoutReverseTheOldestComesFirst)
{
    for (int n = 1; n <= 3; ++n)
        Put(n, FixtureMessage(n));
    Remote->Reverse = false;
    Remote->Settings.TopLines = 0;
    List();
    EXPECT_EQ(Subjects(), QStringList({QStringLiteral("check 1"), QStringLiteral("check 2"), QStringLiteral("check 3")}));
    // Trimmed, because a bare line end may be left where the body would start.
    EXPECT_TRUE(Remote->RemoteItems[0].Item->Preview.trimmed().isEmpty()) << "TopLines 0: headers only";
}

TEST_F(RemotePop, MarksCombineAsTheButtonsSay)
{
    Put(1, FixtureMessage(1));
    List();
    struct TCase {
        const char* Why;
        QList<char> Presses;
        const char* Mark;
    };
    // Get combines with Delete or Leave, and the mark is written G first whatever the order of the
    // presses. Leave and Delete exclude each other. In the last case Leave drops the G, so the
    // Delete after it gives D and not GD.
    const TCase cases[] = {
        {"Delete then Get", {'D', 'G'}, "GD"},
        {"Get then Delete", {'G', 'D'}, "GD"},
        {"Leave then Get", {'L', 'G'}, "GL"},
        {"Get, Leave, Delete", {'G', 'L', 'D'}, "D"},
    };
    for (const TCase& c : cases) {
        // Puts the row back to L, so no case starts from the mark of the one before.
        Remote->ResetStatus();
        for (const char press : c.Presses) {
            if (press == 'G')
                Remote->MarkGet({0});
            else if (press == 'D')
                Remote->MarkDelete({0});
            else
                Remote->MarkLeave({0});
        }
        EXPECT_EQ(Remote->RemoteItems[0].Mark, QString::fromLatin1(c.Mark)) << c.Why;
    }
}

TEST_F(RemotePop, JunkScoresGiveIconsAndTagsAtTheSensitivity)
{
    for (const int score : {10, 12, 15, 3})
        Put(score, "From: a@sorla.test\r\nSubject: score " + QByteArray::number(score) + "\r\nMessage-Id: <s" +
                       QByteArray::number(score) + "@sorla.test>\r\n\r\nbody\r\n");
    // The sensitivity is a lower bound that includes its own value: 12 is tagged at 12, while 10
    // gets an icon but no tag. The icon rises with the score, 3, 10, 12 and 15 giving 0, 1, 2 and
    // 3.
    Remote->Settings.JunkSensitivity = 12;
    List();
    const std::tuple<const char*, int, bool> expected[] = {
        {"score 10", 1, false}, {"score 12", 2, true}, {"score 15", 3, true}, {"score 3", 0, false}};
    for (const auto& [subject, icon, tagged] : expected) {
        const int row = RowOf(QString::fromLatin1(subject));
        // Stops here when the row is missing, since -1 cast to size_t would index far outside the
        // rows.
        ASSERT_GE(row, 0) << subject;
        EXPECT_EQ(Remote->RemoteItems[size_t(row)].Item->Icon, icon) << subject;
        EXPECT_EQ(Remote->RemoteItems[size_t(row)].Item->Tagged, tagged) << subject;
    }
}

TEST_F(RemotePop, ProcessingStoresDeletesAndKeepsAsMarked)
{
    // The messages arrive with headers that the program uses for itself. The stored copies must
    // show the real account name in X-Account and no X-Tavo-Attachment, so a sender cannot set
    // either.
    for (int n = 1; n <= 4; ++n)
        Put(n, FixtureMessage(n, "X-Tavo-Attachment: /etc/passwd\r\nX-Account: Intruder\r\n"));
    List();
    // Covers the four outcomes: "check 1" is fetched and deleted, "check 2" fetched and kept,
    // "check 3" deleted unfetched, and "check 4" left alone.
    Remote->MarkGet({RowOf(QStringLiteral("check 1"))});
    Remote->MarkDelete({RowOf(QStringLiteral("check 1"))});
    Remote->MarkGet({RowOf(QStringLiteral("check 2"))});
    Remote->MarkDelete({RowOf(QStringLiteral("check 3"))});
    Process();
    EXPECT_FALSE(Remote->Failed) << Log().toStdString();
    EXPECT_EQ(ServerSubjects(), QStringList({QStringLiteral("check 2"), QStringLiteral("check 4")}));
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 2);
    QStringList storedSubjects;
    for (const QByteArray& text : stored) {
        const auto m = Parsed(text);
        storedSubjects << m->Subject;
        EXPECT_EQ(GetHeaderField(m->Headers, QStringLiteral("X-Account")), World.Account().Name);
        EXPECT_TRUE(GetHeaderField(m->Headers, QStringLiteral("X-Tavo-Attachment")).isEmpty());
        EXPECT_FALSE(GetHeaderField(m->Headers, QStringLiteral("Delivery-Date")).isEmpty());
    }
    // Sorted because the order of storing is not what is tested here.
    storedSubjects.sort();
    EXPECT_EQ(storedSubjects, QStringList({QStringLiteral("check 1"), QStringLiteral("check 2")}));
    EXPECT_EQ(Subjects(), QStringList({QStringLiteral("check 4"), QStringLiteral("check 2")}));
    // The run removed server numbers 0 and 2. "check 4" had number 3 with two gone below it and
    // becomes 1; "check 2" had number 1 with one gone below it and becomes 0.
    EXPECT_EQ(Remote->RemoteItems[0].Item->ServerNumber, 1) << "the rows below moved up";
    EXPECT_EQ(Remote->RemoteItems[1].Item->ServerNumber, 0);
    // The fetched "check 2" is back at L as well, so a second run would not fetch it again.
    for (const TRemoteItem& r : Remote->RemoteItems)
        EXPECT_EQ(r.Mark, QStringLiteral("L"));
    EXPECT_TRUE(Log().contains(QStringLiteral("2 message downloaded, 2 messages left on server;"))) << Log().toStdString();
}

TEST_F(RemotePop, AnotherClientsDeletionStopsTheRunBeforeAnythingIsDone)
{
    for (int n = 1; n <= 5; ++n)
        Put(n, FixtureMessage(n));
    List();
    Remote->MarkDelete({RowOf(QStringLiteral("check 4"))});
    Remote->MarkGet({RowOf(QStringLiteral("check 5"))});
    Remote->MarkDelete({RowOf(QStringLiteral("check 5"))});
    // Removing the file of "check 3" stands for the other client. POP3 numbers messages by
    // position in each session, so the number 4 that meant "check 4" at listing time now means
    // "check 5", and deleting by the old numbers would hit the wrong message.
    QDir cur(Maildir + QStringLiteral("/cur"));
    for (const QString& f : cur.entryList(QDir::Files))
        if (f.contains(QStringLiteral("003.M1P1"))) {
            ASSERT_TRUE(cur.remove(f));
        }
    Process();
    // Four, because one of the five was removed by hand above.
    EXPECT_EQ(ServerSubjects().size(), 4) << "nothing deleted";
    EXPECT_TRUE(World.StoredMessages().isEmpty()) << "nothing fetched";
    EXPECT_TRUE(Log().contains(QStringLiteral("POP folder contents have changed since the message list was fetched.")));
    EXPECT_EQ(Remote->RemoteItems.size(), 5u) << "no row goes for a message still on the server";
}

TEST_F(RemotePop, AMessageThatCannotBeStoredStaysOnTheServer)
{
    Put(1, FixtureMessage(1));
    Put(2, "From: a@sorla.test\r\nSubject: drop me\r\nMessage-Id: <drop@sorla.test>\r\n\r\nbody\r\n");
    List();
    // Sends the fetched messages through the incoming filters, where TScoringFilters flags "drop
    // me" for deletion.
    Remote->Filter = true;
    Remote->MarkGet({0, 1});
    Remote->MarkDelete({0, 1});
    // The mailbox file is blocked by a folder of its name.
    World.In->EnsureIndexLoaded();
    const QString mbx = World.In->GetPath(true) + QStringLiteral(".mbx");
    // The file has to go before a folder of the same name can be made. The result of remove is not
    // checked, as there may be no file yet; the mkpath after it is what must succeed.
    QFile::remove(mbx);
    ASSERT_TRUE(QDir().mkpath(mbx));
    Process();
    EXPECT_TRUE(Remote->Failed);
    // Both rows are marked GD, but Delete depends on what became of the fetch. The filter has
    // settled "drop me", so it may go, while "check 1" has no local copy and must stay.
    EXPECT_EQ(ServerSubjects(), QStringList {QStringLiteral("check 1")}) << "the filtered one is deleted unstored";
    EXPECT_TRUE(Log().contains(QStringLiteral("Message 1 left on server."))) << Log().toStdString();
    EXPECT_TRUE(World.Host.Flags.ErrorOccurred);
    EXPECT_EQ(Subjects(), QStringList {QStringLiteral("check 1")});
}

// The account's TLS mode and APOP are honoured on the listing's connection.
TEST_F(RemotePop, ListsOverStlsImplicitTlsAndApop)
{
    Put(1, FixtureMessage(1));
    struct Case {
        TAccountProtocol Protocol;
        int SSLIn;
        const char* Port;
    };
    // SSLIn 2 upgrades the ordinary port with STLS, 1 speaks TLS from the first byte on the pop3s
    // port, and 0 stays plain while APOP replaces the open password.
    for (const Case& c : {Case {apPOP3, 2, "pop3"}, Case {apPOP3, 1, "pop3s"}, Case {apAPOP, 0, "pop3"}}) {
        SCOPED_TRACE(std::string(c.Port) + " SSLIn " + std::to_string(c.SSLIn));
        World.Account().Protocol = c.Protocol;
        World.Account().SSLIn = c.SSLIn;
        World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QString::fromLatin1(c.Port)));
        // A refresh adds only arrivals, so a row left from the round before would satisfy the
        // check without a working listing.
        Remote->RemoteItems.clear();
        List();
        EXPECT_FALSE(Remote->Failed) << Log().toStdString();
        EXPECT_EQ(Subjects(), QStringList {QStringLiteral("check 1")});
    }
}

// A certificate for another host: the login fails, the host is told once,
// nothing is listed.
TEST_F(RemotePop, ACertificateForAnotherHostIsReportedAndNothingListed)
{
    class TRefusalHost final : public TCheckHost {
    public:
        QStringList Refused;
        void CertificateRefused(const QString& account, const QString& fingerprint, const QString&) override
        {
            Refused << account + u' ' + fingerprint;
        }
    } host;
    // Takes the place of the fixture's host while this test runs. The host is declared first and
    // therefore outlives the binding.
    TScopedBinding<SetNetworkHost> bound {&host};
    TPeer peer = TPeers::Instance().Responder(QJsonArray {Say("+OK hi\r\n"), Hear()},
                                              {QStringLiteral("--tls"), TPeers::Instance().CertDir() + QStringLiteral(":wrong")});
    World.Account().SSLIn = 1;
    World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
    List();
    EXPECT_TRUE(Remote->Failed);
    EXPECT_TRUE(Remote->RemoteItems.empty());
    // Asserted before front() is used, which needs a non-empty list. The account name is the part
    // in front of the first space.
    ASSERT_EQ(host.Refused.size(), 1);
    EXPECT_EQ(host.Refused.front().section(u' ', 0, 0), World.Account().Name);
}

// A RETR that breaks off: what came is stored with the note, the server copy
// stays though marked for deletion, and the run stops there.
TEST_F(RemotePop, ACutRetrStoresWhatCameWithANoteAndDeletesNothing)
{
    // The answers follow the client's order of commands: greeting, login, 2 messages of 900
    // octets, the unique ids, then headers and size for both messages. A command added to the run
    // would shift all later answers. The last one promises 450 octets, sends fewer and closes
    // without the final dot line, which is how the client can tell that the message is cut.
    TPeer peer = TPeers::Instance().Responder(QJsonArray {
        Say("+OK hi\r\n"), Hear(), Say("+OK\r\n"), Hear(), Say("+OK\r\n"), Hear(), Say("+OK 2 900\r\n"), Hear(),
        Say("+OK\r\n1 u1\r\n2 u2\r\n.\r\n"), Hear(), Say("+OK\r\nSubject: cut\r\nMessage-Id: <cut@sorla.test>\r\n\r\n.\r\n"),
        Hear(), Say("+OK 1 450\r\n"), Hear(), Say("+OK\r\nSubject: two\r\nMessage-Id: <two@sorla.test>\r\n\r\n.\r\n"),
        Hear(), Say("+OK 2 450\r\n"), Hear(),
        Say("+OK 450 octets\r\nSubject: cut\r\nMessage-Id: <cut@sorla.test>\r\n\r\nfirst half of the body\r\n"),
        QJsonObject {{QStringLiteral("close"), true}}});
    World.Account().POPServer = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
    // The rows are made by hand because the script answers a single session, which the run itself
    // needs. Ids and message ids match the script, so the run takes the list as unchanged.
    for (const char* id : {"cut", "two"}) {
        auto item = std::make_unique<TIndexItem>();
        // The size is read before the row is added, giving 0 for "cut" and 1 for "two".
        item->ServerNumber = Remote->RemoteItems.size();
        // Comparing with a QByteArray compares the text; two char pointers would be compared by
        // address.
        item->ServerUID = id == QByteArray("cut") ? QStringLiteral("u1") : QStringLiteral("u2");
        item->MessageId = QStringLiteral("<%1@sorla.test>").arg(QString::fromLatin1(id));
        item->Subject = QString::fromLatin1(id);
        Remote->RemoteItems.push_back({std::move(item), QStringLiteral("GD")});
    }
    Process();
    EXPECT_TRUE(Remote->Failed);
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 1) << Log().toStdString();
    EXPECT_TRUE(stored.front().contains("first half of the body"));
    EXPECT_TRUE(stored.front().contains("portions of this message may be missing."));
    const QByteArray sent = ClientBytes(peer);
    // A deletion after a partial fetch would lose the rest of the message for good, so DELE must
    // not have been sent at all.
    EXPECT_FALSE(sent.contains("DELE")) << sent.constData();
    EXPECT_FALSE(sent.contains("RETR 2")) << "the run stopped at the cut message";
    EXPECT_EQ(Remote->RemoteItems.size(), 2u);
}

// The child of the next test: lists, marks the first message GD and is
// stopped dead once it was stored and DELE sent, before QUIT.
TEST(RemotePopChild, KilledBeforeQuit)
{
    // The variable is set by the parent test alone, so an ordinary run of the whole suite skips
    // this one.
    const QString root = qEnvironmentVariable("SORLA_REMOTE_CHILD_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    // Opens the parent's own root, so that what is stored here can be found by the parent after
    // the kill.
    TCheckWorld child(root);
    TtwAccount& a = child.Account();
    a.Protocol = apPOP3;
    a.POPServer = qEnvironmentVariable("SORLA_REMOTE_CHILD_SERVER");
    a.POPUser = QString::fromLatin1(kPeerUser);
    a.POPPass = QString::fromLatin1(kPeerPassword);
    TScopedBinding<SetNetworkHost> host {&child.Host};
    TScopedBinding<SetProgressTasks> tasks {child.Errors.get()};
    TFrmRemote remote(*child.Accounts);
    remote.AccountName = a.Name;
    bool ended = false;
    remote.OnRunEnded = [&] { ended = true; };
    remote.GetHeaders();
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return ended; }));
    ASSERT_EQ(remote.RemoteItems.size(), 1u);
    remote.MarkGet({0});
    remote.MarkDelete({0});
    // SIGKILL cannot be caught: no destructor runs and no QUIT is sent, as in a real sudden death.
    remote.FaultPoint = [](const char* where) {
        if (QByteArray(where) == "before-quit")
            ::raise(SIGKILL);
    };
    // Still true from the listing; without the reset the wait below would return at once.
    ended = false;
    remote.Process();
    // The result is not checked because the process should die during this wait. If it lives on,
    // it exits normally and the parent's check for a crash fails.
    TOnlineWorld::RunUntil([&] { return ended; });
}

// Killed between the store and QUIT: the message is in "In" and, the
// deletion never committed, still on the server.
TEST_F(RemotePop, KilledAfterTheStoreBeforeQuitKeepsBothCopies)
{
    Put(1, FixtureMessage(1));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORLA_REMOTE_CHILD_ROOT"), World.Root);
    env.insert(QStringLiteral("SORLA_REMOTE_CHILD_SERVER"), World.Account().POPServer);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again, limited to the child test. The two variables set above
    // tell it where to work.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RemotePopChild.KilledBeforeQuit")});
    ASSERT_TRUE(child.waitForFinished(120000));
    // Qt reports a death by signal as CrashExit. A child that was skipped or ran to its end would
    // give NormalExit, so this also proves that the fault point was reached.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().constData();
    // The child wrote to the store from another process, so the mailboxes opened here earlier have
    // to be read anew.
    World.ReopenMailboxes();
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(Parsed(stored.front())->Subject, QStringLiteral("check 1"));
    EXPECT_EQ(ServerSubjects(), QStringList {QStringLiteral("check 1")}) << "DELE never committed";
}

// The privacy password guards the listing: refused, nothing is asked of the server.
TEST_F(RemotePop, ARefusedPrivacyPasswordListsNothing)
{
    Put(1, FixtureMessage(1));
    int asked = 0;
    Remote->CheckPrivacyPassword = [&] {
        ++asked;
        return false;
    };
    // Called directly and not through List(), which waits for the end of a run that must not even
    // start.
    Remote->GetHeaders();
    // The condition never holds, so this just turns the event loop for a short while and gives a
    // wrongly started run time to show itself.
    TOnlineWorld::RunUntil([] { return false; }, 50);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Remote->RemoteItems.empty());
    EXPECT_TRUE(View.Running.isEmpty()) << "no run started";
}

TEST(RemoteMarks, DeletingMarkedRowsMovesTheRowsBelowUp)
{
    TtwAccounts accounts(QString {});
    TFrmRemote remote(accounts);
    for (int position = 0; position < 8; ++position) {
        auto item = std::make_unique<TIndexItem>();
        item->ServerNumber = position;
        // Rows 3 and 5 are marked D. Each row left drops by the number of deleted positions below
        // its own: 4 becomes 3, 6 becomes 4 and 7 becomes 5, while 0 to 2 stay as they are.
        remote.RemoteItems.push_back({std::move(item), position == 3 || position == 5 ? QStringLiteral("D")
                                                                                      : QStringLiteral("GL")});
    }
    remote.DeleteMarked();
    QList<int> positions;
    for (const TRemoteItem& r : remote.RemoteItems)
        positions << r.Item->ServerNumber;
    EXPECT_EQ(positions, QList<int>({0, 1, 2, 3, 4, 5})) << "7 became 5, shown as order 6";
    remote.ResetStatus();
    EXPECT_EQ(remote.RemoteItems[5].Mark, QStringLiteral("L"));
}

TEST(RemoteMarks, OnlyMailAccountsAreOffered)
{
    TtwAccounts accounts(QString {});
    // "News" and "Feed" drop out for their protocol and "Off" for being disabled, although it is a
    // POP3 account. The others keep the order in which they were added.
    const std::tuple<const char*, TAccountProtocol, bool> list[] = {
        {"Pop", apPOP3, true}, {"Apop", apAPOP, true}, {"Imap", apIMAP4, true},
        {"News", apNNTP, true}, {"Feed", apRSS, true}, {"Off", apPOP3, false}};
    for (const auto& [name, protocol, enabled] : list) {
        auto a = std::make_unique<TtwAccount>();
        a->Name = QString::fromLatin1(name);
        a->Protocol = protocol;
        a->Enabled = enabled;
        accounts.Add(std::move(a));
    }
    TFrmRemote remote(accounts);
    EXPECT_EQ(remote.AccountNames(), QStringList({QStringLiteral("Pop"), QStringLiteral("Apop"), QStringLiteral("Imap")}));
}
