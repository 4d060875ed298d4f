// What becomes of the Out copy of a message once the server took it. The
// send queue, the send thread's callers and the composer all settle it here,
// so a delivered message is never sent twice and never lost.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TIndexItem;
class TSendRecord;
class TtwMailbox;

// The "Status" letters of a stored message that was already delivered.
bool IsSentStatus(const QString& status);

// stored: the Sent copy is on disk, or a "D" letter said not to keep one; the
// Out item is then deleted. Otherwise the Out copy is rewritten with
// "Status: S" in place of "Q" (the queue skips it from then on) and false is
// answered, with the reason in error.
bool SettleSentOutItem(TtwMailbox& out, TIndexItem* item, bool stored, QString* error);

// The Out items the send record names as taken by a server, settled before a
// run sends anything: none is sent again. When the crash came before the
// record said the copy in Sent was whole on disk, the copy is stored now from
// the Out copy, under the UID the record gave it, in place of any copy under
// that UID (one the crash may have cut short). Answers how many items were
// settled; log receives a line for each.
int SettleRecordedOutItems(TtwMailbox& out, TSendRecord& record,
                           const std::function<TtwMailbox*(const QString& name)>& sentFolder, QStringList& log);

// The messages the record of direct sends names as taken by a server whose
// copy in Sent was not yet whole on disk: each copy is stored from the
// record, in place of any copy under its UID, and the record goes once all
// are settled. Run before any direct send starts. Answers how many were
// filed; log receives a line for each.
int SettleRecordedDirectSends(TSendRecord& record, const std::function<TtwMailbox*(const QString& name)>& sentFolder,
                              QStringList& log);
