// The program password is never stored: only a salted PBKDF2 hash of it,
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#pragma once
#include <QString>

QString HashPrivacyPassword(const QString& password);
// False for a hash that is not of this form.
bool PrivacyPasswordMatches(const QString& hash, const QString& password);
