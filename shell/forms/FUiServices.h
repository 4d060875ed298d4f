// The UI services on widgets: the frame, message boxes and the status bar.
// Until the frame is on screen, prompts keep the console's answers, so a
// start that fails early never waits for a window nobody sees.
#pragma once
#include "shell/CConsoleUiServices.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QPoint;
class QWidget;
class TFrmApp;
class TFrmHelpFly;
class TFrmMain;
class TFrmSplashPIM;
class TStatusPanelsBar;
class TTrayKit;

// A window service app/ binds: a function that enters itself, by name, in
// its owner's list, so the binding check sees each one without being told.
struct TUiServiceSlotEntry {
    const char* Name;
    std::function<bool()> Bound;
};

template <class TSignature>
class TUiServiceSlot : public std::function<TSignature> {
public:
    TUiServiceSlot(std::vector<TUiServiceSlotEntry>& slots, const char* name)
    {
        slots.push_back({name, [this] { return bool(static_cast<const std::function<TSignature>&>(*this)); }});
    }
    // Deleted: a copy would be a function wrapping this one, bound even while this is empty.
    TUiServiceSlot(const TUiServiceSlot&) = delete;
    using std::function<TSignature>::operator=;
    // The bound function itself, to keep and call on from a later binding.
    const std::function<TSignature>& Function() const { return *this; }
};

class TFirstPaintWatch;

class TFormUiServices : public TConsoleUiServices {
    // First, so the slots below can enter themselves.
    std::vector<TUiServiceSlotEntry> FServiceSlots;

public:
    TFormUiServices();
    ~TFormUiServices() override;

    // The controller exists: the frame is made now, second at start-up.
    void SetController(TFrmMain* main);
    TFrmApp* Frame() const { return FFrame; }

    TFrmSplashPIM* Splash() const { return FSplash.get(); }
    TTrayKit* Tray() const { return FTray.get(); }
    // The frame's four status panels; none without a frame.
    TStatusPanelsBar* StatusPanels() const;
    TFrmHelpFly* HelpFly() const;

    // The pane of a side-bar section (0 shortcuts ... 6 accounts); app/ binds
    // the panes of higher subsystems. Null leaves the section empty.
    TUiServiceSlot<QWidget*(int section, TFrmApp& frame)> CreatePane{FServiceSlots, "TFormUiServices::CreatePane"};
    // Opens a compose window for the request, and asks the open ones to
    // close (false when one refused); app/ binds the composer. Unbound: the
    // console's notice, and nothing to close.
    TUiServiceSlot<void(const TComposeRequest&)> OpenCompose{FServiceSlots, "TFormUiServices::OpenCompose"};
    TUiServiceSlot<bool()> CloseComposers{FServiceSlots, "TFormUiServices::CloseComposers"};
    // A message file named on the command line or by a later start, in its
    // read-only window; app/ binds it. Unbound: the console's notice.
    TUiServiceSlot<void(const QString&)> OpenMessageFile{FServiceSlots, "TFormUiServices::OpenMessageFile"};
    // The address books' address pop-up at a point, for an address of a
    // message window (a link, with its scheme, or the header's address);
    // app/ binds the address window's. Unbound: no menu.
    TUiServiceSlot<void(const QString& address, const QPoint& global)> ShowAddressMenu{
        FServiceSlots, "TFormUiServices::ShowAddressMenu"};
    // The close has begun; app/ binds the mail controller's (its preview and read-mark timers).
    TUiServiceSlot<void()> OnCloseBegins{FServiceSlots, "TFormUiServices::OnCloseBegins"};
    // The close unloads the message list; app/ binds the mail controller's.
    TUiServiceSlot<void()> OnUnloadMessageList{FServiceSlots, "TFormUiServices::OnUnloadMessageList"};
    // The close's step for the tool windows of higher subsystems (the progress window).
    TUiServiceSlot<void()> OnCloseToolWindows{FServiceSlots, "TFormUiServices::OnCloseToolWindows"};
    // The account of the View Mail on Server window; app/ binds the window.
    TUiServiceSlot<bool(QString& account)> OnRemoteWindowAccount{FServiceSlots,
                                                                 "TFormUiServices::OnRemoteWindowAccount"};
    bool RemoteWindowAccount(QString& account) override
    {
        return OnRemoteWindowAccount && OnRemoteWindowAccount(account);
    }
    // The mailbox the message list shows; app/ binds the mail controller's.
    TUiServiceSlot<TtwMailbox*()> OnShownMailbox{FServiceSlots, "TFormUiServices::OnShownMailbox"};
    TtwMailbox* ShownMailbox() override { return OnShownMailbox ? OnShownMailbox() : nullptr; }
    // Every window service above, with whether it is bound.
    const std::vector<TUiServiceSlotEntry>& ServiceSlots() const { return FServiceSlots; }
    // Questions as windows. Off on the offscreen platform, where nobody can
    // answer them, so the console's answers hold there.
    bool ModalPrompts;

    // The splash window goes for good (right before the event loop).
    void FreeSplash();
    // The desktop session ends; false when the program keeps it.
    bool EndSession();

    void ShowMessage(const QString& text, TMessageKind kind) override;
    int Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain) override;
    bool AskPassword(const QString& caption, const QString& prompt, QString& password) override;
    bool AskText(const QString& caption, const QString& prompt, QString& value) override;
    void SetStatusText(int kind, const QString& text) override;
    // Over the active window while the frame shows; offscreen the run's log has it too.
    void ShowHintBalloon(const QString& text, int kind) override;
    // A balloon too while the frame shows; the run's log otherwise.
    void ShowNotice(const QString& text) override;

    void ShowFrame() override;
    void AfterFramePainted(const std::function<void()>& fn) override;
    void HideFrame() override;
    void RestoreFrame() override;
    void OpenComposeWindow(const TComposeRequest& request) override;
    void OpenMessageWindow(const QString& fileName) override;
    // "Select User" over the profiles; false when cancelled.
    bool SelectUser(TUserProfiles& profiles, QString& chosen) override;
    // The wizard's window; offscreen, where nobody answers it, the console's
    // untouched close.
    void RunSetupWizard(TSetupWizardModel& model) override;
    bool CloseChildWindows() override;
    void StartupStep(TStartupStep step) override;

    void ShowSplash() override;
    void HideSplash() override;
    void SetSplashProgress(const QString& text) override;
    void AddSplashLine(const QString& text) override;
    void SetSplashVersion(const QString& text) override;

    void ShutdownStep(TShutdownStep step) override;
    void HideToTray() override;
    bool CloseConsole() override;
    void ShowHelpFly() override;
    void HelpOnPath(const QString& file) override;
    void EngineTick() override;

private:
    class TSplashAside {
    public:
        explicit TSplashAside(TFrmSplashPIM* splash);
        ~TSplashAside();

    private:
        TFrmSplashPIM* FSplash;
    };

    bool HasWindow() const;
    QWidget* PromptOwner() const;
    QWidget* DefaultPane(int section, TFrmApp& frame);
    void ActivateTray();
    void ShowAuxWindows();
    void BindConsole();
    void Unbind();

    TFrmMain* FMain = nullptr;
    TFrmApp* FFrame = nullptr;
    bool FPlaced = false;
    // Made as the frame first shows; runs what waits for its first paint.
    QPointer<TFirstPaintWatch> FFirstPaint;
    std::unique_ptr<TFrmSplashPIM> FSplash;
    std::unique_ptr<TTrayKit> FTray;
    QPointer<TFrmHelpFly> FHelpFly;
    QPointer<TStatusPanelsBar> FStatusPanels;
};
