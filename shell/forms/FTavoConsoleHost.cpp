/*
 * Makes the console window on first display and watches it through a QPointer, which turns null
 * when the window is destroyed, so the methods test it before use. KeptOpen links the calls:
 * DisplayTavoConsole sets it, the window's OnClosed clears it, and it decides whether a display
 * opens the window afresh or only refreshes it.
 */
#include "shell/forms/FTavoConsoleHost.h"

#include "shell/CSkinnedWindows.h"
#include "shell/FMain.h"
#include "shell/forms/FTavoConsole.h"

#include <QApplication>

TConsoleDisplay::TConsoleDisplay(TFrmMain& main, QObject* parent) : QObject(parent), FMain(main) {}

// The console has no owner window: it goes with the frame.
TConsoleDisplay::~TConsoleDisplay()
{
    delete FConsole.data();
}

TFrmTavoConsoleW* TConsoleDisplay::Console() const
{
    return FConsole;
}

bool TConsoleDisplay::Exists() const
{
    return FConsole != nullptr;
}

bool TConsoleDisplay::IsActive() const
{
    return FConsole && FConsole->isActiveWindow();
}

void TConsoleDisplay::BringToFront()
{
    if (!FConsole)
        return;
    FConsole->show();
    FConsole->raise();
    FConsole->activateWindow();
}

void TConsoleDisplay::DisplayTavoConsole(bool noActivate, bool autoClose)
{
    const TProgramSettings& p = FMain.Settings.Program;
    if (!p.UseTavoConsole)
        return;
    if (!FConsole) {
        FConsole = new TFrmTavoConsoleW(FMain);
        SkinnedWindows().Add(TSkinnedWindow::Console, FConsole,
                             [console = FConsole.data()](const TSkin&) { console->InitSkin(); });
        FConsole->OnClosed = [this] {
            KeptOpen = false;
            if (OnShownChanged)
                OnShownChanged(false);
        };
    }
    TFrmTavoConsoleW* console = FConsole;
    // A second alert while KeptOpen is set gets no roll-in: it only shows the window again and
    // restarts the timer below.
    const bool effect = autoClose && p.TavoConsoleEffects && !KeptOpen;
    // Qt reads this attribute in show(), so it is set before, and on each call so that an earlier
    // value does not linger.
    console->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    if (KeptOpen) {
        if (!console->isActiveWindow())
            console->show();
    } else {
        // Changing a window flag hides a visible window, so this must come before show().
        if (p.TavoConsoleForce) {
            if (effect)
                console->StayOnTopRequest = true;
            else
                console->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        }
        if (effect)
            console->StartRollIn();
        console->show();
        if (!noActivate)
            console->activateWindow();
    }
    KeptOpen = true;
    if (OnShownChanged)
        OnShownChanged(true);
    // A display without autoClose stops the countdown of an earlier automatic one, so the window
    // stays.
    if (autoClose)
        console->TimerClose.start();
    else
        console->TimerClose.stop();
    console->update();
}

bool TConsoleDisplay::CloseTavoConsole()
{
    if (!FConsole)
        return false;
    FConsole->close();
    return true;
}
