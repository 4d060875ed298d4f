// What the network jobs need of the controller: its run-time flags, the
// network log, the settings they read and the steps at the start and end of
// online work. The controller implements it; app/ binds it. The default host
// (before binding, and in tests that need no more) keeps flags and log and
// does nothing else.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>
#include <QStringList>

#include <functional>

#include "foundation/CNetworkDefaults.h"

class TtwAccount;
class TtwAccounts;
class TtwMailbox;
class TtwMailboxes;
class TmsMessage;

// Run-time flags of the controller that network jobs read and write.
struct TNetworkFlags {
    bool ErrorOccurred = false;
    bool SendAfterCheck = false;
    bool SendQueuedOnStart = false; // "/s"
    bool QuitAfterOnline = false;   // "/q"
    bool AutoSend = false;
    bool AttachmentsSaved = false;
    bool Dialling = false;
    bool CloseConfirmPending = false;
    int CheckKind = 0; // 0 user command, 1 automatic
};

// [Program] values the network jobs read.
struct TNetworkSettings {
    int ThreadLimit = 3;
    bool ErrorsToFront = true;
    bool VirusScan = false;
    QString VirusScanner;
    QString VirusParam;
    QString VirusExt = QStringLiteral("EXE COM OCX DLL BAT");
    int ThreadDelay = 0;
    int TimeOut = kDefaultTimeOut;
    // The program-wide outgoing server ([Mail]).
    QString SMTP;
    bool SMTPAuth = false;
    QString SMTPUser;
    QString SMTPPass;
    int SMTPAuthType = 2; // 1 PLAIN, 2 LOGIN, other CRAM-MD5
    bool SMTPSSL = false;
    bool SMTPTLS = false;
};

class INetworkHost {
public:
    virtual ~INetworkHost() = default;

    virtual TNetworkFlags& NetworkFlags() = 0;
    // SMTPPass is what is known without asking the secret store.
    virtual TNetworkSettings NetworkSettings() const = 0;
    // The program-wide outgoing password asked of the secret store without a
    // wait (main thread): false when nothing is to be asked; else answered
    // runs on the main thread once NetworkSettings() holds the store's answer.
    virtual bool AskSmtpPassword(std::function<void()> answered)
    {
        static_cast<void>(answered);
        return false;
    }
    // HTML fragments shown on the progress window's Log page.
    virtual QStringList& NetworkLog() = 0;
    virtual TtwAccounts* Accounts() const = 0;
    virtual bool Closing() const = 0;

    // "/debug": step traces go to "DebugLog.txt".
    virtual bool DebugLog() const = 0;
    virtual void AddDebugLines(const QStringList& lines) = 0;

    virtual void DoGoOnline() = 0;
    virtual void DoGoOffline() = 0;
    // Any of the new-mail flags is set.
    virtual bool HasNewMail() const = 0;
    virtual void AnimateStop() = 0;
    virtual void AnimateNewMail() = 0;
    virtual void UpdateStatusMessage(int kind, const QString& text) = 0;
    virtual void UpdateStatusBar() = 0;
    // The frame's progress bar; the current value lets callers show only rises.
    virtual int ProgressValue() const = 0;
    virtual void SetProgress(int percent, const QString& caption) = 0;

    // Starts the check of one account (the controller's DoCheckMail).
    virtual void DoCheckMail(TtwAccount& account) = 0;
    // The whole check has ended.
    virtual void CheckMailEnded() = 0;
    // Saves the "New Mail" list's index when it changed.
    virtual void SaveNewMailIndex() = 0;
    // The send queue in its unattended mode.
    virtual void SendQueuedMessages() = 0;
    virtual void HangUp() = 0;
    virtual void CancelDialUp() = 0;
    // Ends the program ("/q").
    virtual void CloseProgram() = 0;

    // Folders by name ("In", "Sent"), none when missing.
    virtual TtwMailbox* GetMailbox(const QString& name) = 0;
    // The named folder, else fallback, made under the local root when missing.
    virtual TtwMailbox* VerifyAndCreateMailbox(const QString& name, const QString& fallback) = 0;
    // The account's server folder (leave-on-server list or feed items).
    virtual TtwMailbox* FindAccountMailbox(const TtwAccount& account) = 0;
    // The "New Mail" list; stored items of notifying folders are linked there.
    virtual TtwMailbox* NewMailList() = 0;
    // The user's folder tree received mail is filed into; none before it is built.
    virtual TtwMailboxes* MailTree() = 0;
    virtual TtwAccount* DefaultAccount() = 0;
    // A message that could not be sent goes back to Out, queued.
    virtual void QueueUnsentMessage(TmsMessage& message) = 0;
    // A server of the account showed a certificate the checks refused; the
    // host may offer to trust it. Nothing by default.
    virtual void CertificateRefused(const QString& account, const QString& fingerprint, const QString& reason)
    {
        static_cast<void>(account), static_cast<void>(fingerprint), static_cast<void>(reason);
    }
};

// Keeps flags, settings and the log; every step does nothing.
class TQuietNetworkHost : public INetworkHost, public TStandIn {
public:
    TNetworkFlags Flags;
    TNetworkSettings Settings;
    QStringList Log;
    TtwAccounts* AccountList = nullptr;

    TNetworkFlags& NetworkFlags() override { return Flags; }
    TNetworkSettings NetworkSettings() const override { return Settings; }
    QStringList& NetworkLog() override { return Log; }
    TtwAccounts* Accounts() const override { return AccountList; }
    bool Closing() const override { return false; }
    bool DebugLog() const override { return false; }
    void AddDebugLines(const QStringList&) override {}
    void DoGoOnline() override {}
    void DoGoOffline() override {}
    bool HasNewMail() const override { return false; }
    void AnimateStop() override {}
    void AnimateNewMail() override {}
    void UpdateStatusMessage(int, const QString&) override {}
    void UpdateStatusBar() override {}
    int ProgressValue() const override { return 0; }
    void SetProgress(int, const QString&) override {}
    void DoCheckMail(TtwAccount&) override {}
    void CheckMailEnded() override {}
    void SaveNewMailIndex() override {}
    void SendQueuedMessages() override {}
    void HangUp() override {}
    void CancelDialUp() override {}
    void CloseProgram() override {}
    TtwMailbox* GetMailbox(const QString&) override { return nullptr; }
    TtwMailbox* VerifyAndCreateMailbox(const QString&, const QString&) override { return nullptr; }
    TtwMailbox* FindAccountMailbox(const TtwAccount&) override { return nullptr; }
    TtwMailbox* NewMailList() override { return nullptr; }
    TtwMailboxes* MailTree() override { return nullptr; }
    TtwAccount* DefaultAccount() override { return nullptr; }
    void QueueUnsentMessage(TmsMessage&) override {}
};

// The bound host; a quiet one until app/ binds the controller.
INetworkHost& NetworkHost();
INetworkHost* SetNetworkHost(INetworkHost* host);
