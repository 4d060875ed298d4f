/*
 * Exercises the registry of running network tasks against a recording host and fake workers, so no
 * connection or thread is involved. The tests add rows, update and end them by slot number, and
 * then read the host's call list to see what the registry asked for. Ending a row can start the
 * next queued account check, and ending the last one sets off the steps that close the online
 * session, so the order of the EndTask calls matters. The log limit and the table model built on
 * the live rows are checked as well.
 */
#include "mail/transport/CTaskTableModel.h"
#include "mail/transport/FError.h"

#include "mail/model/CAccounts.h"
#include "shell/INetworkHost.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records the controller steps the registry takes.
class TRecordingHost : public TQuietNetworkHost {
public:
    // One text per call, in the order made. The tests search it by prefix, so changing a wording
    // here also means changing the searches.
    QStringList Calls;
    // Holds what SetProgress was given last, so the registry reads back its own value through
    // ProgressValue.
    int Progress = 0;
    // Lets a test add a row from inside DoCheckMail. Left unset, a check is recorded but takes up
    // no slot.
    std::function<void(TtwAccount&)> OnCheck;

    void DoGoOnline() override { Calls << QStringLiteral("online"); }
    void DoGoOffline() override { Calls << QStringLiteral("offline"); }
    void UpdateStatusMessage(int kind, const QString& text) override
    {
        Calls << QStringLiteral("status %1 %2").arg(kind).arg(text);
    }
    int ProgressValue() const override { return Progress; }
    void SetProgress(int percent, const QString& caption) override
    {
        Progress = percent;
        Calls << QStringLiteral("progress ") + caption;
    }
    void DoCheckMail(TtwAccount& account) override
    {
        Calls << QStringLiteral("check ") + account.Name;
        if (OnCheck)
            OnCheck(account);
    }
    void CheckMailEnded() override { Calls << QStringLiteral("check ended"); }
    void SendQueuedMessages() override { Calls << QStringLiteral("send queue"); }
    void HangUp() override { Calls << QStringLiteral("hang up"); }
    void CloseProgram() override { Calls << QStringLiteral("close"); }
    void CancelDialUp() override { Calls << QStringLiteral("cancel dial-up"); }

    QStringList CallsStartingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : Calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
};

// Cancel only counts. It does not end the row, so a test has to call EndTask itself, which makes
// the time between stopping and ending visible.
class TFakeWorker : public ITaskWorker {
public:
    // Pass true for a mail check; the registry reports the end of checking for such workers.
    explicit TFakeWorker(bool check = false) : FCheck(check) {}
    void Cancel() override { ++Cancels; }
    bool IsMailCheck() const override { return FCheck; }
    int Cancels = 0;

private:
    bool FCheck;
};

class TaskRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Accounts = std::make_unique<TtwAccounts>(Dir.filePath(QStringLiteral("accounts.ini")));
        for (const char* name : {"A", "B", "C"}) {
            auto account = std::make_unique<TtwAccount>();
            account->Name = QString::fromLatin1(name);
            ASSERT_TRUE(Accounts->Add(std::move(account)));
        }
        // The host gets a plain pointer; the fixture keeps ownership.
        Host.AccountList = Accounts.get();
    }

    // The order of these members matters: they are destroyed from last to first, so the registry
    // goes before the host it refers to, the host before the accounts it points to, and the folder
    // last.
    QTemporaryDir Dir;
    std::unique_ptr<TtwAccounts> Accounts;
    TRecordingHost Host;
    TFrmErrors Errors{Host};
};

TEST_F(TaskRegistry, RowsKeepTheirSlotsUntilTheLastEnds)
{
    // One worker may stand behind several rows, since rows are told apart by slot and not by
    // worker.
    TFakeWorker w;
    const int a = Errors.AddTask(QStringLiteral("one"), &w);
    const int b = Errors.AddTask(QStringLiteral("two"), &w);
    const int c = Errors.AddTask(QStringLiteral("three"), &w);
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Errors.Busy());
    EXPECT_EQ(Errors.Tasks()[0]->Status, QStringLiteral("Starting..."));

    // Ending the middle row must not renumber the others: slot 2 stays valid for the third task,
    // although that is now second among the live rows.
    Errors.EndTask(b);
    EXPECT_FALSE(Errors.IsTaskActive(b));
    EXPECT_TRUE(Errors.IsTaskActive(a));
    EXPECT_TRUE(Errors.IsTaskActive(c));
    ASSERT_EQ(Errors.LiveRows().size(), 2u);
    EXPECT_EQ(Errors.LiveRows()[1]->Caption, QStringLiteral("three"));
    Errors.EndTask(b); // a second end is ignored
    Errors.UpdateTask(b, QStringLiteral("x"), QStringLiteral("y"), 5);
    EXPECT_EQ(Errors.LiveRows().size(), 2u);

    // Dropping the earlier calls leaves only what the two ends below cause.
    Host.Calls.clear();
    Errors.EndTask(a);
    EXPECT_TRUE(Host.CallsStartingWith(QStringLiteral("hang up")).isEmpty());
    // This is the last live row, so now the list is emptied and the session ends with a single
    // hang up.
    Errors.EndTask(c);
    EXPECT_FALSE(Errors.Busy());
    EXPECT_TRUE(Errors.Tasks().empty());
    EXPECT_EQ(Host.CallsStartingWith(QStringLiteral("hang up")).size(), 1);
    EXPECT_FALSE(Errors.OnlineOpen());
    // A later EndOnline only takes the controller offline.
    Host.Calls.clear();
    Errors.EndOnline();
    EXPECT_EQ(Host.Calls, QStringList{QStringLiteral("offline")});
}

TEST_F(TaskRegistry, InvalidSlotsAreIgnored)
{
    // Below the range, the first slot of an empty list, and a slot past the end.
    for (int slot : {-1, 0, 5}) {
        Errors.UpdateTask(slot, QStringLiteral("c"), QStringLiteral("s"), 10);
        EXPECT_FALSE(Errors.IsTaskActive(slot));
        Errors.EndTask(slot);
    }
    EXPECT_TRUE(Errors.Tasks().empty());
}

TEST_F(TaskRegistry, PercentIsClampedAndAveragedHalvesToEven)
{
    TFakeWorker w;
    const int a = Errors.AddTask(QStringLiteral("a"), &w);
    // Values outside 0 to 100 are pulled to the nearer limit: -20 becomes 0 and, below, 250
    // becomes 100.
    Errors.UpdateTask(a, QStringLiteral("a"), QStringLiteral("s"), -20);
    EXPECT_EQ(Errors.Tasks()[0]->Percent, 0);
    Errors.UpdateTask(a, QStringLiteral("a"), QStringLiteral("s"), 250);
    EXPECT_EQ(Errors.Tasks()[0]->Percent, 100);

    struct Case {
        int first, second, average;
    } cases[] = {{0, 1, 0}, {1, 2, 2}, {2, 3, 2}, {3, 4, 4}, {50, 51, 50}, {10, 30, 20}};
    for (const Case& c : cases) {
        // A fresh registry for each case, so that exactly two rows enter the average.
        TRecordingHost host;
        TFrmErrors errors(host);
        const int x = errors.AddTask(QStringLiteral("x"), &w);
        const int y = errors.AddTask(QStringLiteral("y"), &w);
        errors.UpdateTask(x, QStringLiteral("x"), QString(), c.first);
        // Wipes the value left by the first update, so the result has to come from the second.
        host.Progress = 0;
        errors.UpdateTask(y, QStringLiteral("y"), QString(), c.second);
        EXPECT_EQ(host.Progress, c.average) << c.first << " " << c.second;
    }
}

TEST_F(TaskRegistry, OneLiveRowFeedsTheStatusBarAndNoneEmptiesIt)
{
    TFakeWorker w;
    const int a = Errors.AddTask(QStringLiteral("a"), &w);
    Errors.UpdateTask(a, QStringLiteral("a"), QStringLiteral("Logging in..."), 0);
    // Only the newest text of kind 3 counts, as adding the row may have reported one before.
    EXPECT_EQ(Host.Calls.filter(QStringLiteral("status 3")).last(), QStringLiteral("status 3 Logging in..."));
    Errors.EndTask(a);
    EXPECT_EQ(Host.Calls.filter(QStringLiteral("status 3")).last(), QStringLiteral("status 3 "));
}

TEST_F(TaskRegistry, ThreeChecksQueuedWhileASendRuns)
{
    TFakeWorker send;
    // Held by pointer because the registry keeps the worker addresses, which must not move when
    // the vector grows.
    std::vector<std::unique_ptr<TFakeWorker>> checks;
    std::vector<int> slots;
    // Runs inside QueueAccountChecks and EndTask, so the registry has to cope with rows being
    // added while it is working through its queue.
    Host.OnCheck = [&](TtwAccount& account) {
        checks.push_back(std::make_unique<TFakeWorker>(true));
        slots.push_back(Errors.AddTask(QStringLiteral("Checking ") + account.Name, checks.back().get()));
    };
    Errors.AddTask(QStringLiteral("Sending"), &send);
    QStringList trace;
    // The send occupies one of three slots, leaving two: A and B start at once and C waits.
    EXPECT_TRUE(Errors.QueueAccountChecks({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, &trace));
    EXPECT_EQ(Host.CallsStartingWith(QStringLiteral("check ")),
              (QStringList{QStringLiteral("check A"), QStringLiteral("check B")}));
    EXPECT_EQ(trace, (QStringList{QStringLiteral("*  Thread limit: 3"), QStringLiteral("*  Free thread slots: 2"),
                                  QString()}));
    EXPECT_EQ(Errors.AccountQueue(), QStringList{QStringLiteral("C")});
    // An account is marked busy when its check starts, not when it is queued.
    EXPECT_TRUE(Accounts->FindAccount(QStringLiteral("A"))->Busy());
    EXPECT_FALSE(Accounts->FindAccount(QStringLiteral("C"))->Busy());

    // C is started from within this call, and its slot is then appended as slots[2].
    Errors.EndTask(slots[0]);
    EXPECT_EQ(Host.CallsStartingWith(QStringLiteral("check ")).last(), QStringLiteral("check C"));
    EXPECT_TRUE(Errors.AccountQueue().isEmpty());
    Errors.EndTask(slots[1]);
    // The check of C is still running, so checking as a whole has not ended.
    EXPECT_TRUE(Host.CallsStartingWith(QStringLiteral("check ended")).isEmpty());
    Errors.EndTask(slots[2]);
    // The send is still live at this point: the end of checking depends on the mail checks alone.
    EXPECT_EQ(Host.CallsStartingWith(QStringLiteral("check ended")).size(), 1);
}

TEST_F(TaskRegistry, ThreadLimitZeroCountsAsThreeAndFullSlotsKeepTheQueue)
{
    // The trace shows the setting as it stands, 0, while the calculation uses 3: three jobs take
    // all three slots and leave 0 free.
    Host.Settings.ThreadLimit = 0;
    TFakeWorker w;
    for (int i = 0; i < 3; ++i)
        Errors.AddTask(QStringLiteral("job"), &w);
    QStringList trace;
    EXPECT_TRUE(Errors.QueueAccountChecks({QStringLiteral("A")}, &trace));
    EXPECT_EQ(trace, (QStringList{QStringLiteral("*  Thread limit: 0"), QStringLiteral("*  Free thread slots: 0"),
                                  QStringLiteral("*  Thread limit exceeded")}));
    // A full registry does not lose the request; the name waits for a slot.
    EXPECT_EQ(Errors.AccountQueue(), QStringList{QStringLiteral("A")});
    trace.clear();
    Errors.QueueAccountChecks({}, &trace);
    EXPECT_EQ(trace.last(), QStringLiteral("*  No accounts found"));
}

TEST_F(TaskRegistry, AQueuedNameWithoutAccountIsSkippedAndTraced)
{
    QStringList trace;
    // The unknown name comes first to show that it does not hold up the one behind it.
    Errors.QueueAccountChecks({QStringLiteral("Gone"), QStringLiteral("B")}, &trace);
    EXPECT_EQ(Host.CallsStartingWith(QStringLiteral("check ")), QStringList{QStringLiteral("check B")});
    EXPECT_TRUE(trace.contains(QStringLiteral("*   No account named Gone")));
}

TEST_F(TaskRegistry, StopKeepsTheRowAndItsSlotUntilTheWorkerEndsIt)
{
    Host.Settings.ThreadLimit = 1;
    TFakeWorker worker(true);
    const int slot = Errors.AddTask(QStringLiteral("Checking A"), &worker);
    // StopRow counts rows from 1, whereas the slot of this same row is 0.
    Errors.StopRow(1);
    EXPECT_EQ(worker.Cancels, 1);
    // Inactive but still listed: this is how a worker can learn that it should stop while the row
    // stays visible.
    EXPECT_FALSE(Errors.IsTaskActive(slot));
    ASSERT_EQ(Errors.LiveRows().size(), 1u);
    EXPECT_EQ(Errors.LiveRows()[0]->Status, QStringLiteral("Stopping..."));
    // A late report from a worker that has not noticed the stop yet must not overwrite the
    // stopping text.
    Errors.UpdateTask(slot, QStringLiteral("Checking A"), QStringLiteral("3 of 9"), 40);
    EXPECT_EQ(Errors.LiveRows()[0]->Status, QStringLiteral("Stopping..."));
    // The stopped row still holds the only slot.
    Errors.QueueAccountChecks({QStringLiteral("B")}, nullptr);
    EXPECT_TRUE(Host.CallsStartingWith(QStringLiteral("check ")).isEmpty());
    // Only the worker's own end frees the slot, and that starts the waiting check.
    Errors.EndTask(slot);
    EXPECT_EQ(Host.CallsStartingWith(QStringLiteral("check ")), QStringList{QStringLiteral("check B")});
}

TEST_F(TaskRegistry, CancelAllStopsEveryRowEmptiesTheQueueAndEndsRowsWithoutWorker)
{
    // With two slots and three rows nothing is free, so the check queued below stays in the queue
    // for CancelAllTasks to remove.
    Host.Settings.ThreadLimit = 2;
    Host.Flags.QuitAfterOnline = true;
    Host.Flags.Dialling = true;
    TFakeWorker w1, w2;
    Errors.AddTask(QStringLiteral("one"), &w1);
    // No worker will ever report the end of this row, so cancelling has to end it directly.
    Errors.AddTask(QStringLiteral("free"), nullptr);
    Errors.AddTask(QStringLiteral("two"), &w2);
    Errors.QueueAccountChecks({QStringLiteral("A")}, nullptr);
    Errors.CancelAllTasks();
    EXPECT_EQ(w1.Cancels + w2.Cancels, 2);
    EXPECT_TRUE(Errors.AccountQueue().isEmpty());
    EXPECT_FALSE(Host.Flags.QuitAfterOnline);
    // The two rows with workers stay until those workers end them.
    EXPECT_EQ(Errors.LiveRows().size(), 2u);
    // Requested because the Dialling flag is set.
    EXPECT_EQ(Host.CallsStartingWith(QStringLiteral("cancel dial-up")).size(), 1);
}

TEST_F(TaskRegistry, EndOfOnlineActions)
{
    struct Case {
        bool error, sendAfter, quit, virusScan;
        QString scanner;
        QStringList expected;  // controller calls after "offline"
        // Program and arguments joined by a bar, so the place where the parameter text was split
        // can be seen.
        QStringList started;   // programs started
    } cases[] = {
        {false, false, false, false, {}, {"hang up"}, {}},
        {true, false, false, false, {}, {"status 1 Error occurred, check the error log.", "hang up"}, {}},
        {false, true, false, false, {}, {"send queue"}, {}},
        {false, false, true, false, {}, {"hang up", "close"}, {}},
        {false, false, false, true, {}, {"hang up"}, {}},
        {false, false, false, true, "/opt/scan", {"hang up"}, {"/opt/scan|-r|/tmp/my dir"}},
    };
    for (const Case& c : cases) {
        TRecordingHost host;
        TFrmErrors errors(host);
        QStringList started;
        bool shownToFront = false;
        // Takes the place of the real program start, so the test launches nothing; true reports
        // success.
        errors.StartProcess = [&](const QString& program, const QStringList& args) {
            started << (QStringList{program} + args).join(u'|');
            return true;
        };
        errors.OnShowErrorLog = [&](bool toFront) { shownToFront = toFront; };
        host.Flags.ErrorOccurred = c.error;
        host.Flags.SendAfterCheck = c.sendAfter;
        host.Flags.QuitAfterOnline = c.quit;
        host.Flags.AttachmentsSaved = true;
        host.Settings.VirusScan = c.virusScan;
        host.Settings.VirusScanner = c.scanner;
        host.Settings.VirusParam = QStringLiteral("-r \"/tmp/my dir\"");
        TFakeWorker w;
        const int slot = errors.AddTask(QStringLiteral("job"), &w);
        // Adding the row made calls of its own, which must not count as end steps.
        host.Calls.clear();
        errors.EndTask(slot);
        QStringList steps;
        for (const QString& call : host.Calls)
            if (!call.startsWith(QStringLiteral("status 3")) && call != QStringLiteral("offline"))
                steps << call;
        EXPECT_EQ(steps, c.expected);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(shownToFront, c.error);
        // Tells the send started here that it was requested by the check.
        EXPECT_EQ(host.Flags.AutoSend, c.sendAfter);
        EXPECT_EQ(host.Flags.ErrorOccurred, c.error); // cleared by the next check command only
        // The flag is used up whenever scanning is switched on, even in the case that starts no
        // program; with scanning off it stays set.
        EXPECT_EQ(host.Flags.AttachmentsSaved, !c.virusScan);
    }
}

TEST_F(TaskRegistry, LogIsCappedAtOneHundredEntries)
{
    int shown = 0;
    Errors.OnLogChanged = [&] { ++shown; };
    for (int i = 0; i < 130; ++i)
        Errors.AppendLog({QStringLiteral("<li>%1").arg(i)});
    // The oldest entries go first: of 0 to 129 the first thirty are dropped, so 30 leads the list.
    // The callback still runs once for each append, also when the size no longer changes.
    EXPECT_EQ(Host.Log.size(), 100);
    EXPECT_EQ(Host.Log.first(), QStringLiteral("<li>30"));
    EXPECT_EQ(shown, 130);
}

TEST_F(TaskRegistry, TableModelShowsTheLiveRows)
{
    TTaskTableModel model(Errors);
    TFakeWorker w;
    const int a = Errors.AddTask(QStringLiteral("one"), &w);
    const int b = Errors.AddTask(QStringLiteral("two"), &w);
    Errors.UpdateTask(b, QStringLiteral("two"), QStringLiteral("Logged in."), 42);
    Errors.EndTask(a);
    // The ended task has no row in the model, so slot 1 is shown as row 0: model rows follow the
    // live rows, not the slots.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("two"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("42%"));
    // The same cell gives the bare number under UserRole, so a caller need not parse the text with
    // the percent sign.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::UserRole).toInt(), 42);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("Logged in."));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Current status"));
    Errors.EndTask(b);
    ASSERT_EQ(model.rowCount(), 1) << "no live row: one empty body row";
    // The placeholder row returns invalid values rather than blank texts, so it cannot be taken
    // for a task.
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(model.data(model.index(0, column), Qt::DisplayRole).isValid()) << column;
}

} // namespace
