/*
 * Add files each line under its position and notes where each known field first occurs; Value then
 * goes straight to that position and joins and decodes the text only when asked. Nothing is copied
 * while lines are added, so the views depend on the caller's bytes staying in place. A field
 * outside the table takes the slower way through a copied list.
 */
#include "mail/model/CIndexFields.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsHeaderWords.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace PrivateHeaders;

struct TFieldName {
    const char* Name;
    qsizetype Size;
    TIndexFields::TField Field;
};

// N counts the closing zero, so "From" has N 5 and Size 4.
template <size_t N> constexpr TFieldName Named(const char (&name)[N], TIndexFields::TField field)
{
    return {name, qsizetype(N - 1), field};
}

constexpr TFieldName kNames[] = {
    Named("From", TIndexFields::From), Named("Subject", TIndexFields::Subject), Named("To", TIndexFields::To),
    Named(kRealTo, TIndexFields::RealTo), Named(kMark, TIndexFields::Mark),
    Named(kTavoAnnotation, TIndexFields::Annotation), Named("Message-Id", TIndexFields::MessageId),
    Named(kTavoUID, TIndexFields::UID), Named("In-Reply-To", TIndexFields::InReplyTo),
    Named("References", TIndexFields::References), Named(kTavoAttachment, TIndexFields::Attachment),
    Named(kAccount, TIndexFields::Account), Named(kTavoStatus, TIndexFields::TavoStatus),
    Named(kStatus, TIndexFields::Status), Named(kEncryptedBy, TIndexFields::EncryptedBy),
    Named(kPriority, TIndexFields::Priority), Named("Date", TIndexFields::Date),
    Named(kDeliveryDate, TIndexFields::DeliveryDate),
};

bool IsContinuation(QByteArrayView line)
{
    return !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
}

bool IsAsciiText(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

TIndexFields::TIndexFields()
{
    // -1 stands for a missing field, as 0 is the position of the first line.
    std::fill(std::begin(First), std::end(First), -1);
    Lines.reserve(16);
}

TIndexFields::TIndexFields(TIndexAddresses* addresses) : TIndexFields()
{
    Addresses = addresses;
}

TIndexFields::TIndexFields(const TmsHeaders& headers) : TIndexFields()
{
    Lines.reserve(size_t(headers.size()));
    for (const QByteArray& line : headers)
        Add(line);
}

// Every line is kept, even one without a colon: Value finds continuation lines by their place
// right after the field, and Headers gives the whole list back.
void TIndexFields::Add(QByteArrayView line)
{
    const int index = int(Lines.size());
    Lines.push_back(line);
    const void* colon = std::memchr(line.data(), ':', size_t(line.size()));
    if (!colon)
        return;
    const qsizetype size = static_cast<const char*>(colon) - line.data();
    // The length is compared first, which spares most text comparisons. A field already found is
    // not overwritten, so a second "Subject" line changes nothing.
    for (const TFieldName& n : kNames)
        if (n.Size == size && First[n.Field] < 0 && qstrnicmp(line.data(), n.Name, size) == 0) {
            First[n.Field] = index;
            return;
        }
}

// "Subject: Hello" followed by " world" gives "Hello world": the continuation line brings its own
// leading blank. Joining stops at the first line that does not begin with a blank or tab.
QString TIndexFields::Value(TField field) const
{
    const int first = First[field];
    if (first < 0)
        return {};
    const QByteArrayView line = Lines[size_t(first)];
    const QByteArrayView head = line.sliced(line.indexOf(':') + 1).trimmed();
    const size_t next = size_t(first) + 1;
    const bool folded = next < Lines.size() && IsContinuation(Lines[next]);
    // Declared out here because value may be a view of it until the return.
    QByteArray joined;
    // Unfolding takes out the line breaks alone, as the header lookups do.
    if (folded) {
        joined = head.toByteArray();
        for (size_t i = next; i < Lines.size() && IsContinuation(Lines[i]); ++i)
            joined += Lines[i];
        // Trimmed again, since a field whose first line is empty would otherwise begin with the
        // continuation's blank.
        joined = joined.trimmed();
    }
    const QByteArrayView value = folded ? QByteArrayView(joined) : head;
    // Header words are ASCII; so is most of every header.
    if (IsAsciiText(value) && !value.contains("=?"))
        return QString::fromLatin1(value);
    return DecodeHeaderWords(value.toByteArray());
}

QString TIndexFields::Value(const QString& name) const
{
    // Copies all lines on each call, so fields read for every message belong in kNames.
    return GetHeaderField(Headers(), name);
}

TmsHeaders TIndexFields::Headers() const
{
    TmsHeaders headers;
    headers.reserve(qsizetype(Lines.size()));
    for (const QByteArrayView line : Lines)
        headers.append(line.toByteArray());
    return headers;
}

QString TIndexFields::IndexAddress(const QString& value) const
{
    // Without a shared cache the address is formatted anew each time, with the same result.
    return Addresses ? Addresses->Format(value) : TIndexItem::FormatIndexAddress(value);
}

QString TIndexAddresses::Format(const QString& value)
{
    // A mailbox of ever new addresses starts over now and then.
    constexpr qsizetype kMostKept = 4096;
    if (const auto known = FKnown.constFind(value); known != FKnown.cend())
        return *known;
    // Emptied before the insert, so the table never holds more than kMostKept values and the new
    // one stays. Callers get copies, which clearing does not touch.
    if (FKnown.size() >= kMostKept)
        FKnown.clear();
    return *FKnown.insert(value, TIndexItem::FormatIndexAddress(value));
}
