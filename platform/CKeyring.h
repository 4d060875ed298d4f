// The desktop's secret store (Secret Service) through QtKeychain. A write or
// a delete is asked and answered later: the store may hold it behind an
// unlock or new-keyring prompt for as long as the user takes, and nothing
// waits for it. A read that a caller needs at once waits on a local event
// loop for a bounded time; a store still waiting on the user then counts as
// unavailable, and its late answer is taken by the job alone. The store
// serves its jobs in the order asked (main thread only).
#pragma once
#include <QString>

#include <functional>

enum class TKeyringResult {
    Ok,
    NotFound,
    Unavailable,   // no secret service, or a locked store whose unlock was refused
};

namespace Keyring {

using TAnswer = std::function<void(TKeyringResult)>;

// True when a secret service runs (or can be started) on the session bus.
// Asks the bus, never the store, so it answers at once.
bool Available();

TKeyringResult ReadSecret(const QString& service, const QString& key, QString& secret);
// Asked without waiting; answer, when given, hears the store's answer later.
void WriteSecret(const QString& service, const QString& key, const QString& secret, TAnswer answer = {});
void DeleteSecret(const QString& service, const QString& key, TAnswer answer = {});
// Read, then answer with what was found.
void ReadSecretLater(const QString& service, const QString& key,
                     std::function<void(TKeyringResult, const QString&)> answer);

// The longest wait of ReadSecret (20 s unless set).
void SetWait(int ms);
// Jobs started and not answered yet, those given up on included.
int PendingJobs();
// ReadSecret calls waiting for their answer now: while one waits, so does
// every window.
int WaitingReads();

} // namespace Keyring
