// A check from the program files by the user's rules: the bound filter engine
// on a loaded controller against the Dovecot peer, with the built-in junk
// rules and a word list, a move rule and a move that cannot store.
#include "shell/tests/support/LoadedControllerSupport.h"

#include "PeerMaildir.h"

#include "automation/CFilterBinding.h"
#include "app/mail/CNetworkBindings.h"
#include "automation/CFilterEngine.h"
#include "automation/CJunkMailService.h"
#include "automation/tests/JunkTestSupport.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "shell/CShellServices.h"
#include "shell/IMessageFilters.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>

class FilteredCheck : public LoadedController {
protected:
    void SetUp() override
    {
        LoadedController::SetUp();
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(*Main));
        Main->Settings.Program.JunkFilterEnabled = true;
        Write(Main->DataFolder + QStringLiteral("filters.ini"),
              "[Incoming]\r\nfriends,Subject,move,Friends\r\nblocked,Subject,move,Blocked\r\n");
        Write(Main->MailFolder + QStringLiteral("junksender.txt"), "spammer@\r\n");
        QDir().mkpath(Main->MailFolder + QStringLiteral("Blocked.mbx"));
        Junk.SetListFiles({Main->MailFolder + QStringLiteral("junksender.txt"), {}, {}, {}, {}});
        Filters.Bind(Main);
        QString error;
        ASSERT_TRUE(Filters.LoadFilters(&error)) << error.toStdString();
        BoundFilters.emplace(&Filters);
        Network.Bind(Main);
    }
    void TearDown() override
    {
        Network.Bind(nullptr);
        BoundFilters.reset();
        Filters.Bind(nullptr);
        LoadedController::TearDown();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Put(const QString& from, const QString& subject)
    {
        static int serial = 0;
        ++serial;
        Server.Put(QStringLiteral("19100%1.M1P1.net").arg(serial, 5, 10, QLatin1Char('0')),
                   QStringLiteral("From: %1\r\nTo: sorla@example.org\r\nSubject: %2\r\nMessage-ID: <f%3@example.org>\r\n"
                                  "Date: Mon, 2 Mar 2026 09:00:00 +0000\r\nX-Mailer: test\r\n\r\nbody\r\n")
                       .arg(from, subject)
                       .arg(serial)
                       .toLatin1());
    }
    int Live(const QString& path) { return int(LiveSenders(path).size()); }
    QStringList LiveSenders(const QString& path)
    {
        TtwMailbox* mailbox = Box(path);
        if (!mailbox || !mailbox->EnsureIndexLoaded())
            return {QStringLiteral("no mailbox ") + path};
        QStringList senders;
        for (const TIndexItem* item : mailbox->Items)
            if (!item->Deleted)
                senders << item->From;
        return senders;
    }

    TPeerMaildir Server;
    TJunkMailService Junk;
    // A script runs on the main thread; how often a worker found it running.
    std::atomic<bool> ScriptRunning{false};
    std::atomic<int> WorkerFoundScript{0};
    TFilterBinding Filters{TAbsentServices::Instance(),
                           [this] {
                               if (ScriptRunning && QThread::currentThread() != QCoreApplication::instance()->thread())
                                   ++WorkerFoundScript;
                               return ScriptRunning.load();
                           },
                           Junk};
    TNetworkBindings Network;
    std::optional<TScopedBinding<SetMessageFilters>> BoundFilters;
};

TEST_F(FilteredCheck, JunkAndMovesAreFiledAndOnlyStoredMessagesLeaveTheServer)
{
    Put(QStringLiteral("friend@example.org"), QStringLiteral("friends meet"));
    Put(QStringLiteral("spammer@junk.test"), QStringLiteral("cheap"));
    Put(QStringLiteral("someone@example.org"), QStringLiteral("blocked road"));
    Put(QStringLiteral("someone@example.org"), QStringLiteral("plain"));
    ASSERT_EQ(Filters.Engine()->Lists.List(flkIncoming).Count(), 3) << "the junk rule was added at the end";
    Network.MailCheck.CheckMail(QStringLiteral("Home"), false);
    ASSERT_TRUE(TestWait::WaitFor([&] { return !Network.MailCheck.Running(); }, TestWait::kPeerMs));
    const QString log = Main->ProgressLog.join(u'\n');
    EXPECT_EQ(Live(QStringLiteral("Friends")), 1) << log.toStdString();
    EXPECT_EQ(Live(QStringLiteral("Junk Mail")), 1) << log.toStdString();
    EXPECT_EQ(Main->Settings.Program.JunkFiltered, 1);
    EXPECT_EQ(Server.Files().size(), size_t(1)) << "the message that could not be moved stays on the server";
    EXPECT_TRUE(log.contains(QStringLiteral("Could not store the message in Blocked"))) << log.toStdString();
}

// A sender the user taught as junk: the built-in statistical rule files the
// next mail from it as junk, though nothing else in it tells, and leaves the
// mail of a sender taught as good.
TEST_F(FilteredCheck, MailFromASenderLearntAsJunkIsFiledAsJunk)
{
    ASSERT_TRUE(Junk.OpenDatabases(Main->MailFolder + QStringLiteral("DBGood.ini"),
                                   Main->MailFolder + QStringLiteral("DBSpam.ini"), nullptr));
    // Both learn the same bodies, past the thousand tokens the rule needs.
    for (int i = 0; i < 60; ++i) {
        QByteArray body = "Subject: news\r\n\r\n";
        for (int j = 0; j < 40; ++j)
            body += "shared" + QByteArray::number((i * 40 + j) % 1100) + ' ';
        Junk.BayesMessageIsSpam(*MessageFromText("From: Prize Desk <desk@prizes.example>\r\n" + body), false);
        Junk.BayesMessageIsGood(*MessageFromText("From: Ann Lee <ann@work.example>\r\n" + body), false);
    }
    ASSERT_TRUE(Junk.BayesActive());
    Put(QStringLiteral("Prize Desk <desk@prizes.example>"), QStringLiteral("hello again"));
    Put(QStringLiteral("Ann Lee <ann@work.example>"), QStringLiteral("hello again"));
    Network.MailCheck.CheckMail(QStringLiteral("Home"), false);
    ASSERT_TRUE(TestWait::WaitFor([&] { return !Network.MailCheck.Running(); }, TestWait::kPeerMs));
    const std::string log = Main->ProgressLog.join(u'\n').toStdString();
    const QStringList junk{QStringLiteral("\"Prize Desk\" <desk@prizes.example>")};
    EXPECT_EQ(LiveSenders(QStringLiteral("Junk Mail")), junk) << log;
    EXPECT_EQ(LiveSenders(QStringLiteral("In")), QStringList{QStringLiteral("\"Ann Lee\" <ann@work.example>")}) << log;
    EXPECT_EQ(Main->Settings.Program.JunkFiltered, 1);
}

// The close can come while a script runs (its loop lets events through) and
// a check waits for the script to end before it runs the rules: the check
// stops waiting, ends within the close's wait, and leaves the message it had
// not filed on the server.
TEST_F(FilteredCheck, ACloseWhileAScriptRunsEndsACheckWaitingForTheRules)
{
    Put(QStringLiteral("someone@example.org"), QStringLiteral("plain"));
    ScriptRunning = true;
    Network.MailCheck.CheckMail(QStringLiteral("Home"), false);
    ASSERT_TRUE(TestWait::WaitFor([&] { return WorkerFoundScript > 0; }, TestWait::kPeerMs));
    EXPECT_TRUE(Main->CloseFromSignal());
    EXPECT_TRUE(Main->StuckWorkers().isEmpty()) << Main->StuckWorkers().join(u',').toStdString();
    EXPECT_EQ(Main->ExitStatus(), 0);
    EXPECT_EQ(Server.Files().size(), size_t(1));
}
