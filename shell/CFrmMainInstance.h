// The controller as the receiver of later starts' commands.
#pragma once
#include "shell/CInstanceCommandReceiver.h"

#include <functional>

class TFrmMain;

// Carries the commands of TInstanceCommandReceiver out on the controller, its
// windows (IUiServices) and the services bound to it.
class TMainInstanceTarget final : public IInstanceCommandTarget {
public:
    explicit TMainInstanceTarget(TFrmMain& main);

    // Whether the privacy sheet or a copy-progress window is open; the
    // program binds them to its windows, unbound they count as closed.
    std::function<bool()> PrivacyScreenOpen;
    std::function<bool()> CopyProgressOpen;
    // A script runs (the scripts service, bound by the program).
    std::function<bool()> ScriptRunning;

    bool IsStarting() override;
    bool IsClosing() override;
    bool IsPrivacyScreenOpen() override;
    bool IsCopyProgressOpen() override;
    void ShowMainWindow() override;
    void ReinstallMailer() override;
    bool IsUILocked() override;
    void SaveAllInformation() override;
    void SetUILocked(bool locked) override;
    void ReloadPimData() override;
    void NewMessageTo(const QString& mailto) override;
    void NewMessageWithAttachments(const QStringList& files) override;
    void OpenNewsAddress(const QString& address) override;
    void ShowMessageFile(const QString& fileName) override;
    void EditMessageFile(const QString& fileName) override;
    bool IsScriptRunning() override;
    void RunScriptFile(const QString& fileName) override;
    void CheckAllMail() override;
    void SendQueuedMessages() override;

private:
    TFrmMain& Main;
};
