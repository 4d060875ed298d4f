/*
 * Holds the answers of the set-up wizard and, at the end, writes them out as an account, settings
 * and sample files. Init fills the answers from an existing accounts.ini, the edit handlers change
 * them and guess server names from the e-mail address, and Finish does the writing. Its helpers
 * share one list of failures, so a step that fails does not stop the next one. Importing another
 * installation's data skips all the writing.
 */
#include "shell/CSetupWizardModel.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "mail/model/CAccounts.h"
#include "shell/CMainSettings.h"
#include "shell/IPimServices.h"
#include "shell/IUiServices.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {

// Both the section Init reads in accounts.ini and the name CreateAccount looks up, so the two must
// stay equal for a second run to find the first run's account.
const QString kAccountName = QStringLiteral("My Account");

struct TScriptButton {
    int Digit;
    const char* Script;
    const char* Description;
};
constexpr TScriptButton kScriptButtons[] = {
    {1, "About Tavo Script", "What are these buttons?"},
    {2, "Calculator", "Run Calculator"},
    {3, "Display Raw Message", "Display Raw Message"},
};

// The join puts breaks only between lines, so one more is added to end the last line.
QString Lines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void Write(const QString& path, const QString& text, QStringList& failures)
{
    QString error;
    // The error is recorded as "file name: reason" and not returned, so the caller carries on.
    if (!ReplaceFile(path, text.toUtf8(), &error))
        failures << QFileInfo(path).fileName() + QStringLiteral(": ") + error;
}

bool MakeFolder(const QString& folder, QStringList& failures)
{
    // An existing folder is taken as it is; only a missing one is created.
    if (QFileInfo(folder).isDir() || MakePrivateFolder(folder))
        return true;
    failures << folder + QStringLiteral(": the folder could not be created");
    return false;
}

QString ShortDate(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

} // namespace

TSetupWizardModel::TSetupWizardModel(const QString& productName) : FProductName(productName) {}

QString TSetupWizardModel::Caption() const { return QStringLiteral("Welcome to ") + FProductName; }

QString TSetupWizardModel::ThankYou() const { return QStringLiteral("Thank you for installing %1!").arg(FProductName); }

QString TSetupWizardModel::UpgradeHtml() const
{
    return QStringLiteral("If you are upgrading from another version of <br>TavoMail or %1 please "
                          "<a href=\"upgrade\">proceed here</a>.")
        .arg(FProductName);
}

void TSetupWizardModel::Init(const QString& dataFolder)
{
    FPage = Tab1;
    const QString accounts = dataFolder + QStringLiteral("accounts.ini");
    // Without the file, the answers keep the values they already had and only the page is reset.
    if (!QFileInfo::exists(accounts))
        return;
    const TIniFile32 ini(accounts);
    FFullName = ini.ReadString(kAccountName, QStringLiteral("Name"), QString());
    FEmail = ini.ReadString(kAccountName, QStringLiteral("Email"), QString());
    FIncomingUser = ini.ReadString(kAccountName, QStringLiteral("POPUser"), QString());
    FIncomingServer = ini.ReadString(kAccountName, QStringLiteral("POPServer"), QString());
    FSmtpServer = ini.ReadString(kAccountName, QStringLiteral("SMTP"), QString());
    LeaveOnServer = ini.ReadBool(kAccountName, QStringLiteral("LeaveMail"), false);
    Imap = ini.ReadBool(kAccountName, QStringLiteral("IMAP"), false);
    // A stored value counts as typed by the user, so editing the e-mail address later does not
    // overwrite it. A blank one stays open to guessing.
    FUserTyped = !FIncomingUser.trimmed().isEmpty();
    FServerTyped = !FIncomingServer.trimmed().isEmpty();
    FSmtpTyped = !FSmtpServer.trimmed().isEmpty();
}

void TSetupWizardModel::EditEmailChange(const QString& email)
{
    FEmail = email;
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Covers a missing "@" (-1) and one in first place (0), where there is no user name to take.
    // Otherwise "ann" before the sign and "example.org" after it give the user "ann" and the
    // server "mail.example.org" for both directions.
    if (at < 1)
        return;
    const QString server = QStringLiteral("mail.") + email.mid(at + 1);
    if (!FUserTyped)
        FIncomingUser = email.left(at);
    if (!FServerTyped)
        FIncomingServer = server;
    if (!FSmtpTyped)
        FSmtpServer = server;
}

void TSetupWizardModel::SetIncomingUser(const QString& text)
{
    FIncomingUser = text;
    // Set even when the text is empty, so a field the user has cleared is not filled again by the
    // next e-mail edit.
    FUserTyped = true;
}

void TSetupWizardModel::SetIncomingServer(const QString& text)
{
    FIncomingServer = text;
    FServerTyped = true;
}

void TSetupWizardModel::SetSmtpServer(const QString& text)
{
    FSmtpServer = text;
    FSmtpTyped = true;
}

void TSetupWizardModel::SetImportOtherInstallation(bool checked)
{
    FImportOther = checked;
    // The full import and the single import wizards exclude each other: checking either side
    // clears the other, while unchecking leaves the other side alone.
    if (checked)
        std::fill(std::begin(FImportWizards), std::end(FImportWizards), false);
}

void TSetupWizardModel::SetImportWizard(TImportWizard which, bool checked)
{
    FImportWizards[which] = checked;
    if (checked)
        FImportOther = false;
}

void TSetupWizardModel::BtnNextClick()
{
    // The page is moved by arithmetic on the enumeration, so this test keeps it from running past
    // the last page.
    if (FPage != Tab2)
        FPage = TPage(FPage + 1);
}

void TSetupWizardModel::BtnBackClick()
{
    if (FPage != Tab1)
        FPage = TPage(FPage - 1);
}

bool TSetupWizardModel::LabelUpgradeLinkClick(const QString& target)
{
    if (target.toLower() != QLatin1String("upgrade"))
        return false;
    SetImportOtherInstallation(true);
    return true;
}

TWizardResult TSetupWizardModel::Finish(const TWizardTarget& target, QString* error) const
{
    TWizardResult result;
    // Returns before any file or setting is touched; error is then left as the caller had it.
    if (FImportOther) {
        result.ImportTavoData = true;
        return result;
    }
    // These flags are only passed on; the imports themselves are not run here.
    result.ImportMailboxes = FImportWizards[ImportMailboxes];
    result.ImportAddressBooks = FImportWizards[ImportAddressBooks];
    result.ImportCalendar = FImportWizards[ImportCalendar];
    QStringList failures;
    // Closed without a name or an address: no account to make.
    if (!FFullName.trimmed().isEmpty() || !FEmail.trimmed().isEmpty())
        CreateAccount(target, failures);
    // Set even when no account was made. This changes the settings in memory.
    target.Settings.Mail.SMTP = FSmtpServer;
    target.Settings.SetJunkFilterEnabled(JunkFilter);
    WriteSignature(target, failures);
    InstallSampleScripts(target, failures);
    WritePlannerSample(target, failures);
    // An empty text means that no step reported a failure.
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return result;
}

void TSetupWizardModel::CreateAccount(const TWizardTarget& target, QStringList& failures) const
{
    // An account of this name is updated in place; otherwise "created" owns the new one until Add
    // takes it, and "account" just points to whichever is being filled.
    TtwAccount* account = target.Accounts.FindAccount(kAccountName);
    std::unique_ptr<TtwAccount> created;
    if (!account) {
        created = std::make_unique<TtwAccount>();
        created->Name = kAccountName;
        account = created.get();
    }
    account->Email = FEmail;
    account->FullName = FFullName;
    account->POPPass = FIncomingPassword;
    account->POPUser = FIncomingUser;
    account->POPServer = FIncomingServer;
    account->SMTP = FSmtpServer;
    account->LeaveMail = LeaveOnServer;
    account->Protocol = Imap ? apIMAP4 : apPOP3;
    // For IMAP the LeaveOnServer answer is overruled: mail stays on the server, with no limit by
    // days or by trashing. The online accounts are also made visible.
    if (Imap) {
        account->LeaveMail = true;
        account->LeaveMailDays = 0;
        account->LeaveUntilDaysEnabled = false;
        account->LeaveUntilTrashedEnabled = false;
        target.Settings.Program.ShowAccountsOnline = true;
    }
    account->Modified = true;
    QString error;
    // A new account that was added goes on to SaveAccounts, as an existing one does. If Add fails,
    // the save is skipped and just one failure is recorded.
    if (created && !target.Accounts.Add(std::move(created), &error))
        failures << QStringLiteral("accounts.ini: ") + error;
    else if (!target.Accounts.SaveAccounts(&error))
        failures << QStringLiteral("accounts.ini: ") + error;
}

// Written when the signatures folder holds no signature yet.
void TSetupWizardModel::WriteSignature(const TWizardTarget& target, QStringList& failures) const
{
    if (!MakeFolder(target.SignaturesFolder, failures))
        return;
    // Any file counts, hidden ones too, whatever its name; sub-folders do not.
    if (!QDir(target.SignaturesFolder).entryList(QDir::Files | QDir::Hidden).isEmpty())
        return;
    // The dashes and trailing space are the usual signature separator, so the space must stay. The
    // words between percent signs are written as they stand, not filled in here.
    Write(target.SignaturesFolder + QStringLiteral("Default.txt"),
          Lines({QStringLiteral("-- "), QStringLiteral("%fullname%, %email% on %date%")}), failures);
}

void TSetupWizardModel::InstallSampleScripts(const TWizardTarget& target, QStringList& failures) const
{
    const QString log = target.ScriptsFolder + QStringLiteral("install.log");
    // The log doubles as the mark that the samples were installed. If it is deleted, the next run
    // installs them again and resets all ten buttons.
    if (QFileInfo::exists(log) || !MakeFolder(target.ScriptsFolder, failures))
        return;
    Write(log, Lines(target.Scripts.SaveBuiltIn(target.ScriptsFolder)), failures);
    TIniFile32 ini(target.SettingsFile);
    TScriptsSettings& scripts = target.Settings.Scripts;
    // Every digit is written, not only the three with samples: 0 and 4 to 9 get empty texts, which
    // clears whatever those buttons held before.
    for (int digit = 0; digit < kUserScriptButtons; ++digit) {
        QString script, description;
        for (const TScriptButton& button : kScriptButtons)
            if (button.Digit == digit) {
                script = QString::fromLatin1(button.Script);
                description = QString::fromLatin1(button.Description);
            }
        ini.WriteString(QStringLiteral("Scripts"), QStringLiteral("Button%1Script").arg(digit), script);
        ini.WriteString(QStringLiteral("Scripts"), QStringLiteral("Button%1Desc").arg(digit), description);
        // The settings in memory say the same, so the next save keeps them.
        scripts.ButtonScript[size_t(digit)] = script;
        scripts.ButtonDesc[size_t(digit)] = description;
    }
    QString error;
    if (!ini.UpdateFile(&error))
        failures << QFileInfo(target.SettingsFile).fileName() + QStringLiteral(": ") + error;
}

// The identifier comes from the clock: "10000-" and the date-time times
// 100000, in 64 bits.
void TSetupWizardModel::WritePlannerSample(const TWizardTarget& target, QStringList& failures) const
{
    const QString planner = target.CalendarFolder + QStringLiteral("Planner.ini");
    if (QFileInfo::exists(planner) || !MakeFolder(target.CalendarFolder, failures))
        return;
    // A Now of 45000.5 gives 4500050000, too large for 32 bits, and so the identifier
    // "10000-4500050000".
    const QString id = QStringLiteral("10000-") + QString::number(qint64(std::trunc(target.Now * 100000.0)));
    // Day 0 of this clock is 30 December 1899, so a day count of 2 is 1 January 1900.
    const QDate today = QDate(1899, 12, 30).addDays(DateTimeUtil::DatePart(target.Now));
    // The section name puts "9000-" before the identifier, while EventID holds it without that
    // prefix. The event runs from tomorrow to the day after, with dates written in the default
    // locale's short form.
    Write(planner,
          Lines({QStringLiteral("[9000-") + id + QLatin1Char(']'), QStringLiteral("EventID=") + id,
                 QStringLiteral("Description=Try %1's Planner").arg(FProductName),
                 QStringLiteral("StartDate=") + ShortDate(today.addDays(1)),
                 QStringLiteral("EndDate=") + ShortDate(today.addDays(2)), QStringLiteral("EventTypeIndex=3")}),
          failures);
}
