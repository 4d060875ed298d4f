/*
 * Searches mailbox folders, and on request contacts, calendar, notes and diaries, and gathers the
 * matches in a results folder. A full search loads each folder's index and tests the rule on a
 * message made per record; a quick search looks for the text's byte forms in the mailbox file and
 * maps each place back to a record. The quick way first tries to leave the index unloaded, and
 * otherwise scans on a second thread while the index loads. Mail matches wait in FFound and are
 * handed over folder by folder. Cancelled is tested between steps.
 */
#include "automation/CSearchEngine.h"

#include "foundation/CCodePages.h"
#include "foundation/CSideBySide.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CIndexFile.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"
#include "shell/IPimSearch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

const char* const kIndexFields[] = {
    "x-priority",    "x-mark",           "%marked%",          "%markedas%",       "subject",
    "from",          "x-account",        "date",              "delivery-date",    "%dateafter%",
    "%datebefore%",  "%dateon%",         "%deliveredafter%",  "%deliveredbefore%", "%deliveredon%",
    "x-tavo-annotation",
};
constexpr int kBreathMs = 10;
// Places held from a scan that runs ahead of the index (16 MB); beyond them
// the file is scanned again once the records are known.
constexpr size_t kOccurrenceLimit = 2'000'000;
constexpr int kQuotedPrintableLine = 76;

// The C library's memmem, the fastest substring search at hand.
qsizetype IndexIn(const QByteArray& block, const QByteArray& pattern, qsizetype from)
{
    // from may not lie past the block's end, or the size left would wrap to a huge one.
    const void* hit = memmem(block.constData() + from, size_t(block.size() - from), pattern.constData(),
                             size_t(pattern.size()));
    return hit ? static_cast<const char*>(hit) - block.constData() : -1;
}

// Sixteen bytes at a time: ASCII capitals take their small letters, every
// other byte stays as it is.
void FoldAscii(QByteArray& bytes)
{
    using TBytes = unsigned char __attribute__((vector_size(16)));
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        TBytes v;
        std::memcpy(&v, p + i, sizeof v);
        // Subtracting 'A' wraps smaller bytes round to large values, so one unsigned comparison
        // tests both ends: G (0x47) gives 6 and is folded, @ (0x40) gives 255 and is not. A byte
        // that passes becomes all ones, and masking with 32 leaves the distance to the small
        // letter.
        const TBytes capital = (v - static_cast<unsigned char>('A')) < 26;
        v += capital & 32;
        std::memcpy(p + i, &v, sizeof v);
    }
    for (; i < n; ++i)
        p[i] = static_cast<unsigned char>(p[i] + (static_cast<unsigned char>(p[i] - 'A') < 26u ? 32 : 0));
}

// The patterns as the scan compares them with the (folded) bytes; longest
// gets the longest one's length.
QByteArrayList ComparedForms(const QByteArrayList& patterns, bool caseSensitive, qsizetype& longest)
{
    // Folded by the same rule as the blocks, or a pattern with a capital could not match. longest
    // only grows, so callers start it at 0.
    QByteArrayList forms = patterns;
    for (QByteArray& pattern : forms) {
        if (!caseSensitive)
            FoldAscii(pattern);
        longest = std::max(longest, pattern.size());
    }
    return forms;
}

// The records that live in the folder's file, by offset.
std::vector<TIndexItem*> RecordsByOffset(const TtwMailbox& folder)
{
    std::vector<TIndexItem*> records;
    for (TIndexItem* item : folder.Items)
        if (item->Length > 0 && item->GetFileId().isEmpty() && !item->SourceMailbox)
            records.push_back(item);
    std::sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->Offset < b->Offset; });
    return records;
}

TIndexItem* RecordAt(const std::vector<TIndexItem*>& records, qint64 offset)
{
    // The last record starting at or before offset is the only candidate, as long as records do
    // not overlap. With records at 0 (length 100) and 150 (length 50), offset 199 finds the
    // second, while 120 falls in the gap and gives null.
    auto after = std::upper_bound(records.begin(), records.end(), offset,
                                  [](qint64 value, const TIndexItem* item) { return value < item->Offset; });
    if (after == records.begin())
        return nullptr;
    TIndexItem* item = *(after - 1);
    return offset < qint64(item->Offset) + item->Length ? item : nullptr;
}

// The open file is the one its path names now, as long as when it was read.
bool StillTheFileAtItsPath(const QFile& file, qint64 size)
{
    struct stat held {}, named {};
    // The handle goes on naming the opened file even after another has taken its path, so both are
    // asked and compared.
    if (::fstat(file.handle(), &held) != 0 || ::stat(QFile::encodeName(file.fileName()).constData(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino && held.st_size == size
           && named.st_size == size && held.st_mtim.tv_sec == named.st_mtim.tv_sec
           && held.st_mtim.tv_nsec == named.st_mtim.tv_nsec;
}

qint64 RecordsEnd(const std::vector<TIndexItem*>& records)
{
    // Deleted records do not count: a file that is cut short within those alone still passes
    // CheckFile.
    qint64 end = 0;
    for (const TIndexItem* item : records)
        if (!item->Deleted)
            end = std::max(end, qint64(item->Offset) + item->Length);
    return end;
}

// The places of messages in the file (not deleted ones alone), by offset.
std::vector<const TIndexPlace*> PlacesByOffset(const std::vector<TIndexPlace>& places)
{
    // Pointers into places: that vector must stay unchanged while the result is in use.
    std::vector<const TIndexPlace*> sorted;
    for (const TIndexPlace& place : places)
        if (place.Length > 0)
            sorted.push_back(&place);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->Offset < b->Offset; });
    return sorted;
}

// Where the place holding offset stands in sorted; -1 when none does.
qsizetype PlaceAt(const std::vector<const TIndexPlace*>& sorted, qint64 offset)
{
    auto after = std::upper_bound(sorted.begin(), sorted.end(), offset,
                                  [](qint64 value, const TIndexPlace* place) { return value < place->Offset; });
    if (after == sorted.begin())
        return -1;
    const TIndexPlace* place = *(after - 1);
    return offset < place->Offset + place->Length ? after - 1 - sorted.begin() : -1;
}

bool UsedRow(const TtwFilter& rule, int row)
{
    return row == 0 || rule.Joiners[row - 1] != fjNone;
}

} // namespace

bool IsIndexField(const QString& field)
{
    const QString key = field.trimmed().toLower();
    return std::any_of(std::begin(kIndexFields), std::end(kIndexFields),
                       [&](const char* name) { return key == QLatin1String(name); });
}

QByteArrayList QuickSearchPatterns(const QString& text, int systemCodePage)
{
    QByteArrayList plain{text.toUtf8()};
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        const QByteArray local = CodePages::WideToCodePage(text, systemCodePage);
        if (!local.isEmpty() && local != plain.first())
            plain << local;
    }
    // Each byte form is also sought in quoted-printable, as a mail body may carry it that way.
    // With code page 1252, é gives C3 A9 and E9, then =C3=A9 and =E9. Equal forms are kept once.
    QByteArrayList patterns = plain;
    for (const QByteArray& bytes : plain) {
        const QByteArray quoted = EncodeQuotedPrintableText(bytes, kQuotedPrintableLine, false);
        if (!quoted.isEmpty() && !patterns.contains(quoted))
            patterns << quoted;
    }
    // An empty pattern would match at every offset.
    patterns.removeAll(QByteArray());
    return patterns;
}

bool ScanForPatterns(QIODevice& file, const QByteArrayList& patterns, bool caseSensitive, qint64 blockSize,
                     const TScanHit& onHit, const std::function<bool()>& betweenBlocks, QByteArray* kept)
{
    if (patterns.isEmpty())
        return true;
    qsizetype longest = 0;
    const QByteArrayList folded = ComparedForms(patterns, caseSensitive, longest);
    // Blocks overlap by one byte less than the longest pattern, so a match cut by a block's end
    // lies whole in the next: with 5 bytes and blocks of 100, the second block starts at 96 and
    // holds a match at 97. A block of at least two pattern lengths keeps each step going forward.
    const qint64 overlap = longest - 1;
    blockSize = std::max(blockSize, qint64(longest) * 2);
    // Per pattern, the file offset to go on from. It outlasts the block, so a match in the overlap
    // is not reported twice, and a message that onHit skipped stays skipped in later blocks.
    std::vector<qint64> resume(folded.size(), 0);
    QByteArray own;
    QByteArray& block = kept ? *kept : own;
    for (qint64 blockStart = 0;;) {
        if (!file.seek(blockStart))
            return false;
        block.resize(blockSize);
        const qint64 read = file.read(block.data(), blockSize);
        if (read < 0)
            return false;
        block.resize(read);
        if (!caseSensitive)
            FoldAscii(block);
        for (qsizetype i = 0; i < folded.size(); ++i) {
            qint64 from = std::max<qint64>(resume[i] - blockStart, 0);
            for (qsizetype hit; from < block.size() && (hit = IndexIn(block, folded[i], from)) >= 0;) {
                resume[i] = std::max(onHit(blockStart + hit), blockStart + hit + 1);
                from = resume[i] - blockStart;
            }
        }
        // A short block is the end of the file. A file ending exactly where a block does takes one
        // more round, over the overlap alone.
        if (block.size() < blockSize)
            return true;
        // Being told to stop counts as success; false is kept for a seek or read that failed.
        if (betweenBlocks && !betweenBlocks())
            return true;
        blockStart += block.size() - overlap;
    }
}

// Knows no records, as it may run while the index loads: it takes the next From line as the start
// of the next message and passes over the bytes up to it. At and Resume grow in step, per pattern:
// where a match was and where the search went on. Complete stays false after a stop, a failed read
// or too many places, and the caller must not replay such a result.
TOccurrences FindOccurrences(QIODevice& file, const QByteArrayList& patterns, bool caseSensitive, qint64 blockSize,
                             size_t limit, const std::atomic<bool>& stop)
{
    TOccurrences found;
    qsizetype longest = 0;
    const QByteArrayList folded = ComparedForms(patterns, caseSensitive, longest);
    for (const QByteArray& pattern : folded)
        found.Lengths.push_back(pattern.size());
    const QByteArray messageStart = caseSensitive ? QByteArray("\nFrom ") : QByteArray("\nfrom ");
    found.At.resize(size_t(folded.size()));
    found.Resume.resize(size_t(folded.size()));
    found.BlockSize = std::max(blockSize, qint64(longest) * 2);
    const qint64 overlap = std::max<qint64>(longest - 1, 0);
    size_t count = 0;
    QByteArray block;
    for (qint64 blockStart = 0;;) {
        if (stop || !file.seek(blockStart))
            return found;
        block.resize(found.BlockSize);
        const qint64 read = file.read(block.data(), found.BlockSize);
        if (read < 0)
            return found;
        block.resize(read);
        found.Size = blockStart + read;
        if (!caseSensitive)
            FoldAscii(block);
        for (qsizetype i = 0; i < folded.size(); ++i) {
            std::vector<qint64>& at = found.At[size_t(i)];
            std::vector<qint64>& resume = found.Resume[size_t(i)];
            qint64 from = resume.empty() ? 0 : std::max<qint64>(resume.back() - blockStart, 0);
            bool startsAhead = true;
            for (qsizetype hit; from < block.size() && (hit = IndexIn(block, folded[i], from)) >= 0;) {
                if (++count > limit)
                    return found;
                // Within the block only: past it the next start is not known yet.
                const qsizetype next = startsAhead ? IndexIn(block, messageStart, hit + 1) : -1;
                // Once a block shows no further From line, it is not searched for one again;
                // otherwise each later match would cost a read to the block's end.
                startsAhead = next >= 0;
                from = next >= 0 ? next + 1 : hit + 1;
                at.push_back(blockStart + hit);
                resume.push_back(blockStart + from);
            }
        }
        if (block.size() < found.BlockSize || folded.isEmpty()) {
            found.Complete = true;
            return found;
        }
        blockStart += block.size() - overlap;
    }
}

// Walks the same windows in the same order as ScanForPatterns, so onHit and betweenBlocks are
// called as in a scan of the file. False means the recorded places cannot tell and a real scan is
// needed; onHit may have been called by then, so it has to bear meeting a match twice.
bool ReplayOccurrences(const TOccurrences& found, const TScanHit& onHit, const std::function<bool()>& betweenBlocks)
{
    if (found.At.empty())
        return true;
    const qsizetype longest = *std::max_element(found.Lengths.begin(), found.Lengths.end());
    const qint64 overlap = longest - 1;
    std::vector<qint64> resume(found.At.size(), 0);
    for (qint64 blockStart = 0;;) {
        const qint64 size = std::min(found.BlockSize, found.Size - blockStart);
        for (size_t i = 0; i < found.At.size(); ++i) {
            const std::vector<qint64>& at = found.At[i];
            for (;;) {
                const qint64 from = std::max(resume[i], blockStart);
                // Say a match at 100 was followed by a From line at 500. If its record ends at
                // 300, or is deleted so that onHit answers 101, the search would go on below 500,
                // among bytes that were passed over.
                const auto hit = std::lower_bound(at.begin(), at.end(), from);
                // Going on inside a stretch the scan passed over: its places are not known.
                if (hit != at.begin() && found.Resume[i][size_t(hit - at.begin() - 1)] > from)
                    return false;
                // A match that runs past this window is left to the next one, where the overlap
                // holds it whole.
                if (hit == at.end() || *hit + found.Lengths[i] > blockStart + size)
                    break;
                resume[i] = std::max(onHit(*hit), *hit + 1);
            }
        }
        if (size < found.BlockSize)
            return true;
        if (betweenBlocks && !betweenBlocks())
            return true;
        blockStart += size - overlap;
    }
}

TSearchEngine::TSearchEngine(const TFilterConditionContext& context, TtwMailbox* results)
    : FContext(context), FConditions(FContext), FResults(results)
{
    SearchRule.IsSearch = true;
}

TSearchEngine::~TSearchEngine() = default;

// Decides what DoSearch has to load, so it must run after the rule changes and before a full
// search. A body or message condition sets both flags, as neither is an index field; DoSearch then
// takes the whole message.
void TSearchEngine::AnalyseRule()
{
    FLoadWhole = false;
    FLoadHeads = false;
    for (int row = 0; row < 3 && UsedRow(SearchRule, row); ++row) {
        const QString field = SearchRule.ConditionFields[row].trimmed().toLower();
        FLoadWhole = FLoadWhole || field == u"%body%" || field == u"%message%";
        FLoadHeads = FLoadHeads || !IsIndexField(field);
    }
}

void TSearchEngine::Breathe()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    if (ProcessEvents && clock.elapsed() - FLastBreath >= kBreathMs) {
        // Set before the events run, so that a Breathe reached from within them does not run them
        // again at once. Callers test Cancelled afterwards, since an event may have set it.
        FLastBreath = clock.elapsed();
        ProcessEvents();
    }
}

void TSearchEngine::SearchFolders(TtwMailbox* start, bool recursive)
{
    // Forgotten per call, so a message is added once within one search; SearchedCount and
    // FoundCount are not reset here.
    FAdded.clear();
    StopError.clear();
    if (start && SearchMailbox(start) && recursive)
        IterateMailboxes(start);
    FIndexBytes = QByteArray();
}

bool TSearchEngine::IterateMailboxes(TtwMailbox* folder)
{
    if (!folder->Children)
        return true;
    // Depth first, each folder before its children; a false from one level ends the levels above
    // it too.
    for (TtwMailbox* child : folder->Children->Mailboxes) {
        if (Cancelled || !SearchMailbox(child) || !IterateMailboxes(child))
            return false;
    }
    return true;
}

bool TSearchEngine::Stop(TtwMailbox* folder, const QString& why)
{
    StopError = folder->GetPath(false, true) + QStringLiteral(": ") + why;
    return false;
}

// Missing is fine for a folder whose messages are all elsewhere; a file
// shorter than its records means the index and the file disagree.
bool TSearchEngine::CheckFile(TtwMailbox* folder, bool& missing)
{
    const qint64 needed = RecordsEnd(RecordsByOffset(*folder));
    const QFileInfo file(folder->GetPath(true) + QStringLiteral(".mbx"));
    missing = !file.exists();
    if (missing)
        return needed == 0 || Stop(folder, QStringLiteral("the mailbox file is missing"));
    if (file.size() < needed)
        return Stop(folder, QStringLiteral("the mailbox file is shorter than its index"));
    return true;
}

bool TSearchEngine::SearchMailbox(TtwMailbox* folder)
{
    // The results folder is passed over, as it is the one being filled, yet answers true so that
    // the walk goes on.
    if (folder == FResults || Cancelled)
        return !Cancelled;
    if (OnFolder)
        OnFolder(folder);
    if (Cancelled)
        return false;
    if (Quick) {
        const bool done = DoFileSearch(folder);
        // Done even when the search failed or was cancelled, so the matches up to then are kept.
        AddFound(folder);
        Breathe();
        return done;
    }
    const bool wasLoaded = folder->IndexLoaded;
    folder->EnsureIndexLoaded();
    bool missing = false;
    if ((FLoadHeads || FLoadWhole) && !CheckFile(folder, missing))
        return false;
    bool foundHere = false;
    // A copy of the list: Breathe runs events inside the loop, which then goes on over its own
    // list if Items changes.
    const QList<TIndexItem*> items = folder->Items;
    for (TIndexItem* item : items) {
        if (Cancelled)
            break;
        if (item->Deleted)
            continue;
        if (DoSearch(folder, item))
            foundHere = AddResult(item) || foundHere;
        ++SearchedCount;
        Breathe();
    }
    AddFound(folder);
    // An index loaded just for this search is dropped again when nothing was found; one that was
    // loaded before, or that gave a match, stays.
    if (!wasLoaded && !foundHere)
        folder->UnloadIndex();
    return !Cancelled;
}

bool TSearchEngine::DoSearch(TtwMailbox* folder, TIndexItem* item)
{
    // Loads no more than AnalyseRule asked for; the record's values are applied on top, so the
    // conditions are tested on one message whatever was loaded.
    TmsMessage message;
    if (FLoadWhole)
        folder->LoadMessage(item, &message, true);
    else if (FLoadHeads)
        folder->LoadMessageHead(item, &message);
    item->ApplyToMessage(message);
    // With no head read, the Date line is made from the record, so that a date condition has one
    // to look at.
    if (!FLoadWhole && !FLoadHeads && GetHeaderField(message.Headers, QStringLiteral("Date")).isEmpty() && item->Date > 0)
        message.Headers.append(("Date: " + FormatMailDate(QStringLiteral("-0000"), item->Date)).toUtf8());
    return FConditions.EvaluateConditions(SearchRule, -1, message);
}

// A folder whose index is not loaded: its records are read for their places
// alone and entries made only for the messages found; the index stays
// unloaded. No answer when the folder needs the whole load (no index, a
// compaction due, messages past the index, records whose messages lie
// elsewhere).
std::optional<bool> TSearchEngine::SearchPlaces(TtwMailbox* folder, const QByteArrayList& patterns,
                                                bool caseSensitive)
{
    if (folder->IndexLoaded || folder->Virtual || folder->NoFiles || folder->StorageFormat != 0)
        return std::nullopt;
    const QString path = folder->GetPath(true);
    QFile index(path + QStringLiteral(".idb"));
    QFile file(path + QStringLiteral(".mbx"));
    if (QFileInfo::exists(path + QStringLiteral(".compress")) || !index.open(QIODevice::ReadOnly)
        || !file.open(QIODevice::ReadOnly) || index.size() == 0)
        return std::nullopt;
    // Read, not mapped: a walk over a mapped index pays for every page it
    // enters, several times what copying the bytes costs.
    QByteArray& data = FIndexBytes;
    data.resize(index.size());
    if (index.read(data.data(), data.size()) != data.size())
        return std::nullopt;
    std::vector<TIndexPlace>& places = FPlaces;
    int version = 0;
    if (!ReadIndexPlaces(data, places, version))
        return std::nullopt;
    const std::vector<const TIndexPlace*> sorted = PlacesByOffset(places);
    // The last message must end exactly where the file does. More bytes mean messages the index
    // does not know, fewer a file cut short; both are left to the whole load.
    if (sorted.empty() || sorted.back()->Offset + sorted.back()->Length != file.size())
        return std::nullopt;
    // Set once a message is in hits: each pattern is searched on its own and may meet the same
    // message again.
    std::vector<bool> added(sorted.size());
    std::vector<const TIndexPlace*> hits;
    // A match outside the live messages does not count, and the scan goes on at the next byte;
    // after one inside a live message it goes on at that message's end.
    const auto onHit = [&](qint64 offset) -> qint64 {
        const qsizetype at = PlaceAt(sorted, offset);
        if (at < 0 || sorted[size_t(at)]->Deleted)
            return offset + 1;
        if (!added[size_t(at)]) {
            added[size_t(at)] = true;
            hits.push_back(sorted[size_t(at)]);
        }
        return sorted[size_t(at)]->Offset + sorted[size_t(at)]->Length;
    };
    const auto between = [this] {
        Breathe();
        return !Cancelled;
    };
    const bool scanned = ScanForPatterns(file, patterns, caseSensitive, BlockSize, onHit, between, &FBlock);
    // Counted once the scan knows them all: their entries are made side by side.
    const bool readable = ReadFound(data, TIndexFileValues::Hold(index.handle()), version, folder, hits);
    // Tested after ReadFound, so that matches from before a failed read become results too. Stop
    // answers false, unlike nullopt, which would send DoFileSearch to the whole load.
    if (!scanned)
        return Stop(folder, file.errorString());
    if (!readable)
        return Stop(folder, QStringLiteral("the index holds an entry that cannot be read"));
    SearchedCount += int(std::count_if(places.begin(), places.end(), [](const TIndexPlace& p) { return !p.Deleted; }));
    return true;
}

// Made side by side, each share of the hits large enough that its entries
// share their texts: fresh memory, what the entries cost most, fills on
// several cores at once.
bool TSearchEngine::ReadFound(const QByteArray& index, const QExplicitlySharedDataPointer<const TIndexFileValues>& file,
                              int version, TtwMailbox* folder, const std::vector<const TIndexPlace*>& hits)
{
    constexpr size_t kPerShare = TIndexPlaceReader::kEntriesSharingTexts;
    const size_t shares = std::max<size_t>(hits.size() / kPerShare, 1);
    // Each share writes only its own slot in these lists, so no lock is needed. whole holds char
    // because a vector of bool packs neighbours into one byte, which two threads would then write.
    std::vector<std::vector<std::unique_ptr<TIndexItem>>> made(shares);
    std::vector<char> whole(shares, 1);
    // A thread's failure to allocate reaches the caller as it did on one thread.
    std::vector<std::exception_ptr> failures(shares);
    RunSideBySide(shares, SideBySideWorkers(hits.size(), kPerShare), [&](size_t share) {
        // Neighbours compute their common bound alike, so the shares meet without gap or overlap:
        // 10 hits in 3 shares give 0 to 3, 3 to 6 and 6 to 10.
        const size_t from = hits.size() * share / shares;
        const size_t to = hits.size() * (share + 1) / shares;
        try {
            TIndexPlaceReader reader(index, version, folder, nullptr, qsizetype(to - from), file);
            for (size_t i = from; i < to; ++i) {
                std::unique_ptr<TIndexItem> entry = reader.Read(*hits[i]);
                // An entry that cannot be read marks its share but does not end it: the readable
                // ones still become results.
                whole[share] = whole[share] && entry;
                if (entry)
                    made[share].push_back(std::move(entry));
            }
        } catch (...) {
            failures[share] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    // Taken in share order, which is the order of hits, whichever share was done first. hits names
    // a message once, so FAdded is not asked.
    for (std::vector<std::unique_ptr<TIndexItem>>& entries : made)
        for (std::unique_ptr<TIndexItem>& entry : entries) {
            entry->RepairMark();
            ++FoundCount;
            if (FResults)
                FFound.push_back(std::move(entry));
        }
    return std::all_of(whole.begin(), whole.end(), [](char ok) { return ok != 0; });
}

bool TSearchEngine::DoFileSearch(TtwMailbox* folder)
{
    const QByteArrayList patterns = QuickSearchPatterns(SearchRule.ConditionValues[0].trimmed(), SystemCodePage);
    const bool caseSensitive = !Quick && SearchRule.MatchCase[0];
    if (const std::optional<bool> done = SearchPlaces(folder, patterns, caseSensitive))
        return *done;
    const bool done = SearchLoadedFile(folder, patterns, caseSensitive);
    SearchedCount += folder->CountTotal();
    return done;
}

// The mailbox file is read while the index loads; the places found are then
// matched to the records as a scan with the records at hand would have.
bool TSearchEngine::SearchLoadedFile(TtwMailbox* folder, const QByteArrayList& patterns, bool caseSensitive)
{
    QFile file(folder->GetPath(true) + QStringLiteral(".mbx"));
    const bool opened = file.open(QIODevice::ReadOnly);
    std::atomic<bool> stop{false};
    // Declared after file and stop, which the scan uses: a future from std::async waits in its
    // destructor, so even an exception from the index load leaves them alive until the scan has
    // ended.
    std::future<TOccurrences> scan;
    if (opened)
        scan = std::async(std::launch::async, [&] {
            return FindOccurrences(file, patterns, caseSensitive, BlockSize, kOccurrenceLimit, stop);
        });
    const auto finish = [&] {
        if (!scan.valid())
            return TOccurrences();
        // Waits in short steps, so that events still run, and passes a cancel on to the scan.
        // Until the scan is done it alone may read from file, whose position it moves.
        while (scan.wait_for(std::chrono::milliseconds(kBreathMs)) != std::future_status::ready) {
            Breathe();
            stop = stop || Cancelled;
        }
        return scan.get();
    };
    folder->EnsureIndexLoaded();
    bool missing = false;
    if (!CheckFile(folder, missing) || missing) {
        // The scan is told to stop and waited for before leaving, as it works on locals of this
        // call.
        stop = true;
        finish();
        return missing;
    }
    const TOccurrences found = finish();
    if (!opened)
        return Stop(folder, file.errorString());
    const std::vector<TIndexItem*> records = RecordsByOffset(*folder);
    const auto onHit = [&](qint64 offset) -> qint64 {
        TIndexItem* item = RecordAt(records, offset);
        if (!item || item->Deleted)
            return offset + 1;
        AddResult(item);
        return qint64(item->Offset) + item->Length;
    };
    const auto between = [this] {
        Breathe();
        return !Cancelled;
    };
    if (found.Complete && StillTheFileAtItsPath(file, found.Size) && ReplayOccurrences(found, onHit, between))
        return true;
    if (Cancelled)
        return true;
    // Too many places to hold, a read error, the file replaced while the
    // index loaded, or a record that does not end where a message starts:
    // scanned again with the records at hand (results already added stay,
    // and come first in the same order).
    if (!ScanForPatterns(file, patterns, caseSensitive, BlockSize, onHit, between, &FBlock))
        return Stop(folder, file.errorString());
    return true;
}

bool TSearchEngine::AddResult(TIndexItem* item)
{
    // Keyed by the address of the folder's own record, so a match met again, through another
    // pattern or in a second scan, is neither linked nor counted twice.
    if (FAdded.contains(item))
        return false;
    FAdded.insert(item);
    if (FResults) {
        std::unique_ptr<TIndexItem> link(FLinks.Make());
        link->Assign(*item);
        FFound.push_back(std::move(link));
    }
    ++FoundCount;
    return true;
}

void TSearchEngine::AddFound(TtwMailbox* folder)
{
    QList<TIndexItem*> links;
    // Reserved first, so that no append has to allocate while a released link has no owner.
    links.reserve(qsizetype(FFound.size()));
    for (std::unique_ptr<TIndexItem>& link : FFound)
        links.append(link.release());
    FFound.clear();
    if (FResults)
        FResults->AddLinks(links, folder);
}

void TSearchEngine::SearchPim(IPimSearch& search, const TPimSearchScope& scope)
{
    const QString text = SearchRule.ConditionValues[0];
    const bool matchCase = !Quick && SearchRule.MatchCase[0];
    if (text.isEmpty())
        return;
    // Cancelled is tested before each store, as the events run in AddPimResults may set it; the
    // matches of a store already searched are still added in full.
    if (scope.Contacts && !Cancelled)
        AddPimResults(search.SearchContacts(text, SearchedCount), scope);
    if (scope.Calendar && !Cancelled)
        AddPimResults(search.SearchCalendar(text, SearchedCount), scope);
    if (scope.Notes && !Cancelled)
        AddPimResults(search.SearchNotes(text, matchCase, SearchedCount), scope);
    if (scope.Diaries && !Cancelled)
        AddPimResults(search.SearchDiaries(text, matchCase, SearchedCount), scope);
}

void TSearchEngine::AddPimResults(const QList<TPimSearchHit>& hits, const TPimSearchScope& scope)
{
    for (const TPimSearchHit& hit : hits) {
        TIndexItem record;
        FillPimResultRecord(record, hit, scope);
        TtwMailbox* folder = PseudoFolder(scope.Store, PimResultFolderType(hit.Kind));
        if (FResults)
            FResults->AddLinkedItem(&record, folder);
        ++FoundCount;
        Breathe();
    }
}

TtwMailbox* PseudoFolder(IMailStore* store, int mailboxType)
{
    if (!store)
        return nullptr;
    // The store's own system folder goes first, then the first of that type at the top of the
    // local tree; callers must expect null when neither exists.
    if (TtwMailbox* held = store->SystemMailbox(mailboxType))
        return held;
    for (TtwMailbox* mailbox : store->LocalTree().Mailboxes)
        if (mailbox->MailboxType == mailboxType)
            return mailbox;
    return nullptr;
}

int PimResultFolderType(int kind)
{
    switch (kind) {
    case TPimSearchHit::Contact: return mtContacts;
    case TPimSearchHit::Appointment: return mtCalendar;
    case TPimSearchHit::Task: return mtTasks;
    case TPimSearchHit::Diary: return mtDiary;
    default: return mtNotes;
    }
}

void FillPimResultRecord(TIndexItem& record, const TPimSearchHit& hit, const TPimSearchScope& scope)
{
    record.Kind = hit.Kind;
    record.Subject = hit.Subject;
    record.Preview = hit.Preview;
    record.MessageId = hit.Id;
    record.Date = hit.Date;
    record.DeliveryDate = hit.DeliveryDate;
    // The calendar keeps the times of the user's clock: its items' dates are
    // local already, whatever offset now has.
    const bool calendar = hit.Kind == TPimSearchHit::Appointment || hit.Kind == TPimSearchHit::Task;
    record.ZoneOffset = calendar ? qint16(-1) : qint16(scope.ZoneMinutes);
    if (hit.Kind != TPimSearchHit::Contact) {
        record.From = scope.DefaultAccount;
        record.To = scope.DefaultAccount;
    }
}

QString SearchSpeedText(bool quick, bool loadWhole, bool loadHeads)
{
    // loadWhole is asked before loadHeads, since AnalyseRule sets both for a body condition.
    const QString speed = quick || (!loadWhole && !loadHeads) ? QStringLiteral("fast")
                          : loadWhole                          ? QStringLiteral("slow")
                                                               : QStringLiteral("intermediate");
    return QStringLiteral("Estimated search speed: ") + speed;
}

QString SearchReport(int searched, qint64 elapsedMs, const QString& stopError)
{
    // The added second keeps a search of less than one second from dividing by zero: 500 items in
    // 2400 ms are reported as 3 seconds and 166 items per second.
    const int seconds = int(elapsedMs / 1000) + 1;
    QString report = QStringLiteral("Searched %1 items in %2 seconds\r(%3 items per second)")
                         .arg(searched)
                         .arg(seconds)
                         .arg(searched / seconds);
    if (!stopError.isEmpty())
        report += QStringLiteral("\rSearch stopped: ") + stopError;
    return report;
}
