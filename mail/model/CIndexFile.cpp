#include "mail/model/CIndexFile.h"

#include "foundation/CCodePages.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CSideBySide.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CIndexValues.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr char kMagic[] = "TWI_MBOX_INDEX";
constexpr int kFileVersion = 1;
constexpr int kRecordVersion = 2;
// Fewer records than this are decoded on the calling thread alone.
constexpr size_t kRecordsPerWorker = 4096;
// Fewer records than this are encoded on the calling thread alone.
constexpr size_t kRecordsPerSaveWorker = 8192;

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Decodes records [first, last) of bounds into out; false when one of them
// cannot be read. Neighbours share texts through the entry before them.
bool DecodeRecords(const std::vector<const char*>& bounds, size_t first, size_t last, int version,
                   const IMailboxLookup* lookup, std::vector<TIndexItem*>& out)
{
    for (size_t i = first; i < last; ++i) {
        TIndexValueReader r(bounds[i], bounds[i + 1] - bounds[i]);
        r.ReadListBegin();
        auto item = std::make_unique<TIndexItem>();
        if (!item->ReadIndexRecord(r, version, lookup, i > first ? out[i - 1] : nullptr))
            return false;
        while (r.NextTag() != itEndOfList)
            r.SkipValue();
        r.ReadListEnd();
        out[i] = item.release();
    }
    return true;
}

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

// The records split among up to one worker per core: a large index is mostly
// texts to convert, which the workers do side by side.
bool DecodeAllRecords(const std::vector<const char*>& bounds, int version, const IMailboxLookup* lookup,
                      std::vector<TIndexItem*>& out)
{
    const size_t count = bounds.size() - 1;
    const size_t workers = std::clamp<size_t>(count / kRecordsPerWorker, 1,
                                              std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::optional<TSerialLookup> serial;
    if (lookup && workers > 1)
        serial.emplace(*lookup);
    const IMailboxLookup* shared = serial ? &*serial : lookup;
    std::atomic<bool> ok = true;
    const auto decode = [&](size_t w) {
        try {
            if (!DecodeRecords(bounds, count * w / workers, count * (w + 1) / workers, version, shared, out))
                ok = false;
        } catch (const std::exception&) {
            ok = false;
        }
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(decode, w);
    decode(0);
    for (std::thread& t : threads)
        t.join();
    return ok;
}

// The framing and every record of a whole index in memory. The records'
// bounds are found first by skipping (no allocation), then the records are
// decoded, in parallel when there are many.
bool ReadEntries(const QByteArray& data, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& read)
{
    TIndexValueReader r(data.constData(), data.size());
    const int first = r.NextTag();
    if (first == itShortText || first == itLongText || first == itUtf8Text || first == itWideText)
        r.ReadText();
    const int next = r.NextTag();
    if (next == itInt8 || next == itInt16 || next == itInt32)
        r.ReadInteger();
    while (r.NextTag() >= 0 && r.NextTag() != itBeginList)
        r.SkipValue();
    if (r.AtEnd())
        return true; // an empty file holds no entries
    r.ReadListBegin();
    const int version = r.ReadInteger();
    std::vector<const char*> bounds;
    while (r.NextTag() != itEndOfList) {
        if (r.AtEnd())
            throw EIndexFormatError("index ends before its last entry");
        bounds.push_back(r.Position());
        r.SkipValue();
    }
    bounds.push_back(r.Position());
    std::vector<TIndexItem*> items(bounds.size() - 1, nullptr);
    const bool ok = DecodeAllRecords(bounds, version, lookup, items);
    if (!ok) {
        qDeleteAll(items);
        return false;
    }
    read.reserve(read.size() + qsizetype(items.size()));
    for (TIndexItem* item : items) {
        item->RepairMark();
        item->Mailbox = owner;
        read.append(item);
    }
    return true;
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

// The records of many entries are encoded side by side, each share into a
// buffer of its own, and written in order.
bool WriteRecordsSideBySide(QIODevice& device, TIndexValueWriter& w, const TIndexItems& items)
{
    const size_t workers = SideBySideWorkers(size_t(items.size()), kRecordsPerSaveWorker);
    if (workers == 1)
        return WriteRecords(w, items, 0, items.size());
    std::vector<QByteArray> shares(workers * kJobsPerWorker);
    const qsizetype n = items.size();
    const qsizetype parts = qsizetype(shares.size());
    RunSideBySide(shares.size(), workers, [&](size_t i) {
        QBuffer buffer(&shares[i]);
        buffer.open(QIODevice::WriteOnly);
        TIndexValueWriter share(buffer);
        WriteRecords(share, items, n * qsizetype(i) / parts, n * qsizetype(i + 1) / parts);
    });
    if (!w.Flush())
        return false;
    for (const QByteArray& share : shares)
        if (device.write(share) != share.size())
            return false;
    return true;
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

bool ReadIndexData(const QByteArray& data, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error)
{
    TIndexItems read;
    bool ok = false;
    try {
        ok = ReadEntries(data, owner, lookup, read);
        if (!ok)
            SetError(error, QStringLiteral("The index holds an entry that cannot be read."));
    } catch (const EIndexFormatError& e) {
        SetError(error, QStringLiteral("The index is damaged: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!ok) {
        qDeleteAll(read);
        return false;
    }
    items.append(read);
    return true;
}

bool LoadIndexFile(const QString& path, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("The index %1 cannot be opened: %2").arg(path, file.errorString()));
        return false;
    }
    // Mapped rather than copied: the entries copy their texts out before the
    // mapping goes.
    uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (!mapped)
        return ReadIndexFile(file, owner, lookup, items, error);
    const auto unmap = qScopeGuard([&] { file.unmap(mapped); });
    return ReadIndexData(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size())),
                         owner, lookup, items, error);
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
