// The network side as the program binds it, on a loaded controller against
// the Dovecot peer: a check started by the controller's command files into
// In and links into the New Mail list; a close while a check runs warns
// first, then stops the check before anything is saved.
#include "shell/tests/support/LoadedControllerSupport.h"

#include "PeerMaildir.h"

#include "app/mail/CNetworkBindings.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/FError.h"
#include "shell/CMainNetworkHost.h"
#include "shell/INetworkHost.h"
#include "shell/IProgressTasks.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>

namespace {

// Checks mail through the bound network side against a real maildir and watches what a close does
// meanwhile. The fixture binds to the controller after loading it and unbinds before the base
// class tears down. Put() places messages on the server, MailCheck fetches them in the background,
// and the tests wait on Running() or Closed() before comparing mailbox counts with OnServer().
// Warnings and status lines are read back from the texts recorded in Ui. A close with tasks
// running is refused once with kBalloon and then let through, unless a task was added in between.
const QString kBalloon = QStringLiteral("There are active online tasks!\r\nClose again to really close.");

} // namespace

class BoundNetwork : public LoadedController {
protected:
    void SetUp() override
    {
        LoadedController::SetUp();
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(*Main));
        Bindings.Bind(Main);
    }
    // Undoes SetUp() in reverse: the bindings refer to Main, so they let go of it before the base
    // class tears down.
    void TearDown() override
    {
        Bindings.Bind(nullptr);
        LoadedController::TearDown();
    }

    // The serial is static and keeps counting across tests, so file names do not repeat within a
    // run: the first is 1900000001.M1P1.net. The number n fills each %1 in the text, so a repeated
    // n would also repeat the Message-ID.
    void Put(int n)
    {
        static int serial = 0;
        Server.Put(QStringLiteral("19000%1.M1P1.net").arg(++serial, 5, 10, QLatin1Char('0')),
                   QStringLiteral("From: sender@example.org\r\nTo: sorla@example.org\r\nSubject: bound %1\r\n"
                                  "Message-ID: <bound%1@example.org>\r\nDate: Mon, 2 Mar 2026 09:00:00 +0000\r\n\r\n"
                                  "body %1\r\n")
                       .arg(n)
                       .toLatin1());
    }
    int OnServer() const { return int(Server.Files().size()); }
    // Deleted entries stay in Items with a flag set, so the container's size would count too many.
    static int LiveItems(TtwMailbox* mailbox)
    {
        int n = 0;
        for (const TIndexItem* item : mailbox->Items)
            n += item->Deleted ? 0 : 1;
        return n;
    }

    TPeerMaildir Server;
    TNetworkBindings Bindings;
};

TEST_F(BoundNetwork, TheBindingsAreTheControllersOwn)
{
    EXPECT_EQ(&NetworkHost(), &Main->MainNetworkHost());
    EXPECT_EQ(ProgressTasks(), Bindings.Errors());
    Bindings.Bind(nullptr);
    // Unbound, NetworkHost() still returns a reference, only to another host, while
    // ProgressTasks() returns null and must be tested before use.
    EXPECT_NE(&NetworkHost(), &Main->MainNetworkHost());
    EXPECT_EQ(ProgressTasks(), nullptr);
    // Bound again so that TearDown() finds the state SetUp() left.
    Bindings.Bind(Main);
}

TEST_F(BoundNetwork, ACheckFilesIntoInAndLinksNewMailIntoTheList)
{
    for (int n = 1; n <= 3; ++n)
        Put(n);
    TtwMailbox* in = Box(QStringLiteral("In"));
    ASSERT_NE(in, nullptr);
    in->SetNotify(true);
    Bindings.MailCheck.CheckMail(QStringLiteral("Home"), false);
    EXPECT_TRUE(Bindings.MailCheck.Running());
    ASSERT_TRUE(TestWait::WaitFor([&] { return !Bindings.MailCheck.Running(); }, TestWait::kPeerMs))
        << Main->ProgressLog.join(u'\n').toStdString();

    ASSERT_TRUE(in->EnsureIndexLoaded());
    EXPECT_EQ(LiveItems(in), 3);
    TtwMailbox* list = Main->MainNetworkHost().NewMailList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->EnsureIndexLoaded());
    EXPECT_EQ(LiveItems(list), 3);
    EXPECT_TRUE(list->IndexSaved) << "the list's index is saved when the check ends";
    // All three messages were filed, so the check has also removed them from the server.
    EXPECT_EQ(OnServer(), 0);
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).last(), QStringLiteral("You have new mail."));
    EXPECT_FALSE(Main->Accounts()->FindAccount(QStringLiteral("Home"))->Busy());
    EXPECT_FALSE(Main->MainNetworkHost().NetworkFlags().ErrorOccurred);
}

TEST_F(BoundNetwork, AClosingDuringACheckWarnsThenStopsItBeforeTheSaves)
{
    for (int n = 1; n <= 3; ++n)
        Put(n);
    // The start delay keeps the check's row running while the close comes.
    Main->Settings.Program.ThreadDelay = 10;
    Bindings.MailCheck.CheckMail(QStringLiteral("Home"), false);
    ASSERT_TRUE(ProgressTasks()->Busy());

    EXPECT_FALSE(Main->RequestFrameClose());
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("notice")), QStringList{kBalloon});
    // No save had begun when the close was refused, so the program can carry on as before.
    EXPECT_FALSE(Services.Count(QStringLiteral("SaveFilters")));

    // The 8000 ms start counting just before the second close, so they measure only how long
    // stopping the check takes.
    QDeadlineTimer quick(8000);
    EXPECT_TRUE(Main->RequestFrameClose());
    EXPECT_FALSE(quick.hasExpired()) << "the check was stopped, not waited for";
    EXPECT_TRUE(Main->Closed());
    EXPECT_TRUE(Main->StuckWorkers().isEmpty());
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("notice")).size(), 1);
    EXPECT_EQ(OnServer(), 3) << "a stopped check takes nothing off the server";
}

TEST_F(BoundNetwork, ASecondCheckWaitsForTheFirstsWarningAgain)
{
    Put(1);
    Main->Settings.Program.ThreadDelay = 10;
    Bindings.MailCheck.CheckMail(QStringLiteral("Home"), false);
    EXPECT_FALSE(Main->RequestFrameClose());
    // A new task after the warning needs a new warning.
    const int slot = ProgressTasks()->AddTask(QStringLiteral("Sending"), nullptr);
    EXPECT_FALSE(Main->RequestFrameClose());
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("notice")), (QStringList{kBalloon, kBalloon}));
    // The slot returned by AddTask() names the task to end. The check itself has been warned about
    // already, so the next close goes through.
    ProgressTasks()->EndTask(slot);
    EXPECT_TRUE(Main->RequestFrameClose());
}

TEST_F(BoundNetwork, CheckAndQuitEndsTheProgramOnceTheCheckEnded)
{
    Put(1);
    Main->QuitRequested = true;
    // Starts as true so that the later check fails if the callback never sets it.
    bool busyAtEnd = true;
    Bindings.MailCheck.CheckAllMail([&] {
        // Read before MailJobsEnded(), which leads to the close: the check's task must be gone by
        // then, or the close would stop at the warning.
        busyAtEnd = ProgressTasks()->Busy();
        Main->MailJobsEnded();
    });
    ASSERT_TRUE(TestWait::WaitFor([&] { return Main->Closed(); }, TestWait::kPeerMs))
        << Main->ProgressLog.join(u'\n').toStdString();
    EXPECT_FALSE(busyAtEnd);
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("notice")).isEmpty()) << "no warning about running tasks";
    EXPECT_EQ(OnServer(), 0);
}
