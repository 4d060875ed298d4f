// The index files of a mailbox: ".idb" (typed values, read and written) and
// the older ".idx" (comma text, read only).
#pragma once
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class IIndexOwner;
class IMailboxLookup;
class TIndexItem;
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

// Where one record's message lies in the mailbox file, read without making
// its entry; Record is where the record starts in the index bytes.
struct TIndexPlace {
    qint64 Offset = 0;
    qint64 Length = 0;
    bool Deleted = false;
    const char* Record = nullptr;
};

// The places of every record of an index's bytes, in list order. False when
// the bytes cannot be read, or when a record's message is not plainly in the
// mailbox file (a body left on the server, a file of its own, a link):
// such an index is read whole.
bool ReadIndexPlaces(const QByteArray& data, std::vector<TIndexPlace>& places, int& version);
// The entry of one place read by ReadIndexPlaces, as the whole index makes it;
// null when it cannot be read.
std::unique_ptr<TIndexItem> ReadIndexEntryAt(const QByteArray& data, const TIndexPlace& place, int version,
                                             IIndexOwner* owner, const IMailboxLookup* lookup);
