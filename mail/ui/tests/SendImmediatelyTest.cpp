// Invitations sent at once through the send thread against the SMTP peer:
// the end of the send reports whether it went out; a refused message waits
// in Out, queued, and the online state ends once per send.
#include "ControllerTestSupport.h"

#include "foundation/CScopedBinding.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CmsHeaders.h"
#include "mail/transport/tests/support/TPeers.h"
#include "shell/CMainNetworkHost.h"
#include "shell/INetworkHost.h"
#include "shell/IProgressTasks.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <optional>

namespace {

// Sends an invitation through the controller to an SMTP peer on this machine and checks the three
// places where the outcome shows: the finished callback, the Out folder and the online state. The
// class here counts BeginOnline and EndOnline and gives fixed answers to the rest of the
// interface. The fixture binds it as the program's progress tasks, points an account at the peer
// and binds the main network host. SendAndWait then starts a send and waits for the callback.
class TOnlineTasks final : public IProgressTasks {
public:
    int Begun = 0;
    int Ended = 0;
    int AddTask(const QString&, ITaskWorker*) override { return 0; }
    void SetTaskThread(int, ITaskWorker*) override {}
    void UpdateTask(int, const QString&, const QString&, int) override {}
    bool IsTaskActive(int) const override { return true; }
    void EndTask(int) override {}
    void AppendLog(const QStringList&) override {}
    void CancelAllTasks() override {}
    void BeginOnline() override { ++Begun; }
    void EndOnline() override { ++Ended; }
    bool QueueAccountChecks(const QStringList&, QStringList*) override { return false; }
    bool StartQueuedChecks(QStringList*) override { return false; }
    bool Busy() const override { return false; }
    void SetBusy(bool) override {}
};

class SendImmediately : public MailControllerTest {
protected:
    void SetUp() override
    {
        MailControllerTest::SetUp();
        TtwAccount* home = AddAccount(QStringLiteral("Home"), false, true, false, false);
        home->Email = QStringLiteral("ann@example.org");
        // The port is asked of the running peer, so the account has to be filled in at run time.
        home->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        Main->DefaultAccount = home;
        // Main is there only after the base SetUp, so this binding is made here and held in an
        // optional, while the one for Tasks can be made with the fixture.
        NetworkBound.emplace(&Main->MainNetworkHost());
    }
    void TearDown() override
    {
        // Undone before the base TearDown, so the binding does not outlast the host it points to.
        NetworkBound.reset();
        MailControllerTest::TearDown();
    }

    static std::unique_ptr<TmsMessage> Invitation(const QString& to)
    {
        auto message = std::make_unique<TmsMessage>();
        message->Sender = TmsMailAddress(QStringLiteral("ann@example.org"), QStringLiteral("Ann"));
        // An empty address leaves the recipient list empty, which is the case the last test needs.
        if (!to.isEmpty())
            message->Recipients.AddAddress(to, QString());
        message->Subject = QStringLiteral("Budget review");
        // Names the account that SetUp added, whose server is the peer.
        message->Headers << "X-Account: Home";
        message->Body = {"BEGIN:VCALENDAR", "UID:inv-1", "END:VCALENDAR"};
        return message;
    }

    // The finished callback's answer; none when the send did not end in time.
    std::optional<bool> SendAndWait(const TmsMessage& message)
    {
        // Three outcomes stay apart: empty when no end was reported, false for a refusal, true for
        // a message that went out.
        std::optional<bool> result;
        EXPECT_TRUE(Controller->SendMessageImmediately(message, [&](bool sent) { result = sent; }));
        TestWait::WaitFor([&] { return result.has_value(); }, 30000);
        return result;
    }

    TOnlineTasks Tasks;
    // Declared after Tasks, so it is destroyed first and the binding never points to a dead
    // object.
    TScopedBinding<SetProgressTasks> TasksBound{&Tasks};
    std::optional<TScopedBinding<SetNetworkHost>> NetworkBound;
};

} // namespace

TEST_F(SendImmediately, AnAcceptedMessageIsSentAndEndsTheOnlineStateOnce)
{
    const std::optional<bool> sent = SendAndWait(*Invitation(QStringLiteral("bob@example.org")));
    // Stops the test here when no answer came, since the next line reads the value.
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(*sent);
    EXPECT_EQ(Tasks.Begun, 1);
    EXPECT_EQ(Tasks.Ended, 1);
    EXPECT_EQ(Box(QStringLiteral("Out"))->CountTotal(), 0);
}

TEST_F(SendImmediately, ARefusedMessageIsQueuedInOut)
{
    // Only the recipient differs from the accepted case, so the refusal hangs on this address.
    const std::optional<bool> sent = SendAndWait(*Invitation(QStringLiteral("refuse@example.org")));
    ASSERT_TRUE(sent.has_value());
    EXPECT_FALSE(*sent);
    EXPECT_EQ(Tasks.Ended, 1) << "the queueing ended it; the end of the send does not again";
    TtwMailbox* out = Box(QStringLiteral("Out"));
    // The index is loaded before the entries are counted and read, and the ASSERT on the count
    // keeps first() from running on an empty list.
    out->EnsureIndexLoaded();
    ASSERT_EQ(out->CountTotal(), 1);
    QByteArray text;
    out->ReadMessage(out->Items.first(), text);
    EXPECT_TRUE(text.contains("Status: Q")) << text.toStdString();
    EXPECT_TRUE(text.contains("Subject: Budget review"));
}

TEST_F(SendImmediately, WithoutAToRecipientNothingIsSent)
{
    bool called = false;
    EXPECT_FALSE(Controller->SendMessageImmediately(*Invitation(QString()), [&](bool) { called = true; }));
    EXPECT_EQ(Tasks.Begun, 0);
    // Lets a callback that was merely queued run now, so that called staying false also rules out
    // a late one.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
