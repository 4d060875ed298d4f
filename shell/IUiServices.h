// What the controller asks of the windows: F1's prompts plus the splash
// window, the frame, the setup wizard, message and compose windows and the
// user selection. The forms layer implements it; headless runs use the console
// one (CConsoleUiServices.h) and tests record (CRecordingUiServices.h).
#pragma once
#include <functional>
#include "foundation/IUiPrompts.h"

#include <QString>
#include <QStringList>

class TSetupWizardModel;
class TUserProfiles;
class TtwMailbox;

// What the setup wizard asks the controller to import once loading ends.
struct TWizardResult {
    bool ImportTavoData = false;
    bool ImportMailboxes = false;
    bool ImportAddressBooks = false;
    bool ImportCalendar = false;
};

// A compose window to open: addressed, with files attached, or editing a
// stored message file.
struct TComposeRequest {
    QString Address;          // mailto text, empty for none
    bool PercentDecode = false;
    QStringList Attachments;  // files to attach, in order
    QString EditFile;         // a message file loaded as a new message
};

// Steps of the start-up that only windows take part in; the controller says
// when, the frame does the work. A headless run ignores them. The account and
// template menus fill as they open, the folder tree restores its own column
// widths, and the frame's layout snaps its splitters as it loads: none of
// them waits for a step.
enum class TStartupStep {
    HideNewsMenus,        // "&Newsgroups" and the folder window's news items
    LoadToolbarResources,
    BuildWindowsToolbar,
    ApplySkinColours,
    RebuildFolderTree,    // the folder pane's tree anew: imports and scripts add folders behind it
    DockPanes,
    FillScriptsMenu,
    OpenStartMailbox,
    ShowAuxWindows,
    ApplyInterfaceOptions,
    ActivateTrayIcon,
};

// Steps of the close that only windows take part in, in the order they come.
enum class TShutdownStep {
    SaveFramePlacement,     // the frame's placement under "ApplicationWindow"
    HideHint,               // the pop-up notice window
    CloseBegins,            // what a timer would start (the preview's display, the read mark) is not started
    DetachTrayMenu,
    UnloadMessageList,      // the list and the preview let go of the shown folder before the folders are saved and freed
    CloseContacts,
    CloseToolWindows,       // sync windows, View Mail on Server, help, progress, floating help
    CloseShortcutsAndCalendar,
};

class IUiServices : public IUiPrompts {
public:
    // Splash window; status texts of kind 6 also feed its progress label.
    virtual void ShowSplash() = 0;
    virtual void HideSplash() = 0;
    virtual void SetSplashProgress(const QString& text) = 0;
    // A line of the splash window's memo, and its version label.
    virtual void AddSplashLine(const QString&) {}
    virtual void SetSplashVersion(const QString&) {}

    // The visible frame.
    virtual void ShowFrame() = 0;
    // fn once the shown frame has first painted (at once when it has, or when
    // no frame shows): slow work the first sight of the frame does not need.
    virtual void AfterFramePainted(const std::function<void()>& fn) { fn(); }
    virtual void HideFrame() = 0;
    // Out of a minimised state and to the front.
    virtual void RestoreFrame() = 0;

    // The modal setup wizard of a first run shows the model and edits it.
    virtual void RunSetupWizard(TSetupWizardModel& model) = 0;

    virtual void OpenMessageWindow(const QString& fileName) = 0;
    virtual void OpenComposeWindow(const TComposeRequest& request) = 0;
    // Asks the open compose and message windows and the auxiliary windows to
    // close; false when one refused.
    virtual bool CloseChildWindows() = 0;

    // The user-selection dialog over the profiles; false on Cancel, else
    // chosen holds the selected entry as the list shows it.
    virtual bool SelectUser(TUserProfiles& profiles, QString& chosen) = 0;

    // False when the state of the key is unknown.
    virtual bool IsCapsLockOn() const = 0;

    virtual void StartupStep(TStartupStep step) = 0;

    // --- The close ---
    virtual void ShutdownStep(TShutdownStep) {}
    // Hides the program to the tray icon.
    virtual void HideToTray() {}
    // Closes the e-mail console; true when it was open.
    virtual bool CloseConsole() { return false; }
    // The account the View Mail on Server window shows; false when that
    // window does not exist.
    virtual bool RemoteWindowAccount(QString&) { return false; }

    // --- The event tick ---
    // The mailbox the message list shows; none when it shows none.
    virtual TtwMailbox* ShownMailbox() { return nullptr; }
    virtual void ShowHelpFly() {}
    // A page of the help folder in the help window.
    virtual void HelpOnPath(const QString&) {}
    // Every engine call: the floating help follows the mouse (or goes when
    // hidden) and a control waiting for the focus gets it.
    virtual void EngineTick() {}
    // A hint balloon at the mouse pointer: kind 0 information, 1 warning,
    // 2 error. Without windows, a notice.
    virtual void ShowHintBalloon(const QString& text, int kind)
    {
        static_cast<void>(kind);
        ShowNotice(text);
    }
    // Appends a text to the text-message window.
    virtual void ShowTextMessage(const QString& text) { ShowMessage(text, TMessageKind::Information); }
};

// Forwards the prompts to an implementation of F1's, so the console and the
// recording services extend the console and the recording prompts.
template <class Prompts>
class TUiServicesOver : public IUiServices {
public:
    Prompts Base;

    void ShowMessage(const QString& text, TMessageKind kind) override { Base.ShowMessage(text, kind); }
    int Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain) override
    {
        return Base.Ask(text, kind, buttons, defaultButton, dontAskAgain);
    }
    bool AskPassword(const QString& caption, const QString& prompt, QString& password) override
    {
        return Base.AskPassword(caption, prompt, password);
    }
    bool AskText(const QString& caption, const QString& prompt, QString& value) override
    {
        return Base.AskText(caption, prompt, value);
    }
    void ShowNotice(const QString& text) override { Base.ShowNotice(text); }
    void SetStatusText(int kind, const QString& text) override { Base.SetStatusText(kind, text); }
    void RequestWindow(const TWindowRequest& request) override { Base.RequestWindow(request); }
};
