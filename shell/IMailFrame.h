// What the mail windows and the mail controller ask of the frame that runs
// the program: the shared store and accounts, the data folders, the
// passwords typed for the run, the event engine and a few run flags. The
// frame implements it (CMainMailFrame.h); mail/ui knows nothing else of it.
#pragma once
#include "shell/IEvents.h"
#include "shell/IMailSettings.h"

#include <QString>

class IClock;
class IMailStore;
class IUiServices;
class TCommandRouter;
class TIniFile32;
class TIndexItem;
class TMainNetworkHost;
class TMainSettings;
class TMainStoreHost;
class TmsMessage;
class TShellServices;
class TVariableSources;
class TtwAccount;
class TtwAccounts;
class TtwMailbox;

class IMailFrame : public IMailSettings {
public:
    virtual ~IMailFrame() = default;

    // --- The frame's parts ---
    virtual IUiServices& Ui() const = 0;
    virtual const TShellServices& Services() const = 0;
    virtual TCommandRouter& Commands() const = 0;
    virtual TMainStoreHost& StoreHost() const = 0;
    virtual TMainNetworkHost& NetworkHost() const = 0;
    // What the message variables read: accounts, folders, counts, contacts.
    virtual const TVariableSources& Variables() const = 0;

    // --- The store ---
    // None before the mailboxes are loaded and after they are freed.
    virtual IMailStore* MailStore() const = 0;
    // In … Junk Mail, Search and the view folders by kind; none for another kind.
    virtual TtwMailbox* SystemMailbox(int kind) const = 0;
    virtual bool StartOnlineFolders() = 0;
    // The list's selection; false when a message could not be moved or copied.
    virtual bool MoveSelected(TtwMailbox* target) = 0;
    virtual bool CopySelected(TtwMailbox* target) = 0;
    virtual bool DeleteSelected() = 0;

    // --- Accounts ---
    virtual TtwAccounts* Accounts() const = 0;
    virtual TtwAccount* DefaultAccount() const = 0;
    virtual TtwAccount* DefaultNewsAccount() const = 0;
    virtual void SetDefaultAccount(TtwAccount* account) = 0;
    // The account is going: neither default names it any longer.
    virtual void ForgetAccount(const TtwAccount& account) = 0;
    // True when there is a default account (kept, else another chosen).
    virtual bool VerifyDefaultAccount() = 0;
    virtual void VerifyDefaultNewsAccount() = 0;
    virtual bool SaveAccounts(QString* error) = 0;

    // --- Folders: native paths with a trailing "/" ---
    virtual QString DataFolder() const = 0;
    virtual QString MailFolder() const = 0;
    virtual QString AttachFolder() const = 0;
    virtual QString CacheFolder() const = 0;
    virtual QString TempFolder() const = 0;
    virtual QString ScriptsFolder() const = 0;
    virtual QString SignaturesFolder() const = 0;
    // The settings file's name inside the data folder.
    virtual QString SettingsFileName() const = 0;
    // "position.ini"; none before it is open.
    virtual TIniFile32* PositionFile() const = 0;

    // --- Passwords ---
    // The encryption password typed for a message, remembered for the run.
    virtual QString EncryptionPassword() const = 0;
    virtual void SetEncryptionPassword(const QString& password) = 0;
    virtual bool AskForPassword(const QString& expected, const QString& caption) = 0;
    virtual bool DecryptBox(QString& text, bool confirm) = 0;
    // The program password when one is set; true when it was typed right.
    virtual bool CheckPrivacyPassword() = 0;

    // --- Run state ---
    virtual bool Loading() const = 0;
    virtual bool Closing() const = 0;
    virtual bool DebugLog() const = 0;
    virtual IClock& Clock() const = 0;
    // One of the program's file dialogs is open: no automatic save.
    virtual bool FileDialogOpen() const = 0;
    virtual void AddDebug(const QString& text) = 0;
    virtual void DoEvents(TEventTrigger trigger, TmsMessage* message, TIndexItem* item, TtwMailbox* mailbox) = 0;
    // A second step through the list waits for two ticks of the event engine.
    virtual bool NavigationHeld() const = 0;
    virtual void HoldNavigation() = 0;
    virtual void SetUiLocked(bool locked) = 0;
    virtual void SetCompressingMailbox(bool compressing) = 0;
    virtual void SetMessageFontSizes(int message, int mono) = 0;
    virtual void AnimateSendMail() = 0;
    virtual void AnimateStop() = 0;
    virtual void StopAnimatingNewMail() = 0;

    // --- The frame's own commands ---
    virtual void Exit() = 0;
};
