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

std::vector<TSpan> SpansInFile(const TIndexItems& items)
{
    std::vector<TSpan> spans;
    spans.reserve(size_t(items.size()));
    for (const TIndexItem* item : items)
        if (item->MsgNo > 0 && item->GetFileId().isEmpty())
            spans.push_back({qint64(item->Offset), qint64(item->Offset) + item->Length, item->MsgNo});
    const auto byStart = [](const TSpan& a, const TSpan& b) { return a.Start < b.Start; };
    if (!std::is_sorted(spans.begin(), spans.end(), byStart))
        std::sort(spans.begin(), spans.end(), byStart);
    return spans;
}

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

std::vector<TCheck> PlacesToRead(const std::vector<TSpan>& spans)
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
    const std::vector<TSpan> spans = SpansInFile(items);
    if (spans.empty())
        return true;
    QFile file(mbx);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the mailbox file cannot be read: ") + file.errorString();
        return false;
    }
    const qint64 size = file.size();
    qint64 previousEnd = 0;
    for (const TSpan& span : spans) {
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
        const TSpan& span = spans[place.Index];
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
