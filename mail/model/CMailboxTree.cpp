// A mailbox's place on disk: renaming, moving to another parent and deleting
// its files, and the summary export of a tree into plain text files.
#include "foundation/CFolderTree.h"
#include "foundation/CIniFile32.h"
#include "foundation/CSecretStore.h"
#include "foundation/CTranslate.h"
#include "foundation/FProcs.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CSystemFolderNames.h"
#include "mail/model/IMailStoreHost.h"
#include "platform/CKeyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QSaveFile>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcFiles, "sorla.mailbox.files")

const char* const kCompanions[] = {".mbx", ".idx", ".idb", ".dat", ".d", ".~mbx", ".~idx", ".compress"};

// The settings values whose passwords live in the secret store.
const std::pair<const char*, const char*> kSecretValues[] = {{"State", "Pass"}, {"Store", "Password"}};

QString SecretKeyOf(const QString& datFile, const char* section, const char* key)
{
    TIniFile32 ini(datFile);
    return StoredPasswordKey(ini, QString::fromLatin1(section), QString::fromLatin1(key),
                             MailStoreHost().SecretStoreId());
}

// The secrets of a ".dat" file follow it to its new name.
void MoveSecrets(const QString& oldDat, const QString& newDat)
{
    for (const auto& [section, key] : kSecretValues) {
        const QString from = SecretKeyOf(oldDat, section, key);
        const QString to = SecretKeyOf(newDat, section, key);
        // Two file names can yield one key; writing it onto itself and then deleting it would lose
        // the password.
        if (from == to)
            continue;
        // Asked without waiting: the store serves the read, write and delete in turn.
        Keyring::ReadSecretLater(kSecretService, from, [from, to](TKeyringResult found, const QString& secret) {
            if (found != TKeyringResult::Ok)
                return;
            // The old entry goes only once the new one is written, so a failed write leaves the
            // password under its old key.
            Keyring::WriteSecret(kSecretService, to, secret, [from](TKeyringResult written) {
                if (written == TKeyringResult::Ok)
                    Keyring::DeleteSecret(kSecretService, from);
            });
        });
    }
}

void DeleteSecrets(const QString& datFile)
{
    for (const auto& [section, key] : kSecretValues)
        Keyring::DeleteSecret(kSecretService, SecretKeyOf(datFile, section, key));
}

// Renames done so far, undone in reverse order when a later one fails.
class TRenameBatch {
public:
    // Never overwrites: an existing target makes the move fail. Dangling links are asked for
    // separately because exists() follows a link and reports false when its end is missing. Only
    // successful renames enter Done, so Undo touches nothing else.
    bool Move(const QString& from, const QString& to)
    {
        const bool isFolder = QFileInfo(from).isDir();
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            return false;
        const bool ok = isFolder ? QDir().rename(from, to) : QFile::rename(from, to);
        if (ok)
            Done.append({from, to});
        else
            qCWarning(lcFiles) << "could not rename" << from << "to" << to;
        return ok;
    }
    void Undo()
    {
        // With .mbx and .idx renamed and .idb refused, .idx goes back first, then .mbx. A step
        // that fails is logged and the rest still go on. The kind of entry is asked at its new
        // name, where it now lies.
        for (auto it = Done.crbegin(); it != Done.crend(); ++it) {
            const bool ok = QFileInfo(it->second).isDir() ? QDir().rename(it->second, it->first)
                                                          : QFile::rename(it->second, it->first);
            if (!ok)
                qCWarning(lcFiles) << "could not put back" << it->second << "as" << it->first;
        }
        Done.clear();
    }

private:
    QList<std::pair<QString, QString>> Done;
};

// Moves the files of a mailbox (and its folder) from one base path to another.
bool MoveMailboxFiles(const QString& oldBase, const QString& newBase)
{
    TRenameBatch batch;
    // Companions that do not exist are skipped, so a mailbox that is only a folder moves too. The
    // folder goes last; if it cannot be moved, the files already renamed are put back.
    for (const char* extension : kCompanions) {
        const QString from = oldBase + QLatin1String(extension);
        if (QFileInfo::exists(from) && !batch.Move(from, newBase + QLatin1String(extension))) {
            batch.Undo();
            return false;
        }
    }
    if (QFileInfo(oldBase).isDir() && !batch.Move(oldBase, newBase)) {
        batch.Undo();
        return false;
    }
    return true;
}

// Null when the mailbox has no level or sits in some other kind of level; RenameFiles and
// MoveToParent refuse both.
TtwMailboxes* LevelOf(const TtwMailbox& mailbox) { return dynamic_cast<TtwMailboxes*>(mailbox.Level); }

QString Clip(const QString& text, int n) { return text.left(n); }

bool WriteSummaryFile(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Write results need no check here: QSaveFile remembers an error, and commit() then returns
    // false and leaves an earlier file of that name untouched.
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
    return file.commit();
}

} // namespace

void TtwMailbox::Rename(const QString& newName)
{
    if (Virtual || AccountRoot || !Level)
        return;
    QString name = newName;
    EncodeSystemFolderName(name);
    const QString directory = Level->GetDirectory();
    if (QFileInfo::exists(directory + name + QStringLiteral(".mbx")))
        return;
    // A mailbox without a name skips the disk work and just takes the new one. Otherwise Name
    // changes only after each existing file has moved; a failure puts them back and keeps the old
    // name.
    if (!Name.isEmpty()) {
        TRenameBatch batch;
        for (const char* extension : {".mbx", ".idx", ".idb", ".dat", ".d"}) {
            const QString from = directory + Name + QLatin1String(extension);
            if (QFileInfo::exists(from) && !batch.Move(from, directory + name + QLatin1String(extension))) {
                batch.Undo();
                return;
            }
        }
        MoveSecrets(directory + Name + QStringLiteral(".dat"), directory + name + QStringLiteral(".dat"));
    }
    Name = name;
}

bool TtwMailbox::RenameFiles(const QString& newName)
{
    TtwMailboxes* level = LevelOf(*this);
    if (Virtual || AccountRoot || !level)
        return false;
    QString name = newName;
    EncodeSystemFolderName(name);
    // A separator would turn the name into a path and send the files to another folder.
    if (name.isEmpty() || name.contains(u'\\') || name.contains(u'/'))
        return false;
    const TtwMailboxes* root = level;
    // Climbs to the topmost level, so the new name is checked against the paths of the whole tree
    // as well as against the siblings.
    while (root->Owner && LevelOf(*root->Owner))
        root = LevelOf(*root->Owner);
    TtwMailbox* sibling = level->FindByName(name);
    if (root->FindMailbox(name) || (sibling && sibling != this))
        return false;
    const QString directory = level->GetDirectory();
    if (!MoveMailboxFiles(directory + Name, directory + name))
        return false;
    MoveSecrets(directory + Name + QStringLiteral(".dat"), directory + name + QStringLiteral(".dat"));
    Name = name;
    UpdateChildPaths();
    return true;
}

bool TtwMailbox::MoveToParent(TtwMailbox* newParent)
{
    TtwMailboxes* oldLevel = LevelOf(*this);
    // Moving a mailbox under itself or one of its descendants would cut the branch off from the
    // tree. IsInside does not count the mailbox itself, hence the separate test.
    if (Virtual || AccountRoot || !oldLevel || !newParent || newParent == this || newParent->IsInside(this))
        return false;
    // Building the level also creates its folder on disk, which the directory check below relies
    // on.
    if (!newParent->Children)
        newParent->Children = new TtwMailboxes(newParent);
    TtwMailboxes* newLevel = newParent->Children;
    if (newLevel == oldLevel || newLevel->FindByName(Name))
        return false;
    const QString oldDirectory = oldLevel->GetDirectory();
    const QString newDirectory = newLevel->GetDirectory();
    if (!QFileInfo(oldDirectory).isDir() || !QFileInfo(newDirectory).isDir())
        return false;
    // Leftovers of a mailbox of this name that is no longer there.
    for (const char* extension : kCompanions) {
        const QString stale = newDirectory + Name + QLatin1String(extension);
        // An .mbx file or a folder in the way is left alone, and MoveMailboxFiles will not
        // overwrite it.
        if (QLatin1String(extension) != QLatin1String(".mbx") && QFileInfo(stale).isFile())
            QFile::remove(stale);
    }
    if (!MoveMailboxFiles(oldDirectory + Name, newDirectory + Name))
        return false;
    MoveSecrets(oldDirectory + Name + QStringLiteral(".dat"), newDirectory + Name + QStringLiteral(".dat"));
    // The tree changes only after the files have moved, so a refused move leaves both lists as
    // they were. Level must be set before UpdateChildPaths, which builds the new paths from it.
    oldLevel->Mailboxes.removeOne(this);
    newLevel->Mailboxes.append(this);
    Level = newLevel;
    UpdateChildPaths();
    return true;
}

void TtwMailbox::UpdateChildPaths()
{
    if (!Children || !Level)
        return;
    // Parent before child, as each child builds its path from this Directory. With Name "Work" in
    // "/mail/" it becomes "/mail/Work", and a child "A" that has children gets "/mail/Work/A".
    Children->Directory = Level->GetDirectory() + Name;
    for (TtwMailbox* child : std::as_const(Children->Mailboxes))
        child->UpdateChildPaths();
}

void TtwMailbox::DeleteFiles(bool withSubtree)
{
    if (Virtual || !Level)
        return;
    const QString base = Level->GetDirectory() + Name;
    // Done first, while the .dat file that SecretKeyOf opens is still there.
    DeleteSecrets(base + QStringLiteral(".dat"));
    for (const char* extension : kCompanions)
        QFile::remove(base + QLatin1String(extension));
    if (withSubtree && QFileInfo(base).isDir())
        FolderTree::DeleteFolderTree(base, {Level->GetRootDirectory()});
    QDir().rmdir(base); // only when empty
    // Keeps SaveAllSettings from writing the deleted .dat file again.
    SettingsChanged = false;
}

bool TtwMailbox::IsInside(const TtwMailbox* other) const
{
    for (const TtwMailbox* up = Level ? Level->OwnerMailbox() : nullptr; up;
         up = up->Level ? up->Level->OwnerMailbox() : nullptr)
        if (up == other)
            return true;
    return false;
}

bool TtwMailbox::ExportSummaryTree(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QString target = folder.endsWith(u'/') ? folder : folder + u'/';
    // The subtree is written before this mailbox loads its own index, so an index loaded for the
    // export is not held during the recursion.
    if (Children) {
        for (TtwMailbox* child : std::as_const(Children->Mailboxes)) {
            if (child->Special || child->Virtual)
                continue;
            const int unread = child->CountUnread();
            const int total = child->CountTotal();
            // "Work" with 3 unread of 12 becomes "[Work] 3u,12t", with none unread "[Work] 12
            // total", and when empty just "[Work]".
            QString name = QStringLiteral("[") + child->Name + u']';
            if (unread > 0)
                name += QStringLiteral(" %1u,%2t").arg(unread).arg(total);
            else if (total > 0)
                name += QStringLiteral(" %1 total").arg(total);
            CleanFileName(name);
            QDir().mkpath(target + name);
            child->ExportSummaryTree(target + name);
        }
    }
    const bool wasLoaded = IndexLoaded;
    if (!wasLoaded)
        EnsureIndexLoaded();
    bool ok = true;
    for (const TIndexItem* entry : std::as_const(Items)) {
        if (entry->Deleted || !entry->BodyLocal || entry->Length <= 0)
            continue;
        const QString subject = entry->Subject.trimmed();
        const QString from = entry->From.trimmed();
        // An unread message "Quarterly report" from "Ann" on 5 March 2024 gives "24-03-05!
        // Quarterl,Ann". Names already taken are counted up, so a second export adds files instead
        // of replacing them.
        QString name = FormatDateWith(QStringLiteral("yy-mm-dd"), entry->Date) + (entry->Unread ? "! " : " ")
                       + Clip(subject, 8) + u',' + EllipsizeText(from, 20);
        CleanFileName(name);
        while (QFileInfo::exists(target + name))
            IncrementTrailingNumber(name);
        const QString date =
            QLocale().toString(DateTimeUtil::ToQDateTime(entry->Date), QLocale::ShortFormat).trimmed();
        // The write stands before the && so that one failure does not keep later messages from
        // being written.
        ok = WriteSummaryFile(target + name, {SorlaTr("Subject") + QStringLiteral(": ") + subject,
                                              SorlaTr("From") + QStringLiteral(": ") + from,
                                              SorlaTr("Date") + QStringLiteral(": ") + date,
                                              QStringLiteral("--------"), entry->Preview})
             && ok;
    }
    if (!wasLoaded)
        UnloadIndex();
    return ok;
}
