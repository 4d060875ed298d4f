#include "foundation/CSecretStore.h"

#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "platform/CKeyring.h"

#include <QDir>

#include <map>
#include <set>

QString StoredPasswordKey(const TIniFile32& ini, const QString& Section, const QString& Key,
                          const QString& DataFolderId)
{
    const QString root = DataPaths::DataRoot();
    const QString file = root.isEmpty() ? QFileInfo(ini.FileName()).fileName()
                                        : QDir(root).relativeFilePath(ini.FileName());
    return DataFolderId + u'/' + file + u'/' + Section + u'/' + Key;
}

QString ReadStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                           const QString& DataFolderId)
{
    const QString service = QString::fromLatin1(kSecretService);
    const QString name = StoredPasswordKey(ini, Section, Key, DataFolderId);
    QString secret;
    const TKeyringResult found = Keyring::ReadSecret(service, name, secret);
    if (found == TKeyringResult::Ok)
        return secret;
    return UnscrambleText(ini.ReadString(Section, Key, QString()), ScrambleKey);
}

namespace {

// The latest write asked for each secret, and those the store refused: only
// the latest write's refusal keeps the password in the settings file.
std::map<QString, quint64>& LatestWrites()
{
    static std::map<QString, quint64> writes;
    return writes;
}

std::set<QString>& RefusedWrites()
{
    static std::set<QString> refused;
    return refused;
}

// The store refused the password: the settings file keeps its scrambled
// form, as where no store runs, unless the section went meanwhile or the key
// took another value.
void KeepInSettings(const QString& fileName, const QString& filePassword, const QString& Section,
                    const QString& Key, const QString& scrambled)
{
    TIniFile32 ini(fileName, filePassword);
    QStringList keys;
    ini.ReadSection(Section, keys);
    if (ini.LoadFailed() || keys.isEmpty() || !ini.ReadString(Section, Key, QString()).isEmpty())
        return;
    ini.WriteString(Section, Key, scrambled);
    QString error;
    if (!ini.UpdateFile(&error))
        qWarning("Secret store: a password of [%s] could not be kept in %s: %s", qUtf8Printable(Section),
                 qUtf8Printable(fileName), qUtf8Printable(error));
}

// Copies a secret to another key once the store gives it.
void FollowSecret(const QString& from, const QString& to)
{
    const QString service = QString::fromLatin1(kSecretService);
    Keyring::ReadSecretLater(service, from, [service, to](TKeyringResult found, const QString& secret) {
        if (found == TKeyringResult::Ok)
            Keyring::WriteSecret(service, to, secret);
    });
}

bool RefusedByStore(const QString& name)
{
    return RefusedWrites().count(name) != 0;
}

} // namespace

void WriteStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, const QString& Password,
                         uint16_t ScrambleKey, const QString& DataFolderId)
{
    const QString service = QString::fromLatin1(kSecretService);
    const QString name = StoredPasswordKey(ini, Section, Key, DataFolderId);
    const quint64 turn = ++LatestWrites()[name];
    RefusedWrites().erase(name);
    if (Password.isEmpty()) {
        Keyring::DeleteSecret(service, name);
        ini.WriteString(Section, Key, QString());
        return;
    }
    const QString scrambled = ScrambleText(Password, ScrambleKey);
    if (!Keyring::Available()) {
        ini.WriteString(Section, Key, scrambled);
        return;
    }
    // Where a store runs the file keeps no form of the password, and nobody
    // waits for the store: it may hold the write behind a prompt for long.
    ini.WriteString(Section, Key, QString());
    Keyring::WriteSecret(service, name, Password,
                         [name, turn, file = ini.FileName(), filePassword = ini.Password(), Section, Key,
                          scrambled](TKeyringResult written) {
                             if (written == TKeyringResult::Ok || LatestWrites()[name] != turn)
                                 return;
                             qWarning("Secret store: the keyring refused a password of [%s]; kept in %s",
                                      qUtf8Printable(Section), qUtf8Printable(file));
                             RefusedWrites().insert(name);
                             KeepInSettings(file, filePassword, Section, Key, scrambled);
                         });
}

QString TStoredPassword::Load(const TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                              const QString& DataFolderId)
{
    FName = StoredPasswordKey(ini, Section, Key, DataFolderId);
    // A value in the file is newer than the store's: it is there because the
    // store took no write.
    FKept = UnscrambleText(ini.ReadString(Section, Key, QString()), ScrambleKey);
    FInSettings = !FKept.isEmpty();
    // Without a store nothing can hold it: known empty.
    FUnread = !FInSettings && Keyring::Available();
    return FKept;
}

void TStoredPassword::Read(QString& value)
{
    if (!FUnread || !value.isEmpty())
        return;
    QString secret;
    const TKeyringResult found = Keyring::ReadSecret(QString::fromLatin1(kSecretService), FName, secret);
    if (found == TKeyringResult::Unavailable)
        return;
    FUnread = false;
    FKept = value = secret;
}

void TStoredPassword::Save(TIniFile32& ini, const QString& Section, const QString& Key, QString& value,
                           uint16_t ScrambleKey, const QString& DataFolderId)
{
    const QString name = StoredPasswordKey(ini, Section, Key, DataFolderId);
    const bool moved = !FName.isEmpty() && name != FName;
    // A settings file or section of another name: the secret follows it,
    // without waiting on the store.
    if (moved && FUnread && value.isEmpty()) {
        FollowSecret(FName, name);
        ini.WriteString(Section, Key, QString());
        FName = name;
        return;
    }
    if (RefusedByStore(FName) && !FUnread)
        FInSettings = true;
    const bool changed = FUnread ? !value.isEmpty() : moved || value != FKept;
    if (!changed) {
        ini.WriteString(Section, Key, FInSettings ? ScrambleText(value, ScrambleKey) : QString());
        return;
    }
    WriteStoredPassword(ini, Section, Key, value, ScrambleKey, DataFolderId);
    FName = name;
    FKept = value;
    FUnread = false;
    FInSettings = !ini.ReadString(Section, Key, QString()).isEmpty();
}
