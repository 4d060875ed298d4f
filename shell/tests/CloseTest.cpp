// The way out on a loaded controller: refusals, the second close with tasks
// running, hiding to the tray, the restart, each save step failing on its
// own, and workers that are still filing when the close starts.
#include "shell/tests/support/LoadedControllerSupport.h"
#include "ShellTestSupport.h"

#include "foundation/CWorkerThread.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMailboxTreeStore.h"
#include "shell/INetworkHost.h"
#include "shell/IProgressTasks.h"
#include "tests/support/TestWait.h"

#include <QBuffer>
#include <QRegularExpression>
#include <atomic>

namespace {

// A registry that only says whether network work runs.
class TBusyTasks final : public IProgressTasks {
public:
    // Answers both IsTaskActive and Busy. CancelAllTasks only counts and leaves it set, so a
    // confirmed close has to go through even though the tasks still report as running.
    bool Running = false;
    int Cancels = 0;

    int AddTask(const QString&, ITaskWorker*) override
    {
        // As the progress window does: a new task needs a new warning.
        NetworkHost().NetworkFlags().CloseConfirmPending = false;
        return 0;
    }
    void SetTaskThread(int, ITaskWorker*) override {}
    void UpdateTask(int, const QString&, const QString&, int) override {}
    bool IsTaskActive(int) const override { return Running; }
    void EndTask(int) override {}
    void AppendLog(const QStringList&) override {}
    void CancelAllTasks() override { ++Cancels; }
    bool QueueAccountChecks(const QStringList&, QStringList*) override { return false; }
    bool StartQueuedChecks(QStringList*) override { return false; }
    bool Busy() const override { return Running; }
    void SetBusy(bool busy) override { Running = busy; }
};

const QString kBalloon = QStringLiteral("There are active online tasks!\r\nClose again to really close.");

QByteArray MessageText(int n)
{
    return QStringLiteral("From: a@example.org\r\nSubject: filed %1\r\nMessage-ID: <m%1@example.org>\r\n\r\nbody %1\r\n")
        .arg(n)
        .toLatin1();
}

// Files messages into In through the main thread until it is cancelled.
class TFilingWorker final : public TWorkerThread {
public:
    // Not owned. It has to be set before start, since run uses it without a check.
    TtwMailbox* Box = nullptr;
    // Goes up only when AddMessage reports success, so the sum over all workers can be compared
    // with what the saved folder holds.
    std::atomic<int> Filed {0};
    // Keeps running this long after a cancel.
    int IgnoreCancelMs = 0;

protected:
    // The loop has no end of its own: it stops when Terminated turns true or when Synchronize
    // returns false. The message is built and filed inside the synchronized call, so the mailbox
    // is touched on the main thread only.
    void run() override
    {
        for (int n = 0; !Terminated(); ++n) {
            const bool done = Synchronize([&] {
                // Declared before the buffer, which keeps a pointer to this array and reads from
                // it while the message loads.
                QByteArray raw = MessageText(n);
                QBuffer buffer(&raw);
                buffer.open(QIODevice::ReadOnly);
                TmsMessage message;
                message.LoadFromStream(buffer);
                if (Box->AddMessage(&message, false, false))
                    ++Filed;
            });
            if (!done)
                break;
            msleep(2);
        }
        // Comes after the loop, so a value of 2000 keeps the thread alive for two seconds after it
        // has stopped filing, and 0 lets it end at once.
        msleep(IgnoreCancelMs);
    }
};

// One call on the main thread that runs what a test gives it, as a filter
// run that lets events through runs whatever they bring.
class TOneCallWorker final : public TWorkerThread {
public:
    std::function<void()> Call;
    // Set as the last step of the synchronized call, so true means that Call has returned and not
    // merely that it was started.
    std::atomic<bool> CallEnded {false};

protected:
    void run() override
    {
        Synchronize([this] {
            Call();
            CallEnded = true;
        });
    }
};

} // namespace

class Close : public LoadedController {
protected:
    void SetUp() override
    {
        // The base builds the controller first, and the task registry is bound on top of it;
        // TearDown undoes the two in reverse order. One test calls both by hand to start over, so
        // they have to stay repeatable.
        LoadedController::SetUp();
        BoundTasks.emplace(&Tasks);
        // The flag sits in the network host and not in this fixture. Left set, it would let the
        // first close with running tasks pass without its warning.
        NetworkHost().NetworkFlags().CloseConfirmPending = false;
    }
    void TearDown() override
    {
        BoundTasks.reset();
        LoadedController::TearDown();
    }
    // SaveFilters stands for the whole run of saves, which is enough to tell whether the close got
    // as far as saving.
    bool Saved() const { return Services.Count(QStringLiteral("SaveFilters")) > 0; }

    // The close asked inside a worker's call waits for the call to return
    // (the worker waits for it), then runs to its end without a stuck worker.
    void ExpectCloseAfterTheCall(const std::function<void()>& ask)
    {
        TOneCallWorker worker;
        worker.setObjectName(QStringLiteral("one call"));
        // Starts as true so that the check below fails if the call is never made.
        bool closingInside = true;
        worker.Call = [&] {
            ask();
            // Read right after the request and still inside the call, where the close must not
            // have begun yet.
            closingInside = Main->Closing;
        };
        worker.start();
        // The worker's call needs the main thread, which is the one waiting here, so the call and
        // the close that was put off both get their turn during this wait.
        ASSERT_TRUE(TestWait::WaitFor([&] { return Main->Closed(); }, 60000));
        EXPECT_FALSE(closingInside) << "the close began inside the call";
        EXPECT_TRUE(worker.CallEnded);
        EXPECT_TRUE(Main->StuckWorkers().isEmpty()) << Main->StuckWorkers().join(u',').toStdString();
        EXPECT_EQ(Main->ExitStatus(), 0);
        EXPECT_TRUE(Saved());
        // The thread must have ended before the worker and the locals its call refers to go out of
        // scope.
        worker.wait();
    }

    TBusyTasks Tasks;
    // Optional, so that the binding can be made after the base is set up and dropped before the
    // base is torn down.
    std::optional<TScopedBinding<SetProgressTasks>> BoundTasks;
};

TEST_F(Close, AChildWindowThatRefusesKeepsEverything)
{
    Ui.WindowRefusesToClose = true;
    EXPECT_FALSE(Main->RequestFrameClose());
    // A refusal must leave no trace: Closing is off again and nothing was saved, so the later
    // request can run the full close.
    EXPECT_FALSE(Main->Closing);
    EXPECT_FALSE(Saved());
    Ui.WindowRefusesToClose = false;
    EXPECT_TRUE(Main->RequestFrameClose());
    EXPECT_TRUE(Main->Closed());
    EXPECT_TRUE(Saved());
}

TEST_F(Close, RunningTasksNeedASecondCloseAndANewTaskANewWarning)
{
    Tasks.Running = true;
    EXPECT_FALSE(Main->RequestFrameClose());
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("notice")), QStringList{kBalloon});
    // Clears the pending confirmation, so the next close warns again instead of going through. The
    // sequence is warning, new task, second warning, then the close that cancels the tasks and
    // saves.
    Tasks.AddTask(QStringLiteral("check"), nullptr);
    EXPECT_FALSE(Main->RequestFrameClose());
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("notice")).size(), 2) << "a task added since the warning";
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(Main->RequestFrameClose());
    EXPECT_EQ(Tasks.Cancels, 1);
    EXPECT_TRUE(Saved());
}

TEST_F(Close, HideFormHidesOnTheCloseButtonAndExitEnds)
{
    // With this setting the frame's close request only hides to the tray and returns false, while
    // Exit1Click passes it by and really closes.
    Main->Settings.Program.HideForm = true;
    EXPECT_FALSE(Main->RequestFrameClose());
    EXPECT_EQ(Ui.Count(QStringLiteral("tray")), 1);
    EXPECT_FALSE(Main->Closing);
    Main->Exit1Click();
    EXPECT_TRUE(Main->Closed());
    EXPECT_TRUE(Saved());
}

TEST_F(Close, ARestartEndsWithoutTheCloseSequence)
{
    // The frame may go, but neither the saves nor the closing of child windows takes place.
    Main->QuitWithoutSaving = true;
    EXPECT_TRUE(Main->RequestFrameClose());
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Ui.Count(QStringLiteral("close windows")), 0);
}

TEST_F(Close, TheStepsRunInOrder)
{
    Ui.ConsoleOpen = true;
    Ui.RemoteAccount = QStringLiteral("Work");
    Services.Events.Items.resize(1);
    // An event for quitting that runs the script "bye". The script has to run before StopScript,
    // and both before the first save step.
    Services.Events.Items[0].Info = {true, TEventTrigger::OnQuit, eaRunScript, QStringLiteral("bye"), {}, false};
    EXPECT_TRUE(Main->RequestFrameClose());
    EXPECT_TRUE(Main->Settings.Program.TavoConsoleVisible);
    EXPECT_EQ(Main->Settings.Program.RemoteDefault, QStringLiteral("Work"));
    EXPECT_TRUE(Main->Settings.SaveState.RemoteWindowVisible) << "the window was open";
    const QStringList calls = Services.Calls;
    // indexOf with a regular expression matches a whole entry, so the trailing .* admits calls
    // that were recorded with arguments after their name.
    const auto at = [&](const char* call) { return calls.indexOf(QRegularExpression(QLatin1String(call) + QStringLiteral(".*"))); };
    EXPECT_LT(at("RunOnMessage bye"), at("StopScript"));
    EXPECT_LT(at("StopScript"), at("IncBackup"));
    EXPECT_LT(at("IncBackup"), at("SaveFilters"));
    EXPECT_LT(at("SaveFilters"), at("SaveChangedBooks"));
    EXPECT_LT(at("SaveChangedBooks"), at("SaveColumnWidths"));
    EXPECT_LT(at("SaveColumnWidths"), at("SaveEmailHistory"));
    EXPECT_LT(at("SaveEmailHistory"), at("SaveJunkDatabases"));
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("status")).filter(QStringLiteral("Shutting down...")).size(), 1);
    // The progress runs from 0 to 7, each step reported once and in order.
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("shutdown")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
    EXPECT_TRUE(Main->RequestFrameClose()) << "a close after the close";
    EXPECT_EQ(Services.Count(QStringLiteral("SaveFilters")), 1) << "saves nothing again";
}

TEST_F(Close, EachFailingSaveIsNamedAloneAndTheOthersRun)
{
    const char* const steps[] = {"IncBackup",       "SaveFilters", "SaveChangedBooks",   "SaveColumnWidths",
                                 "SaveEmailHistory", "SaveCalendars", "SavePlannerSettings", "SaveNotes",
                                 "SaveDiaries",      "SaveJunkDatabases"};
    for (const char* failing : steps) {
        // A fresh controller and empty records for each failing step. Without them the counts of
        // exactly 1 below would add up from round to round.
        TearDown();
        SetUp();
        Services.FailingSaves = {QString::fromLatin1(failing)};
        EXPECT_TRUE(Main->RequestFrameClose()) << failing;
        for (const char* step : steps)
            EXPECT_EQ(Services.Count(QString::fromLatin1(step)), 1) << step << " with " << failing << " failing";
        const QStringList failures = Main->SaveFailures();
        EXPECT_EQ(failures.size(), 1) << failing << ": " << failures.join(QLatin1String(" | ")).toStdString();
        // The failures are only collected during the close; this call turns the list into a single
        // message box.
        Main->ReportSaveFailures();
        const QStringList boxes = Ui.TextsOf(QStringLiteral("message"));
        ASSERT_EQ(boxes.size(), 1) << failing;
        EXPECT_TRUE(boxes[0].contains(QLatin1String(": refused"))) << failing;
    }
}

TEST_F(Close, WorkersFilingWhenTheCloseStartsEndBeforeTheSaves)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    // Held by pointer because a thread object can be neither copied nor moved when the vector
    // grows.
    std::vector<std::unique_ptr<TFilingWorker>> workers;
    for (int i = 0; i < 3; ++i) {
        workers.push_back(std::make_unique<TFilingWorker>());
        workers.back()->Box = in;
        workers.back()->start();
    }
    // Let them file a few messages first.
    TestWait::WaitFor([&] { return in->CountTotal() >= 6; });
    EXPECT_TRUE(Main->RequestFrameClose());
    EXPECT_TRUE(Main->StuckWorkers().isEmpty());
    EXPECT_EQ(Main->ExitStatus(), 0);
    int filed = 0;
    for (const auto& worker : workers) {
        EXPECT_TRUE(worker->isFinished());
        filed += worker->Filed;
    }
    ASSERT_GT(filed, 0);
    // What the saves wrote reads back whole.
    TMailboxTreeStore store;
    store.InitSystemMailboxes(Main->MailFolder);
    QString error;
    ASSERT_TRUE(store.InitMailboxes(Main->MailFolder, &error)) << error.toStdString();
    TtwMailbox* saved = store.FindMailbox(QStringLiteral("In"));
    ASSERT_TRUE(saved->EnsureIndexLoaded());
    EXPECT_EQ(saved->CountTotal(), filed);
    const QByteArray mbx = ShellTest::ReadFile(Main->MailFolder + QStringLiteral("In.mbx"));
    // Counts the messages in the mail file itself, apart from the index checked above, so a loss
    // in either one shows.
    EXPECT_EQ(int(mbx.count("Subject: filed ")), filed);
}

TEST_F(Close, AWorkerThatWillNotStopIsNamedAndTheSavesHappen)
{
    TFilingWorker slow;
    slow.setObjectName(QStringLiteral("slow worker"));
    slow.Box = Box(QStringLiteral("In"));
    slow.IgnoreCancelMs = 2000;
    slow.start();
    // Much shorter than the 2000 ms the worker lingers, so the close gives up waiting, names the
    // worker and goes on to the saves.
    Main->WorkerWaitMs = 200;
    EXPECT_TRUE(Main->RequestFrameClose());
    EXPECT_EQ(Main->StuckWorkers(), QStringList{QStringLiteral("slow worker")});
    EXPECT_EQ(Main->ExitStatus(), 1) << "what it filed may be missing";
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(Main->SaveFailures().join(QLatin1Char('\n')).contains(QLatin1String("slow worker")));
    // The worker is still running and holds a pointer to this mailbox, so the close must not free
    // the folder trees under it.
    EXPECT_TRUE(Main->MailStore()->FindMailbox(QStringLiteral("In"))) << "the trees stay";
    slow.wait();
}

TEST_F(Close, ASignalInsideAWorkersCallClosesOnceTheCallHasReturned)
{
    ExpectCloseAfterTheCall([this] { Main->CloseFromSignal(); });
}

TEST_F(Close, TheFramesCloseInsideAWorkersCallClosesOnceTheCallHasReturned)
{
    // The request answers false inside the call because the close is only postponed; the helper
    // then waits until it has really happened.
    ExpectCloseAfterTheCall([this] { EXPECT_FALSE(Main->RequestFrameClose()) << "put off"; });
}
