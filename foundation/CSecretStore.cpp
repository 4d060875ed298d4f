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
    const QString scrambled = ini.ReadString(Section, Key, QString());
    const QString password = UnscrambleText(scrambled, ScrambleKey);
    if (found == TKeyringResult::NotFound && !password.isEmpty()
        && Keyring::WriteSecret(service, name, password) == TKeyringResult::Ok)
        ini.WriteString(Section, Key, QString());
    return password;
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
