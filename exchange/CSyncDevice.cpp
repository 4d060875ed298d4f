/*
 * Finds an iPod among the mounted drives, works out where each kind of data goes on it, and keeps
 * a manifest of names in a folder so that just those entries can be removed later. A module's
 * number is at once its bit in the mask, its place in the text form and its index in the target
 * arrays, so these orders must change together.
 */
#include "exchange/CSyncDevice.h"

#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
const QString kManifest = QStringLiteral(".sorla-sync");
const char* const kIpodFolders[] = {"Calendars", "Notes", "iPod_Control/Music", "Contacts"};

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool IsPlainName(const QString& name)
{
    // Names become paths under the synced folder, so separators and dot names, which could lead
    // out of it, are refused. The manifest may not list itself.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && name != kManifest;
}
} // namespace

// --- Modules ---

QString TtwSyncDevice::ModulesToText(int modules)
{
    QString text;
    // Bit 0 comes first: a mask with bits 0 and 2 set gives text starting "101".
    for (int i = 0; i < kSyncModuleCount; ++i)
        text += (modules & (1 << i)) ? u'1' : u'0';
    return text;
}

int TtwSyncDevice::ModulesFromText(const QString& text)
{
    int modules = 0;
    // A short text leaves the remaining modules off, and surplus characters are ignored.
    for (int i = 0; i < kSyncModuleCount && i < text.size(); ++i)
        if (text[i] == u'1')
            modules |= 1 << i;
    return modules;
}

// --- Player targets ---

bool TtwSyncDeviceiPod::SyncTargetPresent(int module, QString* path) const
{
    const QString* targets[] = {&CalendarFile, &TasksFile, &ContactsFolder, &NotesFolder, &EmailFolder};
    if (module < 0 || module >= kSyncModuleCount || !IsActive() || !HasModule(1 << module) ||
        targets[module]->isEmpty())
        return false;
    // path is written only on success.
    if (path)
        *path = *targets[module];
    return true;
}

bool TtwSyncDeviceiPod::TargetsInOrder() const
{
    const QString* targets[] = {&CalendarFile, &TasksFile, &ContactsFolder, &NotesFolder, &EmailFolder};
    for (int i = 0; i < kSyncModuleCount; ++i)
        if (HasModule(1 << i) && !IsFolder(*targets[i]))
            return false;
    return true;
}

void TtwSyncDeviceiPod::ClearTargets()
{
    for (QString* target : {&CalendarFile, &TasksFile, &NotesFolder, &ContactsFolder, &EmailFolder})
        target->clear();
}

void TtwSyncDeviceiPod::SetTargets(const QString& root, const QString& product)
{
    const QDir d(root);
    // Folder targets end in a slash and the two calendar files do not. Only the strings are set;
    // nothing is created on the drive.
    ContactsFolder = d.filePath(QStringLiteral("Contacts")) + u'/';
    EmailFolder = d.filePath(QStringLiteral("Notes/") + product + QStringLiteral(" Email")) + u'/';
    CalendarFile = d.filePath(QStringLiteral("Calendars/") + product + QStringLiteral(" Calendar.ics"));
    TasksFile = d.filePath(QStringLiteral("Calendars/") + product + QStringLiteral(" Tasks.ics"));
    NotesFolder = d.filePath(QStringLiteral("Notes/") + product + QStringLiteral(" Notes")) + u'/';
}

// --- Drives ---

QList<TSyncVolume> MountedVolumes()
{
    QList<TSyncVolume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        if (storage.isValid() && storage.isReady())
            volumes.append({storage.rootPath(), storage.name()});
    return volumes;
}

bool IsIpodDrive(const QString& root)
{
    // The canonical path is compared so that a link to the system root is refused as well.
    if (root.isEmpty() || QFileInfo(root).canonicalFilePath() == u"/")
        return false;
    const QDir d(root);
    for (const char* folder : kIpodFolders)
        if (!QFileInfo(d.filePath(QString::fromLatin1(folder))).isDir())
            return false;
    return true;
}

std::optional<TSyncVolume> FindIpodVolume(const QList<TSyncVolume>& volumes)
{
    for (const TSyncVolume& v : volumes) {
        if (!IsIpodDrive(v.Root))
            continue;
        TSyncVolume found = v;
        // An unnamed drive takes the last part of its mount path: "/media/ipod/" becomes "ipod".
        if (found.Label.isEmpty())
            found.Label = QFileInfo(QDir(v.Root).absolutePath()).fileName();
        return found;
    }
    return std::nullopt;
}

// --- Manifest ---

QStringList ReadSyncManifest(const QString& folder)
{
    QFile file(QDir(folder).filePath(kManifest));
    // No readable manifest means no names, so RemoveManifestEntries then deletes nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    // Names are checked again on reading, since the file may have been changed outside the
    // program.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (IsPlainName(QString::fromUtf8(line.trimmed())))
            names << QString::fromUtf8(line.trimmed());
    return names;
}

bool WriteSyncManifest(const QString& folder, const QStringList& names, QString* error)
{
    QByteArray text;
    for (const QString& name : names)
        text += name.toUtf8() + '\n';
    return ReplaceFile(QDir(folder).filePath(kManifest), text, error);
}

void RemoveManifestEntries(const QString& folder)
{
    const QDir d(folder);
    for (const QString& name : ReadSyncManifest(folder)) {
        const QFileInfo info(d.filePath(name));
        // Links are tested first: a link to a folder is removed itself, whereas the recursive
        // branch would empty the folder it points to. Names no longer present match neither
        // branch.
        if (info.isSymLink() || info.isFile())
            QFile::remove(info.filePath());
        else if (info.isDir())
            QDir(info.filePath()).removeRecursively();
    }
}

QStringList FolderEntries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Hidden entries are listed, so the manifest would otherwise show up as content of the folder.
    names.removeAll(kManifest);
    return names;
}
