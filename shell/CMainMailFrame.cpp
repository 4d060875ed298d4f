/*
 * Gives the mail windows their access to the controller. Nearly every method passes straight
 * through to a field or method of FMain and keeps no copy, so a read shows the controller's value
 * at that moment. Folder names and the password come back as copies, while settings and services
 * come back as references to the live objects. The few methods that do more clear account
 * pointers, test or set the navigation hold, or set two font sizes together.
 */
#include "shell/CMainMailFrame.h"

#include "shell/FMain.h"

const TMainSettings& TMainMailFrame::Settings() const { return FMain.Settings; }

// The callback runs at once on the live settings, so its changes show to the next reader straight
// away. Nothing is written to disk here.
void TMainMailFrame::ChangeSettings(const std::function<void(TMainSettings&)>& change) { change(FMain.Settings); }
IUiServices& TMainMailFrame::Ui() const { return FMain.Ui(); }
const TShellServices& TMainMailFrame::Services() const { return FMain.Services(); }
TCommandRouter& TMainMailFrame::Commands() const { return FMain.Commands(); }
TMainStoreHost& TMainMailFrame::StoreHost() const { return FMain.StoreHost(); }
TMainNetworkHost& TMainMailFrame::NetworkHost() const { return FMain.MainNetworkHost(); }

// The pointer is handed out as the controller holds it and may be null, so callers have to test
// it.
IMailStore* TMainMailFrame::MailStore() const { return FMain.MailStore(); }
TtwMailbox* TMainMailFrame::SystemMailbox(int kind) const { return FMain.GetSystemMailbox(kind); }
bool TMainMailFrame::StartOnlineFolders() { return FMain.StartOnlineFolders(); }
bool TMainMailFrame::MoveSelected(TtwMailbox* target) { return FMain.MoveSelected(target); }
bool TMainMailFrame::CopySelected(TtwMailbox* target) { return FMain.CopySelected(target); }
bool TMainMailFrame::DeleteSelected() { return FMain.DeleteSelected(); }

TtwAccounts* TMainMailFrame::Accounts() const { return FMain.Accounts(); }
TtwAccount* TMainMailFrame::DefaultAccount() const { return FMain.DefaultAccount; }
TtwAccount* TMainMailFrame::DefaultNewsAccount() const { return FMain.DefaultNewsAccount; }
// Only the pointer is stored. The account must stay alive until another one is set or
// ForgetAccount is called for it.
void TMainMailFrame::SetDefaultAccount(TtwAccount* account) { FMain.DefaultAccount = account; }

void TMainMailFrame::ForgetAccount(const TtwAccount& account)
{
    // Addresses are compared, not names, so a copy of the account clears nothing. The two tests
    // are independent because one account can be the default for both mail and news. No
    // replacement is chosen here.
    if (FMain.DefaultAccount == &account)
        FMain.DefaultAccount = nullptr;
    if (FMain.DefaultNewsAccount == &account)
        FMain.DefaultNewsAccount = nullptr;
}

bool TMainMailFrame::VerifyDefaultAccount() { return FMain.VerifyDefaultAccount(); }
void TMainMailFrame::VerifyDefaultNewsAccount() { FMain.VerifyDefaultNewsAccount(); }
bool TMainMailFrame::SaveAccounts(QString* error) { return FMain.SaveAccounts(error); }

QString TMainMailFrame::DataFolder() const { return FMain.DataFolder; }
QString TMainMailFrame::MailFolder() const { return FMain.MailFolder; }
QString TMainMailFrame::AttachFolder() const { return FMain.AttachFolder; }
QString TMainMailFrame::CacheFolder() const { return FMain.CacheFolder; }
QString TMainMailFrame::TempFolder() const { return FMain.TempFolder; }
QString TMainMailFrame::ScriptsFolder() const { return FMain.ScriptsFolder; }
QString TMainMailFrame::SignaturesFolder() const { return FMain.SignaturesFolder; }
QString TMainMailFrame::SettingsFileName() const { return FMain.SettingsFileName; }
TIniFile32* TMainMailFrame::PositionFile() const { return FMain.PositionFile(); }

QString TMainMailFrame::EncryptionPassword() const { return FMain.EncryptionPassword; }
// Replaces the password held by the controller; nothing encrypted earlier is touched by this call.
void TMainMailFrame::SetEncryptionPassword(const QString& password) { FMain.EncryptionPassword = password; }

bool TMainMailFrame::AskForPassword(const QString& expected, const QString& caption)
{
    return FMain.AskForPassword(expected, caption);
}

// The caller's own string goes through by reference, so a change the controller makes to it shows
// at the caller.
bool TMainMailFrame::DecryptBox(QString& text, bool confirm) { return FMain.DecryptBox(text, confirm); }
bool TMainMailFrame::CheckPrivacyPassword() { return FMain.CheckPrivacyPassword(); }

bool TMainMailFrame::Loading() const { return FMain.Loading; }
bool TMainMailFrame::Closing() const { return FMain.Closing; }
bool TMainMailFrame::DebugLog() const { return FMain.DebugLog; }
IClock& TMainMailFrame::Clock() const { return FMain.Clock(); }
bool TMainMailFrame::FileDialogOpen() const { return FMain.FileDialogOpen; }
void TMainMailFrame::AddDebug(const QString& text) { FMain.AddDebug(text); }

void TMainMailFrame::DoEvents(TEventTrigger trigger, TmsMessage* message, TIndexItem* item, TtwMailbox* mailbox)
{
    FMain.DoEvents(trigger, message, item, mailbox);
}

// The hold is a number, not a flag: 2 and 1 both hold navigation, 0 releases it. HoldNavigation
// sets it back to 2 and does not add, so repeated calls do not lengthen the hold beyond that.
bool TMainMailFrame::NavigationHeld() const { return FMain.NavigationHoldOff > 0; }
void TMainMailFrame::HoldNavigation() { FMain.NavigationHoldOff = 2; }
void TMainMailFrame::SetUiLocked(bool locked) { FMain.UILocked = locked; }
void TMainMailFrame::SetCompressingMailbox(bool compressing) { FMain.CompressingMailbox = compressing; }

void TMainMailFrame::SetMessageFontSizes(int message, int mono)
{
    // Only the sizes change; both fonts keep their other properties.
    FMain.MessageFont.Size = message;
    FMain.MonoFont.Size = mono;
}

void TMainMailFrame::AnimateSendMail() { FMain.AnimateSendMail(); }
void TMainMailFrame::AnimateStop() { FMain.AnimateStop(); }
void TMainMailFrame::StopAnimatingNewMail() { FMain.StopAnimatingNewMail(); }

void TMainMailFrame::Exit() { FMain.Exit1Click(); }
