// The first-run setup wizard without its window: the fields, the guesses
// from the e-mail address, the pages, and what closing it writes. The window
// shows the model and edits it; the console closes it untouched.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <QStringList>

class IScripts;
class TMainSettings;
class TtwAccounts;
struct TWizardResult;

// Where closing the wizard writes.
struct TWizardTarget {
    TtwAccounts& Accounts;
    TMainSettings& Settings;
    IScripts& Scripts;
    QString DataFolder;       // each folder with a trailing "/"
    QString SignaturesFolder;
    QString ScriptsFolder;
    QString CalendarFolder;
    QString SettingsFile;     // "sorla.ini"
    TDateTime Now;
};

class TSetupWizardModel {
public:
    enum TPage { Tab1, Tab1a, Tab2 };

    explicit TSetupWizardModel(const QString& productName = QStringLiteral("Sorla"));

    // "Welcome to Sorla", the thank-you line and the upgrade label's HTML.
    QString Caption() const;
    QString ThankYou() const;
    QString UpgradeHtml() const;

    // The first page; the fields of [My Account] when "accounts.ini" exists.
    void Init(const QString& dataFolder);

    QString FullName() const { return FFullName; }
    QString Email() const { return FEmail; }
    QString IncomingUser() const { return FIncomingUser; }
    QString IncomingServer() const { return FIncomingServer; }
    QString IncomingPassword() const { return FIncomingPassword; }
    QString SmtpServer() const { return FSmtpServer; }
    void SetFullName(const QString& text) { FFullName = text; }
    // Guesses the account fields that were not typed.
    void EditEmailChange(const QString& email);
    // Typing into these fields keeps a later address from overwriting them.
    void SetIncomingUser(const QString& text);
    void SetIncomingServer(const QString& text);
    void SetSmtpServer(const QString& text);
    void SetIncomingPassword(const QString& text) { FIncomingPassword = text; }
    bool UserTyped() const { return FUserTyped; }
    bool ServerTyped() const { return FServerTyped; }
    bool SmtpTyped() const { return FSmtpTyped; }

    bool Imap = false;
    bool JunkFilter = false;
    bool LeaveOnServer = false;

    // "Import data from another installation" excludes the three import
    // wizards, and each of them excludes it.
    bool ImportOtherInstallation() const { return FImportOther; }
    void SetImportOtherInstallation(bool checked);
    enum TImportWizard { ImportMailboxes, ImportAddressBooks, ImportCalendar };
    bool ImportWizard(TImportWizard which) const { return FImportWizards[which]; }
    void SetImportWizard(TImportWizard which, bool checked);

    TPage Page() const { return FPage; }
    bool CanGoBack() const { return FPage != Tab1; }
    bool CanGoNext() const { return FPage != Tab2; }
    void BtnNextClick();
    void BtnBackClick();
    // The "upgrade" link asks for the import of another installation; true
    // when the wizard closes.
    bool LabelUpgradeLinkClick(const QString& target);

    // What closing the wizard does: the import request only, or the first
    // account, the default server, the junk switch, the signature, the sample
    // scripts and the planner sample. Failures of the files are returned as
    // "file: reason" lines in error.
    TWizardResult Finish(const TWizardTarget& target, QString* error) const;

private:
    void CreateAccount(const TWizardTarget& target, QStringList& failures) const;
    void WriteSignature(const TWizardTarget& target, QStringList& failures) const;
    void InstallSampleScripts(const TWizardTarget& target, QStringList& failures) const;
    void WritePlannerSample(const TWizardTarget& target, QStringList& failures) const;

    QString FProductName;
    QString FFullName;
    QString FEmail;
    QString FIncomingUser;
    QString FIncomingServer;
    QString FIncomingPassword;
    QString FSmtpServer;
    bool FUserTyped = false;
    bool FServerTyped = false;
    bool FSmtpTyped = false;
    bool FImportOther = false;
    bool FImportWizards[3] = {false, false, false};
    TPage FPage = Tab1;
};
