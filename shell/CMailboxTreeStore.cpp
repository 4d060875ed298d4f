/*
 * Builds and looks after two mailbox trees: FLocal with the user's mailboxes and FSystemRoot with
 * the program's own. InitSystemMailboxes fills the system tree and adds the view mailboxes to the
 * user's, while InitMailboxes adds the standard ones and scans the mail folder. Mailboxes with a
 * fixed role are also entered in FHeld by their type, which is how SystemMailbox, EmptyTrash and
 * SaveSystemFolders reach them without a search. Lookups by path try the user's tree first.
 */
#include "shell/CMailboxTreeStore.h"

#include "mail/model/CMailbox.h"

namespace {

struct TViewMailbox {
    const char* Name;
    TMailboxType Type;
};
constexpr TViewMailbox kViewMailboxes[] = {
    {"Contacts", mtContacts}, {"Today", mtToday}, {"Calendar", mtCalendar}, {"Tasks", mtTasks},
    {"Year", mtYear},         {"Planner", mtPlanner}, {"Quickguide", mtQuickGuide},
};

struct TStandardMailbox {
    const char* Name;
    TMailboxType Type;
};
// Trash is not listed because it can lie deeper in the tree and is settled after the scan.
constexpr TStandardMailbox kStandardMailboxes[] = {
    {"In", mtIn}, {"Out", mtOut}, {"Draft", mtDraft}, {"Sent", mtSent}, {"Junk Mail", mtJunk},
};

// Read side by side with FCollections, so it needs an entry for each collection.
constexpr int kGroupTypes[] = {24, 23, 26};

QString SystemName(const char* name) { return QLatin1String(name) + QStringLiteral(".tavosys"); }

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A mailbox of the program's own: a folder the user neither moves nor fills.
void MakeSpecial(TtwMailbox& mailbox)
{
    mailbox.Virtual = true;
    mailbox.Special = true;
    mailbox.AcceptsMessages = false;
    mailbox.Movable = false;
    mailbox.AcceptsSubfolders = false;
}

// The first mailbox of a name on this level or below, any letter case.
TtwMailbox* FindNamed(const TtwMailboxes& level, const QString& name)
{
    // The whole level is tried before any subfolder, so a mailbox higher up wins over one of the
    // same name inside its neighbours.
    if (TtwMailbox* mailbox = level.FindByName(name))
        return mailbox;
    for (const TtwMailbox* mailbox : level.Mailboxes)
        if (mailbox->Children)
            if (TtwMailbox* found = FindNamed(*mailbox->Children, name))
                return found;
    return nullptr;
}

} // namespace

// One store, one set of observers: the system tree's notices go to the
// user's tree's.
TMailboxTreeStore::TMailboxTreeStore() { FSystemRoot.ShareObservers(FLocal); }

TMailboxTreeStore::~TMailboxTreeStore() = default;

void TMailboxTreeStore::HoldSystemMailbox(TtwMailbox* mailbox)
{
    // A type beyond the array is not entered. A later mailbox of the same type takes the place of
    // the earlier one.
    if (mailbox && mailbox->MailboxType < FHeld.size())
        FHeld[mailbox->MailboxType] = mailbox;
}

TtwMailbox* TMailboxTreeStore::AddSystemChild(TtwMailboxes& level, const QString& name, int mailboxType)
{
    TtwMailbox* mailbox = level.AddMailbox(name, mailboxType, stLocal);
    // Must be set before HoldSystemMailbox, which uses it as the index.
    mailbox->MailboxType = quint8(mailboxType);
    MakeSpecial(*mailbox);
    HoldSystemMailbox(mailbox);
    return mailbox;
}

void TMailboxTreeStore::InitSystemMailboxes(const QString& mailFolder)
{
    const QString folder = WithSlash(mailFolder);
    // Both trees get the folder before any mailbox is added to them.
    FLocal.Directory = folder;
    FSystemRoot.Directory = folder;

    FSystem = AddSystemChild(FSystemRoot, SystemName("System"), mtSpecialFolders);
    FSystem->ListsMessages = false;
    FSystem->Children = new TtwMailboxes(FSystem);
    TtwMailboxes& inner = *FSystem->Children;
    inner.Directory = folder;

    TtwMailbox* accounts = AddSystemChild(inner, SystemName("Accounts"), mtOnlineFolders);
    accounts->Children = new TtwMailboxes(accounts);
    for (size_t i = 0; i < FCollections.size(); ++i)
        FCollections[i] = CreateMailboxCollection(kGroupTypes[i]);
    // The user's tree refers here to a mailbox that belongs to the system tree.
    FLocal.NewMailList = AddSystemChild(inner, SystemName("NewMail"), mtNewMail);
    AddSystemChild(inner, SystemName("Search"), mtSearch);
    for (const TViewMailbox& view : kViewMailboxes)
        CreateViewMailbox(SystemName(view.Name), view.Type);
}

TtwMailbox* TMailboxTreeStore::CreateViewMailbox(const QString& name, int mailboxType)
{
    TtwMailbox* mailbox = FLocal.AddMailbox(name, mailboxType, stLocal);
    mailbox->MailboxType = quint8(mailboxType);
    MakeSpecial(*mailbox);
    mailbox->ListsMessages = false;
    mailbox->NoFiles = true;
    mailbox->OwnSettingsFile = true;
    // Comes last, so that none of the values set above overwrites what the settings load.
    mailbox->LoadSettings();
    return mailbox;
}

TtwMailbox* TMailboxTreeStore::CreateSystemMailbox(const QString& name, int mailboxType)
{
    TtwMailbox* mailbox = FLocal.AddMailbox(name, mailboxType, stLocal);
    mailbox->MailboxType = quint8(mailboxType);
    mailbox->Movable = false;
    // True for Out and Draft only.
    mailbox->EmlStore = mailboxType == mtOut || mailboxType == mtDraft;
    HoldSystemMailbox(mailbox);
    return mailbox;
}

TtwMailboxesCollection TMailboxTreeStore::CreateMailboxCollection(int groupType) const
{
    TtwMailboxesCollection collection;
    collection.GroupType = quint8(groupType);
    return collection;
}

bool TMailboxTreeStore::InitMailboxes(const QString& mailFolder, QString* error)
{
    FLocal.Directory = WithSlash(mailFolder);
    for (const TStandardMailbox& box : kStandardMailboxes)
        CreateSystemMailbox(QLatin1String(box.Name), box.Type);
    // A failed scan does not end the work: Trash is still provided and the tree sorted, and the
    // caller learns of it by the result and the error text.
    const bool scanned = FLocal.ScanDirectory(FLocal.Directory);
    if (!scanned && error)
        *error = QStringLiteral("The mail folder could not be read: ") + FLocal.Directory;

    // Trash may have been moved into one of the user's folders.
    if (TtwMailbox* trash = FindNamed(FLocal, QStringLiteral("Trash"))) {
        // A scanned folder has no role yet; the type makes it the Trash, wherever it lies and in
        // whatever letter case it is written.
        trash->MailboxType = mtTrash;
        HoldSystemMailbox(trash);
    } else {
        CreateSystemMailbox(QStringLiteral("Trash"), mtTrash);
    }
    FLocal.Sort();
    return scanned;
}

TtwMailbox* TMailboxTreeStore::FindMailbox(const QString& relativePath) const
{
    if (TtwMailbox* mailbox = FLocal.FindMailbox(relativePath))
        return mailbox;
    return FSystemRoot.FindMailbox(relativePath);
}

TtwMailbox* TMailboxTreeStore::CreateMailbox(const QString& relativePath)
{
    // An existing mailbox is returned as it is, so asking twice makes no second one. The system
    // tree is not searched.
    if (TtwMailbox* mailbox = FLocal.FindMailbox(relativePath))
        return mailbox;
    return FLocal.CreateMailboxFromPath(relativePath);
}

TtwMailbox* TMailboxTreeStore::SystemMailbox(int mailboxType) const
{
    // The sign is tested before the cast, which would turn a negative type into a huge index. A
    // type not held gives null.
    return mailboxType >= 0 && size_t(mailboxType) < FHeld.size() ? FHeld[size_t(mailboxType)] : nullptr;
}

TtwMailboxesCollection* TMailboxTreeStore::Collection(int groupType)
{
    // The result points into the store itself, so changes made through it last, and it must not
    // outlive the store.
    for (TtwMailboxesCollection& collection : FCollections)
        if (collection.GroupType == groupType)
            return &collection;
    return nullptr;
}

IIndexOwner* TMailboxTreeStore::FindMailboxByPath(const QString& relativePath) const
{
    return FindMailbox(relativePath);
}

void TMailboxTreeStore::SaveChanged(QStringList& failures)
{
    // Failures are gathered and not thrown, so trouble in one tree does not keep the other from
    // being saved.
    for (TtwMailboxes* tree : {&FLocal, &FSystemRoot}) {
        tree->SaveAllSettings(&failures);
        tree->SaveAllIndexes(&failures);
    }
}

void TMailboxTreeStore::SaveSystemFolders(QStringList& failures)
{
    for (TtwMailbox* mailbox : {SystemMailbox(mtNewMail), SystemMailbox(mtSearch)}) {
        if (!mailbox)
            continue;
        // Purged before the test of IndexSaved, so that a change made by the purge can still be
        // written.
        mailbox->PurgeDeleted();
        if (!mailbox->IndexSaved && !mailbox->SaveIndex())
            failures << mailbox->GetPath(false) + QStringLiteral(".idb: ") + mailbox->LastError;
    }
}

bool TMailboxTreeStore::EmptyTrash(QString* error)
{
    TtwMailbox* trash = SystemMailbox(mtTrash);
    // The index has to be loaded before messages can be marked. The error tells a missing Trash
    // from one that could not be read.
    if (!trash || !trash->EnsureIndexLoaded()) {
        if (error)
            *error = trash ? trash->LastError : QStringLiteral("no Trash mailbox");
        return false;
    }
    // Marking comes first, as Compress then removes what is marked. If Compress fails, the marks
    // are not taken back here.
    trash->MarkAllDeleted();
    if (trash->Compress())
        return true;
    if (error)
        *error = trash->LastError;
    return false;
}

void TMailboxTreeStore::CollectDebugLogs(QStringList& lines) const
{
    FLocal.CollectDebugLogs(lines);
    FSystemRoot.CollectDebugLogs(lines);
}
