/*
 * Maps a tree of registry keys and values onto the groups and entries of one INI file through
 * QSettings. OpenKey turns a key path into a group name and keeps it in CurrentGroup; the value
 * methods work inside that group, and with no key open they find nothing and write nothing.
 * KeyExists and DeleteKey take a path of their own and ignore the open key. Each access opens its
 * own QSettings on StoreFile, so a change of file applies from the next access on.
 */
#include "platform/CRegistry.h"

#include <QSettings>
#include <QStandardPaths>
#include <QDir>

namespace {

QString& StoreFileOverride()
{
    static QString path;
    return path;
}

QString RootName(TRegistryRoot root)
{
    switch (root) {
    case TRegistryRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case TRegistryRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case TRegistryRoot::CurrentUser: break;
    }
    return QStringLiteral("HKEY_CURRENT_USER");
}

// Key paths use "\" as separator; QSettings groups use "/".
QString NormalizeKeyPath(const QString& keyPath)
{
    // Both separators are accepted, and empty parts are dropped: "\Software\\Sorla 2\" becomes
    // "Software/Sorla 2".
    QStringList parts = QString(keyPath).replace(QLatin1Char('/'), QLatin1Char('\\'))
                            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

QSettings OpenStore()
{
    return QSettings(TRegistry::StoreFile(), QSettings::IniFormat);
}

} // namespace

TRegistry::TRegistry(TRegistryRoot root) : Root(root) {}

QString TRegistry::StoreFile()
{
    // An empty override means the default path, so SetStoreFile with an empty string goes back to
    // it.
    if (!StoreFileOverride().isEmpty())
        return StoreFileOverride();
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/sorla/registry.ini");
}

void TRegistry::SetStoreFile(const QString& path) { StoreFileOverride() = path; }

QString TRegistry::GroupOf(const QString& keyPath) const
{
    QString key = NormalizeKeyPath(keyPath);
    // An empty path stands for the root itself, so DeleteKey with one removes everything under
    // that root.
    return key.isEmpty() ? RootName(Root) : RootName(Root) + QLatin1Char('/') + key;
}

bool TRegistry::OpenKey(const QString& keyPath, bool canCreate)
{
    QString group = GroupOf(keyPath);
    // A failed open leaves CurrentGroup as it was, so a key opened earlier stays the open one.
    if (!canCreate && !KeyExists(keyPath))
        return false;
    // Only the folder is made here. The key itself appears in the file with its first value, and
    // until then KeyExists still answers false for it.
    if (canCreate)
        QDir().mkpath(QFileInfo(StoreFile()).absolutePath());
    CurrentGroup = group;
    return true;
}

void TRegistry::CloseKey() { CurrentGroup.clear(); }

bool TRegistry::KeyExists(const QString& keyPath) const
{
    QSettings store = OpenStore();
    store.beginGroup(GroupOf(keyPath));
    return !store.childKeys().isEmpty() || !store.childGroups().isEmpty();
}

bool TRegistry::DeleteKey(const QString& keyPath)
{
    QSettings store = OpenStore();
    store.remove(GroupOf(keyPath));
    // Writes the removal out now, so that status() can report a file that could not be written.
    // Removing a key that is not there is no error.
    store.sync();
    return store.status() == QSettings::NoError;
}

bool TRegistry::ValueExists(const QString& name) const
{
    if (CurrentGroup.isEmpty())
        return false;
    QSettings store = OpenStore();
    store.beginGroup(CurrentGroup);
    return store.contains(name);
}

QString TRegistry::ReadString(const QString& name) const
{
    if (CurrentGroup.isEmpty())
        return {};
    QSettings store = OpenStore();
    store.beginGroup(CurrentGroup);
    return store.value(name).toString();
}

int TRegistry::ReadInteger(const QString& name, int defaultValue) const
{
    bool ok = false;
    // A missing value reads as an empty string, which toInt rejects just as it does other text
    // that is not a decimal int, so both cases give defaultValue.
    int value = ReadString(name).toInt(&ok);
    return ok ? value : defaultValue;
}

bool TRegistry::ReadBool(const QString& name, bool defaultValue) const
{
    // Any number but 0 is true. Text such as "true" is not a number and gives defaultValue;
    // WriteBool therefore stores 1 or 0.
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    if (CurrentGroup.isEmpty())
        return;
    QSettings store = OpenStore();
    store.beginGroup(CurrentGroup);
    store.setValue(name, value);
}

void TRegistry::WriteInteger(const QString& name, int value) { WriteString(name, QString::number(value)); }

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

bool TRegistry::DeleteValue(const QString& name)
{
    // Also covers a closed key, for which ValueExists answers false.
    if (!ValueExists(name))
        return false;
    QSettings store = OpenStore();
    store.beginGroup(CurrentGroup);
    store.remove(name);
    return true;
}

QStringList TRegistry::GetValueNames() const
{
    if (CurrentGroup.isEmpty())
        return {};
    QSettings store = OpenStore();
    store.beginGroup(CurrentGroup);
    return store.childKeys();
}

QStringList TRegistry::GetKeyNames() const
{
    if (CurrentGroup.isEmpty())
        return {};
    QSettings store = OpenStore();
    store.beginGroup(CurrentGroup);
    // Names only the direct subkeys, without their path; a deeper key needs its parent opened
    // first.
    return store.childGroups();
}
