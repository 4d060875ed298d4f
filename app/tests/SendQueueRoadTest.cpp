// The whole program sending Out to the aiosmtpd peer: "/s /q" at start-up, a
// later start's "/s" handed to the running program, and the end of a check
// with SendOnCheck. Each road leaves Out empty and the copies in Sent.
#include "PeerMaildir.h"
#include "ProgramRunFixture.h"
#include "UnitBoundController.h"

#include "app/mail/CNetworkBindings.h"
#include "mail/ui/CMailController.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/IProgressTasks.h"

#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/model/tests/support/MbxFileMessages.h"
#include "SorlaTestPaths.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// The peer's SMTP server keeps its tally in stats.json. If the file can't be opened or parsed, the
// empty document yields 0 rather than an error. Nothing here resets the tally, so a test takes a
// value before sending and compares with that.
int DeliveredCount()
{
    QFile file(TPeers::Instance().Smtp().Value(QStringLiteral("dir")) + QStringLiteral("/stats.json"));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("messages")).toInt();
}

} // namespace

// The test and the program are separate processes that meet on the disk: SetUp writes the account
// and two messages under Data, a test runs the program on them, and ExpectSent reads the mailboxes
// back.
class SendQueueRoad : public TProgramRunFixture<::testing::Test> {
protected:
    void SetUp() override
    {
        TProgramRunFixture::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it has to be
        // looked for here before going on.
        if (HasFatalFailure())
            return;
        // This run starts the program and waits for it to quit, so it no longer has the data files
        // in use when the next two steps write to them.
        ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
        ASSERT_NO_FATAL_FAILURE(AddAccount());
        ASSERT_NO_FATAL_FAILURE(QueueTwo());
    }


    // One account sending through the peer, also checking the Dovecot peer.
    void AddAccount() const
    {
        DataPaths::SetDataRoot(Data);
        TtwAccounts accounts(Data + QStringLiteral("accounts.ini"));
        ASSERT_TRUE(accounts.LoadAccounts());
        auto added = std::make_unique<TtwAccount>();
        added->Name = QStringLiteral("Road");
        // Taken before the move, which leaves the unique_ptr empty; the fields below are filled
        // through this pointer once the list owns the account.
        TtwAccount* account = added.get();
        ASSERT_TRUE(accounts.Add(std::move(added)));
        account->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        account->SMTPAuthType = 0;
        account->POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("pop3"));
        account->POPUser = QString::fromLatin1(kPeerUser);
        account->POPPass = QString::fromLatin1(kPeerPassword);
        account->Protocol = apPOP3;
        account->CheckMail = true;
        account->Enabled = true;
        account->Mailbox = QStringLiteral("In");
        // The fields were assigned directly, so the change is flagged by hand before saving.
        account->Modified = true;
        ASSERT_TRUE(accounts.SaveAccounts());
    }

    void QueueTwo() const
    {
        DataPaths::SetDataRoot(Data);
        TPlainFolderLevel level(Data + QStringLiteral("Mail"));
        TtwMailbox out(&level, stLocal, mtOut, QStringLiteral("Out"));
        ASSERT_TRUE(out.EnsureIndexLoaded());
        for (int n = 1; n <= 2; ++n) {
            TmsMessage m;
            m.Sender.Address = QStringLiteral("me@sorla.test");
            m.Subject = QStringLiteral("road %1").arg(n);
            m.Recipients.AddAddress(QStringLiteral("you@sorla.test"), QString());
            m.Body = {"queued on the road"};
            // Has to match the Name given in AddAccount.
            m.Headers.append("X-Account: Road");
            SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
            ASSERT_TRUE(out.AddMessage(&m, false, false));
        }
        // The mailbox object is local to this function and the program is another process, so the
        // entries must be on the disk before it starts.
        ASSERT_TRUE(out.SaveIndex());
    }

    // Opens the mailbox afresh on each call, so the count comes from the files and not from an
    // earlier object. Entries marked deleted can still be in Items and are left out: two entries,
    // both deleted, count as 0. An index that won't load gives -1, so it can't pass for an empty
    // Out.
    int Stored(const char* name, int type) const
    {
        DataPaths::SetDataRoot(Data);
        TPlainFolderLevel level(Data + QStringLiteral("Mail"));
        TtwMailbox box(&level, stLocal, quint8(type), QString::fromLatin1(name));
        if (!box.EnsureIndexLoaded())
            return -1;
        int n = 0;
        for (const TIndexItem* item : box.Items)
            n += item->Deleted ? 0 : 1;
        return n;
    }

    // Call it before the program is started, so that the setting is in the file when the program
    // comes up.
    void SetSendOnCheck() const
    {
        TIniFile32 ini(Data + QStringLiteral("sorla.ini"));
        ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("SendOnCheck"), true);
        ASSERT_TRUE(ini.UpdateFile());
    }

    // Call it once the program has ended, since Stored reads the files. With 4 delivered before,
    // the peer must now show exactly 6: a message sent twice fails just as a lost one does.
    void ExpectSent(int before) const
    {
        EXPECT_EQ(DeliveredCount(), before + 2);
        EXPECT_EQ(Stored("Out", mtOut), 0);
        EXPECT_EQ(Stored("Sent", mtSent), 2);
    }

    // Built with the fixture, before SetUp runs, and kept until the test is over, though no test
    // names it.
    TPeerMaildir Server;
};

TEST_F(SendQueueRoad, SendAndQuitAtStartUp)
{
    const int before = DeliveredCount();
    // Both switches go to one start: the quit must not overtake the sending, or the count falls
    // short.
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/s"), QStringLiteral("/q")}));
    ExpectSent(before);
}

TEST_F(SendQueueRoad, ACheckWithSendOnCheckSendsAtItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(SetSendOnCheck());
    const int before = DeliveredCount();
    // No "/s" here, so the delivery has to come from the check itself.
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/c"), QStringLiteral("/q")}));
    ExpectSent(before);
}

// A scheduled "sorla /s" while the program runs: the running one sends.
TEST_F(SendQueueRoad, ALaterStartsSendReachesTheRunningProgram)
{
    const int before = DeliveredCount();
    QProcess first;
    // Started without "/q", so it stays up for the later start.
    Prepare(first, {QStringLiteral("/nosplash")});
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    // Until the first holds the instance, a second start would become the first.
    ASSERT_TRUE(TestWait::WaitFor([&] { return !QDir(Home.path() + QStringLiteral("/run")).entryList({QStringLiteral("sorla-*")}, QDir::AllEntries | QDir::System).isEmpty(); }, 30000));
    // Commands are dropped while the first one loads: ask until it answers.
    const bool sent = TestWait::WaitFor(
        [&] {
            // A delivery may land after the last attempt's one-second wait; looking first avoids
            // another needless start.
            if (DeliveredCount() >= before + 2)
                return true;
            QProcess second;
            Prepare(second, {QStringLiteral("/s"), QStringLiteral("/q")});
            second.start();
            second.waitForFinished(TestGuard(30000));
            return TestWait::WaitFor([&] { return DeliveredCount() >= before + 2; }, 1000);
        },
        90000);
    // Not an ASSERT: the test must go on to end the first process.
    EXPECT_TRUE(sent);
    // The server has both; the program files them before it is asked to close.
    TestWait::WaitFor([&] { return MbxFileMessages(Data + QStringLiteral("Mail/Sent.mbx")) == 2
                         && MbxFileMessages(Data + QStringLiteral("Mail/Out.mbx")) == 0; }, 20000);
    EXPECT_EQ(first.state(), QProcess::Running) << "the later start's /q never ends the running program";
    ::kill(pid_t(first.processId()), SIGTERM);
    // The mailboxes are read after the process has gone, when it can no longer change them.
    ASSERT_TRUE(first.waitForFinished(TestGuard(60000)));
    ExpectSent(before);
}

// In the running program: the menu's "Send Queued Messages" (also Ctrl+Y and
// the toolbar button, one command) reaches the bound queue through the mail
// controller.
class SendQueueMenuRoad : public UnitBoundController<TNetworkBindings> {
protected:
    void SetUp() override
    {
        UnitBoundController<TNetworkBindings>::SetUp();
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(*Main));
        TtwAccount* home = Main->Accounts()->FindAccount(QStringLiteral("Home"));
        // Sending goes to the SMTP peer, whose tally DeliveredCount reads.
        home->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        home->SMTPAuthType = 0;
        Main->DefaultAccount = home;
    }
};

TEST_F(SendQueueMenuRoad, TheMenuCommandSendsOut)
{
    // The program runs inside the test process here, so the messages go into its own Out object,
    // not into a second one opened on the same files.
    TtwMailbox* out = Main->MailStore()->SystemMailbox(mtOut);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->EnsureIndexLoaded());
    for (int n = 1; n <= 2; ++n) {
        TmsMessage m;
        m.Sender.Address = QStringLiteral("me@sorla.test");
        m.Subject = QStringLiteral("menu %1").arg(n);
        m.Recipients.AddAddress(QStringLiteral("you@sorla.test"), QString());
        m.Body = {"sent from the menu"};
        m.Headers.append("X-Account: Home");
        SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
        ASSERT_TRUE(out->AddMessage(&m, false, false));
    }
    TMailController controller(Main->MailFrame());
    // Bound before the command runs, and declared after the controller so that it is destroyed
    // first.
    TScopedBinding<SetCommandTargets> targets(&controller);
    const int before = DeliveredCount();
    ExecuteInternalCommand(QStringLiteral("menu/sendqueued"));
    // Without this, a command that started nothing would satisfy the wait below at once.
    ASSERT_TRUE(BoundUnit.SendQueue.Sending());
    TestWait::WaitFor([&] { return !BoundUnit.SendQueue.Sending(); }, TestWait::kPeerMs);
    EXPECT_EQ(DeliveredCount(), before + 2) << Main->ProgressLog.join(u'\n').toStdString();
    // Counted on the live Items, where a sent message may remain as a deleted entry.
    int left = 0;
    for (const TIndexItem* item : out->Items)
        left += item->Deleted ? 0 : 1;
    EXPECT_EQ(left, 0);
}
