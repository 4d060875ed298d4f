// What the tray icon and the application's minimise and restore do with the
// frame. Where the desktop has no tray, hiding to it would leave no way back,
// so every road that hides to the tray minimises instead.
#pragma once
#include <QString>
#include <functional>

struct TProgramSettings;
class TTrayAnimation;

// The frame and the floating help as the tray sees them; the window side
// implements it.
class ITrayFrame {
public:
    virtual ~ITrayFrame() = default;
    virtual bool FrameVisible() const = 0;
    virtual bool FrameMinimized() const = 0;
    virtual bool FrameMaximized() const = 0;
    virtual void ShowFrameNormal() = 0;
    virtual void ShowFrameMaximized() = 0;
    virtual void MinimizeFrame() = 0;
    virtual void HideFrame() = 0;
    // Focus, to the front and into the foreground.
    virtual void ActivateFrame() = 0;
    virtual bool TrayAvailable() const = 0;
    virtual void HideHelpFly() = 0;
    virtual void ShowHelpFly() = 0;
};

// The e-mail console window, once it is built; unbound parts count as no console.
struct TTrayConsole {
    std::function<bool()> Exists;
    std::function<bool()> IsActive;
    std::function<void()> BringToFront;
    // Opens it, activating, without closing by itself.
    std::function<void()> Display;
};

class TTrayControl {
public:
    TTrayControl(ITrayFrame& frame, TTrayAnimation& animation, const TProgramSettings& program);

    TTrayConsole Console;
    // The program is still starting: a visible frame hides even when minimised.
    std::function<bool()> IsStarting;

    // The frame's maximized state when it was minimised or hidden.
    bool WasMaximized = false;
    // The first item of the tray menu.
    QString HideItemCaption = QStringLiteral("&Hide Application");

    void TrayIconClick();
    void TrayIconDblClick();
    // Sets HideItemCaption for the frame's state as the menu opens.
    void PopupAppPopup();
    void ShowApp();
    void HideApplication1Click();
    // The application's minimise and restore events.
    void AppMinimize();
    void AppRestore();
    // Hides the frame to the tray; minimises it where there is no tray.
    void HideToTray();

private:
    bool ConsoleBound() const;

    ITrayFrame& FFrame;
    TTrayAnimation& FAnimation;
    const TProgramSettings& FProgram;
};
