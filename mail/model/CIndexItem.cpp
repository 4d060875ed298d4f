/*
 * Keeps one mailbox entry's fields consistent across their stored forms and walks lists of such
 * entries. An entry is filled from message headers, a typed record or a comma-text line, and
 * written back to headers, records or lines. Setters change the entry, mark its mailbox's index
 * modified and repeat the change on the entry it links to in SourceMailbox; the fill and read
 * methods mostly assign fields directly. The list helpers search by position, thread key or row
 * state and share FLastPosition as a search hint. Record and column order is the format itself, so
 * each reader and writer pair must change together.
 */
#include "mail/model/CIndexItem.h"

#include "foundation/CCodePages.h"
#include "foundation/CCommaText.h"
#include "foundation/CRandom.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CIndexFields.h"
#include "mail/model/CIndexItemBlock.h"
#include "mail/model/CIndexValues.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CPreviewText.h"
#include "mail/model/CmsHeaderWords.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMessageRows.h"

#include <QBuffer>
#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace PrivateHeaders;

namespace {

// The position of a letter is its bit in Flags: W is bit 0, X is bit 6. SetStatusDigits rebuilds
// missing digits in this same order, so reordering the letters would change the meaning of stored
// entries.
const char kFlagLetters[] = "WFBSQPX";

QString H(const char* name)
{
    return QString::fromLatin1(name);
}

// Replaces the first field of that name by a line at the end of the list.
void ReplaceHeader(TmsHeaders& headers, const char* name, const QString& value)
{
    DeleteHeaderField(headers, H(name));
    headers.append((H(name) + u": " + value).toUtf8());
}

// Dates are stored in the comma text as whole hundred-thousandths of a day, a little under a
// second each: 1.5 days becomes 150000. The remainder is cut off, not rounded.
qint64 StoredDays(TDateTime days)
{
    return qint64(std::trunc(days * 100000.0));
}

// Inverse of StoredDays: "150000" gives 1.5. Text that is no number gives 0, which the callers
// treat as having no date.
TDateTime DaysFromStored(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? double(v) / 100000.0 : 0.0;
}

// The fallback also answers for empty text and for numbers too large for an int, since toInt
// reports those as failures too.
int IntOr(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TIndexItem::TIndexItem() = default;

void* TIndexItem::operator new(std::size_t size) { return ::operator new(size); }

void TIndexItem::operator delete(void* memory) { ::operator delete(memory); }

// A destroying delete: it runs before the destructor, so it can still ask the entry where its
// memory came from. An entry inside a shared block must not be freed by itself; it only gives up
// its hold on the block.
void TIndexItem::operator delete(TIndexItem* item, std::destroying_delete_t)
{
    if (!item)
        return;
    // Read before the destructor runs, because FBlock is gone with the entry afterwards.
    TIndexItemBlock* block = item->FBlock;
    item->~TIndexItem();
    if (block)
        block->Release();
    else
        ::operator delete(item);
}

// --- copying ---

void TIndexItem::Assign(const TIndexItem& o)
{
    MsgNo = o.MsgNo; Icon = o.Icon; Subject = o.Subject; From = o.From; Date = o.Date;
    SizeText = o.SizeText; To = o.To; Priority = o.Priority; Unread = o.Unread;
    HasAttachment = o.HasAttachment; Tagged = o.Tagged; Mark = o.Mark; Offset = o.Offset;
    ServerNumber = o.ServerNumber; Length = o.Length; MessageId = o.MessageId;
    InReplyTo = o.InReplyTo; References = o.References;
    // FRare is owned by a single entry, so the copy needs an allocation of its own; sharing the
    // pointer would let a change in one entry show in the other.
    FRare = o.FRare ? std::make_unique<TRareTexts>(*o.FRare) : nullptr;
    Deleted = o.Deleted; Preview = o.Preview; Account = o.Account;
    SourceMailbox = o.SourceMailbox; DeliveryDate = o.DeliveryDate; UID = o.UID;
    ServerUID = o.ServerUID; ZoneOffset = o.ZoneOffset; ThreadParentKey = o.ThreadParentKey;
    CodePage = o.CodePage; Charset = o.Charset; Flags = o.Flags; ServerState = o.ServerState;
    Kind = o.Kind; BodyLocal = o.BodyLocal; FromServer = o.FromServer; Node = o.Node;
    IsNew = o.IsNew; DisplayFlag1 = o.DisplayFlag1;
    DisplayFlag2 = o.DisplayFlag2; DisplayFlag3 = o.DisplayFlag3; DisplayValue = o.DisplayValue;
}

// Takes over state, dates, threading and server fields, while Subject, From, To, MessageId, UID,
// Offset and Length stay the target's own. Like Assign it bypasses the setters, so the caller has
// to mark the index modified where that matters.
void TIndexItem::CopyState(const TIndexItem& o)
{
    Unread = o.Unread; Tagged = o.Tagged; Mark = o.Mark; Flags = o.Flags;
    SetRareText(&TRareTexts::Annotation, o.GetAnnotation());
    ServerState = o.ServerState; Icon = o.Icon; DeliveryDate = o.DeliveryDate; Date = o.Date;
    ZoneOffset = o.ZoneOffset; InReplyTo = o.InReplyTo; References = o.References;
    SetLegacyStatus(o.GetLegacyStatus()); IsNew = o.IsNew; BodyLocal = o.BodyLocal;
    ServerNumber = o.ServerNumber; ServerUID = o.ServerUID; CodePage = o.CodePage; Charset = o.Charset;
    Kind = o.Kind; FromServer = o.FromServer; DisplayFlag1 = o.DisplayFlag1;
    DisplayFlag2 = o.DisplayFlag2; DisplayValue = o.DisplayValue;
}

// --- rare texts ---

const QString& TIndexItem::RareText(TRareField field) const
{
    static const QString none;
    return FRare ? FRare.get()->*field : none;
}

// The block of rare texts is made only for the first text that is not empty, so entries without
// any pay for one pointer. Setting an empty text later clears the field but keeps the block.
void TIndexItem::SetRareText(TRareField field, const QString& value)
{
    if (!FRare) {
        if (value.isEmpty())
            return;
        FRare = std::make_unique<TRareTexts>();
    }
    FRare.get()->*field = value;
}

// --- setters ---

void TIndexItem::Changed() const
{
    if (Mailbox)
        Mailbox->MarkIndexModified();
}

// Finds the entry this one stands for in another mailbox, by thread key. Null when there is no
// source mailbox, when it is the entry's own, or when nothing matches there. The test against this
// keeps Forward from calling the same setter on the same entry without end.
TIndexItem* TIndexItem::LinkedSource() const
{
    if (!SourceMailbox || SourceMailbox == Mailbox)
        return nullptr;
    TIndexItem* source = SourceMailbox->FindMatchingItem(GetThreadKey());
    return source == this ? nullptr : source;
}

// Called by the setters after they have stored their value. The setter runs in full on the source,
// so the source's index is marked modified as well and a source that is itself a link passes the
// value on.
template <typename Setter> void TIndexItem::Forward(Setter setter) const
{
    Changed();
    if (TIndexItem* source = LinkedSource())
        setter(*source);
}

void TIndexItem::SetSubject(const QString& v) { Subject = v; Forward([&](TIndexItem& s) { s.SetSubject(v); }); }
void TIndexItem::SetSizeText(const QString& v) { SizeText = v; Forward([&](TIndexItem& s) { s.SetSizeText(v); }); }
void TIndexItem::SetPriority(int v) { Priority = qint8(v); Forward([&](TIndexItem& s) { s.SetPriority(v); }); }
void TIndexItem::SetHasAttachment(bool v) { HasAttachment = v; Forward([&](TIndexItem& s) { s.SetHasAttachment(v); }); }
void TIndexItem::SetTagged(bool v) { Tagged = v; Forward([&](TIndexItem& s) { s.SetTagged(v); }); }
void TIndexItem::SetMark(int v) { Mark = qint8(v); Forward([&](TIndexItem& s) { s.SetMark(v); }); }
void TIndexItem::SetAnnotation(const QString& v)
{
    SetRareText(&TRareTexts::Annotation, v);
    Forward([&](TIndexItem& s) { s.SetAnnotation(v); });
}
void TIndexItem::SetFlags(quint8 v) { Flags = v; Forward([&](TIndexItem& s) { s.SetFlags(v); }); }
void TIndexItem::SetServerFlags(quint8 v) { ServerFlags = v; Forward([&](TIndexItem& s) { s.SetServerFlags(v); }); }
void TIndexItem::SetServerState(int v) { ServerState = v; Forward([&](TIndexItem& s) { s.SetServerState(v); }); }
void TIndexItem::SetDeliveryDate(TDateTime v) { DeliveryDate = v; Forward([&](TIndexItem& s) { s.SetDeliveryDate(v); }); }

// Besides forwarding, the read state affects what the mailbox shows, so its settings are marked
// for saving and its caption is refreshed. An entry without a mailbox skips both.
void TIndexItem::SetUnread(bool v)
{
    Unread = v;
    if (Mailbox) {
        Mailbox->MarkSettingsDirty();
        Mailbox->RefreshCaption();
    }
    Forward([&](TIndexItem& s) { s.SetUnread(v); });
}

// The source gets the original text rather than the finished preview, so it makes its own preview
// from the same input.
void TIndexItem::SetPreview(const QString& text)
{
    Preview = PreviewOfText(text);
    Forward([&](TIndexItem& s) { s.SetPreview(text); });
}

void TIndexItem::SetPreviewBytes(QByteArrayView text)
{
    Preview = PreviewOfBytes(text);
    Forward([&](TIndexItem& s) { s.SetPreviewBytes(text); });
}

// --- identity and dates ---

void TIndexItem::NewUID(QString& text)
{
    char16_t digits[8];
    for (char16_t& d : digits)
        d = char16_t(u'0' + SorlaRandom::Random(10));
    text.append(QStringView(digits, 8));
}

void TIndexItem::EnsureUID()
{
    if (UID.isEmpty())
        NewUID(UID);
}

// The file id defaults to the UID, so the UID has to exist first. ReadIndexRecord counts on the
// two often being equal and offers the UID as the text to share.
void TIndexItem::EnsureFileId()
{
    if (!GetFileId().isEmpty())
        return;
    EnsureUID();
    SetFileId(UID);
}

void TIndexItem::EnsureDeliveryDate()
{
    if (DeliveryDate == 0)
        DeliveryDate = DateTimeUtil::Now();
}

// Joins both ids, with the UID placed after the first character of the message id: "<ab@c>" with
// UID "123" gives "<123.ab@c>". A message id under three characters has nothing usable between its
// brackets, so the UID stands alone.
QString TIndexItem::GetThreadKey() const
{
    if (MessageId.size() < 3)
        return UID;
    return MessageId.left(1) + UID + u'.' + MessageId.mid(1);
}

// Answers key == GetThreadKey() without building the string, since FindByThreadKey asks it of
// entry after entry. Any change to the key's form must be made in both methods.
bool TIndexItem::HasThreadKey(QStringView key) const
{
    if (MessageId.size() < 3)
        return key == UID;
    const qsizetype u = UID.size();
    // The length is compared first, which makes the later positions valid: for "<ab@c>" and "123"
    // the key must have 6 + 3 + 1 = 10 characters, with the dot at position 4.
    return key.size() == MessageId.size() + u + 1 && key.at(0) == MessageId.at(0) && key.mid(1, u) == UID
           && key.at(1 + u) == u'.' && key.mid(2 + u) == QStringView(MessageId).mid(1);
}

// ZoneOffset is in minutes, and -1 stands for an unknown zone, in which case Date is returned as
// it is. Otherwise the offset is taken off as a part of a day: +120 moves the date back 120 /
// 1440, two hours, to UTC before it is made local.
TDateTime TIndexItem::GetLocalDate() const
{
    if (ZoneOffset == -1)
        return Date;
    // The local offset of that instant, so either daylight-saving period is right.
    return DateTimeUtil::UtcToLocal(Date - ZoneOffset / 1440.0);
}

TDateTime TIndexItem::GetLocalDate(DateTimeUtil::TLocalTimes& times) const
{
    return ZoneOffset == -1 ? Date : times.UtcToLocal(Date - ZoneOffset / 1440.0);
}

// --- status letters and digits ---

void TIndexItem::GetStatusLetters(QString& text) const
{
    text += Unread ? u'U' : u'R';
    for (int bit = 0; bit < 7; ++bit)
        if (Flags & (1 << bit))
            text += QLatin1Char(kFlagLetters[bit]);
}

// Replaces all of Flags, so a caller adding a flag of its own must do so afterwards. An entry with
// no status at all counts as unread; otherwise only a U makes it unread, and the R is not looked
// at.
void TIndexItem::SetStatusLetters(const QString& value)
{
    Flags = 0;
    Unread = value.isEmpty() || value.contains(u'U');
    for (int bit = 0; bit < 7; ++bit)
        if (value.contains(QLatin1Char(kFlagLetters[bit])))
            Flags |= quint8(1 << bit);
}

namespace {

// The status digits as the ASCII bytes of their text.
void StatusDigits(const TIndexItem& item, char (&d)[14])
{
    const auto digit = [](int value) { return char('0' + (value >= 0 && value <= 9 ? value : 0)); };
    for (int bit = 0; bit < 7; ++bit)
        d[bit] = digit((item.Flags >> bit) & 1);
    d[7] = digit(item.ServerState);
    for (int bit = 0; bit < 3; ++bit)
        d[8 + bit] = digit((item.ServerFlags >> bit) & 1);
    d[11] = digit(item.Kind);
    d[12] = digit(item.BodyLocal);
    d[13] = digit(item.FromServer);
}

} // namespace

QString TIndexItem::GetStatusDigits() const
{
    char d[14];
    StatusDigits(*this, d);
    return QString::fromLatin1(d, 14);
}

// Reads as many digits as there are and leaves the fields of missing positions unchanged, so
// shorter texts are accepted. Empty digits are rebuilt from Icon and the legacy letters, which
// therefore must be set before this is called. An icon of 5, for instance, with no letters gives
// "1000000" and so Flags 1.
void TIndexItem::SetStatusDigits(const QString& digits)
{
    QString d = digits;
    if (d.isEmpty()) {
        // Records of older versions: rebuilt from the icon and the legacy letters.
        const QString& letters = GetLegacyStatus();
        for (bool on : {Icon >= 4 && Icon <= 7, Icon >= 8 && Icon <= 11, Icon >= 12 && Icon <= 15,
                        letters.contains(u'S'), letters.contains(u'Q'), letters.contains(u'P'), Icon == 16})
            d += on ? u'1' : u'0';
    }
    Flags = 0;
    for (int bit = 0; bit < 7 && bit < d.size(); ++bit)
        if (d.at(bit) == u'1')
            Flags |= quint8(1 << bit);
    // Any character other than 0 and 2 is taken as state 1.
    if (d.size() > 7)
        ServerState = d.at(7) == u'0' ? 0 : (d.at(7) == u'2' ? 2 : 1);
    if (d.size() > 8) {
        // Clears only the three bits stored in the digits; higher bits of ServerFlags are kept.
        ServerFlags &= quint8(~7);
        for (int bit = 0; bit < 3 && 8 + bit < d.size(); ++bit)
            if (d.at(8 + bit) == u'1')
                ServerFlags |= quint8(1 << bit);
    }
    if (d.size() > 11)
        Kind = IsDigitChar(d.at(11)) ? d.at(11).unicode() - u'0' : 0;
    if (d.size() > 12)
        BodyLocal = d.at(12) != u'0';
    if (d.size() > 13)
        FromServer = d.at(13) != u'0';
}

// The comma text takes only the first eleven positions: Kind has a column of its own there, and
// BodyLocal is worked out from Length on reading. ServerState is put in as its own number instead
// of the limited digit.
QString TIndexItem::GetLegacyStatusDigits() const
{
    QString d = GetStatusDigits().left(11);
    d.replace(7, 1, QString::number(ServerState));
    return d;
}

// Cutting to eleven characters keeps SetStatusDigits away from Kind, BodyLocal and FromServer. It
// would turn an unknown state character into 1, so the state is saved first and put back unless
// the character is 0, 1 or 2.
void TIndexItem::SetLegacyStatusDigits(const QString& digits)
{
    const int keepState = ServerState;
    SetStatusDigits(digits.left(11));
    if (digits.size() > 7)
        ServerState = digits.at(7) == u'0' ? 0 : (digits.at(7) == u'1' ? 1 : (digits.at(7) == u'2' ? 2 : keepState));
}

// --- headers ---

void TIndexItem::ApplyToHeaders(TmsHeaders& headers) const
{
    DeleteHeaderField(headers, H(kPriority));
    if (Priority == 5 || Priority == 1)
        headers.append((H(kPriority) + u": " + QString::number(Priority)).toUtf8());
    ReplaceHeader(headers, kTavoUID, UID);
    // An existing delivery date is never overwritten; the entry's own is added only where the
    // headers have none.
    if (GetHeaderField(headers, H(kDeliveryDate)).isEmpty() && DeliveryDate > 0)
        headers.append((H(kDeliveryDate) + u": " + FormatMailDate(QStringLiteral("-0000"), DeliveryDate)).toUtf8());
    DeleteHeaderField(headers, H(kMark));
    if (Mark > 0)
        headers.append((H(kMark) + u": " + QString::number(Mark)).toUtf8());
    // The subject line is rewritten only when its text really differs, so an unchanged one keeps
    // the form it has in the headers.
    if (GetHeaderField(headers, QStringLiteral("Subject")).trimmed() != Subject.trimmed())
        SetHeaderField(headers, QStringLiteral("Subject"), u' ' + Subject);
    QString letters;
    GetStatusLetters(letters);
    ReplaceHeader(headers, kTavoStatus, letters);
    ReplaceHeader(headers, kAccount, Account);
    DeleteHeaderField(headers, H(kTavoAnnotation));
    if (!GetAnnotation().isEmpty())
        headers.append((H(kTavoAnnotation) + u": " + GetAnnotation()).toUtf8());
}

// Counterpart of ApplyToHeaders for a message in memory: priority, subject and sender go to the
// message's own members, the rest to its header list. Both must write the same private fields, or
// an entry would read back differently depending on the path taken.
void TIndexItem::ApplyToMessage(TmsMessage& message) const
{
    TmsHeaders& headers = message.Headers;
    message.Priority = Priority == 5 ? ptLow : (Priority == 1 ? ptHigh : ptNormal);
    ReplaceHeader(headers, kTavoUID, UID);
    if (GetHeaderField(headers, H(kDeliveryDate)).isEmpty() && DeliveryDate > 0)
        headers.append((H(kDeliveryDate) + u": " + FormatMailDate(QStringLiteral("-0000"), DeliveryDate)).toUtf8());
    DeleteHeaderField(headers, H(kMark));
    if (Mark > 0)
        headers.append((H(kMark) + u": " + QString::number(Mark)).toUtf8());
    if (message.Subject.trimmed() != Subject.trimmed())
        message.Subject = Subject;
    QString letters;
    GetStatusLetters(letters);
    ReplaceHeader(headers, kTavoStatus, letters);
    ReplaceHeader(headers, kAccount, Account);
    DeleteHeaderField(headers, H(kTavoAnnotation));
    if (!GetAnnotation().isEmpty())
        headers.append((H(kTavoAnnotation) + u": " + GetAnnotation()).toUtf8());
    // Name and address are each cut to 255 characters.
    message.Sender.Name = GetDisplayName(From).left(255);
    message.Sender.Address = GetEmailAddress(From).left(255);
}

QString TIndexItem::FormatIndexAddress(const QString& headerValue)
{
    // The first address only: the name of one recipient must not end up
    // beside the address of another.
    QStringList addresses;
    SplitQuotedCommaList(headerValue, addresses);
    // Empty parts are dropped so that a leading comma does not make the first address empty. With
    // no address left, value(0) gives an empty string instead of reading past the list.
    addresses.removeAll(QString());
    const QString first = addresses.value(0);
    const QString name = GetDisplayName(first);
    const QString address = GetEmailAddress(first);
    if (!name.isEmpty())
        return u'"' + name + QLatin1String("\" <") + address + u'>';
    return u'<' + address + u'>';
}

void TIndexItem::FillUserColumns(IIndexOwner* mailbox, const TmsHeaders& headers)
{
    FillUserColumns(mailbox, TIndexFields(headers));
}

// Works out the three user columns from the names the mailbox gives them, falling back to its
// default names. A name is either one of two special words, for the holding mailbox's caption or
// the other party of the message, or a header field to look up. Without a mailbox the columns are
// cleared.
void TIndexItem::FillUserColumns(IIndexOwner* mailbox, const TIndexFields& fields)
{
    for (int i = 0; i < 3; ++i) {
        QString name = mailbox ? mailbox->UserColumnName(i + 1).trimmed() : QString();
        if (name.isEmpty() && mailbox)
            name = mailbox->DefaultUserColumnName(i + 1).trimmed();
        // Most mailboxes name no column: nothing to look up for each entry.
        if (name.isEmpty()) {
            SetUserColumn(i, QString());
        } else if (name.compare(H(kFound), Qt::CaseInsensitive) == 0) {
            // A linked entry shows the mailbox its message really lies in, so SourceMailbox has to
            // be set before the columns are filled.
            IIndexOwner* holder = SourceMailbox ? SourceMailbox : Mailbox;
            SetUserColumn(i, holder ? holder->Caption() : QString());
        } else if (name.compare(QLatin1String("%who%"), Qt::CaseInsensitive) == 0) {
            SetUserColumn(i, fields.Value(IsOutgoing() ? TIndexFields::To : TIndexFields::From));
        } else {
            SetUserColumn(i, fields.Value(name));
        }
    }
}

void TIndexItem::FillDates(const TmsHeaders& headers, const QString& fallbackLine)
{
    FillDates(TIndexFields(headers), fallbackLine);
}

// Uses the Date field, or the date of a Received line when there is none. Parsing goes into local
// variables first, so a date that cannot be read leaves Date and ZoneOffset as they were.
void TIndexItem::FillDates(const TIndexFields& fields, const QString& fallbackLine)
{
    QString text = fields.Value(TIndexFields::Date);
    if (text.isEmpty())
        text = GetReceivedDateText(fields.Headers(), fallbackLine, false);
    try {
        TDateTime date = 0;
        QString zone;
        ParseMailDate(text, date, zone);
        ZoneOffset = zone.isEmpty() ? -1 : qint16(ZoneToMinutes(zone));
        Date = date;
    } catch (const std::exception&) {
    }
    TDateTime delivery = 0;
    const QString deliveryText = fields.Value(TIndexFields::DeliveryDate);
    if (!deliveryText.isEmpty()) {
        try {
            QString zone;
            ParseMailDate(deliveryText, delivery, zone);
        } catch (const std::exception&) {
            delivery = 0;
        }
    }
    // A missing or unreadable delivery date becomes 0, which EnsureDeliveryDate later replaces by
    // the current time. This goes through the setter, so the index is marked modified and a linked
    // source receives the date too.
    SetDeliveryDate(delivery);
}

void TIndexItem::FillFromHeaders(IIndexOwner* mailbox, const TmsHeaders& headers)
{
    FillFromFields(mailbox, TIndexFields(headers));
}

// The common end of the header-based fills. Length must be set beforehand because SizeText is
// derived from it, and the fields absent from the headers come out empty or at their defaults
// instead of keeping old values.
void TIndexItem::FillFromFields(IIndexOwner* mailbox, const TIndexFields& fields)
{
    using F = TIndexFields;
    FillUserColumns(mailbox, fields);
    FillDates(fields, QString());
    From = fields.IndexAddress(fields.Value(F::From));
    Subject = fields.Value(F::Subject);
    const QString to = fields.Value(F::To);
    To = fields.IndexAddress(to.isEmpty() ? fields.Value(F::RealTo) : to);
    Mark = qint8(IntOr(fields.Value(F::Mark), 0));
    SetRareText(&TRareTexts::Annotation, fields.Value(F::Annotation));
    MessageId = CleanMessageId(fields.Value(F::MessageId));
    UID = fields.Value(F::UID);
    InReplyTo = fields.Value(F::InReplyTo);
    References = fields.Value(F::References);
    HasAttachment = !fields.Value(F::Attachment).isEmpty();
    Account = fields.Value(F::Account);
    // Marks run from 0 to 8. Anything else left in the field becomes 0, which the Apply methods
    // treat as no mark.
    if (Mark > 8 || Mark < 0)
        Mark = 0;
    const QString tavoStatus = fields.Value(F::TavoStatus);
    // The program's own status field wins over the general one. This has to come before the
    // encrypted flag is added, since SetStatusLetters starts by clearing Flags.
    SetStatusLetters(tavoStatus.isEmpty() ? fields.Value(F::Status) : tavoStatus);
    if (!fields.Value(F::EncryptedBy).isEmpty())
        Flags |= ifEncrypted;
    const QString priority = fields.Value(F::Priority);
    const QChar first = priority.isEmpty() ? QChar() : priority.at(0);
    // Only the first character counts, so "2 (High)" is read as 2. The five levels fold into
    // three: 1 and 2 become 1, 4 and 5 become 5, and everything else, an empty field included,
    // becomes 3.
    Priority = (first == u'1' || first == u'2') ? 1 : ((first == u'4' || first == u'5') ? 5 : 3);
    // Size in units of 1024 bytes, one more than the whole units: 5000 / 1024 is 4, so the text is
    // "5". Even an empty message shows 1.
    SizeText = QString::number(Length / 1024 + 1);
}

// Encodes the message's headers into memory and reads them back through FillFromHeaders, so both
// kinds of source give the same fields. Values the message holds directly are then set over the
// parsed ones, and must stay after that call.
void TIndexItem::FillFromMessage(IIndexOwner* mailbox, TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EncodeMessageHeaders(message, buffer);
    TmsHeaders headers;
    for (const QByteArray& line : buffer.data().split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // The first empty line ends the headers.
        if (l.isEmpty())
            break;
        headers.append(l);
    }
    FillFromHeaders(mailbox, headers);
    Subject = message.Subject;
    CodePage = message.CodePage;
    Charset = quint16(message.WinCharset);
    Priority = message.Priority == ptLow ? 5 : (message.Priority == ptHigh ? 1 : 3);
    if (!GetHeaderField(message.Headers, H(kEncryptedBy)).isEmpty())
        Flags |= ifEncrypted;
}

// Here empty lines are skipped rather than ending the headers. Sender, subject and recipient come
// as separate arguments and replace what the header text gave, so they are set last, with their
// encoded words decoded.
void TIndexItem::FillFromIdMessage(IIndexOwner* mailbox, const QByteArray& headerText, const QString& from,
                                   const QString& subject, const QString& firstRecipient)
{
    TmsHeaders headers;
    for (const QByteArray& line : headerText.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (!l.isEmpty())
            headers.append(l);
    }
    FillFromHeaders(mailbox, headers);
    From = DecodeHeaderWords(from);
    Subject = DecodeHeaderWords(subject);
    To = DecodeHeaderWords(firstRecipient);
}

// --- records ---

bool TIndexItem::WriteIndexRecord(TIndexValueWriter& w) const
{
    const bool encrypted = Flags & ifEncrypted;
    const bool hidden = Icon == 16;
    // Each text written from where it is: a copy would count a reference on
    // the block it shares with the texts the other writing threads read.
    static const QString kNone;
    const auto text = [&](bool empty, const QString& v) { w.WriteText(empty ? kNone : v); };
    w.WriteInteger(MsgNo);
    w.WriteInteger(Icon);
    w.WriteText(Subject);
    text(encrypted, From);
    w.WriteDate(encrypted ? 0 : Date);
    text(encrypted, SizeText);
    text(encrypted, To);
    w.WriteInteger(encrypted ? 3 : Priority);
    w.WriteBoolean(Unread);
    w.WriteBoolean(HasAttachment);
    w.WriteBoolean(Tagged);
    w.WriteInteger(Mark);
    // One slot serves two fields: the offset for a body held locally, otherwise the server number.
    // BodyLocal in the status digits tells the reader which one it was.
    w.WriteInteger(BodyLocal ? Offset : ServerNumber);
    w.WriteInteger(Length);
    for (const QString* v : {&GetUserColumn(0), &GetUserColumn(1), &GetUserColumn(2), &MessageId, &InReplyTo,
                             &References, &GetAnnotation(), &GetLegacyStatus()})
        text(hidden, *v);
    w.WriteBoolean(Deleted);
    w.WriteText(Preview);
    char digits[14];
    StatusDigits(*this, digits);
    w.WriteAscii(QByteArrayView(digits, 14));
    w.WriteText(Account);
    w.WriteText(SourceMailbox ? SourceMailbox->RelativePath() : QString());
    w.WriteDate(DeliveryDate);
    w.WriteText(UID);
    w.WriteText(GetFileId());
    w.WriteText(ServerUID);
    w.WriteInteger(ZoneOffset);
    w.WriteText(ThreadParentKey);
    w.WriteInteger(CodePage);
    w.WriteInteger(Charset);
    return w.Ok();
}

// Mirrors WriteIndexRecord value by value. On a format error it returns false with the entry
// partly filled, so the caller must discard it. A mark out of range is kept as read, for
// RepairMark.
bool TIndexItem::ReadIndexRecord(TIndexValueReader& r, int recordVersion, const IMailboxLookup* lookup,
                                 const TIndexItem* previous)
{
    // Neighbouring entries often share these texts; sharing them keeps a large
    // index small in memory.
    const auto near = [previous](QString TIndexItem::*field) { return previous ? previous->*field : QString(); };
    try {
        MsgNo = r.ReadInteger();
        Icon = qint8(r.ReadInteger());
        Subject = r.ReadText();
        From = r.ReadText(near(&TIndexItem::From));
        Date = r.ReadDate();
        SizeText = r.ReadText(near(&TIndexItem::SizeText));
        To = r.ReadText(near(&TIndexItem::To));
        Priority = qint8(r.ReadInteger());
        Unread = r.ReadBoolean();
        HasAttachment = r.ReadBoolean();
        Tagged = r.ReadBoolean();
        Mark = qint8(r.ReadInteger());
        Offset = r.ReadInteger();
        Length = r.ReadInteger();
        for (int column = 0; column < 3; ++column)
            SetUserColumn(column, r.ReadText());
        MessageId = r.ReadText();
        InReplyTo = r.ReadText();
        References = r.ReadText(near(&TIndexItem::References));
        SetRareText(&TRareTexts::Annotation, r.ReadText());
        SetLegacyStatus(r.ReadText());
        Deleted = r.ReadBoolean();
        Preview = r.ReadStoredText();
        const QString digits = r.ReadPassingText();
        Account = r.ReadText(near(&TIndexItem::Account));
        const QString source = r.ReadPassingText();
        DeliveryDate = r.ReadDate();
        UID = r.ReadText();
        // The UID is offered as the text to share, as EnsureFileId makes both the same.
        SetFileId(r.ReadText(UID));
        ServerUID = r.ReadText();
        ZoneOffset = qint16(r.ReadInteger());
        ThreadParentKey = r.ReadText();
        // Version 1 records end before these two values; reading them there would run into the
        // next record.
        if (recordVersion > 1) {
            CodePage = quint16(r.ReadInteger());
            Charset = quint16(r.ReadInteger());
        }
        // Must follow Icon and the legacy letters, from which empty digits are rebuilt, and come
        // before the BodyLocal test below, whose value is in these digits.
        SetStatusDigits(digits);
        SourceMailbox = lookup && !source.isEmpty() ? lookup->FindMailboxByPath(source) : nullptr;
    } catch (const EIndexFormatError&) {
        return false;
    }
    if (!BodyLocal) {
        // Undoes the shared slot: without a local body the number just read was the server's, not
        // a place in the mailbox file.
        ServerNumber = Offset;
        Offset = 0;
    }
    DisplayFlag1 = 0;
    return true;
}

// Goes through SetMark, so the owner learns that the index changed and the corrected value gets
// saved.
void TIndexItem::RepairMark()
{
    if (MarkOutOfRange())
        SetMark(0);
}

// Fills the entry from one comma-text line by column number; WriteLegacyIndexLine writes the same
// columns. Text that is no number falls back to a default for its column, so a damaged line still
// yields an entry rather than an error.
void TIndexItem::ReadLegacyIndexLine(const QString& line, const IMailboxLookup* lookup)
{
    QStringList c = CommaTextToList(line);
    // Short lines are filled up with empty columns, so every index up to 36 below is valid.
    while (c.size() < 37)
        c.append(QString());
    const auto flag = [&](int i) { return IsTrueText(c.at(i)); };
    MsgNo = IntOr(c[0], 1);
    Icon = qint8(IntOr(c[1], 2));
    Subject = c[2];
    From = c[3];
    SizeText = c[5];
    To = c[6];
    Priority = qint8(IntOr(c[7], 0));
    // The column holds a number or a word. "High" gives no number, so it arrives here as 0 and
    // becomes 1; any unknown word becomes 3.
    if (Priority == 0)
        Priority = c[7] == QLatin1String("Low") ? 5 : (c[7] == QLatin1String("High") ? 1 : 3);
    Unread = flag(8);
    HasAttachment = flag(9);
    Tagged = flag(10);
    Mark = qint8(IntOr(c[11], 0));
    Offset = IntOr(c[12], -1);
    Length = IntOr(c[13], -1);
    for (int column = 0; column < 3; ++column)
        SetUserColumn(column, c[14 + column]);
    MessageId = c[17];
    InReplyTo = c[18];
    References = c[19];
    SetRareText(&TRareTexts::Annotation, c[20]);
    SetLegacyStatus(c[21]);
    Deleted = IsTrueText(c[22].isEmpty() ? QStringLiteral("0") : c[22]);
    Preview = c[23];
    // Icon and the legacy letters are already set at this point, as an empty digits column is
    // rebuilt from them.
    SetLegacyStatusDigits(c[24]);
    Account = c[25];
    SourceMailbox = lookup && !c[26].isEmpty() ? lookup->FindMailboxByPath(c[26]) : nullptr;
    DeliveryDate = DaysFromStored(c[27]);
    UID = c[28];
    Date = DaysFromStored(c[29]);
    // Without a stored number the date is taken from the text in column 4, read in the system's
    // short format. WriteLegacyIndexLine leaves that column empty and writes only the number.
    if (Date == 0) {
        const QDateTime parsed = QLocale::system().toDateTime(c[4], QLocale::ShortFormat);
        Date = parsed.isValid() ? DateTimeUtil::FromQDateTime(parsed) : 0;
    }
    SetFileId(c[30]);
    ServerUID = c[31];
    ZoneOffset = qint16(IntOr(c[32], 0));
    ThreadParentKey = c[33];
    Kind = IntOr(c[34], 0);
    CodePage = quint16(IntOr(c[35], 0));
    Charset = quint16(IntOr(c[36], 0));
    // The line has no column for this: a message with a known length counts as held locally. A
    // missing length is -1, so column 12 is then taken as the server number.
    BodyLocal = Length > 0;
    if (!BodyLocal) {
        ServerNumber = Offset;
        Offset = 0;
    }
    if (Mark > 8 || Mark < 0)
        Mark = 0;
}

// Builds the 37 columns ReadLegacyIndexLine expects, blanking the same fields of encrypted and
// hidden entries as WriteIndexRecord does, though an encrypted priority is left empty here and
// read back as 3.
QString TIndexItem::WriteLegacyIndexLine() const
{
    const bool encrypted = Flags & ifEncrypted;
    const bool hidden = Icon == 16;
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto t = [](bool empty, const QString& v) { return empty ? QString() : v; };
    QStringList c{QString::number(MsgNo), QString::number(Icon), Subject, t(encrypted, From),
                  QString(), t(encrypted, SizeText), t(encrypted, To),
                  encrypted ? QString() : QString::number(Priority), b(Unread), b(HasAttachment), b(Tagged),
                  QString::number(Mark), QString::number(BodyLocal ? Offset : ServerNumber),
                  QString::number(Length)};
    for (const QString* v : {&GetUserColumn(0), &GetUserColumn(1), &GetUserColumn(2), &MessageId, &InReplyTo,
                             &References, &GetAnnotation(), &GetLegacyStatus()})
        c << t(hidden, *v);
    c << b(Deleted) << Preview.Text() << GetLegacyStatusDigits() << Account
      << (SourceMailbox ? SourceMailbox->RelativePath() : QString()) << QString::number(StoredDays(DeliveryDate))
      << UID << QString::number(encrypted ? 0 : StoredDays(Date)) << GetFileId() << ServerUID
      << QString::number(ZoneOffset) << ThreadParentKey << QString::number(Kind) << QString::number(CodePage)
      << QString::number(Charset);
    QString line = ListToCommaText(c);
    // An entry must stay on one line of the file. A line break inside a text, CR and LF, becomes a
    // single space.
    line.replace(u'\r', u' ');
    line.remove(u'\n');
    return line;
}

// --- list helpers ---

void TIndexItems::TakeAll(TIndexItems&& more)
{
    if (isEmpty())
        *this = std::move(more);
    else
        append(more);
    more.clear();
}

int TIndexItems::CountLive() const
{
    return int(std::count_if(begin(), end(), [](const TIndexItem* i) { return !i->Deleted; }));
}

TIndexItem* TIndexItems::FirstLive() const
{
    for (TIndexItem* i : *this)
        if (!i->Deleted)
            return i;
    return nullptr;
}

// FLastPosition is only a hint: it is checked against the list before use, so an outdated value
// costs a full search but never gives a wrong answer. -1 stands for null or an entry not in the
// list.
qsizetype TIndexItems::PositionOf(const TIndexItem* item) const
{
    if (!item)
        return -1;
    if (FLastPosition < size() && at(FLastPosition) == item)
        return FLastPosition;
    return indexOf(const_cast<TIndexItem*>(item));
}

// Searches from the last hit to the end and then from the beginning up to it, so asking for
// entries in list order takes a step or two each instead of a full search. Although const, it
// updates FLastPosition, so concurrent calls on one list are not allowed.
qsizetype TIndexItems::FindPosition(const TIndexItem* item) const
{
    // The list may have shrunk since the hint was stored, hence the limit to its size.
    const auto start = cbegin() + std::min(FLastPosition, size());
    auto found = std::find(start, cend(), item);
    if (found == cend()) {
        found = std::find(cbegin(), start, item);
        if (found == start)
            return -1;
    }
    FLastPosition = found - cbegin();
    return FLastPosition;
}

TIndexItem* TIndexItems::NextLive(const TIndexItem* item) const
{
    // An unknown or null item has position -1, so i starts at 0 and the test i > 0 ends the loop
    // at once. The walk therefore returns null instead of starting over at the first entry.
    for (qsizetype i = PositionOf(item) + 1; i > 0 && i < size(); ++i)
        if (!at(i)->Deleted) {
            FLastPosition = i;
            return at(i);
        }
    return nullptr;
}

TIndexItem* TIndexItems::NextUnread(const TIndexItem* item) const
{
    return NextWith(item, &TIndexItem::Unread);
}

// Common walk behind NextUnread and the two selection walks, with the flag to test given as a
// member pointer. It starts after item, ends at once for an unknown item and does not skip deleted
// entries.
TIndexItem* TIndexItems::NextWith(const TIndexItem* item, bool TIndexItem::*mark) const
{
    for (qsizetype i = PositionOf(item) + 1; i > 0 && i < size(); ++i)
        if (at(i)->*mark) {
            FLastPosition = i;
            return at(i);
        }
    return nullptr;
}

// Looks first at up to 50 entries on either side of the hint, then through the whole list. With
// the hint at position 20 the first pass covers 0 to 70, cut to the list's end. If several live
// entries have the key, the earliest in the pass that finds one is returned.
TIndexItem* TIndexItems::FindByThreadKey(const QString& key, const TIndexItem* hint) const
{
    const auto matches = [&](const TIndexItem* i) { return !i->Deleted && i->HasThreadKey(key); };
    const qsizetype h = PositionOf(hint);
    if (h >= 0)
        for (qsizetype i = std::max<qsizetype>(0, h - 50); i <= std::min(size() - 1, h + 50); ++i)
            if (matches(at(i)))
                return at(i);
    for (TIndexItem* i : *this)
        if (matches(i))
            return i;
    return nullptr;
}

// --- walks over the list's rows ---

namespace {

// A row is not its own ancestor, as the walk starts at its parent.
bool IsAncestor(const IMessageRows& rows, const void* ancestor, const void* row)
{
    for (const void* p = rows.ParentRow(row); p; p = rows.ParentRow(p))
        if (p == ancestor)
            return true;
    return false;
}

// Visible, and no row above it hidden or collapsed: the user sees it.
bool IsRowShown(const IMessageRows& rows, const void* row)
{
    if (!rows.IsRowVisible(row))
        return false;
    for (const void* p = rows.ParentRow(row); p; p = rows.ParentRow(p))
        if (!rows.IsRowVisible(p) || !rows.IsRowExpanded(p))
            return false;
    return true;
}

void* NextShownRow(const IMessageRows& rows, const void* row)
{
    void* next = rows.NextRow(row);
    while (next && !IsRowShown(rows, next))
        next = rows.NextRow(next);
    return next;
}

// True when any row above is both collapsed and selected: selecting a closed thread then stands
// for the rows hidden inside it.
bool UnderSelectedCollapsedRow(const IMessageRows& rows, const void* row)
{
    for (const void* p = rows.ParentRow(row); p; p = rows.ParentRow(p))
        if (!rows.IsRowExpanded(p) && rows.IsRowSelected(p))
            return true;
    return false;
}

} // namespace

// Relies on NextRow giving all rows below a row before leaving its branch, so the first row not
// under Node ends the walk. The entry's own unread state is not considered, and an entry without a
// row answers false.
bool TIndexItem::HasUnreadInThread(const IMessageRows& rows) const
{
    if (!Node)
        return false;
    for (const void* row = rows.NextRow(Node); row && IsAncestor(rows, Node, row); row = rows.NextRow(row))
        if (rows.IsRowVisible(row))
            if (const TIndexItem* item = rows.ItemOfRow(row); item && item->Unread)
                return true;
    return false;
}

// Asks only about the row itself, not the rows above it, so entries inside a collapsed thread can
// count as visible here, unlike in IsRowShown.
int TIndexItems::CountVisible(const IMessageRows& rows) const
{
    return int(std::count_if(begin(), end(), [&](const TIndexItem* i) {
        return !i->Deleted && i->Node && rows.IsRowVisible(i->Node);
    }));
}

int TIndexItems::CountSelected(const IMessageRows& rows) const
{
    return int(std::count_if(begin(), end(), [&](const TIndexItem* i) {
        return !i->Deleted && i->Node && rows.IsRowVisible(i->Node) && rows.IsRowSelected(i->Node);
    }));
}

// Looks at one row only, the next one shown. If its body is already local the answer is null; the
// walk does not go on to later rows.
TIndexItem* TIndexItems::NextUndownloaded(const IMessageRows& rows, const TIndexItem* item) const
{
    if (!item || !item->Node)
        return nullptr;
    const void* next = NextShownRow(rows, item->Node);
    TIndexItem* found = next ? rows.ItemOfRow(next) : nullptr;
    return found && !found->BodyLocal ? found : nullptr;
}

// Records the selection in a flag of every entry, overwriting earlier values. The Next methods
// read this flag and not the rows, so a walk is not disturbed when the selection changes on the
// way.
void TIndexItems::MarkSelection(const IMessageRows& rows, bool includeCollapsed, bool TIndexItem::*mark)
{
    for (TIndexItem* i : *this) {
        i->*mark = i->Node && rows.IsRowSelected(i->Node) && rows.IsRowVisible(i->Node);
        if (!(i->*mark) && includeCollapsed && i->Node)
            i->*mark = UnderSelectedCollapsedRow(rows, i->Node);
    }
}

// Starts a walk that NextSelected continues; without this call NextSelected would follow flags
// from an earlier selection.
TIndexItem* TIndexItems::FirstSelected(const IMessageRows& rows, bool includeCollapsed)
{
    MarkSelection(rows, includeCollapsed, &TIndexItem::Selected);
    for (qsizetype i = 0; i < size(); ++i)
        if (at(i)->Selected) {
            FLastPosition = i;
            return at(i);
        }
    return nullptr;
}

TIndexItem* TIndexItems::NextSelected(const TIndexItem* item) const
{
    return NextWith(item, &TIndexItem::Selected);
}

// Uses its own flag, so a script's walk and one over Selected can run side by side. Both write
// FLastPosition, which does no harm because PositionOf checks it.
TIndexItem* TIndexItems::FirstSelectedForScript(const IMessageRows& rows, bool includeCollapsed)
{
    MarkSelection(rows, includeCollapsed, &TIndexItem::ScriptSelected);
    for (qsizetype i = 0; i < size(); ++i)
        if (at(i)->Node && rows.IsRowSelected(at(i)->Node)) {
            FLastPosition = i;
            return at(i);
        }
    return nullptr;
}

TIndexItem* TIndexItems::NextSelectedForScript(const TIndexItem* item) const
{
    return NextWith(item, &TIndexItem::ScriptSelected);
}

// Returns the next shown row's entry that is unread or deleted. When none is, the last shown entry
// is returned, so the result need not be unread; null means no row follows, or a row without an
// entry was met.
TIndexItem* TIndexItems::NextVisibleUnread(const IMessageRows& rows, const TIndexItem* item) const
{
    if (!item || !item->Node)
        return nullptr;
    TIndexItem* last = nullptr;
    for (const void* row = NextShownRow(rows, item->Node); row; row = NextShownRow(rows, row)) {
        TIndexItem* found = rows.ItemOfRow(row);
        if (!found)
            return nullptr;
        if (found->Unread || found->Deleted)
            return found;
        last = found;
    }
    return last;
}

// The opposite direction of MarkSelection: the Selected flags are put onto the rows. Entries
// without a row are passed over.
void TIndexItems::SyncRowSelection(IMessageRows& rows) const
{
    for (const TIndexItem* i : *this)
        if (i->Node)
            rows.SetRowSelected(i->Node, i->Selected);
}
