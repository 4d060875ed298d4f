// Whether a mailbox's index still describes its ".mbx" file. An index can be
// older or newer than the file (a file restored from a backup, a file-system
// rollback, an index copied from another folder): its entries would then
// point past the file's end or across other messages.
#pragma once
#include <QString>

class TIndexItems;

// The entries stored in the file must lie inside it without overlapping,
// and start and end at separator lines (or the file's end). What the order
// of the entries gives is checked for all; the file is read where an entry
// does not begin where the one before ended, and at a spread of others, so
// the check costs a few reads however large the folder. False, with what did
// not fit in why, otherwise. Entries of message files and of messages left
// on a server are not in the file and not checked.
bool EntriesFitMailboxFile(const TIndexItems& items, const QString& mbx, QString* why);
