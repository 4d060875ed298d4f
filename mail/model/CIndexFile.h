// The index files of a mailbox: ".idb" (typed values, read and written) and
// the older ".idx" (comma text, read only).
#pragma once
#include <QString>

class QIODevice;
class IIndexOwner;
class IMailboxLookup;
class TIndexItems;

// Writes the framing and every entry in list order; false with a reason when
// a write fails.
bool WriteIndexFile(QIODevice& device, const TIndexItems& items, QString* error = nullptr);
bool SaveIndexFile(const QString& path, const TIndexItems& items, QString* error = nullptr);

// Appends the entries read to items (their Mailbox set to owner). A damaged or
// cut file answers false with a reason; the entries read so far are freed.
bool ReadIndexFile(QIODevice& device, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error = nullptr);
// The same over the bytes of a whole index; the entries keep no reference to them.
bool ReadIndexData(const QByteArray& data, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error = nullptr);
bool LoadIndexFile(const QString& path, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error = nullptr);

// An ".idx" file: the header line, then one entry per line.
bool LoadLegacyIndexFile(const QString& path, IIndexOwner* owner, const IMailboxLookup* lookup,
                         TIndexItems& items, QString* error = nullptr);
