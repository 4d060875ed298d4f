// The scripts service: where a failed run is reported, what it leaves, the
// run's account and the refusal of a second run.
#include "ScriptTestSupport.h"

#include "automation/CScriptsService.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/IProgressTasks.h"

#include <QBuffer>
#include <QCryptographicHash>

namespace {

// AppendLog is the one method that keeps anything; the others answer as an idle task list would,
// so what a run reports there can be compared whole.
class RecordingTasks : public IProgressTasks {
public:
    int AddTask(const QString&, ITaskWorker*) override { return 0; }
    void SetTaskThread(int, ITaskWorker*) override {}
    void UpdateTask(int, const QString&, const QString&, int) override {}
    bool IsTaskActive(int) const override { return false; }
    void EndTask(int) override {}
    void AppendLog(const QStringList& lines) override { Log << lines; }
    void CancelAllTasks() override {}
    bool QueueAccountChecks(const QStringList&, QStringList*) override { return false; }
    bool StartQueuedChecks(QStringList*) override { return false; }
    bool Busy() const override { return false; }
    void SetBusy(bool) override {}
    QStringList Log;
};

// Hashes the bytes the message would be saved as, so one value stands for its headers and body and
// a change to either shows.
QByteArray Sha256(TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    return QCryptographicHash::hash(buffer.data(), QCryptographicHash::Sha256).toHex();
}

class ScriptsServiceTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Message.Headers = {"From: a@example.org", "Subject: Hello", "X-Account: Work"};
        Message.Body = {"Body line"};
    }

    RecordingTasks Tasks;
    // Declared after Tasks, so it is destroyed first and Tasks is alive for as long as it is
    // bound.
    TScopedBinding<SetProgressTasks> BoundTasks{&Tasks};
    TScriptsService Service{Parser};
    TmsMessage Message;
};

// box tells where the report is expected: true for a message box, false for the task log. In the
// table, modes 5 and 6 use the box and modes 1, 2 and 10 the log.
struct BadScript {
    const char* script; // null: no script file
    int runMode;
    const char* report;
    bool box;
};

TEST_F(ScriptsServiceTest, BadScriptsReportWhereTheirStarterLooks)
{
    const BadScript cases[] = {
        {"Set $a", 5, "Script bad.tav, line 1: Set $a \u2014 Set needs at least 2 parameters", true},
        {"Set #a 1\nIf #a = abc then x", 1,
         "Script bad.tav, line 2: If #a = abc then x \u2014 'abc' is not a valid integer value", false},
        {"{check}\nIf &u then x", 10, "Script bad.tav, line 2: If &amp;u then x \u2014 Variable not previously "
                                      "declared: &amp;u", false},
        {":loop\nCall loop", 6, "Script bad.tav, line 2: Call loop \u2014 Call stack overflow", true},
        {"Set $a 1\nImportVar $a\nSet #n x", 2,
         "Script bad.tav, line 3: Set #n x \u2014 Non-integer assigned to integer variable", false},
        {nullptr, 1, "Script not found: bad", false},
    };
    const QByteArray settings = "[UserVars]\r\nstr_a=kept\r\n";
    for (const BadScript& c : cases) {
        // Removed first, so that the row with a null script does not find the file of the row
        // before.
        QFile::remove(ScriptFile(QStringLiteral("bad.tav")));
        if (c.script)
            WriteFile(ScriptFile(QStringLiteral("bad.tav")), c.script);
        WriteFile(ScriptFile(QStringLiteral("bad.ini")), settings);
        Prompts.Log.clear();
        Tasks.Log.clear();
        const QByteArray before = Sha256(Message);
        Service.RunOnMessage(QStringLiteral("bad"), &Message, QString(), c.runMode);
        const QString report = QString::fromUtf8(c.report);
        if (c.box) {
            EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")), QStringList{report}) << c.report;
            // A run from the command line (6) may have nobody at the box: the log keeps it too.
            EXPECT_EQ(Tasks.Log, c.runMode == 6 ? QStringList{report} : QStringList{}) << c.report;
        } else {
            EXPECT_EQ(Tasks.Log, QStringList{report}) << c.report;
            EXPECT_TRUE(Prompts.TextsOf(QStringLiteral("message")).isEmpty()) << "no box holds a check";
        }
        EXPECT_EQ(Sha256(Message), before) << "the caller's message stays as it was: " << c.report;
        EXPECT_EQ(ReadFile(ScriptFile(QStringLiteral("bad.ini"))), settings) << c.report;
        // A failed run must release the service too; were it still busy, the next row's run would
        // be refused.
        EXPECT_FALSE(Service.Busy());
    }
}

TEST_F(ScriptsServiceTest, RunAccountFromXAccountElseDefault)
{
    TtwAccounts accounts(Dir.path() + QStringLiteral("/accounts.ini"));
    for (const char* name : {"Home", "Work"}) {
        auto account = std::make_unique<TtwAccount>();
        account->Name = QString::fromUtf8(name);
        ASSERT_TRUE(accounts.Add(std::move(account)));
    }
    Host.AccountList = &accounts;
    Host.Default = accounts.FindAccount(QStringLiteral("Home"));
    QString seen;
    // RunAccount is set for the length of a run, so its name is noted when the host is told of the
    // start; after the run there is nothing left to read.
    Host.OnStarted = [&] { seen = Parser.RunAccount ? Parser.RunAccount->Name : QStringLiteral("<none>"); };
    WriteFile(ScriptFile(QStringLiteral("acc.tav")), "Set $a 1");

    Service.RunOnMessage(QStringLiteral("acc"), &Message, QString(), 5);
    EXPECT_EQ(seen, QStringLiteral("Work"));
    SetHeaderField(Message.Headers, QStringLiteral("X-Account"), QStringLiteral("Gone"));
    Service.RunOnMessage(QStringLiteral("acc"), &Message, QString(), 5);
    EXPECT_EQ(seen, QStringLiteral("Home")) << "a missing account gives the default";
    Service.RunOnMessage(QStringLiteral("acc"), nullptr, QString(), 5);
    EXPECT_EQ(seen, QStringLiteral("Home"));
    EXPECT_FALSE(Parser.RunAccount) << "the copy goes with the run";
    Host.AccountList = nullptr;
    Host.Default = nullptr;
    Service.RunOnMessage(QStringLiteral("acc"), &Message, QString(), 5);
    EXPECT_EQ(seen, QStringLiteral("<none>")) << "no accounts, no run account";
}

TEST_F(ScriptsServiceTest, SecondRunRefusedDuringLoopAndWait)
{
    // Lets KeepAlive() process events in the middle of a run. Without it the timer could not fire
    // while the first script loops, and nothing would stop that script.
    Host.ProcessEvents = true;
    WriteFile(ScriptFile(QStringLiteral("long.tav")), ":loop\nGoto loop");
    WriteFile(ScriptFile(QStringLiteral("wait.tav")), "Wait 1\nSet $a 1");
    WriteFile(ScriptFile(QStringLiteral("other.tav")), "Set $other 1");
    int attempts = 0;
    int busy = 0;
    bool stopAt30 = true;
    QTimer timer;
    timer.setInterval(1);
    // Each tick notes whether the service is busy, then tries a run, and on the 30th stops the
    // running script. The stop comes after the attempt, so attempts and busy both reach 30.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++attempts;
        busy += Service.Busy() ? 1 : 0;
        Service.RunOnMessage(QStringLiteral("other"), nullptr, QString(), 10);
        if (attempts == 30 && stopAt30)
            Service.StopScript();
    });
    timer.start();
    Service.RunOnMessage(QStringLiteral("long"), nullptr, QString(), 5);
    // The count is exact because ticks arrive while the run processes events, and that ends with
    // the stopped run.
    EXPECT_EQ(attempts, 30);
    EXPECT_EQ(busy, 30);
    attempts = busy = 0;
    stopAt30 = false;
    Service.RunOnMessage(QStringLiteral("wait"), nullptr, QString(), 5);
    timer.stop();
    // How many ticks fit into the wait depends on the machine, so a low bound is enough; what
    // matters is that the service was busy at each of them.
    EXPECT_GT(attempts, 5);
    EXPECT_EQ(busy, attempts);
    // RunStarted() counts the starts, and the long and wait scripts account for both.
    EXPECT_EQ(Host.Starts, 2) << "every run the timer tried was refused";
    EXPECT_EQ(Value("$a"), "1");
    EXPECT_EQ(Value("$other"), "<undeclared>");
}

TEST_F(ScriptsServiceTest, ScriptFileByPath)
{
    const QString outside = Dir.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(outside);
    WriteFile(outside + QStringLiteral("/job.tav"), "Set $a 1\nExportVar $a");
    Service.RunScriptFile(outside + QStringLiteral("/job.tav"), 6);
    // job.tav gets job.ini in its own folder. Just the end is compared, which leaves open what
    // precedes the section.
    EXPECT_TRUE(ReadFile(outside + QStringLiteral("/job.ini")).endsWith("[UserVars]\r\nstr_a=1\r\n"))
        << "the settings file sits beside a script outside the scripts folder";
    // "/r named.tav" from a folder without it: the scripts folder's.
    WriteFile(ScriptFile(QStringLiteral("named.tav")), "Set $b 2\nExportVar $b");
    // The cwd folder is not created here, so the path leads nowhere and the file name alone is
    // looked up in the scripts folder.
    Service.RunScriptFile(Dir.path() + QStringLiteral("/cwd/named.tav"), 6);
    EXPECT_TRUE(ReadFile(ScriptFile(QStringLiteral("named.ini"))).endsWith("[UserVars]\r\nstr_b=2\r\n"));
}

} // namespace
