// One tick of the event engine on a loaded controller with 100 accounts, 100
// online folders and 200 timed events, none of them due; and the idle save of
// 200 mailboxes that did not change (time, and the files it wrote).
// Run it under callgrind for the instruction count of one tick:
//   valgrind --tool=callgrind --toggle-collect='TFrmMain::DoEvents*' EventTickBench --benchmark_filter=x --once
#include "platform/CRegistry.h"
#include "shell/tests/support/CRecordingShellServices.h"
#include "shell/tests/support/CRecordingUiServices.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

struct TTickRig {
    QTemporaryDir Home;
    TRecordingUiServices Ui;
    TRecordingShellServices Services;
    std::unique_ptr<TFrmMain> Main;

    TTickRig()
    {
        // The folders and the registry file must point into the temporary home before TFrmMain is
        // made, so that whatever looks them up from then on stays out of the user's own data.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Home.path() + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.path() + QStringLiteral("/config")));
        TRegistry::SetStoreFile(Home.path() + QStringLiteral("/config/registry.ini"));
        Main = std::make_unique<TFrmMain>(Ui, Services.Bind(),
                                          TStartEnvironment{{QStringLiteral("/nosplash")},
                                                            Home.path() + QStringLiteral("/sorla"), Home.path()});
        Main->FormCreate();
        Main->LoadApp();
        // Ticks come only from the explicit DoEvents calls; one from the timer would blur the
        // measurement.
        Main->TimerEvents()->stop();
        const TDateTime now = DateTimeUtil::Now();
        for (int i = 0; i < 100; ++i) {
            const QString name = QStringLiteral("Account %1").arg(i);
            auto account = std::make_unique<TtwAccount>();
            account->Name = name;
            account->CheckMailTimed = true;
            // One day ahead. The accounts and the timed events below are all set this way, so
            // nothing comes due during a run.
            account->NextCheck = now + 1;
            Main->Accounts()->Add(std::move(account));
            Services.OnlineCountdowns.append({name, 0});
        }
        for (int i = 0; i < 200; ++i) {
            TPlainEvent event;
            event.Info.Trigger = TEventTrigger::OnTime;
            event.Info.Action = eaRunScript;
            event.Info.ActionText = QStringLiteral("script %1").arg(i);
            event.NextTime = now + 1;
            event.RepeatDays = 1;
            Services.Events.Items.push_back(event);
        }
        for (int i = 0; i < 200; ++i)
            Main->MailStore()->CreateMailbox(QStringLiteral("Box %1").arg(i));
        // Saves the new accounts and mailboxes once here, so that the idle save measured later
        // starts from a state already on disk.
        Main->SaveAllInformation();
    }
    ~TTickRig()
    {
        // Set while Main still exists, since the next line destroys it.
        Main->QuitWithoutSaving = true;
        // Destroyed by hand, so that the controller is gone before the registry's store file is
        // reset below, and while Home, Ui and Services are still alive.
        Main.reset();
        TRegistry::SetStoreFile(QString());
    }
};

// Benchmark functions receive nothing but their state, so they reach the rig through this pointer.
// It is null until main sets it and points to a local of main, so it must not be used by static
// objects before or after main.
TTickRig* Rig = nullptr;

void BM_OnTimeTick(benchmark::State& state)
{
    for (auto _ : state)
        Rig->Main->DoEvents(TEventTrigger::OnTime, nullptr, nullptr, nullptr);
    // main empties Calls once the rig is built, so an entry found here means that something ran
    // after setup and the figure is not that of an idle tick.
    if (!Rig->Services.Calls.isEmpty())
        state.SkipWithError("something was due");
}
BENCHMARK(BM_OnTimeTick);

// Files under the data folder with their modification times.
QHash<QString, QDateTime> FileTimes(const QString& folder)
{
    QHash<QString, QDateTime> times;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        times.insert(it.filePath(), it.fileInfo().lastModified());
    }
    return times;
}

void BM_IdleSaveOfUnchangedMailboxes(benchmark::State& state)
{
    const QString data = Rig->Main->DataFolder;
    const QHash<QString, QDateTime> before = FileTimes(data);
    // Lets the clock move on, so that a file written again gets a visibly different time even
    // where timestamps are coarse.
    QThread::msleep(20);
    // One save outside the loop serves the file count alone; the loop below measures the time.
    Rig->Main->SaveAllInformation();
    int written = 0, mailboxFiles = 0;
    // Walks the files known before the save. A file that has vanished counts as written, because
    // its invalid time differs from the stored one, while a newly made file is not counted.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (QFileInfo(it.key()).lastModified() != it.value()) {
            ++written;
            // The condition adds 1 or 0: a rewritten .idb raises both counters, a rewritten .ini
            // only the first.
            mailboxFiles += it.key().endsWith(QLatin1String(".idb")) || it.key().endsWith(QLatin1String(".dat"));
        }
    for (auto _ : state)
        Rig->Main->SaveAllInformation();
    state.counters["files_written"] = written;
    state.counters["idb_or_dat_written"] = mailboxFiles;
}
BENCHMARK(BM_IdleSaveOfUnchangedMailboxes);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Made after app, so it is destroyed while the application object still exists.
    TTickRig rig;
    Rig = &rig;
    // Building the rig may itself have recorded calls, and those must not look like due events.
    rig.Services.Calls.clear();
    // "--once": one tick for a callgrind count.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--once") == 0) {
            // Returns before the benchmark library starts, so DoEvents is entered just once from
            // here and the instruction count belongs to a single tick.
            rig.Main->DoEvents(TEventTrigger::OnTime, nullptr, nullptr, nullptr);
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
