/*
 * Builds the tree of mailboxes from the folders on disk and runs lookups, sorting, counting,
 * saving and deletion over it. A TtwMailboxes is one level: it owns its mailboxes, and a mailbox
 * with subfolders holds the next level in Children. LoadFromDirectory scans recursively and then
 * sorts; CreateMailboxFromPath adds missing levels later. Whole-tree lookups and counts go through
 * FindFirst and ForEachMailbox, which visit a mailbox before its children. Names are compared in
 * the form EncodeSystemFolderName gives, so plain names go through FindMailbox or FindByName.
 * Adding to or removing from a TtwMailboxesCollection changes only that group, not the level a
 * mailbox belongs to.
 */
#include "mail/model/CMailboxes.h"

#include "foundation/FProcs.h"

#include "foundation/IUiPrompts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CSystemFolderNames.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IStoreRows.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcTree, "sorla.mailbox.tree")

const QString kSystemSuffix = QStringLiteral(".tavosys");

// An empty folder stays empty; adding a slash would make it the root of the file system.
QString WithSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool HasSystemExtension(const QString& name)
{
    return name.endsWith(kSystemSuffix, Qt::CaseInsensitive);
}

// Stored relative paths separate levels by "\"; "/" is taken the same way.
QString StoredForm(QString path)
{
    path.replace(u'/', u'\\');
    return path;
}

// Parents come before their children. fn is copied at each level, so a counter must be captured by
// reference to add up across levels. It must not add or remove mailboxes, as the lists are being
// walked.
template <typename Fn> void ForEachMailbox(const TtwMailboxes& level, Fn fn)
{
    for (TtwMailbox* mailbox : level.Mailboxes) {
        fn(mailbox);
        if (mailbox->Children)
            ForEachMailbox(*mailbox->Children, fn);
    }
}

// Depth first: the whole branch under one mailbox is searched before its next sibling, and the
// first match ends the search.
template <typename Pred> TtwMailbox* FindFirst(const TtwMailboxes& level, Pred pred)
{
    for (TtwMailbox* mailbox : level.Mailboxes) {
        if (pred(mailbox))
            return mailbox;
        if (mailbox->Children)
            if (TtwMailbox* found = FindFirst(*mailbox->Children, pred))
                return found;
    }
    return nullptr;
}

} // namespace

QString GetMailboxSortGroup(int mailboxType)
{
    // The groups have two digits because Sort compares them as text. Ordinary mailboxes get "50"
    // and so fall between the special folders ("16") and junk ("82").
    switch (mailboxType) {
    case mtToday: return QStringLiteral("02");
    case mtContacts: return QStringLiteral("03");
    case mtCalendar: return QStringLiteral("04");
    case mtIn: return QStringLiteral("12");
    case mtOut: return QStringLiteral("13");
    case mtDraft: return QStringLiteral("14");
    case mtSent: return QStringLiteral("15");
    case mtSpecialFolders: return QStringLiteral("16");
    case mtJunk: return QStringLiteral("82");
    case mtTrash: return QStringLiteral("84");
    case mtQuickGuide: return QStringLiteral("91");
    case mtNotes: return QStringLiteral("92");
    case mtDiary: return QStringLiteral("93");
    case mtTasks: return QStringLiteral("94");
    case mtYear: return QStringLiteral("95");
    case mtPlanner: return QStringLiteral("96");
    default: return QStringLiteral("50");
    }
}

// --- TtwMailboxes ---

TtwMailboxes::TtwMailboxes(TtwMailbox* owner) : Owner(owner)
{
    // A level without an owner starts with no Directory; ScanDirectory sets it.
    if (!owner || !owner->Level)
        return;
    Directory = owner->Level->GetDirectory() + owner->Name;
    QDir().mkpath(Directory);
}

// Tears the branch down without telling observers or deleting rows here; RemoveMailbox does both
// for a mailbox that is on show. Children is cleared before the mailbox goes, so it holds no
// pointer to the deleted level.
TtwMailboxes::~TtwMailboxes()
{
    for (TtwMailbox* mailbox : std::as_const(Mailboxes)) {
        delete mailbox->Children;
        mailbox->Children = nullptr;
        delete mailbox;
    }
}

QString TtwMailboxes::GetDirectory() const { return WithSlash(Directory); }

QString TtwMailboxes::GetRootDirectory() const
{
    const TtwMailboxes* level = this;
    while (level->Owner && level->Owner->Level) {
        auto* up = dynamic_cast<const TtwMailboxes*>(level->Owner->Level);
        if (!up)
            return level->Owner->Level->GetRootDirectory();
        level = up;
    }
    return level->GetDirectory();
}

TtwMailbox* TtwMailboxes::AddMailbox(const QString& name, int mailboxType, int storeType)
{
    auto* mailbox = new TtwMailbox(this, quint8(storeType), quint8(mailboxType), name);
    Mailboxes.append(mailbox);
    return mailbox;
}

void TtwMailboxes::RemoveMailbox(TtwMailbox* mailbox)
{
    if (!mailbox || !Mailboxes.contains(mailbox))
        return;
    // Children go first, each through RemoveMailbox by way of Clear, so observers hear of
    // descendants before their parent.
    if (mailbox->Children) {
        mailbox->Children->Clear();
        delete mailbox->Children;
        mailbox->Children = nullptr;
    }
    Mailboxes.removeOne(mailbox);
    // Told while its items are still there: a list showing it lets go of them.
    mailbox->NotifyObservers([&](IStoreObserver& o) { o.OnMailboxDeleted(mailbox); });
    mailbox->FreeItems();
    if (mailbox->FolderNode) {
        mailbox->FolderNode->Delete();
        mailbox->FolderNode = nullptr;
    }
    delete mailbox;
}

void TtwMailboxes::Clear()
{
    while (!Mailboxes.isEmpty())
        RemoveMailbox(Mailboxes.last());
}

void TtwMailboxes::DeleteAll()
{
    // Deletes files only; the mailbox objects stay in the tree. The rmdir in DeleteFiles fails
    // while a subfolder still holds files, so it is the child level's own rmdir, run after its
    // mailboxes are done, that removes the emptied folder.
    for (TtwMailbox* mailbox : std::as_const(Mailboxes)) {
        mailbox->NotifyObservers([&](IStoreObserver& o) { o.ClearMessageListOf(mailbox); });
        mailbox->DeleteFiles(false);
        if (mailbox->Children)
            mailbox->Children->DeleteAll();
    }
    if (!Directory.isEmpty())
        QDir().rmdir(Directory); // only when empty
}

bool TtwMailboxes::ScanDirectory(const QString& folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return true;
    Directory = WithSlash(folder);
    // Sorted by name (code points, not the locale) so that of two names that
    // differ only in case always the same one is kept.
    QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    // An unreadable folder can list as empty too; only that case is reported as a failure here,
    // while a missing folder is not.
    if (entries.isEmpty() && !QFileInfo(folder).isReadable())
        return false;

    bool result = true;
    for (const QFileInfo& entry : entries) {
        const QString fileName = entry.fileName();
        const bool isFolder = entry.isDir();
        if (HasSystemExtension(fileName))
            continue;
        if (!isFolder && !fileName.endsWith(QStringLiteral(".mbx"), Qt::CaseInsensitive))
            continue;
        // "Work.mbx" loses four characters and becomes "Work", so the file and a folder "Work"
        // meet in one mailbox. The suffix is tested again, as "x.tavosys.mbx" only shows it now.
        const QString name = isFolder ? fileName : fileName.left(fileName.size() - 4);
        if (name.isEmpty() || HasSystemExtension(name))
            continue;
        // A backslash separates levels in stored paths, so such a name would read as two levels.
        if (name.contains(u'\\')) {
            qCWarning(lcTree) << "skipped a folder name holding a backslash:" << entry.filePath();
            continue;
        }
        TtwMailbox* mailbox = FindInLevel(name);
        // Capitals sort first: "Work" is taken and a later "work" is skipped, since FindInLevel
        // ignores case and could reach only one of them.
        if (mailbox && mailbox->Name != name) {
            qCWarning(lcTree) << "skipped" << entry.filePath() << "beside" << mailbox->Name
                              << ": the names differ only in case";
            continue;
        }
        if (!mailbox && !isFolder && !fileName.endsWith(QStringLiteral(".mbx"))) {
            // "NAME.MBX" from a case-blind file system: the mailbox reads "NAME.mbx".
            const QString lower = Directory + name + QStringLiteral(".mbx");
            if (QFileInfo::exists(lower) || !QFile::rename(entry.filePath(), lower)) {
                qCWarning(lcTree) << "skipped" << entry.filePath() << ": cannot take it as" << lower;
                continue;
            }
        }
        if (!mailbox)
            mailbox = AddMailbox(name, 0, 0);
        if (isFolder && !mailbox->Children) {
            auto* children = new TtwMailboxes(mailbox);
            mailbox->Children = children;
            result = children->ScanDirectory(entry.filePath());
            // A folder without mailboxes leaves no empty level behind; the mailbox itself stays.
            if (children->Mailboxes.isEmpty()) {
                delete children;
                mailbox->Children = nullptr;
            }
        }
    }
    return result;
}

void TtwMailboxes::LoadFromDirectory(const QString& folder)
{
    ScanDirectory(folder);
    Sort();
}

void TtwMailboxes::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each key is group, favourite digit and name: a favourite "Work" of no special type gives
    // "500Work", a plain one "501Work", so favourites lead within their group. Keys are built once
    // per mailbox, not for each comparison. The stable sort keeps the order of names the collator
    // calls equal.
    std::vector<std::pair<QString, TtwMailbox*>> keyed;
    keyed.reserve(size_t(Mailboxes.size()));
    for (TtwMailbox* mailbox : std::as_const(Mailboxes))
        keyed.emplace_back(GetMailboxSortGroup(mailbox->MailboxType) + QChar(mailbox->Favourite ? u'0' : u'1')
                               + mailbox->Name,
                           mailbox);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    for (int i = 0; i < Mailboxes.size(); ++i)
        Mailboxes[i] = keyed[size_t(i)].second;
    // Works upwards from 0 and moves only rows that are out of place.
    for (int i = 0; i < Mailboxes.size(); ++i) {
        IFolderTreeRow* row = Mailboxes[i]->FolderNode;
        if (row && row->Position() != i)
            row->MoveTo(i);
    }
    for (TtwMailbox* mailbox : std::as_const(Mailboxes))
        if (mailbox->Children)
            mailbox->Children->Sort();
}

TtwMailbox* TtwMailboxes::CreateMailboxFromPath(const QString& relativePath)
{
    QString path = StoredForm(relativePath.trimmed());
    EncodeSystemFolderName(path);
    // Empty parts drop out, so "\Lists\\Qt" gives "Lists" and "Qt". The names are all checked
    // before anything is created, so a refused path leaves no half-made branch.
    const QStringList names = path.split(u'\\', Qt::SkipEmptyParts);
    // A path from a filter or an importer stays inside the mail folder.
    if (names.isEmpty() || !std::all_of(names.begin(), names.end(), IsValidFileName))
        return nullptr;
    TtwMailboxes* level = this;
    TtwMailbox* mailbox = nullptr;
    TtwMailbox* rowless = nullptr;
    for (int i = 0; i < names.size(); ++i) {
        if (!level) {
            level = new TtwMailboxes(mailbox);
            mailbox->Children = level;
        }
        TtwMailbox* found = level->FindInLevel(names[i]);
        if (!found) {
            found = level->AddMailbox(names[i], 0, 0);
            IFolderTreeRow* parentRow = level->Owner ? level->Owner->FolderNode : nullptr;
            found->AttachNode(parentRow);
            // Only a new top-level mailbox can be noted here. It is announced after the loop, when
            // the branch beneath it is complete, while the return value is the deepest mailbox of
            // the path.
            if (!level->Owner && !found->FolderNode)
                rowless = found;
        }
        mailbox = found;
        level = mailbox->Children;
    }
    if (rowless)
        rowless->NotifyObservers([rowless](IStoreObserver& o) { o.TopLevelMailboxAdded(rowless); });
    return mailbox;
}

// Takes a name already encoded and looks at this level only; FindByName encodes first, and
// FindMailbox takes a path and searches the whole branch.
TtwMailbox* TtwMailboxes::FindInLevel(const QString& name) const
{
    for (TtwMailbox* mailbox : Mailboxes)
        if (mailbox->Name.compare(name, Qt::CaseInsensitive) == 0)
            return mailbox;
    return nullptr;
}

TtwMailbox* TtwMailboxes::FindMailbox(const QString& relativePath) const
{
    QString path = StoredForm(relativePath);
    EncodeSystemFolderName(path);
    return FindMailboxEncoded(path);
}

TtwMailbox* TtwMailboxes::FindMailboxEncoded(const QString& encodedPath) const
{
    return FindFirst(*this, [&](const TtwMailbox* mailbox) {
        return mailbox->GetPath(false).compare(encodedPath, Qt::CaseInsensitive) == 0;
    });
}

TtwMailbox* TtwMailboxes::FindByName(const QString& name) const
{
    QString encoded = name;
    EncodeSystemFolderName(encoded);
    return FindInLevel(encoded);
}

TtwMailbox* TtwMailboxes::FindAccountMailbox(const TtwAccount* account) const
{
    return FindFirst(*this, [&](const TtwMailbox* mailbox) { return mailbox->Account == account; });
}

TtwMailbox* TtwMailboxes::FindServerFolder(const TtwAccount* account, const QString& serverName) const
{
    return FindFirst(*this, [&](const TtwMailbox* mailbox) {
        // Both must match, as two accounts can each have a folder of the same name.
        return mailbox->Account == account && mailbox->ServerMailbox.compare(serverName, Qt::CaseInsensitive) == 0;
    });
}

TtwMailbox* TtwMailboxes::FindLeastRecentlyUsed() const
{
    TtwMailbox* best = nullptr;
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) {
        // A LastAccess of 0 never qualifies. With 0, 40, 25 and 25 the first 25 is returned, as an
        // equal value does not replace it.
        if (mailbox->LastAccess != 0 && (!best || mailbox->LastAccess < best->LastAccess))
            best = mailbox;
    });
    return best;
}

int TtwMailboxes::CountItems() const
{
    int n = 0;
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) { n += mailbox->Items.size(); });
    return n;
}

int TtwMailboxes::CountLoaded() const
{
    int n = 0;
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) { n += mailbox->IndexLoaded ? 1 : 0; });
    return n;
}

int TtwMailboxes::CountTotal() const
{
    int n = 0;
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) { n += mailbox->CountTotal(); });
    return n;
}

int TtwMailboxes::CountUnread() const
{
    int n = 0;
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) { n += mailbox->CountUnread(); });
    return n;
}

void TtwMailboxes::SetAccount(TtwAccount* account)
{
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) { mailbox->Account = account; });
}

void TtwMailboxes::SetStoreType(int value)
{
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) { mailbox->StoreType = quint8(value); });
}

void TtwMailboxes::SaveAllSettings(QStringList* failures)
{
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) {
        // Unchanged mailboxes are skipped. The save runs before failures is tested, so a null list
        // only drops the messages, and one failure does not stop the rest.
        if (mailbox->SettingsChanged && !mailbox->SaveSettings() && failures)
            *failures << mailbox->GetPath(false) + QStringLiteral(".dat: ") + mailbox->LastError;
    });
}

void TtwMailboxes::SaveAllIndexes(QStringList* failures)
{
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) {
        if (!mailbox->IndexSaved && !mailbox->SaveIndex() && failures)
            *failures << mailbox->GetPath(false) + QStringLiteral(".idb: ") + mailbox->LastError;
    });
}

void TtwMailboxes::ClearHighlight()
{
    ForEachMailbox(*this, [](TtwMailbox* mailbox) {
        if (mailbox->Highlighted) {
            mailbox->Highlighted = false;
            mailbox->RefreshNode();
        }
    });
}

void TtwMailboxes::RefreshNodes()
{
    if (Owner)
        Owner->BeginUpdate();
    ForEachMailbox(*this, [](TtwMailbox* mailbox) { mailbox->RefreshNode(); });
    if (Owner)
        Owner->EndUpdate();
}

void TtwMailboxes::ClearTreeNodes()
{
    // Forgets the pointers without deleting the rows, unlike RemoveMailbox.
    ForEachMailbox(*this, [](TtwMailbox* mailbox) {
        mailbox->FolderNode = nullptr;
        mailbox->TabNode = nullptr;
    });
}

void TtwMailboxes::CollectDebugLogs(QStringList& list) const
{
    ForEachMailbox(*this, [&](TtwMailbox* mailbox) {
        if (mailbox->DebugLog)
            list += *mailbox->DebugLog;
    });
}

bool TtwMailboxes::CompressAll()
{
    CompressError.clear();
    for (TtwMailbox* mailbox : std::as_const(Mailboxes)) {
        // A cancel returns false with CompressError empty, also when it happens in a child level,
        // so a caller can tell it from a failure, which sets the text.
        if (MailStoreHost().CancelRequested())
            return false;
        const bool wasLoaded = mailbox->IndexLoaded;
        const bool compressed = mailbox->RunCompress();
        // LastError is taken before the index is unloaded. The unload comes before the return, so
        // a failure does not leave an index loaded that was not loaded before.
        if (!compressed)
            CompressError = mailbox->GetFolderCaption() + QStringLiteral(": ") + mailbox->LastError;
        if (!wasLoaded)
            mailbox->UnloadIndex();
        if (!compressed)
            return false;
        if (mailbox->Children && !mailbox->Children->CompressAll()) {
            CompressError = mailbox->Children->CompressError;
            return false;
        }
    }
    return true;
}

// --- TtwMailboxesCollection ---

int TtwMailboxesCollection::Add(TtwMailbox* mailbox)
{
    Mailboxes.append(mailbox);
    mailbox->NotifyObservers([&](IStoreObserver& o) { o.GroupMemberAdded(*this, *mailbox); });
    return Mailboxes.size() - 1;
}

void TtwMailboxesCollection::Remove(TtwMailbox* mailbox)
{
    Mailboxes.removeOne(mailbox);
    // The mailbox lets go of the row before it is deleted. The mailbox itself lives on, unlike in
    // TtwMailboxes::RemoveMailbox.
    if (IFolderTreeRow* row = mailbox->FolderNode) {
        mailbox->ForgetFolderNodes(row);
        row->Delete();
    }
    mailbox->FolderNode = nullptr;
}

void TtwMailboxesCollection::ClearTreeNodes()
{
    TreeRow = nullptr;
    for (TtwMailbox* mailbox : std::as_const(Mailboxes)) {
        mailbox->FolderNode = nullptr;
        mailbox->TabNode = nullptr;
        if (mailbox->Children)
            mailbox->Children->ClearTreeNodes();
    }
}

// --- Helpers through the controller ---

void ListMailboxPaths(const TtwMailboxes& tree, QStringList& list)
{
    list.clear();
    ForEachMailbox(tree, [&](TtwMailbox* mailbox) {
        // A mailbox without files is left out, but its children are still visited.
        if (!mailbox->NoFiles)
            list.append(mailbox->GetPath(false));
    });
}

void FillMailboxList(const TtwMailboxes& tree, QStringList& list) { ListMailboxPaths(tree, list); }

bool AddMessageToMailbox(TtwMailboxes& tree, TmsMessage& message, const QString& relativePath, bool runEvents,
                         bool isNewMail)
{
    // An existing mailbox is used; a missing one is created together with its parent levels. The
    // result is false when the path is refused or FileMessage returns null.
    TtwMailbox* mailbox = tree.FindMailbox(relativePath);
    if (!mailbox)
        mailbox = tree.CreateMailboxFromPath(relativePath);
    if (!mailbox)
        return false;
    return tree.FileMessage(mailbox, message, runEvents, isNewMail) != nullptr;
}

void OpenMailboxByName(const QString& name)
{
    UiPrompts().RequestWindow({TWindowRequestKind::OpenFolder, name.trimmed()});
}
