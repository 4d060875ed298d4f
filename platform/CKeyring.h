// The desktop's secret store (Secret Service) through QtKeychain. Calls block
// on a local event loop until the store answers.
#pragma once
#include <QString>

enum class TKeyringResult {
    Ok,
    NotFound,
    Unavailable,   // no secret service, or a locked store whose unlock was refused
};

namespace Keyring {

TKeyringResult ReadSecret(const QString& service, const QString& key, QString& secret);
TKeyringResult WriteSecret(const QString& service, const QString& key, const QString& secret);
TKeyringResult DeleteSecret(const QString& service, const QString& key);

} // namespace Keyring
