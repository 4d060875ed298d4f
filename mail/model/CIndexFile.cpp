#include "mail/model/CIndexFile.h"

#include "foundation/CCodePages.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CSideBySide.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CIndexItemBlock.h"
#include "mail/model/CIndexValues.h"
#include "platform/CLargeBlocks.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "TWI_MBOX_INDEX";
constexpr int kFileVersion = 1;
constexpr int kRecordVersion = 2;
// A smaller index is read on the calling thread alone.
constexpr size_t kBytesPerWorker = 1 << 20;
// How far a worker looks for where its first record starts.
constexpr int kGuesses = 64;
constexpr qsizetype kGuessBytes = 64 * 1024;
// Fewer records than this are encoded on the calling thread alone.
constexpr size_t kRecordsPerSaveWorker = 8192;
// Records whose size tells about how many the whole index holds.
constexpr qsizetype kSampledRecords = 64;
// From this size on, the texts of an index share one arena: its last huge
// page, partly used, is little beside the texts.
constexpr qsizetype kBytesSharingTexts = 8 << 20;

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool IsIntegerTag(char tag)
{
    return tag == itInt8 || tag == itInt16 || tag == itInt32;
}

// Whether the records from start until one begins at or after limit, or the
// list of records ends, are whole values.
bool RecordsAreWhole(const char* start, const char* limit, const char* end)
{
    TIndexValueReader r(start, end - start);
    try {
        while (r.Position() < limit && r.NextTag() != itEndOfList)
            r.SkipValue();
        return true;
    } catch (const EIndexFormatError&) {
        return false;
    }
}

// Whether a record seems to start at p: the end of one record's list, the
// start of the next with its message number, and a list of at most
// kGuessBytes followed by another record or the end of the records.
bool LooksLikeRecord(const char* p, const char* end)
{
    if (p[-1] != char(itEndOfList) || !IsIntegerTag(p[1]))
        return false;
    TIndexValueReader r(p, std::min<qsizetype>(end - p, kGuessBytes));
    try {
        r.SkipValue();
    } catch (const EIndexFormatError&) {
        return false;
    }
    return r.NextTag() == itEndOfList || r.NextTag() == itBeginList;
}

// The first of a few places in [from, limit) that look like a record start;
// limit when none does. Bounded, so that a hostile file costs a walk on one
// thread at worst.
const char* GuessRecordStart(const char* from, const char* limit, const char* end)
{
    int tries = 0;
    for (const char* p = from; limit - p > 2 && end - p > 2 && tries < kGuesses; ++p) {
        p = static_cast<const char*>(std::memchr(p, itBeginList, size_t(std::min(limit, end - 2) - p)));
        if (!p)
            break;
        if (LooksLikeRecord(p, end))
            return p;
        ++tries;
    }
    return limit;
}

// About how many records the bytes from first to end hold, judged by the
// size of the first few, with a little to spare; 0 for a few records.
qsizetype EstimatedRecords(const char* first, const char* end)
{
    TIndexValueReader r(first, end - first);
    qsizetype counted = 0;
    try {
        for (; counted < kSampledRecords && r.NextTag() != itEndOfList; ++counted)
            r.SkipValue();
    } catch (const EIndexFormatError&) {
        return 0;
    }
    if (counted < kSampledRecords)
        return 0;
    const qsizetype estimate = (end - first) / ((r.Position() - first) / counted);
    return estimate + estimate / 16;
}

// The block the decoding threads share, none for a few records or when so
// much room cannot be had: the shares then make blocks of their own.
TIndexItemBlock* SharedEntries(qsizetype estimate)
{
    try {
        return estimate > 0 ? TIndexItemBlock::Create(estimate) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// What the workers decoding the records of one index share.
struct TDecoding {
    int Version = 0;
    const IMailboxLookup* Lookup = nullptr;
    IIndexOwner* Owner = nullptr;
    bool Mapped = false;
    // Where the entries and their texts go first; none for a small index.
    TIndexItemBlock* Entries = nullptr;
    TIndexTextArena* Texts = nullptr;
};

// Gives back the mapped file pages wholly inside [from, to) once their records
// are decoded: a large index would otherwise stay resident beside the entries
// made from it. The pages stay cached and read the same if touched again.
void DropMappedPages(const char* from, const char* to)
{
    static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (uintptr_t(from) + page - 1) & ~(page - 1);
    const uintptr_t end = uintptr_t(to) & ~(page - 1);
    if (start < end)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

// The entries of one share of the records, decoded from where it starts until
// a record begins at or after its limit, or the list of records ends.
struct TShare {
    const char* Start = nullptr;
    const char* End = nullptr;
    bool Ok = false;
    std::vector<TIndexItem*> Entries;
    std::vector<TIndexItem*> BadMarks;

    TShare() = default;
    TShare(const TShare&) = delete;
    TShare& operator=(const TShare&) = delete;
    ~TShare() { Drop(); }
    void Drop()
    {
        qDeleteAll(Entries);
        Entries.clear();
        BadMarks.clear();
        Ok = false;
    }
    // Decodes anew from start; a wrong start fails or ends where no record does.
    void Decode(const char* start, const char* limit, const char* end, const TDecoding& d)
    {
        Drop();
        Start = start;
        TIndexTextBlocks blocks(d.Texts);
        TIndexItemMaker maker(d.Entries);
        TIndexValueReader r(start, end - start, &blocks);
        try {
            while (r.Position() < limit && r.NextTag() != itEndOfList) {
                r.ReadListBegin();
                const TIndexItem* previous = Entries.empty() ? nullptr : Entries.back();
                TIndexItem* item = maker.Make();
                Entries.push_back(item);
                if (!item->ReadIndexRecord(r, d.Version, d.Lookup, previous))
                    return;
                while (r.NextTag() != itEndOfList)
                    r.SkipValue();
                r.ReadListEnd();
                item->Mailbox = d.Owner;
                if (item->MarkOutOfRange())
                    BadMarks.push_back(item);
            }
            End = r.Position();
            Ok = true;
        } catch (const EIndexFormatError&) {
        }
        if (Ok && d.Mapped)
            DropMappedPages(Start, End);
    }
};

// The controller's lookup, one caller at a time: the decoding workers ask it
// while the thread that owns the folder tree waits for them.
class TSerialLookup : public IMailboxLookup {
public:
    explicit TSerialLookup(const IMailboxLookup& lookup) : Lookup(lookup) {}
    IIndexOwner* FindMailboxByPath(const QString& relativePath) const override
    {
        const std::lock_guard<std::mutex> hold(Mutex);
        return Lookup.FindMailboxByPath(relativePath);
    }

private:
    const IMailboxLookup& Lookup;
    mutable std::mutex Mutex;
};

// Threads share the bytes out in a few shares each, to keep every thread busy
// to the end; each share is decoded from a guessed record start. A guess is
// right when the share before it ends there; a share whose guess was wrong is
// decoded again from where the share before it ended, so the entries are
// always those of one pass from the first record. Marks are repaired
// afterwards, as a repair reaches the entry a link stands for. False when a
// record cannot be read; throws when the records are not whole.
bool DecodeRecords(const char* first, const char* end, int version, IIndexOwner* owner,
                   const IMailboxLookup* lookup, bool mapped, TIndexItems& out)
{
    const qsizetype size = end - first;
    const size_t threads = SideBySideWorkers(size_t(size), kBytesPerWorker);
    const qsizetype count = qsizetype(threads == 1 ? 1 : threads * kJobsPerWorker);
    const auto limit = [&](qsizetype n) { return n + 1 == count ? end : first + size * (n + 1) / count; };
    std::optional<TSerialLookup> serial;
    if (lookup && count > 1)
        serial.emplace(*lookup);
    const qsizetype estimate = EstimatedRecords(first, end);
    TIndexItemBlock* entries = SharedEntries(estimate);
    const auto release = qScopeGuard([entries] {
        if (entries)
            entries->Release();
    });
    std::optional<TIndexTextArena> texts;
    if (size >= kBytesSharingTexts)
        texts.emplace(size);
    const TDecoding d{version, serial ? &*serial : lookup, owner, mapped, entries, texts ? &*texts : nullptr};
    std::vector<TShare> shares(static_cast<size_t>(count));
    // Room for a share's entries at once, not grown and copied a few times.
    for (TShare& share : shares)
        share.Entries.reserve(size_t(estimate / count + estimate / count / 8));
    std::atomic<bool> failed = false;
    RunSideBySide(shares.size(), threads, [&](size_t job) {
        const qsizetype n = qsizetype(job);
        try {
            const char* start = n == 0 ? first : GuessRecordStart(first + size * n / count, limit(n), end);
            shares[job].Decode(start, limit(n), end, d);
        } catch (const std::exception&) {
            failed = true;
        }
    });
    if (failed)
        return false;
    const char* at = first;
    for (qsizetype n = 0; n < count; ++n) {
        TShare& share = shares[size_t(n)];
        if (!share.Ok || share.Start != at) {
            try {
                share.Decode(at, limit(n), end, d);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        if (!share.Ok) {
            if (!RecordsAreWhole(at, limit(n), end))
                throw EIndexFormatError("index ends before its last entry");
            return false;
        }
        at = share.End;
    }
    if (at == end)
        throw EIndexFormatError("index ends before its last entry");
    size_t total = 0;
    for (const TShare& share : shares)
        total += share.Entries.size();
    ReserveFilled(out, size_t(out.size()) + total);
    for (TShare& share : shares) {
        for (TIndexItem* item : share.BadMarks)
            item->RepairMark();
        for (TIndexItem* item : share.Entries)
            out.append(item);
        share.Entries.clear();
    }
    return true;
}

// Reads the framing up to the first record; false when the index holds none.
bool ReadFraming(TIndexValueReader& r, int& version)
{
    const int first = r.NextTag();
    if (first == itShortText || first == itLongText || first == itUtf8Text || first == itWideText)
        r.ReadText();
    if (IsIntegerTag(char(r.NextTag())))
        r.ReadInteger();
    while (r.NextTag() >= 0 && r.NextTag() != itBeginList)
        r.SkipValue();
    if (r.AtEnd())
        return false;
    r.ReadListBegin();
    version = r.ReadInteger();
    return true;
}

void Skip(TIndexValueReader& r, int count)
{
    for (int i = 0; i < count; ++i)
        r.SkipValue();
}

// One record's place, in the order WriteIndexRecord writes its values; false
// when its message is not plainly in the mailbox file. digits: the record
// before's status digits, which most records repeat.
bool ReadPlace(TIndexValueReader& r, TIndexPlace& place, QString& digits)
{
    place.Record = r.Position();
    r.ReadListBegin();
    Skip(r, 12); // number, icon, subject, from, date, size, to, priority, three flags, mark
    place.Offset = r.ReadInteger();
    place.Length = r.ReadInteger();
    Skip(r, 8); // user columns, ids, references, annotation, legacy status
    place.Deleted = r.ReadBoolean();
    r.SkipValue(); // preview
    digits = r.ReadText(digits);
    r.SkipValue(); // account
    const bool linked = !r.ReadText().isEmpty();
    Skip(r, 2); // delivery date, UID
    const bool ownFile = !r.ReadText().isEmpty();
    while (r.NextTag() != itEndOfList)
        r.SkipValue();
    r.ReadListEnd();
    const bool bodyHere = digits.size() > 12 && digits.at(12) != u'0';
    return bodyHere && !linked && !ownFile;
}

// The framing and every record of a whole index in memory.
bool ReadEntries(const char* data, qsizetype size, IIndexOwner* owner, const IMailboxLookup* lookup, bool mapped,
                 TIndexItems& read)
{
    TIndexValueReader r(data, size);
    int version = 0;
    if (!ReadFraming(r, version))
        return true; // an empty file holds no entries
    return DecodeRecords(r.Position(), data + size, version, owner, lookup, mapped, read);
}

bool WriteRecords(TIndexValueWriter& w, const TIndexItems& items, qsizetype first, qsizetype last)
{
    for (qsizetype i = first; i < last; ++i) {
        w.WriteListBegin();
        if (!items.at(i)->WriteIndexRecord(w))
            return false;
        w.WriteListEnd();
    }
    return true;
}

// About the bytes of the records of items [first, last): ASCII texts, a byte
// a character, and the values around them.
qsizetype RecordBytesHint(const TIndexItems& items, qsizetype first, qsizetype last)
{
    constexpr qsizetype kAroundTexts = 100;
    qsizetype bytes = 0;
    for (qsizetype i = first; i < last; ++i) {
        const TIndexItem& item = *items.at(i);
        bytes += kAroundTexts + item.Preview.Value().size();
        for (const QString* v : {&item.Subject, &item.From, &item.SizeText, &item.To, &item.MessageId,
                                 &item.InReplyTo, &item.References, &item.Account, &item.UID})
            bytes += v->size();
    }
    return bytes + bytes / 16;
}

// The records of many entries are encoded side by side, each share into a
// buffer of its own, and written in order as soon as the shares before it
// are: the writes, and the disk's own writing of a file, go on while the
// later shares are encoded, so the closing sync has less left to wait for.
bool WriteRecordsSideBySide(QIODevice& device, TIndexValueWriter& w, const TIndexItems& items)
{
    const size_t workers = SideBySideWorkers(size_t(items.size()), kRecordsPerSaveWorker);
    if (workers == 1)
        return WriteRecords(w, items, 0, items.size());
    if (!w.Flush())
        return false;
    std::vector<QByteArray> shares(workers * kJobsPerWorker);
    std::vector<bool> encoded(shares.size(), false);
    const qsizetype n = items.size();
    const qsizetype parts = qsizetype(shares.size());
    auto* file = qobject_cast<QFileDevice*>(&device);
    std::mutex order;
    size_t written = 0;
    bool ok = true;
    RunSideBySide(shares.size(), workers, [&](size_t i) {
        const qsizetype first = n * qsizetype(i) / parts;
        const qsizetype last = n * qsizetype(i + 1) / parts;
        TIndexValueWriter share;
        share.Reserve(RecordBytesHint(items, first, last));
        WriteRecords(share, items, first, last);
        const std::lock_guard lock(order);
        shares[i] = share.TakeBytes();
        encoded[i] = true;
        for (; written < shares.size() && encoded[written]; ++written) {
            QByteArray& next = shares[written];
            const qint64 at = device.pos();
            ok = ok && device.write(next) == next.size();
            if (ok && file)
                StartWriteBack(*file, at, next.size());
            next = QByteArray();
        }
    });
    return ok;
}

} // namespace

bool WriteIndexFile(QIODevice& device, const TIndexItems& items, QString* error)
{
    TIndexValueWriter w(device);
    w.WriteText(QString::fromLatin1(kMagic));
    w.WriteInteger(kFileVersion);
    w.WriteListBegin();
    w.WriteInteger(kRecordVersion);
    const bool written = WriteRecordsSideBySide(device, w, items);
    w.WriteListEnd();
    if (!w.Flush() || !written) {
        SetError(error, QStringLiteral("The index could not be written: %1").arg(device.errorString()));
        return false;
    }
    return true;
}

bool SaveIndexFile(const QString& path, const TIndexItems& items, QString* error)
{
    return ReplaceFileWith(path, [&](QFileDevice& file) { return WriteIndexFile(file, items, error); }, error);
}

bool ReadIndexFile(QIODevice& device, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error)
{
    return ReadIndexData(device.readAll(), owner, lookup, items, error);
}

namespace {

bool ReadIndexBytes(const QByteArray& data, bool mapped, IIndexOwner* owner, const IMailboxLookup* lookup,
                    TIndexItems& items, QString* error)
{
    TIndexItems read;
    bool ok = false;
    try {
        ok = ReadEntries(data.constData(), data.size(), owner, lookup, mapped, read);
        if (!ok)
            SetError(error, QStringLiteral("The index holds an entry that cannot be read."));
    } catch (const EIndexFormatError& e) {
        SetError(error, QStringLiteral("The index is damaged: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!ok) {
        qDeleteAll(read);
        return false;
    }
    items.TakeAll(std::move(read));
    return true;
}

} // namespace

uchar* MapWholeFile(QFile& file)
{
    uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    // Pages in the cache are mapped in one call, not a fault each; where the
    // system cannot, they come one by one as before.
    if (mapped)
        madvise(mapped, size_t(file.size()), MADV_POPULATE_READ);
    return mapped;
}

bool ReadIndexData(const QByteArray& data, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error)
{
    return ReadIndexBytes(data, false, owner, lookup, items, error);
}

bool LoadIndexFile(const QString& path, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("The index %1 cannot be opened: %2").arg(path, file.errorString()));
        return false;
    }
    // Mapped only while it is read: the entries keep copies of the texts
    // they have not decoded, whatever happens to the file later.
    uchar* mapped = MapWholeFile(file);
    if (!mapped)
        return ReadIndexFile(file, owner, lookup, items, error);
    const auto unmap = qScopeGuard([&] { file.unmap(mapped); });
    return ReadIndexBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size())),
                          true, owner, lookup, items, error);
}

bool LoadLegacyIndexFile(const QString& path, IIndexOwner* owner, const IMailboxLookup* lookup,
                         TIndexItems& items, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("The index %1 cannot be opened: %2").arg(path, file.errorString()));
        return false;
    }
    file.readLine(); // stamp, count and 0: not needed to read the entries
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        auto item = std::make_unique<TIndexItem>();
        item->ReadLegacyIndexLine(CodePages::DecodeUtf8OrSystem(line), lookup);
        item->Mailbox = owner;
        items.append(item.release());
    }
    return true;
}

bool ReadIndexPlaces(const QByteArray& data, std::vector<TIndexPlace>& places, int& version)
{
    places.clear();
    TIndexValueReader r(data.constData(), data.size());
    try {
        if (!ReadFraming(r, version))
            return true;
        QString digits;
        while (r.NextTag() != itEndOfList) {
            TIndexPlace& place = places.emplace_back();
            if (!ReadPlace(r, place, digits))
                return false;
        }
        r.ReadListEnd();
        return true;
    } catch (const EIndexFormatError&) {
        return false;
    }
}

// Fewer entries read at their places take their texts one by one: a shared
// block would stay with the few.
TIndexPlaceReader::TIndexPlaceReader(const QByteArray& data, int version, IIndexOwner* owner,
                                     const IMailboxLookup* lookup, qsizetype expected,
                                     QExplicitlySharedDataPointer<const TIndexFileValues> file)
    : FData(data), FVersion(version), FOwner(owner), FLookup(lookup),
      FShareTexts(expected >= kEntriesSharingTexts), FEntries(expected)
{
    if (FShareTexts)
        FTexts.LeaveStoredIn(std::move(file), data.constData());
}

std::unique_ptr<TIndexItem> TIndexPlaceReader::Read(const TIndexPlace& place)
{
    const char* end = FData.constData() + FData.size();
    TIndexValueReader r(place.Record, end - place.Record, FShareTexts ? &FTexts : nullptr);
    std::unique_ptr<TIndexItem> item(FEntries.Make());
    try {
        r.ReadListBegin();
        if (!item->ReadIndexRecord(r, FVersion, FLookup, &FLast))
            return nullptr;
    } catch (const EIndexFormatError&) {
        return nullptr;
    }
    item->Mailbox = FOwner;
    FLast.Assign(*item);
    return item;
}
