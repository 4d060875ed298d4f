// The controller as the network jobs' host and its check-mail command, on a
// loaded controller: which accounts a check queues and the state it starts
// from, the mailboxes the jobs are given, new-mail alerts and the end text,
// and an unsent message queued in Out.
#include "shell/tests/support/LoadedControllerSupport.h"
#include "ShellTestSupport.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMainMailCheck.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CTrayAnimation.h"
#include "shell/IMailStore.h"
#include "shell/IProgressTasks.h"

#include <QBuffer>
#include <QCoreApplication>

namespace {

// A queue that starts every named account at once, as free slots would.
class TStartingTasks final : public IProgressTasks {
public:
    explicit TStartingTasks(TMainNetworkHost& host) : Host(host) {}

    TMainNetworkHost& Host;
    // Set by the fixture after construction; it must point at the controller's list before a check
    // is queued, since the names are looked up in it.
    TtwAccounts* Accounts = nullptr;
    // The names exactly as they were handed over, including those that match no account.
    QStringList Queued;
    // Serves both as the number for the next row and as the count of open rows: two checks get 0
    // and 1 and leave it at 2, and ending one brings it back to 1.
    int Rows = 0;
    int OnlineBegun = 0;
    int OnlineEnded = 0;
    // Not derived from Rows: it changes only through SetBusy or when a test sets it, so a test
    // decides itself when the last row is over.
    bool IsBusy = false;

    int AddTask(const QString&, ITaskWorker*) override { return Rows++; }
    void SetTaskThread(int, ITaskWorker*) override {}
    void UpdateTask(int, const QString&, const QString&, int) override {}
    bool IsTaskActive(int) const override { return true; }
    void EndTask(int) override { --Rows; }
    void AppendLog(const QStringList&) override {}
    void CancelAllTasks() override {}
    void BeginOnline() override { ++OnlineBegun; }
    void EndOnline() override { ++OnlineEnded; }
    // Starts the checks within the call, so Started and Slots are filled by the time CheckMail
    // returns. A name without an account is passed over, and the answer is true even if nothing
    // was started.
    bool QueueAccountChecks(const QStringList& names, QStringList*) override
    {
        Queued = names;
        for (const QString& name : names)
            if (TtwAccount* account = Accounts->FindAccount(name))
                Host.DoCheckMail(*account);
        return true;
    }
    bool StartQueuedChecks(QStringList*) override { return false; }
    bool Busy() const override { return IsBusy; }
    void SetBusy(bool busy) override { IsBusy = busy; }
};

// The status goes into the Status header as given, so a test can choose the state a message
// arrives in, such as "U" or "RO".
QByteArray MessageText(const QString& status)
{
    return QStringLiteral("From: a@example.org\r\nSubject: unsent\r\nStatus: %1\r\n\r\nbody\r\n").arg(status).toLatin1();
}

// The message reads from a local copy of the bytes, which allows temporaries as arguments.
void LoadMessage(TmsMessage& message, QByteArray raw)
{
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
}

} // namespace

class MainNetworkHost : public LoadedController {
protected:
    // The base comes first because everything else needs Main. The queue is given its accounts
    // before it is bound, so it is never reachable without them.
    void SetUp() override
    {
        LoadedController::SetUp();
        Tasks = std::make_unique<TStartingTasks>(Host());
        Tasks->Accounts = Main->Accounts();
        BoundTasks.emplace(Tasks.get());
        Check.SetController(Main);
        // Stands in for the real thread start: it records the account and its row, and no network
        // job runs. The row is never ended here, so a test that needs the end calls CheckMailEnded
        // itself.
        Host().StartCheckThread = [this](TtwAccount& account, int, int slot) {
            Started << account.Name;
            Slots << slot;
        };
    }
    // Undone in the opposite order: the check lets go of the controller and the queue is unbound
    // before the base's own teardown runs.
    void TearDown() override
    {
        Check.SetController(nullptr);
        BoundTasks.reset();
        LoadedController::TearDown();
    }
    TMainNetworkHost& Host() { return Main->MainNetworkHost(); }
    // Replaces the whole list; each tuple holds the name, whether it is marked for checking and
    // whether it is enabled. Pointers to earlier accounts must not be used after this call.
    void SetAccounts(const QList<std::tuple<QString, bool, bool>>& accounts)
    {
        // Cleared before the list is emptied, so that it cannot go on pointing at an account the
        // list owned.
        Main->DefaultAccount = nullptr;
        Main->Accounts()->Clear();
        for (const auto& [name, check, enabled] : accounts) {
            auto account = std::make_unique<TtwAccount>();
            account->Name = name;
            account->CheckMail = check;
            account->Enabled = enabled;
            Main->Accounts()->Add(std::move(account));
        }
    }

    // Declared before BoundTasks, so the binding is destroyed first even if TearDown did not get
    // to release it.
    std::unique_ptr<TStartingTasks> Tasks;
    std::optional<TScopedBinding<SetProgressTasks>> BoundTasks;
    TMainMailCheck Check;
    QStringList Started;
    QList<int> Slots;
};

TEST_F(MainNetworkHost, TheCommandQueuesTheAccountsToCheck)
{
    struct TCase {
        const char* Name;
        QList<std::tuple<QString, bool, bool>> Accounts; // name, check, enabled
        // Account names separated by line feeds; empty stands for all accounts that are both
        // marked and enabled.
        QString Names;
        bool Automatic;
        QStringList Queued;
        QStringList Notices;
    };
    const QString noAccounts = QStringLiteral("No accounts have been setup");
    const QString noneMarked = QStringLiteral("No account marked to check\r\n - press F3 to change");
    const QList<std::tuple<QString, bool, bool>> three = {
        {QStringLiteral("Home"), true, true}, {QStringLiteral("Off"), true, false}, {QStringLiteral("Quiet"), false, true}};
    // Marking and enabling only matter when no names are given: of the three accounts just Home is
    // then queued, while "Off\nQuiet" queues a disabled and an unmarked one. With nothing to
    // check, a user gets a notice and an automatic check stays silent.
    const TCase cases[] = {
        {"all marked and enabled", three, {}, false, {QStringLiteral("Home")}, {}},
        {"named ones even when disabled", three, QStringLiteral("Off\nQuiet"), false,
         {QStringLiteral("Off"), QStringLiteral("Quiet")}, {}},
        {"none marked, user", {{QStringLiteral("Quiet"), false, true}}, {}, false, {}, {noneMarked}},
        {"none marked, automatic", {{QStringLiteral("Quiet"), false, true}}, {}, true, {}, {}},
        {"no accounts, user", {}, {}, false, {}, {noAccounts}},
        {"no accounts, automatic", {}, {}, true, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetAccounts(c.Accounts);
        Tasks->Queued.clear();
        // Nothing in the fixture ends a check, so the busy state of one row would otherwise carry
        // over into the next.
        Tasks->IsBusy = false;
        Ui.Base.Log.clear();
        Started.clear();
        Check.CheckMail(c.Names, c.Automatic);
        EXPECT_EQ(Tasks->Queued, c.Queued);
        EXPECT_EQ(Ui.TextsOf(QStringLiteral("notice")), c.Notices);
        // Equal to the queued names because each name in the table belongs to an account of its
        // row; the queue would skip an unknown one.
        EXPECT_EQ(Started, c.Queued);
        EXPECT_EQ(Tasks->IsBusy, !c.Queued.isEmpty());
        EXPECT_EQ(Host().NetworkFlags().CheckKind, c.Queued.isEmpty() ? 0 : int(c.Automatic));
        Host().NetworkFlags().CheckKind = 0;
    }
}

// With sending on check switched on, only a check of named accounts started by the user leaves the
// sending out; the same name checked automatically still sends afterwards.
TEST_F(MainNetworkHost, ACheckStartsFromClearedAlertsAndSendsAfterwardsOnlyWhenNotSingle)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    Main->Settings.Mail.SendOnCheck = true;
    struct TCase {
        const char* Name;
        QString Names;
        bool Automatic;
        bool SendAfter;
    };
    for (const TCase& c : {TCase{"single user check", QStringLiteral("Home"), false, false},
                           TCase{"all accounts by the user", {}, false, true},
                           TCase{"single automatic check", QStringLiteral("Home"), true, true}}) {
        SCOPED_TRACE(c.Name);
        // An arrival and both flags are set first, as a previous check could have left them, so
        // that the clearing can be seen.
        Host().AccountReceivedNewMail(Main->Accounts()->FindAccount(QStringLiteral("Home")));
        Host().NetworkFlags().ErrorOccurred = true;
        Host().NetworkFlags().AttachmentsSaved = true;
        Tasks->IsBusy = false;
        Check.CheckMail(c.Names, c.Automatic);
        EXPECT_EQ(Host().NetworkFlags().SendAfterCheck, c.SendAfter);
        EXPECT_FALSE(Host().HasNewMail());
        EXPECT_FALSE(Host().NetworkFlags().ErrorOccurred);
        EXPECT_FALSE(Host().NetworkFlags().AttachmentsSaved);
    }
    // The text comes from the last case. For a single account it gives the name; with more than
    // one it gives the number, as a later test shows.
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).last(), QStringLiteral("Checking mail for Home..."));
}

// The name is queued but no account is found for it, so no row ever opens whose end could close
// the online state. The command has to do that itself: begun once, ended once.
TEST_F(MainNetworkHost, NamesOfNoAccountEndTheOnlineStateAtOnce)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    Check.CheckMail(QStringLiteral("Gone"), false);
    EXPECT_EQ(Tasks->Queued, QStringList{QStringLiteral("Gone")});
    EXPECT_FALSE(Tasks->IsBusy) << "nothing runs, so nothing may keep the close waiting";
    EXPECT_EQ(Tasks->OnlineBegun, 1);
    EXPECT_EQ(Tasks->OnlineEnded, 1);
    EXPECT_FALSE(Check.Running());
}

TEST_F(MainNetworkHost, TheStartUpCheckCallsBackWhenItEndsOrWhenNothingStarts)
{
    SetAccounts({{QStringLiteral("Quiet"), false, true}});
    int finished = 0;
    Check.CheckAllMail([&] { ++finished; });
    // The callback must not come from inside CheckAllMail, even though there was nothing to start;
    // it runs only when events are processed.
    EXPECT_EQ(finished, 0) << "on the event loop, as a check's end would come";
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);

    SetAccounts({{QStringLiteral("Home"), true, true}});
    Check.CheckAllMail([&] { ++finished; });
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1) << "the check runs";
    // The registry ends the last row after its end-of-check step: the
    // caller hears of the end once the registry is idle.
    bool busyAtEnd = true;
    // Asked for while the check above is still running. Both callbacks are kept for the one end:
    // finished goes from 1 to 2 and busyAtEnd gets written.
    Check.CheckAllMail([&] { busyAtEnd = Tasks->IsBusy; });
    Host().CheckMailEnded();
    // Goes idle only after CheckMailEnded, so a callback made directly from that call would have
    // seen the busy state and left busyAtEnd true.
    Tasks->IsBusy = false;
    EXPECT_EQ(finished, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(busyAtEnd);
    // Another end with no new request must find no callback left over.
    Host().CheckMailEnded();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 2) << "once";
}

TEST_F(MainNetworkHost, EachCheckGetsARowAndTheControllersDelay)
{
    SetAccounts({{QStringLiteral("Home"), true, true}, {QStringLiteral("Work"), true, true}});
    Main->Settings.Program.ThreadDelay = 4;
    int delay = -1;
    // Replaces the fixture's recorder to catch the delay as well; delay ends up holding the value
    // of the last account started. The function refers to locals of this test and is dropped again
    // below.
    Host().StartCheckThread = [&](TtwAccount& account, int startDelay, int slot) {
        Started << account.Name;
        Slots << slot;
        delay = startDelay;
    };
    Check.CheckMail({}, false);
    EXPECT_EQ(Started, (QStringList{QStringLiteral("Home"), QStringLiteral("Work")}));
    // These are the row numbers the queue handed out, one for each account in list order.
    EXPECT_EQ(Slots, (QList<int>{0, 1}));
    EXPECT_EQ(delay, 4);
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).last(), QStringLiteral("Checking mail for 2 accounts..."));

    // Without a way to start the thread the row ends and the account is free.
    Host().StartCheckThread = nullptr;
    TtwAccount* home = Main->Accounts()->FindAccount(QStringLiteral("Home"));
    // Marked busy by hand, as an account under check would be, so that the release can be seen.
    home->SetBusy(true);
    Host().DoCheckMail(*home);
    // Two rows were open from the check above; the third, opened by this call, must be closed
    // again, which brings the count back to 2.
    EXPECT_EQ(Tasks->Rows, 2);
    EXPECT_FALSE(home->Busy());
}

// A wanted mailbox is searched for without regard to case and wins over the fallback. Only when
// neither exists is one made, and it takes the fallback's name, not the wanted one.
TEST_F(MainNetworkHost, JobsFindTheirMailboxesAndMissingOnesAreMade)
{
    EXPECT_EQ(Host().NewMailList(), Main->MailStore()->SystemMailbox(mtNewMail));
    ASSERT_NE(Host().NewMailList(), nullptr);
    TtwMailbox* in = Box(QStringLiteral("In"));
    ASSERT_NE(in, nullptr);
    struct TCase {
        const char* Name;
        QString Wanted;
        QString Fallback;
        QString Expected;
    };
    for (const TCase& c : {TCase{"the named one", QStringLiteral("in"), QStringLiteral("Sent"), QStringLiteral("In")},
                           TCase{"the fallback", QStringLiteral("Nowhere"), QStringLiteral("Sent"), QStringLiteral("Sent")},
                           TCase{"the fallback for no name", {}, QStringLiteral("In"), QStringLiteral("In")},
                           TCase{"the fallback made", QStringLiteral("Nowhere"), QStringLiteral("Received"),
                                 QStringLiteral("Received")}}) {
        SCOPED_TRACE(c.Name);
        TtwMailbox* mailbox = Host().VerifyAndCreateMailbox(c.Wanted, c.Fallback);
        ASSERT_NE(mailbox, nullptr);
        // Looked up after the call, so the mailbox just made must also be found in the tree under
        // its name.
        EXPECT_EQ(mailbox, Box(c.Expected));
    }
    // The plain lookup makes nothing: an empty name gives null, and "Nowhere" is still unknown
    // although it was asked for twice above.
    EXPECT_EQ(Host().GetMailbox({}), nullptr);
    EXPECT_EQ(Host().GetMailbox(QStringLiteral("Nowhere")), nullptr);

}

TEST_F(MainNetworkHost, EachAccountHasOneServerRootUnderAccounts)
{
    // The second name holds a slash, which would split into a folder and a file if it were used as
    // a file name unchanged.
    SetAccounts({{QStringLiteral("Home"), true, true}, {QStringLiteral("Work/IMAP"), true, true},
                 {QStringLiteral("News"), true, true}});
    struct TCase {
        QString Account;
        TAccountProtocol Protocol;
        int StoreType;
        int Group;
    };
    TtwMailbox* accounts = Main->MailStore()->SystemMailbox(mtOnlineFolders);
    ASSERT_TRUE(accounts && accounts->Children);
    // The protocol decides the store type and the collection: POP3 and IMAP roots go to group 24,
    // a feed to group 26.
    for (const TCase& c : {TCase{QStringLiteral("Home"), apPOP3, stPOP3, 24},
                           TCase{QStringLiteral("Work/IMAP"), apIMAP4, stIMAP, 24},
                           TCase{QStringLiteral("News"), apRSS, stFeed, 26}}) {
        SCOPED_TRACE(c.Account.toStdString());
        TtwAccount* account = Main->Accounts()->FindAccount(c.Account);
        account->Protocol = c.Protocol;
        account->POPServer = QStringLiteral("mail.example.org:110");
        TtwMailbox* root = Host().FindAccountMailbox(*account);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Account, account);
        EXPECT_EQ(root->StoreType, c.StoreType);
        EXPECT_TRUE(root->AccountRoot);
        EXPECT_EQ(root->Server, account->POPServer);
        EXPECT_FALSE(root->Name.contains(u'/')) << "a file name";
        // The root has to be listed twice, under the accounts folder of the tree and in the
        // collection of its group.
        EXPECT_TRUE(accounts->Children->Mailboxes.contains(root));
        EXPECT_TRUE(Main->MailStore()->Collection(c.Group)->Mailboxes.contains(root));
        EXPECT_EQ(Host().FindAccountMailbox(*account), root) << "once per account";
    }
    // FindAccountMailbox ran twice for each of three accounts, and there are still three roots and
    // not six.
    EXPECT_EQ(accounts->Children->Mailboxes.size(), 3);

    // A copy of an account (the check's own) is never bound.
    TtwAccount copy;
    // The name is set to match the listed account too, so the null answer shows that the account
    // object itself counts and an equal name is not enough.
    copy.Assign(*Main->Accounts()->Items(0));
    copy.Name = Main->Accounts()->Items(0)->Name;
    EXPECT_EQ(Host().FindAccountMailbox(copy), nullptr);
}

// The folder's notify setting decides whether an arrival counts as new mail at all, and the
// account's own settings decide which alerts follow: with MsgAlert on and Sound off, the notice
// follows the folder and the sound stays off in both rows.
TEST_F(MainNetworkHost, NewMailInANotifyingFolderRaisesTheAlertsAndTheEndText)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    TtwAccount* account = Main->Accounts()->Items(0);
    account->MsgAlert = true;
    account->Sound = false;
    struct TCase {
        const char* Name;
        bool Notify;
        QString EndText;
    };
    for (const TCase& c : {TCase{"quiet folder", false, QStringLiteral("No new mail.")},
                           TCase{"notifying folder", true, QStringLiteral("You have new mail.")}}) {
        SCOPED_TRACE(c.Name);
        // Alerts add up until they are cleared, so each row has to start without those of the row
        // before.
        Host().ClearNewMailAlerts();
        TtwMailbox* in = Box(QStringLiteral("In"));
        in->SetNotify(c.Notify);
        // The account header is put in front of the ready message text, which ties the arrival to
        // Home.
        const QByteArray raw = QByteArray("X-Account: ") + account->Name.toUtf8() + "\r\n" + MessageText(QStringLiteral("U"));
        TmsMessage message;
        LoadMessage(message, raw);
        ASSERT_NE(in->AddMessage(&message, false, true), nullptr);
        EXPECT_EQ(Host().HasNewMail(), c.Notify);
        EXPECT_EQ(Host().Alerts.Notice, c.Notify);
        EXPECT_FALSE(Host().Alerts.Sound);
        Host().CheckMailEnded();
        EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).last(), c.EndText);
    }
    // Ending the check does not take the mark off the account.
    EXPECT_TRUE(account->NewMailReceived);
}

TEST_F(MainNetworkHost, AnUnsentMessageWaitsInOutQueued)
{
    TtwMailbox* out = Main->MailStore()->SystemMailbox(mtOut);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->EnsureIndexLoaded());
    // Compared with the count before, so messages already in Out do not matter.
    const int before = out->CountTotal();
    TmsMessage message;
    LoadMessage(message, MessageText(QStringLiteral("RO")));
    Host().QueueUnsentMessage(message);
    // Stops here if nothing was added, because Items.last() below would otherwise be missing or be
    // some other message.
    ASSERT_EQ(out->CountTotal(), before + 1);
    QByteArray text;
    ASSERT_TRUE(out->ReadMessage(out->Items.last(), text));
    // Either line end is accepted; what matters is that the status was replaced by "Q" and the old
    // "RO" is gone.
    EXPECT_TRUE(text.contains("Status: Q\r\n") || text.contains("Status: Q\n")) << text.constData();
    EXPECT_FALSE(text.contains("Status: RO"));
    EXPECT_EQ(Tasks->OnlineEnded, 1) << "the online state may end with it";
}

// Two states are told apart: the online state ends with the first DoGoOffline, but the controls
// are released only by a call made when no row is busy. The second call is therefore needed.
TEST_F(MainNetworkHost, GoingOfflineWaitsForTheLastRow)
{
    Host().DoGoOnline();
    Tasks->IsBusy = true;
    Host().DoGoOffline();
    EXPECT_FALSE(Host().OnlineBusy());
    EXPECT_TRUE(Host().Busy.ControlsBusy()) << "the cancel controls stay while a row runs";
    Tasks->IsBusy = false;
    Host().DoGoOffline();
    EXPECT_FALSE(Host().Busy.ControlsBusy());
}

// The end of a check: folders saved, the console shown once when an
// account asks for it, the end text also while the last arrival animates.
TEST_F(MainNetworkHost, TheEndOfACheckSavesTheFoldersAndReportsArrivals)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    TtwAccount* account = Main->Accounts()->Items(0);
    account->TavoConsoleAlert = true;
    int consoles = 0;
    Host().OnConsoleAlert = [&] { ++consoles; };

    TtwMailbox* in = Box(QStringLiteral("In"));
    ASSERT_TRUE(in->EnsureIndexLoaded());
    // Marked as unsaved by hand, so that a true value afterwards can only come from the end of the
    // check.
    in->IndexSaved = false;
    Host().ClearNewMailAlerts();
    Host().AccountReceivedNewMail(account);
    Host().CheckMailEnded();
    EXPECT_TRUE(in->IndexSaved);
    EXPECT_EQ(consoles, 1);
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).last(), QStringLiteral("You have new mail."));
    // No arrival was reported since the last end, so the count must stay at 1.
    Host().CheckMailEnded();
    EXPECT_EQ(consoles, 1) << "once per arrival";

    // The account still asks for the console here; the program's setting overrules it.
    Main->Settings.Program.UseTavoConsole = false;
    Host().ClearNewMailAlerts();
    Host().AccountReceivedNewMail(account);
    Host().CheckMailEnded();
    EXPECT_EQ(consoles, 1) << "the console is switched off";

    Host().ClearNewMailAlerts();
    // No arrival is recorded after the clearing, so the running animation alone has to bring up
    // the new-mail text; once it is off, the same call reports no new mail.
    Main->TrayAnimation().NewMailAnimating = true;
    Host().CheckMailEnded();
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).last(), QStringLiteral("You have new mail."));
    Main->TrayAnimation().NewMailAnimating = false;
    Host().CheckMailEnded();
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).last(), QStringLiteral("No new mail."));
    // The handler refers to a counter that ends with this test, while the host lives on until
    // TearDown.
    Host().OnConsoleAlert = nullptr;
}

// Arrivals are matched to the list by name. An account that is not listed raises nothing and is
// not marked itself, whereas a copy named like a listed one passes its mark on to that one.
TEST_F(MainNetworkHost, ArrivalsCountOnlyForListedAccounts)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    TtwAccount gone;
    gone.Name = QStringLiteral("Deleted meanwhile");
    Host().ClearNewMailAlerts();
    Host().AccountReceivedNewMail(&gone);
    EXPECT_FALSE(Host().HasNewMail());
    EXPECT_FALSE(gone.NewMailReceived);

    // The check's own copy of an account marks the listed one.
    TtwAccount copy;
    copy.Assign(*Main->Accounts()->Items(0));
    copy.Name = QStringLiteral("Home");
    Host().AccountReceivedNewMail(&copy);
    EXPECT_TRUE(Host().HasNewMail());
    EXPECT_TRUE(Main->Accounts()->Items(0)->NewMailReceived);
}

TEST_F(MainNetworkHost, TheOnlineSwitchFlipsTheSettingTwiceBack)
{
    // Read and not assumed, so the test holds whichever way the setting starts.
    const bool first = Main->Settings.Program.OnLine;
    Host().ToggleOnline();
    EXPECT_NE(Main->Settings.Program.OnLine, first);
    Host().ToggleOnline();
    EXPECT_EQ(Main->Settings.Program.OnLine, first);
}

TEST_F(MainNetworkHost, ACheckForgetsNewMailOlderThanADayButNotTheMessages)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    TtwMailbox* in = Box(QStringLiteral("In"));
    TtwMailbox* list = Host().NewMailList();
    ASSERT_TRUE(in && list);
    ASSERT_TRUE(list->EnsureIndexLoaded());
    const int before = in->CountTotal();
    // Ages are in days: 2.0 is past the one-day limit, 0.1 is a little under two and a half hours
    // and stays within it.
    for (const double age : {2.0, 0.1}) {
        TmsMessage message;
        LoadMessage(message, MessageText(QStringLiteral("U")));
        TIndexItem* item = in->AddMessage(&message, false, false);
        ASSERT_NE(item, nullptr);
        // Set before the link is added, so that the link is made from an entry that already has
        // its age.
        item->DeliveryDate = DateTimeUtil::Now() - age;
        ASSERT_NE(list->AddLinkedItem(item, in), nullptr);
    }
    Check.CheckMail(QStringLiteral("Home"), false);
    // A removed link may still be in Items with its Deleted mark, so the size of the list would
    // not do. Of the two links only the recent one counts, giving 1.
    int listed = 0;
    for (const TIndexItem* item : list->Items)
        listed += item->Deleted ? 0 : 1;
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(in->CountTotal(), before + 2) << "only the link goes";
}

TEST_F(MainNetworkHost, ACheckRunsWithDialUpSetInTheSettings)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    // All the dial-up settings are filled in, so the check has every reason to dial and must still
    // start Home right away.
    Main->Settings.Mail.AutoDial = true;
    Main->Settings.Mail.AutoHangup = true;
    Main->Settings.Mail.RAS = QStringLiteral("Work");
    Check.CheckMail({}, false);
    EXPECT_EQ(Started, QStringList {QStringLiteral("Home")}) << "no dial-up networking: the check goes on without dialling";
    EXPECT_FALSE(Host().DialUp.DialledByProgram);
    EXPECT_FALSE(Ui.TextsOf(QStringLiteral("status")).contains(QStringLiteral("Dialing service provider...")));
}

// A refused certificate is put to the user once per account and fingerprint;
// Yes keeps the fingerprint in the accounts file and checks the account again.
TEST_F(MainNetworkHost, ARefusedCertificateIsAskedOnceAndTrustedOnYes)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    TtwAccount* home = Main->Accounts()->FindAccount(QStringLiteral("Home"));
    Ui.Base.Answers = {pbNo};
    Host().CertificateRefused(QStringLiteral("Home"), QStringLiteral("AA:BB"), QStringLiteral("unknown issuer"));
    // The same account and fingerprint again: the earlier No is remembered and no second question
    // appears.
    Host().CertificateRefused(QStringLiteral("Home"), QStringLiteral("AA:BB"), QStringLiteral("unknown issuer"));
    ASSERT_EQ(Ui.Count(QStringLiteral("ask")), 1) << "one question for two checks";
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("ask")).first().contains(QStringLiteral("AA:BB")));
    EXPECT_TRUE(home->TrustedCertSHA256.isEmpty()) << "No leaves the road failed";

    Ui.Base.Answers = {pbYes};
    // Emptied so that the count of "CheckMail Home" below covers only what the Yes brings about.
    Services.Calls.clear();
    // A different fingerprint counts as a new question, even though the account was already asked
    // about once.
    Host().CertificateRefused(QStringLiteral("Home"), QStringLiteral("CC:DD"), QStringLiteral("unknown issuer"));
    EXPECT_EQ(home->TrustedCertSHA256, QStringLiteral("CC:DD"));
    // Read from the file straight after the answer, so the fingerprint must be saved at once and
    // not only when the program ends.
    EXPECT_TRUE(ReadAll(DataFolder() + QStringLiteral("accounts.ini")).contains("CC:DD"));
    // The new check is not started inside CertificateRefused; it comes once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Services.Count(QStringLiteral("CheckMail Home")), 1)
        << Services.Calls.join(u'|').toStdString();

    Ui.Base.Answers = {pbNo};
    // "CC:DD" is trusted by now, so a third fingerprint is a change from a known certificate and
    // the question has to say so.
    Host().CertificateRefused(QStringLiteral("Home"), QStringLiteral("EE:FF"), QStringLiteral("unknown issuer"));
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("ask")).last().contains(QStringLiteral("has changed")));

    // "/q", or an account no longer there: nothing is asked.
    const int asked = Ui.Count(QStringLiteral("ask"));
    Host().CertificateRefused(QStringLiteral("Gone"), QStringLiteral("11:22"), QStringLiteral("unknown issuer"));
    // Home would be asked about this new fingerprint, so only the quit request can be what holds
    // the question back.
    Main->QuitRequested = true;
    Host().CertificateRefused(QStringLiteral("Home"), QStringLiteral("11:22"), QStringLiteral("unknown issuer"));
    EXPECT_EQ(Ui.Count(QStringLiteral("ask")), asked);
    Main->QuitRequested = false;
}

// A user's check starts the console's "new since last viewed" marks afresh and
// refills the console; an automatic check, or a console the user is reading, keeps them.
TEST_F(MainNetworkHost, AUserCheckClearsTheConsoleMarksUnlessTheConsoleIsInFront)
{
    SetAccounts({{QStringLiteral("Home"), true, true}});
    TtwMailbox* in = Box(QStringLiteral("In"));
    TtwMailbox* list = Host().NewMailList();
    ASSERT_TRUE(in && list && list->EnsureIndexLoaded());
    TmsMessage message;
    LoadMessage(message, MessageText(QStringLiteral("U")));
    TIndexItem* item = in->AddMessage(&message, false, false);
    ASSERT_NE(item, nullptr);
    TIndexItem* link = list->AddLinkedItem(item, in);
    ASSERT_NE(link, nullptr);
    bool inFront = false;
    int refills = 0;
    // Both functions read or change locals of this test, which lets each row set inFront; they are
    // taken off the host at the end for that reason.
    Host().ConsoleInFront = [&] { return inFront; };
    Host().RefillConsole = [&] { ++refills; };
    // cleared is the expected outcome, and it stands for two things at once: the mark is gone and
    // the console was refilled exactly once.
    struct Row { bool automatic; bool inFront; bool cleared; const char* why; };
    const Row rows[] = {
        {true, false, false, "an automatic check keeps the marks"},
        {false, true, false, "the console the user reads keeps its marks"},
        {false, false, true, "a user's check clears them and refills the console"},
    };
    for (const Row& row : rows) {
        // Set again for each row, since the outcome of one row must not decide the next.
        link->IsNew = true;
        refills = 0;
        inFront = row.inFront;
        Check.CheckMail(QStringLiteral("Home"), row.automatic);
        EXPECT_EQ(link->IsNew, !row.cleared) << row.why;
        EXPECT_EQ(refills, row.cleared ? 1 : 0) << row.why;
    }
    Host().ConsoleInFront = nullptr;
    Host().RefillConsole = nullptr;
}
