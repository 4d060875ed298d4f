#include "shell/CSorlaMain.h"

#include "foundation/CRandom.h"
#include "foundation/CSecretStore.h"
#include "shell/CSignalPipe.h"
#include "shell/FMain.h"
#include "shell/IStartupKit.h"
#include "shell/IUiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace {

bool HasArgument(const QStringList& arguments, std::initializer_list<const char*> names)
{
    for (const QString& arg : arguments)
        for (const char* name : names)
            if (arg.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

struct TStartupForm {
    TStartupObject Object;
    const char* DebugLine;
};

constexpr TStartupForm kStartupForms[] = {
    {TStartupObject::Errors, "Creating Errors"},
    {TStartupObject::Hint, "Creating Hint"},
    {TStartupObject::Msg, "Creating Msg"},
    {TStartupObject::Index, "Creating Index"},
    {TStartupObject::Address, "Creating Address"},
    {TStartupObject::AccountsBar, "Creating Accounts Bar"},
    {TStartupObject::Mailboxes, "Creating Mailboxes"},
    {TStartupObject::Shortcuts, "Creating Shortcuts"},
    {TStartupObject::Planner, "Creating Planner"},
    {TStartupObject::Notes, "Creating Notes"},
    {TStartupObject::Diaries, "Creating Diaries"},
    {TStartupObject::Month, "Creating Month"},
    {TStartupObject::CalendarDB, nullptr},
};

// The frame and the forms the program keeps for its whole run, with the
// splash texts between them.
void CreateStartupObjects(TFrmMain& main, IUiServices& ui, IStartupKit& kit, bool splash)
{
    kit.Create(TStartupObject::Frame);
    kit.ProcessMessages();
    const QString initializing = QStringLiteral("Initializing application...");
    if (splash) {
        ui.SetSplashProgress(initializing);
        ui.AddSplashLine(initializing);
    }
    kit.ProcessMessages();
    kit.Create(TStartupObject::Dialog);
    kit.Create(TStartupObject::Parser);
    if (splash)
        ui.SetSplashVersion(QStringLiteral("v.") + main.ShortVersion);
    kit.ProcessMessages();
    for (const TStartupForm& form : kStartupForms) {
        if (main.DebugLog && form.DebugLine)
            main.AddDebug(QString::fromLatin1(form.DebugLine));
        kit.Create(form.Object);
        if (form.Object == TStartupObject::AccountsBar || form.Object == TStartupObject::CalendarDB)
            kit.ProcessMessages();
    }
    if (splash)
        ui.SetSplashProgress(QStringLiteral("Initializing folders..."));
    kit.ProcessMessages();
}

// Nothing was loaded, so nothing is saved.
int FailedStart(TFrmMain& main, IUiServices& ui, bool splash, const QString& error)
{
    main.QuitWithoutSaving = true;
    main.AddDebug(QStringLiteral("  Start failed: ") + error);
    if (main.DebugLog)
        main.AddDebug(QStringLiteral("Application failed to start"));
    if (splash)
        ui.HideSplash();
    ui.ShowMessage(main.ProductName + QStringLiteral(" could not start: ") + error, TMessageKind::Error);
    return 1;
}

} // namespace

int SorlaMain(IUiServices& ui, const TShellServices& services, const QStringList& arguments,
              const QString& executablePath, const std::function<void(TFrmMain*)>& bind, IStartupKit* kit)
{
    if (!services.Instance->IsFirstInstance() && !HasArgument(arguments, {"/forcestart", "-forcestart"})) {
        QString why;
        if (services.Instance->SendToRunningInstance(arguments, &why))
            return 0;
        // A script that asked for a send must learn that nothing was sent.
        std::fprintf(stderr, "Sorla: another Sorla is running but did not take this command line: %s. Nothing "
                             "was done.\n", qUtf8Printable(why));
        return 1;
    }
    // The lock goes with the program's end on every road out, while its data
    // folder is still there: left to the process's teardown, it was freed
    // after a folder removed meanwhile (a test's) and could not be removed.
    struct TInstanceRelease {
        ISingleInstance& Instance;
        ~TInstanceRelease() { Instance.ReleaseInstance(); }
    } instanceRelease{*services.Instance};
    // Boundaries, index UIDs and content ids differ from one session to the next.
    SorlaRandom::Randomize();
    // A write past the file-size limit then fails (EFBIG) and is reported
    // like any other write error, instead of ending the program.
    ::signal(SIGXFSZ, SIG_IGN);
    THeadlessStartupKit headless;
    IStartupKit& startup = kit ? *kit : headless;
    startup.InitApplication(QStringLiteral("Sorla"));
    const bool splash = !HasArgument(arguments, {"/nosplash", "-nosplash", "/eml", "-eml"});
    if (splash)
        ui.ShowSplash();

    TFrmMain main(ui, services, {arguments, executablePath, QDir::currentPath()});
    struct TBinding {
        const std::function<void(TFrmMain*)>& Bind;
        ~TBinding()
        {
            if (Bind)
                Bind(nullptr);
            // What the windows left to the event loop (a closed window, a
            // viewer's web profile) goes now, while the program it may reach
            // still exists.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } binding{bind};
    if (bind)
        bind(&main);
    main.SplashShown = splash;
    main.FormCreate();
    try {
        CreateStartupObjects(main, ui, startup, splash);
    } catch (const std::exception& e) {
        return FailedStart(main, ui, splash, QString::fromLocal8Bit(e.what()));
    }
    if (main.NeedsLogin && !main.QuitRequested) {
        main.MenuChangeUserClick();
        if (splash)
            ui.HideSplash();
        return main.RestartFailed() ? 1 : 0;
    }
    main.LoadApp();
    if (splash)
        ui.HideSplash();
    if (main.LoadFailed) {
        if (main.DebugLog)
            main.AddDebug(QStringLiteral("Application failed to start"));
        return 1;
    }
    if (main.DebugLog)
        main.AddDebug(QStringLiteral("Application starting"));
    // The network trace of "/debug" stays on.
    main.DebugLog = false;
    startup.HideApplicationWindow();
    {
        // Caught until the saves of the close are done: a signal after the
        // loop has ended must not end the process mid-save; the close is
        // already under way, so it is only swallowed.
        bool running = true;
        const TSignalPipe signalPipe([&main, &running](int) {
            if (running)
                main.CloseFromSignal();
        });
        main.RunEventLoop();
        running = false;
        main.FormDestroy();
        // A password the keyring still holds behind a prompt would be lost
        // with the process: its settings file keeps it instead.
        KeepUnansweredPasswordWrites();
        main.ReportSaveFailures();
    }
    // A worker that would not stop is not waited for again, and nothing it
    // may still use is freed: the process ends here, after the saves.
    const int status = main.ExitStatus();
    if (!main.StuckWorkers().isEmpty()) {
        services.Instance->ReleaseInstance();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
