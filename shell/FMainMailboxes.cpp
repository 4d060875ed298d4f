// TFrmMain: the mailbox steps of the load sequence and of the saves, over the
// mail store.
#include "shell/FMain.h"

#include "mail/model/CMailbox.h"
#include "shell/CLoadError.h"
#include "shell/CSystemMailboxStore.h"

IMailStore* TFrmMain::MailStore()
{
    if (!FMailStore)
        FMailStore = std::make_unique<TSystemMailboxStore>();
    return FMailStore.get();
}

void TFrmMain::SetMailStore(std::unique_ptr<IMailStore> store) { FMailStore = std::move(store); }

void TFrmMain::InitSystemMailboxes() { MailStore()->InitSystemMailboxes(MailFolder); }

bool TFrmMain::InitMailboxes()
{
    QString error;
    if (!MailStore()->InitMailboxes(MailFolder, &error))
        throw ELoadError(error.isEmpty() ? QStringLiteral("The mail folder could not be read: ") + MailFolder : error);
    // The mailbox named by DefaultMailbox, else In.
    if (!MailStore()->FindMailbox(Settings.Program.DefaultMailbox))
        Settings.Program.DefaultMailbox = QStringLiteral("In");
    return true;
}

void TFrmMain::SaveMailboxes()
{
    QStringList failures;
    MailStore()->SaveChanged(failures);
    for (const QString& failure : failures)
        RecordSaveFailure(failure);
}

void TFrmMain::SaveSystemFolders()
{
    QStringList failures;
    MailStore()->SaveSystemFolders(failures);
    for (const QString& failure : failures)
        RecordSaveFailure(failure);
    // The folders' traces, only for a run that finished starting.
    if (NetTrace && !Starting) {
        QStringList lines;
        MailStore()->CollectDebugLogs(lines);
        SaveDebug(lines);
    }
}

bool TFrmMain::EmptyTrash(QString* error) { return MailStore()->EmptyTrash(error); }

void TFrmMain::FreeMailboxes() { FMailStore.reset(); }
