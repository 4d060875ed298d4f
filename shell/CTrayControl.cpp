/*
 * Decides what a click on the tray icon, the tray menu and the minimise event do with the frame.
 * Roads that show the frame meet in ShowApp and roads that hide it in HideToTray; WasMaximized
 * carries the frame's size state from one to the other.
 */
#include "shell/CTrayControl.h"

#include "shell/CSettingsSections.h"
#include "shell/CTrayAnimation.h"

namespace {
const QString kHideCaption = QStringLiteral("&Hide Application");
const QString kShowCaption = QStringLiteral("S&how Application");
} // namespace

TTrayControl::TTrayControl(ITrayFrame& frame, TTrayAnimation& animation, const TProgramSettings& program)
    : FFrame(frame), FAnimation(animation), FProgram(program)
{
}

void TTrayControl::TrayIconClick()
{
    FAnimation.StopAnimatingNewMail();
    if (!FProgram.UseTavoConsole || !ConsoleBound()) {
        ShowApp();
        return;
    }
    // Repeated clicks go step by step: the first opens the console, and a click while it is active
    // shows the program.
    if (!Console.Exists())
        Console.Display();
    else if (Console.IsActive())
        ShowApp();
    else
        Console.BringToFront();
}

void TTrayControl::TrayIconDblClick()
{
    HideApplication1Click();
}

void TTrayControl::PopupAppPopup()
{
    HideItemCaption = FFrame.FrameVisible() && !FFrame.FrameMinimized() ? kHideCaption : kShowCaption;
}

void TTrayControl::ShowApp()
{
    if (FFrame.FrameMinimized() || !FFrame.FrameVisible()) {
        if (WasMaximized)
            FFrame.ShowFrameMaximized();
        else
            FFrame.ShowFrameNormal();
    }
    FFrame.ActivateFrame();
    HideItemCaption = kHideCaption;
    AppRestore();
}

void TTrayControl::HideApplication1Click()
{
    // An unbound IsStarting counts as not starting.
    const bool starting = IsStarting && IsStarting();
    if (FFrame.FrameVisible() && (!FFrame.FrameMinimized() || starting)) {
        // Read before HideToTray minimises the frame; ShowApp chooses between maximised and normal
        // by it.
        WasMaximized = FFrame.FrameMaximized();
        HideToTray();
    } else {
        ShowApp();
    }
}

void TTrayControl::AppMinimize()
{
    FFrame.HideHelpFly();
    WasMaximized = FFrame.FrameMaximized();
    if (FProgram.MinToTray)
        HideToTray();
    else
        FFrame.MinimizeFrame();
}

void TTrayControl::AppRestore()
{
    FFrame.ShowHelpFly();
}

bool TTrayControl::ConsoleBound() const
{
    return Console.Exists && Console.IsActive && Console.BringToFront && Console.Display;
}

void TTrayControl::HideToTray()
{
    FFrame.MinimizeFrame();
    // The frame is already minimised here, so without a tray it stays that way and the menu
    // caption is left as it was.
    if (!FFrame.TrayAvailable())
        return;
    FFrame.HideFrame();
    HideItemCaption = kShowCaption;
}
