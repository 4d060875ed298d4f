// Indexing a mailbox file without writing it: a missing or unreadable index is
// built by reading the file alone, with the entries compaction would make,
// when nothing is to be dropped and the file is already as compaction writes
// it (a message at its start, every line ended by CR LF). The file is mapped
// and cut at separators into a few pieces per core, which the cores take in
// turn; each message's lines are walked once, its header fields read in one
// pass, and the entries are joined in file order. Messages appended behind a
// loaded index (an import) get their entries the same way from where it ends.
#include "mail/model/CMailbox.h"

#include "foundation/CSideBySide.h"
#include "mail/model/CIndexFields.h"
#include "mail/model/CIndexItemBlock.h"
#include "mail/model/CIndexValues.h"
#include "mail/model/CMboxPreview.h"
#include "mail/model/CPreviewText.h"

#include <QFile>
#include <QFileInfo>

#include <QScopeGuard>
#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Smaller files are indexed on the calling thread alone.
constexpr size_t kBytesPerWorker = 1 << 20;
// From this size on, the texts of the entries share one arena of huge pages,
// of a quarter of the file's size: more than header fields and previews take
// of any but the smallest messages, and only what they take is ever filled.
constexpr qint64 kBytesSharingTexts = 8 << 20;
constexpr char kSeparator[] = "\r\nFrom ";
constexpr qsizetype kSeparatorSize = 7;

// The user column names of the mailbox, asked once: the workers fill entries
// without calling into the mailbox.
class TColumnNames : public IIndexOwner {
public:
    explicit TColumnNames(const IIndexOwner& mailbox)
    {
        for (int i = 0; i < 3; ++i) {
            Own[i] = mailbox.UserColumnName(i + 1);
            Default[i] = mailbox.DefaultUserColumnName(i + 1);
        }
    }
    QString UserColumnName(int column) const override { return column >= 1 && column <= 3 ? Own[column - 1] : QString(); }
    QString DefaultUserColumnName(int column) const override
    {
        return column >= 1 && column <= 3 ? Default[column - 1] : QString();
    }
    void MarkIndexModified() override {}
    void MarkSettingsDirty() override {}
    void RefreshCaption() override {}
    TIndexItem* FindMatchingItem(const QString&) override { return nullptr; }
    QString RelativePath() const override { return {}; }
    QString Caption() const override { return {}; }

private:
    QString Own[3], Default[3];
};

using TEntries = std::vector<std::unique_ptr<TIndexItem>>;

// The entries of one piece of the file, how many of them want a new UID,
// and the blocks holding their texts.
struct TPiece {
    TEntries Entries;
    qsizetype WithoutUid = 0;
    std::unique_ptr<TIndexTextBlocks> Texts;
};

// A separator line starts at p.
bool AtSeparator(const char* p, const char* end)
{
    return end - p >= 5 && p[0] == 'F' && std::memcmp(p + 1, "rom ", 4) == 0;
}

bool AfterLineBreak(const char* p, const char* start)
{
    return p - start >= 2 && p[-2] == '\r' && p[-1] == '\n';
}

bool AtBlankLine(const char* p, const char* end)
{
    return end - p >= 2 && p[0] == '\r' && p[1] == '\n';
}

// The first CR or LF of [p, end), sixteen bytes at a time: each byte is
// compared with both at once, the lowest match taken from the two halves.
const char* FirstLineBreak(const char* p, const char* end)
{
    using TBytes = char __attribute__((vector_size(16)));
    for (; end - p >= 16; p += 16) {
        TBytes bytes;
        std::memcpy(&bytes, p, 16);
        const TBytes found = (bytes == '\r') | (bytes == '\n');
        quint64 half[2];
        std::memcpy(half, &found, 16);
        if (half[0])
            return p + std::countr_zero(qFromLittleEndian(half[0])) / 8;
        if (half[1])
            return p + 8 + std::countr_zero(qFromLittleEndian(half[1])) / 8;
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// The next line of [p, end) without its CR LF; false for a line that does not
// end in CR LF or holds a CR of its own.
bool NextLine(const char*& p, const char* end, QByteArrayView& line)
{
    const char* cr = FirstLineBreak(p, end);
    if (end - cr < 2 || cr[0] != '\r' || cr[1] != '\n')
        return false;
    line = QByteArrayView(p, cr - p);
    p = cr + 2;
    return true;
}

// Past the preview only line ends, separators and converted-attachment lines
// matter: from p, a line start that is no separator, sixteen bytes at a time,
// every LF checked to follow a CR and every CR to come before an LF, and each
// line start after an LF looked at. p ends at the separator found, or at the
// last line start seen, from where the caller walks the last bytes line by
// line; false for a CR or LF out of place.
bool SkipLines(const char*& p, const char* end, bool& converted)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    converted = converted || IsConvertedAttachmentLine(QByteArrayView(p, end - p));
    const char* lineStart = p;
    unsigned carriedCr = 0;
    for (const char* q = p; end - q >= 16; q += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        if (lfs != (((crs << 1) | carriedCr) & 0xFFFF))
            return false;
        carriedCr = crs >> 15;
        for (; lfs != 0; lfs &= lfs - 1) {
            const char* start = q + std::countr_zero(lfs) + 1;
            lineStart = start;
            if (AtSeparator(start, end)) {
                p = start;
                return true;
            }
            converted = converted || IsConvertedAttachmentLine(QByteArrayView(start, end - start));
        }
    }
    p = lineStart;
#else
    Q_UNUSED(p);
    Q_UNUSED(end);
    Q_UNUSED(converted);
#endif
    return true;
}

// The preview bytes of body lines ended by CR LF. Compaction gathers them
// ended by CR alone; the preview drops every LF, so without a boundary to
// look for the lines are taken as they stand.
QByteArray PreviewBytes(QByteArrayView lines, const QByteArray& boundary)
{
    if (boundary.isEmpty())
        return QByteArray::fromRawData(lines.data(), lines.size());
    QByteArray joined(lines.size(), Qt::Uninitialized);
    char* o = joined.data();
    for (const char c : lines)
        if (c != '\n')
            *o++ = c;
    joined.truncate(o - joined.constData());
    return CleanPreview(joined, boundary);
}

// The entry of the message at p, as compaction makes it of a message no
// entry knows, with p moved to the next separator line or the end; false
// when the text is not in compaction's form.
bool IndexMessage(const char* base, const char*& p, const char* end, IIndexOwner& columns, TIndexItemMaker& maker,
                  TIndexAddresses& addresses, TIndexTextBlocks& texts, TEntries& out)
{
    const char* const start = p;
    QByteArrayView line;
    if (!NextLine(p, end, line))
        return false;
    TIndexFields fields(&addresses);
    QByteArray boundary;
    bool attachment = false;
    for (bool first = true; p < end && !AtBlankLine(p, end) && !AtSeparator(p, end); first = false) {
        if (!NextLine(p, end, line))
            return false;
        fields.Add(line);
        if (!first)
            TakeBoundary(line, boundary);
        attachment = attachment || MarksAttachment(line);
    }
    // The lines compaction gathers for the preview.
    const char* const body = p;
    qsizetype gathered = 0;
    qsizetype previewEnd = 0;
    bool converted = false;
    while (p < end && !AtSeparator(p, end) && gathered < kPreviewBytes) {
        if (!NextLine(p, end, line))
            return false;
        gathered += line.size() + 1;
        previewEnd = p - body;
        converted = converted || IsConvertedAttachmentLine(line);
    }
    if (p < end && !AtSeparator(p, end) && !SkipLines(p, end, converted))
        return false;
    while (p < end && !AtSeparator(p, end)) {
        if (!NextLine(p, end, line))
            return false;
        converted = converted || IsConvertedAttachmentLine(line);
    }
    std::unique_ptr<TIndexItem> entry(maker.Make());
    entry->FillFromFields(&columns, fields);
    // A new entry of no mailbox yet: nothing to mark, nothing linked.
    entry->Preview = PreviewOfBytes(PreviewBytes(QByteArrayView(body, previewEnd), boundary));
    entry->Offset = qint32(start - base);
    entry->Length = qint32(p - start);
    entry->SizeText = QString::number(entry->Length / 1024 + 1);
    entry->HasAttachment = converted || attachment;
    // The texts an entry keeps lie side by side in a few blocks rather than
    // an allocation each: the heap does not grow a page at a time on every
    // thread, and the entries go in a few steps.
    for (QString* text : {&entry->Subject, &entry->From, &entry->SizeText, &entry->To, &entry->MessageId,
                          &entry->InReplyTo, &entry->References, &entry->Account, &entry->UID})
        texts.Keep(*text);
    texts.Keep(entry->Preview);
    out.push_back(std::move(entry));
    return true;
}

bool IndexPiece(const char* base, const char* start, const char* end, IIndexOwner& columns, TIndexTextBlocks& texts,
                TEntries& out)
{
    TIndexItemMaker maker;
    TIndexAddresses addresses;
    for (const char* p = start; p < end;)
        if (!IndexMessage(base, p, end, columns, maker, addresses, texts, out))
            return false;
    return true;
}

// Piece starts: the file's start, then the first separator after each even
// share of the file.
std::vector<const char*> CutIntoPieces(const char* data, qint64 size, qint64 pieces)
{
    std::vector<const char*> starts{data};
    for (qint64 w = 1; w < pieces; ++w) {
        const char* from = std::max(data + size * w / pieces, starts.back());
        const void* at = memmem(from, size_t(data + size - from), kSeparator, kSeparatorSize);
        if (!at)
            break;
        const char* start = static_cast<const char*>(at) + 2;
        if (start > starts.back())
            starts.push_back(start);
    }
    starts.push_back(data + size);
    return starts;
}

} // namespace

bool TtwMailbox::IndexInPlace()
{
    if (NoFiles || Virtual || Compressing || StorageFormat != 0 || !Items.isEmpty()
        || QFileInfo::exists(FilePath(".compress")))
        return false;
    if (!IndexFileFrom(0, 0))
        return false;
    LastAdded = nullptr;
    IndexLoaded = true;
    IndexSaved = false;
    SettingsChanged = true;
    SaveIndex();
    Trace(QStringLiteral(":  Items: ") + QString::number(Items.size()));
    return true;
}

bool TtwMailbox::IndexAppended(qint64 from)
{
    if (NoFiles || Virtual || Compressing || StorageFormat != 0 || !IndexLoaded
        || QFileInfo::exists(FilePath(".compress")))
        return false;
    int numbered = 0;
    if (IndexedFileEnd(numbered) != from || !IndexFileFrom(from, numbered))
        return false;
    MarkIndexModified();
    SettingsChanged = true;
    return SaveIndex();
}

bool TtwMailbox::IndexFileFrom(qint64 from, int numbered)
{
    QFile file(FilePath(".mbx"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxMailboxFileSize || file.size() < from)
        return false;
    const qint64 size = file.size();
    if (size == from)
        return true;
    uchar* mapped = file.map(0, size);
    const auto unmap = qScopeGuard([&] {
        if (mapped)
            file.unmap(mapped);
    });
    const char* data = reinterpret_cast<const char*>(mapped);
    // A message before from that does not end its last line would run on
    // into the first one after it.
    if (!mapped || !AtSeparator(data + from, data + size) || (from > 0 && !AfterLineBreak(data + from, data)))
        return false;
    Trace(QStringLiteral(":  Indexing the mailbox file in place"));
    TColumnNames columns(*this);
    const size_t workers = SideBySideWorkers(size_t(size - from), kBytesPerWorker);
    const std::vector<const char*> starts =
        CutIntoPieces(data + from, size - from, qint64(workers == 1 ? 1 : workers * kJobsPerWorker));
    const size_t pieces = starts.size() - 1;
    std::optional<TIndexTextArena> texts;
    if (size - from >= kBytesSharingTexts)
        texts.emplace(qsizetype((size - from) / 4));
    std::vector<TPiece> found(pieces);
    for (TPiece& piece : found)
        piece.Texts = std::make_unique<TIndexTextBlocks>(texts ? &*texts : nullptr);
    std::atomic<bool> ok = true;
    const auto index = [&](size_t i) {
        try {
            TPiece& piece = found[i];
            if (!IndexPiece(data, starts[i], starts[i + 1], columns, *piece.Texts, piece.Entries))
                ok = false;
            piece.WithoutUid = std::count_if(piece.Entries.begin(), piece.Entries.end(),
                                             [](const auto& entry) { return entry->UID.isEmpty(); });
        } catch (const std::exception&) {
            ok = false;
        }
    };
    RunSideBySide(pieces, workers, index);
    if (!ok) {
        Trace(QStringLiteral(":   Not in compacted form; compacting"));
        return false;
    }
    // Numbers and new UIDs in file order, as compaction gives them: the UIDs
    // are drawn here in that order, one after another into one text, and
    // handed out side by side.
    std::vector<qsizetype> firstNumber(pieces + 1, numbered), firstUid(pieces + 1, 0);
    for (size_t i = 0; i < pieces; ++i) {
        firstNumber[i + 1] = firstNumber[i] + qsizetype(found[i].Entries.size());
        firstUid[i + 1] = firstUid[i] + found[i].WithoutUid;
    }
    QString uids;
    for (qsizetype n = 0; n < firstUid[pieces]; ++n)
        TIndexItem::NewUID(uids);
    const qsizetype uidSize = firstUid[pieces] > 0 ? uids.size() / firstUid[pieces] : 0;
    RunSideBySide(pieces, workers, [&](size_t i) {
        qsizetype uid = firstUid[i];
        int number = int(firstNumber[i]);
        for (const std::unique_ptr<TIndexItem>& entry : found[i].Entries) {
            entry->Mailbox = this;
            if (entry->UID.isEmpty()) {
                entry->UID = uids.mid(uidSize * uid++, uidSize);
                found[i].Texts->Keep(entry->UID);
            }
            entry->MsgNo = ++number;
        }
    });
    Items.reserve(Items.size() + firstNumber[pieces] - numbered);
    for (TPiece& piece : found)
        for (std::unique_ptr<TIndexItem>& entry : piece.Entries)
            Items.append(entry.release());
    return true;
}
