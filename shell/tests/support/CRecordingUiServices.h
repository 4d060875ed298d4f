// UI services for tests: every call lands in the one log of F1's recording
// prompts ("splash", "frame", "wizard", "message window", "compose",
// "select user", "step"), and answers come from a script.
#pragma once
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/IUiServices.h"

#include <functional>
#include <utility>

// Plays the program's windows without showing any: most calls become a pair of kind and text in
// the log of the underlying prompts, so windows and prompts can be checked in one order. Where the
// code under test needs an answer, it comes from the public fields or from a hook the test sets. A
// few queries and the engine tick leave no entry.
class TRecordingUiServices : public TUiServicesOver<TRecordingPrompts> {
public:
    // Fills in the wizard like a user would.
    std::function<void(TSetupWizardModel&)> OnWizard;
    // Taken in order by SelectUser; Cancel when empty.
    QStringList UserChoices;
    // Runs inside SelectUser before it answers, to press the dialog's buttons.
    std::function<void(TUserProfiles&)> OnSelectUser;
    bool CapsLock = false;
    bool WindowRefusesToClose = false;
    // Full copies, as the log entry holds only the address.
    QList<TComposeRequest> ComposeRequests;
    bool ConsoleOpen = false;
    // The View Mail on Server window's account; empty: no such window.
    QString RemoteAccount;
    TtwMailbox* Shown = nullptr;
    // Ticks are counted here instead of being logged.
    int EngineTicks = 0;

    void ShowSplash() override { Record(QStringLiteral("splash"), QStringLiteral("show")); }
    void HideSplash() override { Record(QStringLiteral("splash"), QStringLiteral("hide")); }
    void SetSplashProgress(const QString& text) override { Record(QStringLiteral("splash"), text); }
    void AddSplashLine(const QString& text) override { Record(QStringLiteral("splash line"), text); }
    void SetSplashVersion(const QString& text) override { Record(QStringLiteral("splash version"), text); }
    void ShowFrame() override { Record(QStringLiteral("frame"), QStringLiteral("show")); }
    void HideFrame() override { Record(QStringLiteral("frame"), QStringLiteral("hide")); }
    void RestoreFrame() override { Record(QStringLiteral("frame"), QStringLiteral("restore")); }
    // Without a hook the wizard returns at once and leaves the model as it came.
    void RunSetupWizard(TSetupWizardModel& model) override
    {
        Record(QStringLiteral("wizard"), QString());
        if (OnWizard)
            OnWizard(model);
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
    // The hook runs before UserChoices is looked at, so it may still add a choice. With "Tom" and
    // "Ann" listed, the first call gives Tom, the second Ann, and the third returns false with
    // chosen untouched.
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
    // The step is logged as its enum number, so renumbering TStartupStep changes the texts tests
    // compare.
    void StartupStep(TStartupStep step) override { Record(QStringLiteral("step"), QString::number(int(step))); }
    void ShutdownStep(TShutdownStep step) override { Record(QStringLiteral("shutdown"), QString::number(int(step))); }
    void HideToTray() override { Record(QStringLiteral("tray"), QStringLiteral("hide")); }
    bool CloseConsole() override
    {
        Record(QStringLiteral("console"), QStringLiteral("close"));
        // Answers whether the console was open and marks it closed in one go: after ConsoleOpen is
        // set, the first call returns true and the next false.
        return std::exchange(ConsoleOpen, false);
    }
    // The account is overwritten even when the answer is false, and then becomes empty.
    bool RemoteWindowAccount(QString& account) override
    {
        account = RemoteAccount;
        return !RemoteAccount.isEmpty();
    }
    TtwMailbox* ShownMailbox() override { return Shown; }
    void ShowHelpFly() override { Record(QStringLiteral("help fly"), QString()); }
    void EngineTick() override { ++EngineTicks; }
    void ShowTextMessage(const QString& text) override { Record(QStringLiteral("text message"), text); }

    QStringList TextsOf(const QString& what) const { return Base.TextsOf(what); }
    int Count(const QString& what) const { return int(Base.TextsOf(what).size()); }

private:
    void Record(const QString& what, const QString& text) { Base.Log.append({what, text}); }
};
