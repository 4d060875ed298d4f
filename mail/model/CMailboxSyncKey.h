// A server folder's synchronise state: one key of its settings file, read and
// written apart from the settings the mailbox holds (their save keeps it).
#pragma once
#include <QString>

class TtwMailbox;

// Empty when there is none or the mailbox has no settings file.
QString ReadServerSyncState(const TtwMailbox& mailbox);
// An empty state removes the key; false when the file could not be written.
bool WriteServerSyncState(const TtwMailbox& mailbox, const QString& state);
