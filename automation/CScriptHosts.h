// The two hosts of the interpreter: the running program's controller, and a
// headless one over a data folder (the benchmark tool and the tests).
#pragma once
#include "automation/IScriptHost.h"

#include <functional>

class TFrmMain;

class TMainScriptHost : public IScriptHost {
public:
    explicit TMainScriptHost(TFrmMain& main) : Main(main) {}

    TScriptFolders Folders() const override;
    QString CurrentMailbox() const override;
    IScriptSelection* Selection() const override { return ScriptSelection; }
    TtwAccounts* Accounts() const override;
    TtwAccount* DefaultAccount() const override;
    IMailStore* MailStore() const override;
    IScriptAddressBooks* AddressBooks() const override { return Books; }
    void EditMessageFile(const QString& file) override;
    void LaunchTarget(const QString& target) override;
    void Beep() override;
    void PlaySound(const QString& path) override;
    QString UserSoundFile() const override;
    void SetClipboardText(const QString& text) override;
    QString ClipboardText() const override;
    void RefreshMailboxes() override;
    void RunInternalCommand(const QString& command) override;
    bool CompressAllMailboxes(QString* error) override;
    void ShowHelp(const QString& path, const QString& anchor, bool modal) override;
    std::optional<QString> AskInput(const TInputRequest& request) override;
    bool ShowInputPage(const QString& caption, const QStringList& page, TFormPairs& pairs) override
    {
        return OnShowInputPage && OnShowInputPage(caption, page, pairs);
    }
    void SendMail(const TtwAccount& account, const TScriptMail& mail, std::function<void(bool)> done) override;
    void CancelMail() override
    {
        if (MailSender)
            MailSender->Cancel();
    }
    void PrintMessage(TmsMessage& message) override
    {
        if (OnPrintMessage)
            OnPrintMessage(message);
    }
    void PrintLines(const QStringList& lines) override
    {
        if (OnPrintLines)
            OnPrintLines(lines);
    }
    bool Online() const override;
    void SetSecondaryProgress(int percent) override;
    // Pending events run, so windows, timers and Escape stay alive.
    void KeepAlive() override;
    void RunStarted() override;
    void RunEnded() override;

    // The frame's part, bound by the program when its frame exists.
    std::function<void(int)> OnSecondaryProgress;
    std::function<void()> OnRunStarted;
    std::function<void()> OnRunEnded;
    // The desktop's part, bound by the program: the beep, the clipboard, a
    // help window the run waits for.
    std::function<void()> OnBeep;
    std::function<void(const QString&)> OnSetClipboard;
    std::function<QString()> OnClipboard;
    std::function<void(const QString& path, const QString& anchor)> OnModalHelp;
    std::function<std::optional<QString>(const TInputRequest&)> OnAskInput;
    std::function<bool(const QString& caption, const QStringList& page, TFormPairs& pairs)> OnShowInputPage;
    // The network's part: one message over SMTP; none, a send fails.
    IScriptMailSender* MailSender = nullptr;
    // The printing's part; unbound, nothing prints.
    std::function<void(TmsMessage&)> OnPrintMessage;
    std::function<void(const QStringList&)> OnPrintLines;
    // Bound by the program once the message list exists.
    IScriptSelection* ScriptSelection = nullptr;
    // Bound by the program when it has address books.
    IScriptAddressBooks* Books = nullptr;

    TFrmMain& Main;
};

class TConsoleScriptHost : public IScriptHost {
public:
    // The folders below dataFolder as a new data folder names them.
    explicit TConsoleScriptHost(const QString& dataFolder);
    TScriptFolders Folders() const override { return FFolders; }
    TScriptFolders& EditFolders() { return FFolders; }

private:
    TScriptFolders FFolders;
};
