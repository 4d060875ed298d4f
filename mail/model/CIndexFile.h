// The index files of a mailbox: ".idb" (typed values, read and written) and
// the older ".idx" (comma text, read only).
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/CIndexItemBlock.h"
#include "mail/model/CIndexValues.h"

#include <QString>

#include <memory>
#include <vector>

class QFile;
class QIODevice;
class IIndexOwner;
class IMailboxLookup;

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

// The whole of an open file mapped for reading (null when empty or not
// mappable), its cached pages mapped at once; the caller unmaps it.
uchar* MapWholeFile(QFile& file);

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
// The entries of places read by ReadIndexPlaces, as the whole index makes
// them: side by side in one block and, when there are many, their texts in
// shared blocks, so they cost no allocation each. The bytes must outlive the
// reader only.
class TIndexPlaceReader {
public:
    // From this many entries on, they share blocks of texts.
    static constexpr qsizetype kEntriesSharingTexts = 1024;

    // expected: how many entries it will be asked for. file: the index file
    // the bytes are, held, whose previews the many entries read only when
    // asked for; none copies them.
    TIndexPlaceReader(const QByteArray& data, int version, IIndexOwner* owner, const IMailboxLookup* lookup,
                      qsizetype expected, QExplicitlySharedDataPointer<const TIndexFileValues> file = {});

    // Null when the record cannot be read. A mark out of range is left for
    // the caller to repair (RepairMark): the repair tells the owner, so
    // entries may be read on several threads.
    std::unique_ptr<TIndexItem> Read(const TIndexPlace& place);

private:
    const QByteArray& FData;
    int FVersion;
    IIndexOwner* FOwner;
    const IMailboxLookup* FLookup;
    TIndexTextBlocks FTexts;
    bool FShareTexts;
    TIndexItemMaker FEntries;
    // The texts of the entry read last, which the next may share.
    TIndexItem FLast;
};
