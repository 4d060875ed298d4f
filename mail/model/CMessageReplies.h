// The user's own replies to a message: entries of the account's draft and sent
// mailboxes and of Out whose In-Reply-To is the message's Message-Id.
#pragma once
#include <QStringList>

class TmsCustomMessage;

// Each result is a digit naming the mailbox ("0" draft, "1" Out, "2" sent),
// the mailbox's path relative to its tree root, "/" and the entry's thread key.
// Nothing happens for a null results; a message without Message-Id has none.
void FindRepliesToMessage(const TmsCustomMessage& message, QStringList* results);
