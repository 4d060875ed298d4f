/*
 * Builds the fixed set of system mailboxes for a mail folder and then finds, saves and empties
 * them. InitMailboxes fills FMailboxes, and the other operations walk that list, so before it has
 * run they find nothing to work on. InitSystemMailboxes sets the folder alone and creates no
 * mailbox.
 */
#include "shell/CSystemMailboxStore.h"

#include "mail/model/CMailbox.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct TSystemMailbox {
    const char* Name;
    TMailboxType Type;
};
constexpr TSystemMailbox kSystemMailboxes[] = {
    {"In", mtIn}, {"Out", mtOut}, {"Draft", mtDraft}, {"Sent", mtSent}, {"Junk Mail", mtJunk}, {"Trash", mtTrash},
};

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TSystemMailboxStore::TSystemMailboxStore() = default;
TSystemMailboxStore::~TSystemMailboxStore() = default;

void TSystemMailboxStore::InitSystemMailboxes(const QString& mailFolder) { FFolder = WithSlash(mailFolder); }

bool TSystemMailboxStore::InitMailboxes(const QString& mailFolder, QString* error)
{
    // Set before the loop: each mailbox gets this store as its level, and GetDirectory answers
    // from FFolder.
    FFolder = WithSlash(mailFolder);
    // Destroys the mailboxes of an earlier call, so pointers that FindMailbox gave out before are
    // no longer valid.
    FMailboxes.clear();
    for (const TSystemMailbox& box : kSystemMailboxes) {
        auto mailbox = std::make_unique<TtwMailbox>(this, stLocal, box.Type, QString::fromLatin1(box.Name));
        mailbox->Movable = false;
        mailbox->EmlStore = box.Type == mtOut || box.Type == mtDraft;
        mailbox->LoadSettings();
        // The first mailbox without its .mbx file ends the setup; if Draft fails, In and Out stay
        // in the list.
        if (!QFileInfo::exists(mailbox->GetPath() + QStringLiteral(".mbx"))) {
            if (error)
                *error = QStringLiteral("The mailbox \"%1\" could not be created in %2").arg(mailbox->Name, FFolder);
            return false;
        }
        FMailboxes.push_back(std::move(mailbox));
    }
    return QFileInfo(FFolder).isDir();
}

TtwMailbox* TSystemMailboxStore::FindMailbox(const QString& relativePath) const
{
    // The store keeps ownership of the mailbox it returns. Names match without regard to case, so
    // "trash" finds Trash.
    for (const auto& mailbox : FMailboxes)
        if (mailbox->Name.compare(relativePath, Qt::CaseInsensitive) == 0)
            return mailbox.get();
    return nullptr;
}

void TSystemMailboxStore::SaveChanged(QStringList& failures)
{
    // A failed save adds a line such as "In.dat: " with the mailbox's error and the loop goes on,
    // so one bad file does not keep the others from being saved. Indexes follow in a pass of their
    // own.
    for (const auto& mailbox : FMailboxes)
        if (mailbox->SettingsChanged && !mailbox->SaveSettings())
            failures << mailbox->Name + QStringLiteral(".dat: ") + mailbox->LastError;
    for (const auto& mailbox : FMailboxes)
        if (mailbox->IndexLoaded && !mailbox->IndexSaved && !mailbox->SaveIndex())
            failures << mailbox->Name + QStringLiteral(".idb: ") + mailbox->LastError;
}

bool TSystemMailboxStore::EmptyTrash(QString* error)
{
    TtwMailbox* trash = FindMailbox(QStringLiteral("Trash"));
    // The index must be loaded before the loop below can mark its items.
    if (!trash || !trash->EnsureIndexLoaded()) {
        if (error)
            *error = trash ? trash->LastError : QStringLiteral("no Trash mailbox");
        return false;
    }
    for (TIndexItem* entry : trash->Items)
        entry->Deleted = true;
    trash->MarkIndexModified();
    if (trash->Compress())
        return true;
    if (error)
        *error = trash->LastError;
    return false;
}

void TSystemMailboxStore::CollectDebugLogs(QStringList& lines) const
{
    for (const auto& mailbox : FMailboxes)
        if (mailbox->DebugLog)
            lines << *mailbox->DebugLog;
}
