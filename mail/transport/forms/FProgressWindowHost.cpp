/*
 * Owns the progress window and ties it to the frame, the task registry and the settings. Bind
 * drops the old window and hooks up the callbacks; the window itself is made by EnsureWindow when
 * an error log or the busy view first needs it. The QPointer turns null if the frame deletes a
 * docked window, which lets the next request make a new one.
 */
#include "mail/transport/forms/FProgressWindowHost.h"

#include "mail/transport/FError.h"
#include "mail/transport/forms/FErrorForm.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CMainSettings.h"
#include "shell/CSkinnedWindows.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FUiServices.h"

#include <QAction>

TProgressWindowHost::TProgressWindowHost(TFormUiServices& ui, std::function<TFrmErrors*()> tasks)
    : FUi(ui), FTasks(std::move(tasks)), FBusyView(ui, [this](bool create) { return create ? EnsureWindow() : Window(); })
{
}

TProgressWindowHost::~TProgressWindowHost()
{
    FreeWindow();
}

void TProgressWindowHost::FreeWindow()
{
    // A docked window is the frame's child and may have gone with it.
    delete FWindow.data();
    FUi.OnCloseToolWindows = nullptr;
}

void TProgressWindowHost::Bind(IMailFrame* mail)
{
    FreeWindow();
    FMail = mail;
    // Without a mail side FMail stays null, so EnsureWindow makes no new window.
    if (!mail)
        return;
    FUi.OnCloseToolWindows = [this] {
        if (FWindow && FWindow->isVisible())
            FWindow->HideProgressWindow();
    };
    TFrmErrors* tasks = FTasks();
    if (!tasks)
        return;
    tasks->OnShowErrorLog = [this](bool toFront) {
        if (TFrmErrorsForm* window = EnsureWindow())
            window->ShowErrorLog(toFront);
    };
    // A log change only refreshes an existing window and doesn't make one.
    tasks->OnLogChanged = [this] {
        if (FWindow)
            FWindow->LoadLog();
    };
}

TFrmErrorsForm* TProgressWindowHost::Window() const
{
    return FWindow;
}

TFrmErrorsForm* TProgressWindowHost::EnsureWindow()
{
    TFrmErrors* tasks = FTasks();
    if (!FWindow && FMail && tasks && FUi.Frame()) {
        FWindow = new TFrmErrorsForm(*tasks, FMail->NetworkHost().NetworkLog(), *FUi.Frame(), FMail->PositionFile());
        FWindow->InitSkin(FMail->Settings().Skin);
        // Docked or floating as at the last close.
        FWindow->SetDocked(FMail->Settings().Program.ErrorDocked);
        // Connected after SetDocked, so restoring the mark isn't written back to the settings.
        QObject::connect(FWindow->MenuDocked, &QAction::toggled, FWindow, [mail = FMail](bool docked) {
            mail->ChangeSettings([docked](TMainSettings& settings) { settings.Program.ErrorDocked = docked; });
        });
        SkinnedWindows().Add(TSkinnedWindow::ProgressWindow, FWindow,
                             [window = FWindow.data()](const TSkin& skin) { window->InitSkin(skin); });
    }
    return FWindow;
}
