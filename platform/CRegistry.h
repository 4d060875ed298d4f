// The registry of the original platform, kept as a settings file under
// $XDG_CONFIG_HOME/sorla/ with the same key paths and value names.
#pragma once
#include <QString>
#include <QStringList>

// Root keys the program uses; others have no meaning here.
enum class TRegistryRoot { CurrentUser, LocalMachine, ClassesRoot };

class TRegistry {
public:
    explicit TRegistry(TRegistryRoot root = TRegistryRoot::CurrentUser);

    // Opens a key such as "Software\Tavo Works Inc\Sorla 2"; with canCreate
    // false, a key that has no values or subkeys yet does not open.
    bool OpenKey(const QString& keyPath, bool canCreate);
    bool OpenKeyReadOnly(const QString& keyPath) { return OpenKey(keyPath, false); }
    void CloseKey();
    bool KeyExists(const QString& keyPath) const;
    bool DeleteKey(const QString& keyPath);

    bool ValueExists(const QString& name) const;
    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name, int defaultValue = 0) const;
    bool ReadBool(const QString& name, bool defaultValue = false) const;
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    bool DeleteValue(const QString& name);
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;

    // The file behind every root; tests point it elsewhere.
    static QString StoreFile();
    static void SetStoreFile(const QString& path);

private:
    QString GroupOf(const QString& keyPath) const;

    TRegistryRoot Root;
    QString CurrentGroup;
};
