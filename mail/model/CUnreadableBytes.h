// Bytes of a mailbox file that cannot be read as a message (before its first
// separator line: a zeroed block, a message that lost its separator, foreign
// content) are never dropped by a rebuild: they go to a file of their own
// beside the mailbox file, which the log names.
#pragma once
#include <QString>

// Whether the first length bytes of the file hold more than blank lines.
bool HoldsUnreadableBytes(const QString& mbx, qint64 length);

// The first length bytes of mbx copied, synced, into a new file named after it
// ("In.unreadable-20260301-101500.bin"); its path, or empty with error set.
QString SetAsideUnreadableBytes(const QString& mbx, qint64 length, QString* error);
