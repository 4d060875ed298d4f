// The frame as mail/ui sees it: each call reaches the controller's field or
// step of the same name. The frame owns it (TFrmMain::MailFrame).
#pragma once
#include "shell/CMainVariables.h"
#include "shell/IMailFrame.h"

// A forward declaration is enough for the reference member; the methods that look inside the
// controller are in the .cpp, which includes its header.
class TFrmMain;

// Apart from the variable sources, the frame has no state of its own, so there is nothing to keep
// in step with the controller. It is tied to one controller for life and must not be used after
// that controller is gone.
class TMainMailFrame final : public IMailFrame {
public:
    // Both members are built from the same controller, so the variables and the forwarded calls
    // speak of the same program state.
    explicit TMainMailFrame(TFrmMain& main) : FMain(main), FVariables(main) {}

    const TMainSettings& Settings() const override;
    // Settings() gives out a const reference, so a window changes settings through this callback,
    // which has finished when the call returns.
    void ChangeSettings(const std::function<void(TMainSettings&)>& change) override;
    IUiServices& Ui() const override;
    const TShellServices& Services() const override;
    TCommandRouter& Commands() const override;
    TMainStoreHost& StoreHost() const override;
    TMainNetworkHost& NetworkHost() const override;
    // Answered from the frame's own member; the reference is valid as long as the frame lives.
    const TVariableSources& Variables() const override { return FVariables; }

    IMailStore* MailStore() const override;
    TtwMailbox* SystemMailbox(int kind) const override;
    bool StartOnlineFolders() override;
    bool MoveSelected(TtwMailbox* target) override;
    bool CopySelected(TtwMailbox* target) override;
    bool DeleteSelected() override;

    TtwAccounts* Accounts() const override;
    TtwAccount* DefaultAccount() const override;
    TtwAccount* DefaultNewsAccount() const override;
    void SetDefaultAccount(TtwAccount* account) override;
    // To be called before an account is destroyed, or the default account pointers would be left
    // dangling.
    void ForgetAccount(const TtwAccount& account) override;
    bool VerifyDefaultAccount() override;
    void VerifyDefaultNewsAccount() override;
    bool SaveAccounts(QString* error) override;

    QString DataFolder() const override;
    QString MailFolder() const override;
    QString AttachFolder() const override;
    QString CacheFolder() const override;
    QString TempFolder() const override;
    QString ScriptsFolder() const override;
    QString SignaturesFolder() const override;
    QString SettingsFileName() const override;
    TIniFile32* PositionFile() const override;

    QString EncryptionPassword() const override;
    void SetEncryptionPassword(const QString& password) override;
    bool AskForPassword(const QString& expected, const QString& caption) override;
    bool DecryptBox(QString& text, bool confirm) override;
    bool CheckPrivacyPassword() override;

    bool Loading() const override;
    bool Closing() const override;
    bool DebugLog() const override;
    IClock& Clock() const override;
    bool FileDialogOpen() const override;
    void AddDebug(const QString& text) override;
    void DoEvents(TEventTrigger trigger, TmsMessage* message, TIndexItem* item, TtwMailbox* mailbox) override;
    bool NavigationHeld() const override;
    void HoldNavigation() override;
    void SetUiLocked(bool locked) override;
    void SetCompressingMailbox(bool compressing) override;
    void SetMessageFontSizes(int message, int mono) override;
    void AnimateSendMail() override;
    void AnimateStop() override;
    void StopAnimatingNewMail() override;

    void Exit() override;

private:
    // Not owned. A reference cannot be empty or moved to another controller, so no method tests
    // it.
    TFrmMain& FMain;
    TMainVariables FVariables;
};
