// What becomes of the Out copy of a message once the server took it. The
// send queue, the send thread's callers and the composer all settle it here,
// so a delivered message is never sent twice and never lost.
#pragma once
#include <QString>

class TIndexItem;
class TtwMailbox;

// The "Status" letters of a stored message that was already delivered.
bool IsSentStatus(const QString& status);

// stored: the Sent copy is on disk, or a "D" letter said not to keep one; the
// Out item is then deleted. Otherwise the Out copy is rewritten with
// "Status: S" in place of "Q" (the queue skips it from then on) and false is
// answered, with the reason in error.
bool SettleSentOutItem(TtwMailbox& out, TIndexItem* item, bool stored, QString* error);
