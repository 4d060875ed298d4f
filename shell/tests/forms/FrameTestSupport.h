// The fixture of the frame's tests: the program block with the window kit on
// a temporary data folder, closed once the test has looked at its frame.
#pragma once
#include "shell/CSorlaMain.h"
#include "shell/IStartupKit.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"
#include "shell/tests/support/ControllerTestSupport.h"

#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

class FrameTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        Data = Root() + QStringLiteral("/profile/");
        QDir().mkpath(Data);
    }

    // The program with the window kit; during() gets the controller and its
    // frame while the event loop runs, then the program is closed. kit makes
    // the start-up kit over the run's UI services (none: the headless kit).
    int RunFrame(const std::function<void(TFrmMain&, TFrmApp&)>& during, QStringList arguments = {},
                 const std::function<std::unique_ptr<IStartupKit>(TFormUiServices&)>& kit = {})
    {
        arguments << QStringLiteral("/startin") << Data;
        TFormUiServices ui;
        FormUi = &ui;
        const std::unique_ptr<IStartupKit> startup = kit ? kit(ui) : nullptr;
        QTimer closer;
        closer.setSingleShot(true);
        closer.setInterval(100);
        TFrmMain* main = nullptr;
        bool ran = false;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (main && !main->Loading && !HelpFlyAtStart)
                main->ShowHelpFlyAtStart = false;
            if (!main || main->Loading || main->Starting || !ui.Frame() || !ui.Frame()->isVisible()) {
                closer.start();
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(ui.Frame()));
            ran = true;
            during(*main, *ui.Frame());
            // A close refused while online tasks run is asked again, as the
            // notice tells the user: a test stopped mid-send must not hang.
            if (!main->Close())
                main->Close();
        });
        closer.start();
        // The controller's router as the program's shell unit binds it, unless
        // the test bound its own (a recording one).
        std::optional<TScopedBinding<SetCommandRouter>> router;
        const auto bind = [&](TFrmMain* m) {
            main = m;
            if (m && !CommandRouter())
                router.emplace(&m->Commands());
            if (m && AlsoBind)
                AlsoBind(m);
            ui.SetController(m);
            if (!m && AlsoBind)
                AlsoBind(nullptr);
            if (!m)
                router.reset();
        };
        const QString folder = QDir::currentPath();
        TShellServices services = ProgramServices ? *ProgramServices : Services.Bind();
        if (BindServices)
            BindServices(services);
        const int status = SorlaMain(ui, services, arguments, Executable(), bind, startup.get());
        QDir::setCurrent(folder);
        FormUi = nullptr;
        // A program that ended before its frame showed would otherwise pass
        // every test whose checks live in during().
        EXPECT_TRUE(ran) << "the program ended before the test's steps ran";
        return status;
    }

    void WriteSettings(const QByteArray& positionLines)
    {
        Write(Data + QStringLiteral("sorla.ini"), "[Position]\r\n" + positionLines);
    }

    QString Data;
    // Binds more to the controller before the frame is made, and unbinds
    // after it went (a binding unit's Bind).
    std::function<void(TFrmMain*)> AlsoBind;
    // The floating help's first-start showing: off, as it would come by the
    // clock in the middle of a test and take the activation from the frame.
    bool HelpFlyAtStart = false;
    // The services of the whole program, set by a kit that binds its units;
    // none: the fixture's own.
    const TShellServices* ProgramServices = nullptr;
    // The UI services of the running program.
    TFormUiServices* FormUi = nullptr;
};
