// The desktop's secret store (Secret Service) through QtKeychain. Calls wait
// on a local event loop until the store answers, for a bounded time: a store
// still waiting on the user then counts as unavailable, and its late answer
// is taken by the job alone (main thread only).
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

// The longest wait for an answer (20 s unless set).
void SetWait(int ms);
// Jobs started and not answered yet, those given up on included.
int PendingJobs();

} // namespace Keyring
