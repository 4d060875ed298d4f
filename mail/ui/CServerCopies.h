// The copies a server keeps of local messages: each account's server folder
// lists them by Message-Id, with the marks the next mail check acts on.
#pragma once
#include <QString>

class IMailFrame;
class TtwMailbox;

// What ServerCopyFlags answers for a message no server folder lists.
constexpr quint8 kServerFlagsNotFound = 8;

// The account's server folder with its index loaded; none without one.
TtwMailbox* LoadedServerMailbox(const IMailFrame& main, const QString& accountName);
// The marks of the account's server copy of the message; kServerFlagsNotFound
// when either text is empty or no copy is listed.
quint8 ServerCopyFlags(const IMailFrame& main, const QString& messageId, const QString& accountName);
