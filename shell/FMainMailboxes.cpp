// TFrmMain: the mailbox steps of the load sequence and of the saves, over the
// mail store.
#include "shell/FMain.h"

#include "mail/model/CMailbox.h"
#include "shell/CMainStoreHost.h"
#include "shell/CLoadError.h"
#include "shell/CMailboxTreeStore.h"

#include <QFileInfo>

// Forwards the form's mailbox work to a single IMailStore, which the form owns and creates on
// first use. The other methods reach it through MailStore(), so a store passed to SetMailStore
// before that first use is the one they work with. InitMailboxes ends the load with ELoadError
// when the In mailbox has no file. The two save methods collect failure texts from the store and
// pass each to RecordSaveFailure instead of returning them.
IMailStore* TFrmMain::MailStore()
{
    if (!FMailStore)
        SetMailStore(std::make_unique<TMailboxTreeStore>());
    return FMailStore.get();
}

TtwMailbox* TFrmMain::GetSystemMailbox(int kind)
{
    switch (kind) {
    case mtIn: case mtOut: case mtSent: case mtDraft: case mtTrash: case mtJunk: case mtSearch:
        return MailStore()->SystemMailbox(kind);
    case mtQuickGuide: case mtToday: case mtCalendar: case mtContacts: case mtTasks: case mtYear: case mtPlanner:
        // These kinds are found by type in the local tree. The first match wins and null means
        // there is none, so callers must test the result.
        for (TtwMailbox* mailbox : std::as_const(MailStore()->LocalTree().Mailboxes))
            if (mailbox->MailboxType == kind)
                return mailbox;
        return nullptr;
    default:
        return nullptr;
    }
}

void TFrmMain::SetMailStore(std::unique_ptr<IMailStore> store)
{
    // The assignment destroys the store held before, so a pointer that MailStore() returned
    // earlier is no longer valid.
    FMailStore = std::move(store);
}

void TFrmMain::InitSystemMailboxes() { MailStore()->InitSystemMailboxes(MailFolder); }

bool TFrmMain::InitMailboxes()
{
    QString error;
    const bool loaded = MailStore()->InitMailboxes(MailFolder, &error);
    // A false result alone does not stop the load. The check of the In mailbox's file below
    // decides that, and otherwise the caller just gets false back.
    if (!loaded && DebugLog)
        AddDebug(QStringLiteral("  ") + error);
    // Without the In mailbox's file no mail could be stored.
    const TtwMailbox* in = MailStore()->SystemMailbox(mtIn);
    if (!QFileInfo::exists(in->GetPath() + QStringLiteral(".mbx")))
        throw ELoadError(error.isEmpty() ? QStringLiteral("The mailbox \"In\" could not be created in ") + MailFolder
                                         : error);
    // The mailbox named by DefaultMailbox, else In.
    if (!MailStore()->FindMailbox(Settings.Program.DefaultMailbox))
        Settings.Program.DefaultMailbox = in->GetPath(false);
    return loaded;
}

void TFrmMain::LoadNewMailIndex()
{
    if (TtwMailbox* newMail = MailStore()->SystemMailbox(mtNewMail); newMail && !newMail->IndexLoaded)
        newMail->EnsureIndexLoaded();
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

// Must come after the last use of the store: a later MailStore() call would create a new one.
void TFrmMain::FreeMailboxes() { FMailStore.reset(); }
