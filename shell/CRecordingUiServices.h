// UI services for tests: every call lands in the one log of F1's recording
// prompts ("splash", "frame", "wizard", "message window", "compose",
// "select user", "step"), and answers come from a script.
#pragma once
#include "foundation/CRecordingPrompts.h"
#include "shell/IUiServices.h"

#include <functional>

class TRecordingUiServices : public TUiServicesOver<TRecordingPrompts> {
public:
    TWizardResult WizardAnswer;
    // Taken in order by SelectUser; Cancel when empty.
    QStringList UserChoices;
    // Runs inside SelectUser before it answers, to press the dialog's buttons.
    std::function<void(TUserProfiles&)> OnSelectUser;
    bool CapsLock = false;
    bool WindowRefusesToClose = false;
    QList<TComposeRequest> ComposeRequests;

    void ShowSplash() override { Record(QStringLiteral("splash"), QStringLiteral("show")); }
    void HideSplash() override { Record(QStringLiteral("splash"), QStringLiteral("hide")); }
    void SetSplashProgress(const QString& text) override { Record(QStringLiteral("splash"), text); }
    void ShowFrame() override { Record(QStringLiteral("frame"), QStringLiteral("show")); }
    void HideFrame() override { Record(QStringLiteral("frame"), QStringLiteral("hide")); }
    void RestoreFrame() override { Record(QStringLiteral("frame"), QStringLiteral("restore")); }
    TWizardResult RunSetupWizard() override
    {
        Record(QStringLiteral("wizard"), QString());
        return WizardAnswer;
    }
    void OpenMessageWindow(const QString& fileName) override { Record(QStringLiteral("message window"), fileName); }
    void OpenComposeWindow(const TComposeRequest& request) override
    {
        ComposeRequests.append(request);
        Record(QStringLiteral("compose"), request.Address);
    }
    bool CloseChildWindows() override
    {
        Record(QStringLiteral("close windows"), QString());
        return !WindowRefusesToClose;
    }
    bool SelectUser(TUserProfiles& profiles, QString& chosen) override
    {
        Record(QStringLiteral("select user"), QString());
        if (OnSelectUser)
            OnSelectUser(profiles);
        if (UserChoices.isEmpty())
            return false;
        chosen = UserChoices.takeFirst();
        return true;
    }
    bool IsCapsLockOn() const override { return CapsLock; }
    void StartupStep(TStartupStep step) override { Record(QStringLiteral("step"), QString::number(int(step))); }

    QStringList TextsOf(const QString& what) const { return Base.TextsOf(what); }
    int Count(const QString& what) const { return int(Base.TextsOf(what).size()); }

private:
    void Record(const QString& what, const QString& text) { Base.Log.append({what, text}); }
};
