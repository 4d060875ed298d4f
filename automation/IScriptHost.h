// What a run needs of the program around the interpreter: its folders, the
// mailbox and address book on show, the accounts, the frame's progress and a
// chance to process events. The controller's host is TMainScriptHost; the
// headless one answers from a data folder and processes nothing.
#pragma once
#include "automation/CScriptInput.h"
#include "shell/IScriptMailSender.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class IMailStore;
class TmsMessage;
class IScriptAddressBooks;
class IScriptSelection;
class TtwAccount;
class TtwAccounts;

// Native folders, each with a trailing "/".
struct TScriptFolders {
    QString Data, Temp, Mail, Attach, Address, Scripts, Signatures, Templates, Icons, Users, Help, Skins;
};

class IScriptHost {
public:
    virtual ~IScriptHost() = default;
    virtual TScriptFolders Folders() const = 0;
    // The file of the mailbox shown in the message list; empty without one.
    virtual QString CurrentMailbox() const { return {}; }
    // The address book shown in the address window; empty without one.
    virtual QString CurrentAddressBook() const { return {}; }
    // The message list's selection; none without a message list.
    virtual IScriptSelection* Selection() const { return nullptr; }
    virtual TtwAccounts* Accounts() const { return nullptr; }
    virtual TtwAccount* DefaultAccount() const { return nullptr; }
    // The local mail store; none without one.
    virtual IMailStore* MailStore() const { return nullptr; }
    // Opens a new compose window on a copy of a message saved in that file.
    virtual void EditMessageFile(const QString&) {}
    // A program without arguments, else a document or address for the
    // desktop's opener.
    virtual void LaunchTarget(const QString& target);
    virtual void Beep() {}
    // Plays a sound file or a resource (":/...") without waiting.
    virtual void PlaySound(const QString&) {}
    // The user's new-mail sound file; empty when none is set.
    virtual QString UserSoundFile() const { return {}; }
    virtual void SetClipboardText(const QString&) {}
    virtual QString ClipboardText() const { return {}; }
    // Rebuilds the folder tree.
    virtual void RefreshMailboxes() {}
    // One of the program's internal commands ("checkmail/...", "menu/find").
    virtual void RunInternalCommand(const QString&) {}
    // Compacts every local and system mailbox; false, with the reason, when
    // one could not be compacted.
    virtual bool CompressAllMailboxes(QString*) { return true; }
    // The script help window on a page (empty: as it is) at an anchor;
    // modal: the run waits until it is closed.
    virtual void ShowHelp(const QString&, const QString&, bool) {}
    // The input dialog on its simple page; none when it was cancelled. A
    // host without windows cancels.
    virtual std::optional<QString> AskInput(const TInputRequest&) { return std::nullopt; }
    // The input dialog on an HTML page; false when it was cancelled, else
    // the pairs of the submitted form.
    virtual bool ShowInputPage(const QString&, const QStringList&, TFormPairs&) { return false; }
    // Sends the mail through the account's outgoing server away from the
    // main thread; done runs on the main thread when the dialogue is over. A
    // host without a network fails at once.
    virtual void SendMail(const TtwAccount&, const TScriptMail&, std::function<void(bool sent)> done) { done(false); }
    // Ends a send under way (Escape); its done still comes.
    virtual void CancelMail() {}
    // The message through the print template, straight to the printer.
    virtual void PrintMessage(TmsMessage&) {}
    // The print preview on HTML lines; the run waits until it is closed.
    virtual void PrintLines(const QStringList&) {}
    // The names of the address books.
    virtual QStringList AddressBookNames() const { return {}; }
    // The address books of the address statements; none without them.
    virtual IScriptAddressBooks* AddressBooks() const { return nullptr; }
    // Network work is under way: the run leaves the frame's progress and
    // status texts to it.
    virtual bool Online() const { return false; }
    virtual void SetSecondaryProgress(int) {}
    // Lets pending events run (keys, timers, windows); called between
    // statements at most every 10 ms.
    virtual void KeepAlive() {}
    // A run starts and ends (the program hooks its Escape key in between).
    virtual void RunStarted() {}
    virtual void RunEnded() {}
};

// The account itself while it is one of the list's, else the default
// account; none without accounts.
TtwAccount* VerifyAccount(const IScriptHost& host, TtwAccount* account);
// The account of that name, passed through VerifyAccount.
TtwAccount* AccountNamed(const IScriptHost& host, const QString& name);

// Where a run shows its progress: the scripts window implements it.
class IScriptProgress {
public:
    virtual ~IScriptProgress() = default;
    // A run of the script starts and ends: the window locks its run button
    // and gives Escape to its Cancel button meanwhile.
    virtual void DisableControls(const QString& scriptName) = 0;
    virtual void EnableControls() = 0;
    virtual void ShowProgress(int lineCount) = 0;
    virtual void StepProgress(int line, const QByteArray& statement) = 0;
    virtual void HideProgress() = 0;
};
