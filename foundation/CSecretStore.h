// Stored passwords: kept in the desktop's secret store where one answers, the
// settings key then left empty; without one, the key holds the scrambled form.
// A secret is found by the data folder's id, the settings file's name relative
// to the data folder, the section and the key, so a moved data folder keeps it.
#pragma once
#include <QString>
#include <cstdint>

class TIniFile32;

// The secret store's service name.
inline constexpr char kSecretService[] = "Sorla";

// Reads the secret store first, else unscrambles the settings value; a
// scrambled value found there moves into the secret store. Empty when missing.
QString ReadStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                           const QString& DataFolderId);
// An empty password removes the secret.
void WriteStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, const QString& Password,
                         uint16_t ScrambleKey, const QString& DataFolderId);

// The secret store's key of one settings value.
QString StoredPasswordKey(const TIniFile32& ini, const QString& Section, const QString& Key,
                          const QString& DataFolderId);
