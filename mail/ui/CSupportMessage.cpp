/*
 * Builds the text of a support message and strips passwords from the settings that go with it.
 * MachineSupportDetails fills in what the system can tell; the caller adds the mailer and address
 * book names before SupportMessageLines lays everything out. The redaction works on bytes and
 * doesn't depend on the other functions.
 */
#include "mail/ui/CSupportMessage.h"

#include "foundation/CVariableSources.h"
#include "mail/model/CMessageFields.h"

#include <QFile>
#include <QSysInfo>

#include <unistd.h>

namespace {

const QByteArray kRemoved = "<password removed>";

// Adds no blanks of its own, so the titles bring theirs along.
QString FrameLine(const char* title)
{
    return QStringLiteral("[---------------") + QLatin1String(title) + QStringLiteral("---------------]");
}

} // namespace

TSupportDetails MachineSupportDetails()
{
    TSupportDetails details;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 when it can't tell, and RamMb then stays 0. The product is made in 64
    // bits. The division drops the fraction and the added 1 rounds up: 2,000,000 pages of 4096
    // bytes are 7812.5 MB and give 7813.
    if (pages > 0 && pageSize > 0)
        details.RamMb = qint64(pages) * pageSize / (1024 * 1024) + 1;
    details.OsVersion = QSysInfo::prettyProductName();
    details.KernelVersion = QSysInfo::kernelVersion();
    return details;
}

QStringList SupportMessageLines(const QString& accountName, const TSupportDetails& details,
                                const TVariableSources& sources)
{
    const QStringList opening = {
        QString(),
        QStringLiteral("(describe your problem above)"),
        FrameLine(" INSTALLATION DETAILS "),
        QStringLiteral("Following text contains details on your program installation;"),
        QStringLiteral("you can review the information being sent and delete anything"),
        QStringLiteral("you would rather not send. Your INI configuration files are"),
        QStringLiteral("also attached, with passwords removed."),
        QStringLiteral("Name: %fullname%"),
        QStringLiteral("E-mail: %email%"),
        QStringLiteral("Submitted on: %dateandtime%"),
    };
    QStringList lines;
    // Only the opening lines are expanded. The details are appended afterwards, so a percent sign
    // in a path or a version stays as it is.
    ExpandAccountVariables(accountName, lines, opening, false, sources);
    const TVariableFolders f = sources.Folders();
    lines << QStringLiteral("XMailer=") + details.XMailer
          << QStringLiteral("RAM=%1 Mb").arg(details.RamMb)
          << QStringLiteral("Platform=Linux")
          << QStringLiteral("OSVersion=") + details.OsVersion
          << QStringLiteral("KernelVersion=") + details.KernelVersion
          << QStringLiteral("AppPath=") + f.appPath
          << QStringLiteral("MailboxRoot=") + f.mailPath
          << QStringLiteral("SigPath=") + f.sigPath
          << QStringLiteral("HelpPath=") + f.helpPath
          << QStringLiteral("ScriptPath=") + f.scriptPath
          << QStringLiteral("AttachPath=") + f.attachPath
          << QStringLiteral("AddressPath=") + f.addressPath
          << QStringLiteral("TemplatePath=") + f.templatePath
          << QStringLiteral("IconPath=") + f.iconPath
          << QStringLiteral("SkinPath=") + f.skinPath
          << QStringLiteral("TempPath=") + f.tempPath
          << QStringLiteral("AddressBook=") + details.AddressBook
          // The leave-on-server records live in each account's server folder: no one file.
          << QStringLiteral("LOSFile=")
          << FrameLine(" END OF SUBMISSION ");
    return lines;
}

QByteArray RedactSettingsText(const QByteArray& text)
{
    // Splitting and joining at the line feed alone leaves each carriage return at the end of its
    // line, which is why it is handled below.
    QByteArrayList lines = text.split('\n');
    for (QByteArray& line : lines) {
        // A line without "=" or with nothing before it has no key and stays. The test looks for
        // "pass" anywhere in the key, so "SmtpPassword" and "Bypass" both lose their values.
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || !line.left(equals).trimmed().toLower().contains("pass"))
            continue;
        // Read before the line is rewritten, because the carriage return goes with the old value:
        // "Password=abc" with its CR becomes "Password=<password removed>" with a CR.
        const bool cr = line.endsWith('\r');
        line = line.left(equals + 1) + kRemoved + (cr ? "\r" : "");
    }
    return lines.join('\n');
}

// A file that exists but can't be opened gives an empty result as well.
QByteArray RedactedSettingsFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? RedactSettingsText(file.readAll()) : QByteArray();
}
