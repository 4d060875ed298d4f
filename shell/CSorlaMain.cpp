#include "shell/CSorlaMain.h"

#include "shell/FMain.h"
#include "shell/IUiServices.h"

#include <QCoreApplication>
#include <QDir>

namespace {

bool HasArgument(const QStringList& arguments, std::initializer_list<const char*> names)
{
    for (const QString& arg : arguments)
        for (const char* name : names)
            if (arg.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

int SorlaMain(IUiServices& ui, const TShellServices& services, const QStringList& arguments,
              const QString& executablePath, const std::function<void(TFrmMain*)>& bind)
{
    if (!services.Instance->IsFirstInstance() && !HasArgument(arguments, {"/forcestart", "-forcestart"})) {
        services.Instance->SendToRunningInstance(arguments);
        return 0;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Sorla"));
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
        }
    } binding{bind};
    if (bind)
        bind(&main);
    main.SplashShown = splash;
    main.FormCreate();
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
    main.DebugLog = false;
    main.RunEventLoop();
    main.FormDestroy();
    main.ReportSaveFailures();
    return 0;
}
