#include "foundation/CSecretStore.h"

#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "platform/CKeyring.h"

#include <QDir>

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

void WriteStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, const QString& Password,
                         uint16_t ScrambleKey, const QString& DataFolderId)
{
    const QString service = QString::fromLatin1(kSecretService);
    const QString name = StoredPasswordKey(ini, Section, Key, DataFolderId);
    if (Password.isEmpty()) {
        Keyring::DeleteSecret(service, name);
        ini.WriteString(Section, Key, QString());
        return;
    }
    if (Keyring::WriteSecret(service, name, Password) == TKeyringResult::Ok)
        ini.WriteString(Section, Key, QString());
    else
        ini.WriteString(Section, Key, ScrambleText(Password, ScrambleKey));
}

QString TStoredPassword::Load(const TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                              const QString& DataFolderId)
{
    FName = StoredPasswordKey(ini, Section, Key, DataFolderId);
    // A value in the file is newer than the store's: it is there because the
    // store took no write.
    FKept = UnscrambleText(ini.ReadString(Section, Key, QString()), ScrambleKey);
    FInSettings = !FKept.isEmpty();
    FUnread = !FInSettings;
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
    // A settings file or section of another name: the secret follows it.
    if (moved)
        Read(value);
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
