// The UI services of a headless run: notices and messages go to standard
// error, questions are answered No (or Cancel) so that nothing waits for a
// person, and no window opens.
#pragma once
#include "foundation/CConsolePrompts.h"
#include "shell/IUiServices.h"

class TConsoleUiServices : public TUiServicesOver<TConsolePrompts> {
public:
    int Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain) override;

    void ShowSplash() override {}
    void HideSplash() override {}
    void SetSplashProgress(const QString&) override {}
    void ShowFrame() override {}
    void HideFrame() override {}
    void RestoreFrame() override {}
    void RunSetupWizard(TSetupWizardModel& model) override;
    void OpenMessageWindow(const QString& fileName) override;
    void OpenComposeWindow(const TComposeRequest& request) override;
    bool CloseChildWindows() override { return true; }
    bool SelectUser(TUserProfiles& profiles, QString& chosen) override;
    bool IsCapsLockOn() const override { return false; }
    void StartupStep(TStartupStep) override {}
};
