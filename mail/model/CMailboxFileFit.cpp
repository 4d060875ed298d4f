#include "mail/model/CMailboxFileFit.h"

#include "mail/model/CIndexItem.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Records read at their separator line beside those the order of the entries
// asks for: enough that an index of another file fails, few enough that
// opening a large folder stays as fast as reading its index.
constexpr size_t kSampledStarts = 64;

struct TSpan {
    qint64 Start;
    qint64 End;
    int MsgNo;
};

bool InFile(const TIndexItem* item) { return item->MsgNo > 0 && item->GetFileId().isEmpty(); }

TSpan SpanOf(const TIndexItem* item) { return {qint64(item->Offset), qint64(item->Offset) + item->Length, item->MsgNo}; }

// The spans of the entries stored in the file, in file order: the entries
// themselves when all are stored there in that order, as nearly every index
// lists them (a copy of a large index's would be megabytes of fresh memory on
// the opening thread); else a sorted copy.
class TSpans {
public:
    explicit TSpans(const TIndexItems& items) : FItems(items)
    {
        const auto byStart = [](const TSpan& a, const TSpan& b) { return a.Start < b.Start; };
        const auto itemsByStart = [](const TIndexItem* a, const TIndexItem* b) { return a->Offset < b->Offset; };
        if (std::all_of(items.begin(), items.end(), InFile) && std::is_sorted(items.begin(), items.end(), itemsByStart))
            return;
        FCopied = true;
        FCopy.reserve(size_t(items.size()));
        for (const TIndexItem* item : items)
            if (InFile(item))
                FCopy.push_back(SpanOf(item));
        if (!std::is_sorted(FCopy.begin(), FCopy.end(), byStart))
            std::sort(FCopy.begin(), FCopy.end(), byStart);
    }

    size_t size() const { return FCopied ? FCopy.size() : size_t(FItems.size()); }
    bool empty() const { return size() == 0; }
    TSpan operator[](size_t i) const { return FCopied ? FCopy[i] : SpanOf(FItems.at(qsizetype(i))); }

private:
    const TIndexItems& FItems;
    bool FCopied = false;
    std::vector<TSpan> FCopy;
};

QString Described(const TSpan& span, const char* what)
{
    return QStringLiteral("message %1 (bytes %2 to %3) %4")
        .arg(span.MsgNo)
        .arg(span.Start)
        .arg(span.End)
        .arg(QLatin1String(what));
}

// A separator line starts at offset: "From " after a line break, or at the
// start of the file.
bool SeparatorAt(QFile& file, qint64 offset)
{
    const qint64 from = std::max<qint64>(0, offset - 1);
    if (!file.seek(from))
        return false;
    const QByteArray bytes = file.read(offset - from + 5);
    const QByteArray lead = bytes.left(offset - from);
    return bytes.mid(offset - from) == "From " && (lead.isEmpty() || lead == "\n");
}

// Where the entries must be read: where one does not begin where the one
// before ended (its start, and that one's end), and a spread of the others.
struct TCheck {
    size_t Index;
    bool AtEnd;
};

std::vector<TCheck> PlacesToRead(const TSpans& spans)
{
    std::vector<TCheck> places;
    const size_t step = std::max<size_t>(1, spans.size() / kSampledStarts);
    for (size_t i = 0; i < spans.size(); ++i) {
        const bool gap = i > 0 && spans[i].Start != spans[i - 1].End;
        if (gap)
            places.push_back({i - 1, true});
        if (gap || i % step == 0 || i + 1 == spans.size())
            places.push_back({i, false});
    }
    places.push_back({spans.size() - 1, true});
    return places;
}

} // namespace

bool EntriesFitMailboxFile(const TIndexItems& items, const QString& mbx, QString* why)
{
    const TSpans spans(items);
    if (spans.empty())
        return true;
    QFile file(mbx);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the mailbox file cannot be read: ") + file.errorString();
        return false;
    }
    const qint64 size = file.size();
    qint64 previousEnd = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const TSpan span = spans[i];
        const char* fault = span.Start < 0 || span.End <= span.Start ? "is empty"
                            : span.Start < previousEnd              ? "overlaps the message before it"
                            : span.End > size                       ? "ends past the end of the file"
                                                                    : nullptr;
        if (fault) {
            *why = Described(span, fault) + QStringLiteral(" in a file of %1 bytes").arg(size);
            return false;
        }
        previousEnd = span.End;
    }
    for (const TCheck& place : PlacesToRead(spans)) {
        const TSpan span = spans[place.Index];
        const qint64 at = place.AtEnd ? span.End : span.Start;
        if (place.AtEnd && at == size)
            continue;
        if (!SeparatorAt(file, at)) {
            *why = Described(span, place.AtEnd ? "does not end at a separator line" : "does not start at a separator line");
            return false;
        }
    }
    return true;
}
