// "&Email Support...": the support message in a new plain composer.
#include "mail/ui/CMailController.h"

#include "foundation/CReplaceFile.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CSupportMessage.h"
#include "platform/CSupport.h"
#include "foundation/CVariableSources.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/IComposerService.h"

#include <QDateTime>
#include <QDir>

namespace {

// The settings files, redacted, in a folder of their own under the private
// temporary folder; their paths in attachment order.
QStringList WriteRedactedSettings(const IMailFrame& main)
{
    // The time in milliseconds gives each support message its own folder, so copies made for an
    // earlier one are not overwritten.
    const QString folder = main.TempFolder() + QStringLiteral("support-%1/").arg(QDateTime::currentMSecsSinceEpoch());
    QDir().mkpath(folder);
    QStringList files;
    for (const QString& name : {main.SettingsFileName(), QStringLiteral("accounts.ini"), QStringLiteral("filters.ini")}) {
        const QString copy = folder + name;
        // Only a copy that was really written is listed. One that fails is left out and the others
        // are still attached.
        if (ReplaceFile(copy, RedactedSettingsFile(main.DataFolder() + name)))
            files << copy;
    }
    return files;
}

} // namespace

// Opens a composer with the support message filled in and the redacted settings attached. True
// means the window is open, not that anything was sent; false means there is no composer service
// or the message could not be opened.
bool TMailController::EmailSupport(const QString& screenshotFile)
{
    IComposerService* composers = ComposerService();
    if (!composers)
        return false;
    TSupportDetails details = MachineSupportDetails();
    details.XMailer = XMailerText();
    details.AddressBook = FSettings.Program.DefaultBook;
    // The default account is verified before its name is read; if there is still none, the message
    // gets an empty account name.
    FMain.VerifyDefaultAccount();
    const QString account = FMain.DefaultAccount() ? FMain.DefaultAccount()->Name : QString();

    TmsMessage message;
    message.Subject = QStringLiteral("[SorlaSupport]: ");
    const QString address = QString::fromUtf8(SorlaSupport::kSupportAddress);
    if (!address.isEmpty())
        message.Recipients.AddAddress(address, QString());
    message.SetRealCharSet(QStringLiteral("utf-8"));
    for (const QString& line : SupportMessageLines(account, details, FMain.Variables()))
        message.Body << line.toUtf8();

    QStringList files = WriteRedactedSettings(FMain);
    // The screenshot goes ahead of the settings files, as attachments follow the order of the
    // list.
    if (!screenshotFile.isEmpty())
        files.prepend(screenshotFile);
    IComposerWindow* window = composers->CreateComposer();
    window->SetKind(0);
    window->DisableStyled();
    window->KeepFormatLast();
    // The files are attached only once the message is open; a window that could not open it is
    // closed again.
    if (!window->OpenMessage(message, nullptr, 0, QString(), false, true)) {
        window->Close();
        return false;
    }
    window->AttachFiles(files);
    return true;
}
