// TMailImporter: one Outlook item into a message (headers, body, attachments).
#include "ingestor/CImportUtils.h"
#include "ingestor/CMailImporter.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsHeaderWords.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <QRegularExpression>

namespace {

// The set goes with the lookup: properties of kCommonSet are asked for by number, the one of
// kPublicStrings by its name.
const QUuid kCommonSet(QStringLiteral("{00062008-0000-0000-C000-000000000046}"));
const QUuid kPublicStrings(QStringLiteral("{00020329-0000-0000-C000-000000000046}"));
constexpr double kNoDate = TOutlookItemImporter::kNoDate;

// A header value from a property: no line breaks or NULs, words outside ASCII encoded.
QString HeaderValue(QString text)
{
    // A line break inside a value would end the header line and turn the rest into a header of its
    // own; "a\r\nb" becomes "ab".
    text.remove(u'\r');
    text.remove(u'\n');
    text.remove(QChar(0));
    // One character above 126 is enough to encode the whole text, not just the word it stands in.
    for (QChar c : std::as_const(text))
        if (c.unicode() > 126)
            return QString::fromLatin1(EncodeHeaderWord(QStringLiteral("UTF-8"), text));
    return text;
}

// "Name <address>", the name quoted when it holds address punctuation.
QString AddressText(const QString& name, const QString& address)
{
    QString shown = HeaderValue(name);
    // An encoded word hides its punctuation; a plain name is quoted.
    static const QRegularExpression kSpecials(QStringLiteral("[,;<>\"@:()\\[\\]]"));
    // The name Sales, North is written as "Sales, North" in quotes; bare, its comma would split
    // the address in two. Backslashes are doubled before the quotes are escaped, since the other
    // order would double the backslashes just added.
    if (!shown.startsWith(QLatin1String("=?")) && shown.contains(kSpecials))
        shown = u'"' + shown.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    return QStringLiteral("%1 <%2>").arg(shown, HeaderValue(address));
}

bool HasHeader(const QByteArrayList& h, const char* name) { return !GetHeaderFields(h, QLatin1String(name)).isEmpty(); }

void Add(QByteArrayList& h, const QString& name, const QString& value)
{
    h << (name + QStringLiteral(": ") + value).toUtf8();
}

// Both kNoDate and 0 stand for a time that is not set.
bool ValidTime(double t) { return t != kNoDate && t != 0; }

QString StatusLetters(qint64 flags, bool failed)
{
    constexpr qint64 kRead = 0x1, kUnsent = 0x8, kFromMe = 0x20;
    // A failed lookup counts as read, so such a message does not show up as new. Flags 0 give "U",
    // 0x21 gives "RS", and 0x29 gives just "R" because the message was not sent yet.
    QString letters = !failed && !(flags & kRead) ? QStringLiteral("U") : QStringLiteral("R");
    if (!failed && (flags & kFromMe) && !(flags & kUnsent))
        letters += u'S';
    return letters;
}

} // namespace

// Gathers the header lines in h, beginning with the transport headers when the item has them, then
// adds or replaces fields from the item's properties. The message is parsed from h near the end.
// Errors of single properties are absorbed on the way; an error that does leave this method makes
// ImportItems skip the item.
std::unique_ptr<TmsMessage> TMailImporter::BuildMessage(IOutlookItem& item)
{
    auto message = std::make_unique<TmsMessage>();
    QByteArrayList h;
    const QString transport = ReadStringField(item, 0x007D001E, QStringLiteral("PR_TRANSPORT_MESSAGE_HEADERS"));
    if (!transport.isEmpty()) {
        for (const QString& line : transport.split(QRegularExpression(QStringLiteral("\r\n|\n"))))
            h << line.toUtf8();
        // The renaming works on a message, so the lines go in and come back out. It runs before
        // the fields below are added and therefore sees only incoming ones.
        message->Headers = h;
        RenameIncomingPrivateHeaders(*message, nullptr);
        h = message->Headers;
    }
    const QString subject = ReadStringField(item, 0x0037001E, QStringLiteral("PR_SUBJECT"));
    // The item's subject wins over the transport header. When both agree, the original line stays
    // as it was received.
    if (!subject.isEmpty() && subject != GetHeaderField(h, QStringLiteral("Subject"))) {
        // All old fields go first, or the message would carry two subjects.
        DeleteAllHeaderFields(h, QStringLiteral("Subject"));
        Add(h, QStringLiteral("Subject"), HeaderValue(subject));
    }
    // An error gives an empty value, for which the helpers below write no header.
    auto named = [&](const QUuid& set, quint32 id, const QString& name, bool multi) -> TOutlookValue {
        try {
            return item.NamedProperty(TNamedProperty{set, id, name}, multi);
        } catch (const EOutlookError&) {
            return {};
        }
    };
    // Tells a failed lookup apart from a real 0, which matters for importance and for the message
    // flags, where 0 has a meaning.
    auto property = [&](quint32 tag, bool& failed) -> TOutlookValue {
        try {
            failed = false;
            return item.Property(tag);
        } catch (const EOutlookError&) {
            failed = true;
            return {};
        }
    };
    auto addText = [&](const char* name, const TOutlookValue& v) {
        if (!v.String.isEmpty())
            Add(h, QLatin1String(name), HeaderValue(v.String));
    };
    // Writes a header only for a true value and returns whether it did, so that a dependent header
    // can be made to follow it.
    auto addTrue = [&](const char* name, quint32 tag) {
        bool failed;
        const TOutlookValue v = property(tag, failed);
        if (v.Int)
            Add(h, QLatin1String(name), QStringLiteral("true"));
        return v.Int != 0;
    };
    auto addTime = [&](const char* name, const TOutlookValue& v) {
        if (v.Kind == TOutlookValue::Time && ValidTime(v.Date))
            Add(h, QLatin1String(name), HeaderDateText(v.Date));
    };
    bool failed = false;

    // The comment is looked up only when the item was forwarded automatically.
    if (addTrue("X-Outlook-AutoForwarded", 0x0005000B))
        addText("X-Outlook-AutoForwardComment", property(0x0004001E, failed));
    addText("X-Outlook-BillingInformation", named(kCommonSet, 0x8535, {}, false));
    const TOutlookValue categories = named(kPublicStrings, 0, QStringLiteral("Keywords"), true);
    if (categories.Strings.size() > 1)
        Add(h, QStringLiteral("X-Outlook-Categories"), HeaderValue(categories.Strings.mid(1).join(QStringLiteral(", "))));
    addText("X-Outlook-Mileage", named(kCommonSet, 0x8534, {}, false));
    addText("X-Outlook-Companies", named(kCommonSet, 0x8539, {}, false));
    AddDateHeaders(item, h);
    addTrue("X-Outlook-AlternateRecipientAllowed", 0x0002000B);
    addTime("X-Outlook-DeferredDeliveryTime", property(0x000F0040, failed));
    addTime("X-Outlook-ExpiryTime", property(0x00150040, failed));
    const qint64 flag = property(0x10900003, failed).Int;
    // Other values write nothing, and the request text and due time are read for a flagged item
    // alone.
    if (flag == 1 || flag == 2) {
        Add(h, QStringLiteral("X-Outlook-Flag"), flag == 1 ? QStringLiteral("Complete") : QStringLiteral("Marked"));
        addText("X-Outlook-FlagRequest", named(kCommonSet, 0x8530, {}, false));
        addTime("X-Outlook-FlagDueBy", named(kCommonSet, 0x8502, {}, false));
    }
    const TOutlookValue importance = property(0x00170003, failed);
    // Replaces a priority from the transport headers. Outlook counts importance upwards and the
    // header downwards: 0 (low) becomes 5, 2 (high) becomes 1, and 1, another value or an error
    // becomes 3.
    DeleteAllHeaderFields(h, QStringLiteral("X-Priority"));
    Add(h, QStringLiteral("X-Priority"),
        failed ? QStringLiteral("3") : importance.Int == 0 ? QStringLiteral("5") : importance.Int == 2 ? QStringLiteral("1") : QStringLiteral("3"));
    addTime("X-Outlook-LastModificationTime", property(0x30080040, failed));
    addTrue("X-Outlook-RecipientReassignmentProhibited", 0x002B000B);
    const qint64 sensitivity = property(0x00360003, failed).Int;
    static const char* const kSensitivity[] = {"", "Personal", "Private", "Confidential"};
    // The range check also guards the array index; the empty entry at 0 only keeps the numbering,
    // so 2 gives "Private".
    if (sensitivity >= 1 && sensitivity <= 3)
        Add(h, QStringLiteral("X-Outlook-Sensitivity"), QLatin1String(kSensitivity[sensitivity]));
    // A status that came with the transport headers must not stand beside the one worked out from
    // the item's own flags.
    DeleteAllHeaderFields(h, QStringLiteral("X-Tavo-Status"));
    const qint64 flags = property(OutlookTags::PR_MESSAGE_FLAGS, failed).Int;
    Add(h, QStringLiteral("X-Tavo-Status"), StatusLetters(flags, failed));

    // Comes after the subject and the dates, because its notices read both from h.
    AddAddressHeaders(item, h);
    // A blank line would end the header block early, and transport headers usually finish with
    // one. Going backwards keeps the indexes still to be checked valid after a removal.
    for (qsizetype i = h.size() - 1; i >= 0; --i)
        if (h.at(i).trimmed().isEmpty())
            h.removeAt(i);
    message->SetRealCharSet(QStringLiteral("UTF-8"));
    message->ParseHeaders(h);
    // Needs the parsed message: its notices take sender, subject and date from there, not from h.
    ImportBody(item, *message);
    if (WithAttachments)
        ImportAttachments(item, *message);
    return message;
}

void TMailImporter::AddDateHeaders(IOutlookItem& item, QByteArrayList& h)
{
    struct TDateRow {
        const char* Header;
        quint32 Tag;
        const char* Property;
        bool OnlyValid; // no header for a missing or zero time
    };
    static const TDateRow kRows[] = {
        {"Date", 0x00390040, "PR_CLIENT_SUBMIT_TIME", true},
        {"Delivery-Date", 0x0E060040, "PR_MESSAGE_DELIVERY_TIME", true},
        {"Received", 0x002A0040, "PR_RECEIPT_TIME", true},
    };
    for (const TDateRow& row : kRows) {
        // A header from the transport lines is kept and the property is not read.
        if (HasHeader(h, row.Header))
            continue;
        double time;
        try {
            const TOutlookValue v = item.Property(row.Tag);
            // A property that answers without a time gives no header. One that throws is handled
            // differently below: the current time is used and a notice says so, naming the
            // property and the header.
            time = v.Kind == TOutlookValue::Time ? v.Date : kNoDate;
        } catch (const EOutlookError&) {
            time = DateTimeUtil::UtcNow();
            AddMessage(QStringLiteral("The message (From[%1] Subject[%2]) could not respond to %3; using the current "
                                      "time instead in %4.")
                           .arg(GetHeaderField(h, QStringLiteral("From")), GetHeaderField(h, QStringLiteral("Subject")),
                                QLatin1String(row.Property), QLatin1String(row.Header)));
        }
        if (!row.OnlyValid || ValidTime(time))
            Add(h, QLatin1String(row.Header), HeaderDateText(time));
    }
}

void TMailImporter::AddAddressHeaders(IOutlookItem& item, QByteArrayList& h)
{
    // Turns an Outlook error into an empty string, for the names that are read through the item's
    // own methods.
    auto text = [&](auto read) -> QString {
        try {
            return read();
        } catch (const EOutlookError&) {
            return {};
        }
    };
    const QString wrapperName = text([&] { return item.SenderName(); });
    const QString senderName = ReadStringField(item, 0x0C1A001E, QStringLiteral("PR_SENDER_NAME"));
    const QString senderAddress = ReadStringField(item, 0x0C1F001E, QStringLiteral("PR_SENDER_EMAIL_ADDRESS"));
    const QString addressType = ReadStringField(item, 0x0C1E001E, QStringLiteral("PR_SENDER_ADDRTYPE"));
    // When SenderName and PR_SENDER_NAME differ, both are kept: "A" and "B" give "A on behalf of
    // B".
    const bool onBehalf = !wrapperName.isEmpty() && wrapperName != senderName;
    const QString name = onBehalf ? QStringLiteral("%1 on behalf of %2").arg(wrapperName, senderName) : senderName;
    QString sender;
    // Only an SMTP sender has an address that is usable in a mail header. For other types, such as
    // Exchange, the name stands alone, and without a type there is no sender at all.
    if (addressType.compare(QLatin1String("SMTP"), Qt::CaseInsensitive) == 0)
        sender = AddressText(name, senderAddress);
    else if (!addressType.isEmpty())
        sender = HeaderValue(name);
    // The index is the recipient type, so a recipient of type 0 joins the sender in From.
    QStringList lists[4]; // From, To, CC, BCC
    if (!sender.isEmpty()) {
        lists[0] << sender;
        // The receipt headers name the sender as the place to send the receipt, so they are
        // written only when a sender is known.
        auto isTrue = [&](quint32 tag) {
            try {
                return item.Property(tag).Int != 0;
            } catch (const EOutlookError&) {
                return false;
            }
        };
        if (isTrue(0x0023000B))
            Add(h, QStringLiteral("Delivery-receipt-to"), sender);
        if (isTrue(0x0029000B))
            Add(h, QStringLiteral("Read-receipt-to"), sender);
    }
    // The inner handler loses one recipient, the outer one the whole list; in both cases the
    // headers are made from what was read until then.
    try {
        const int count = item.RecipientCount();
        for (int i = 1; i <= count; ++i) {
            try {
                const TOutlookRecipient r = item.Recipient(i);
                // Keeps the index within the four lists; a recipient of another type is left out.
                if (r.Type >= 0 && r.Type <= 3)
                    lists[r.Type] << AddressText(r.Name, r.Address);
            } catch (const EOutlookError&) {
            }
        }
    } catch (const EOutlookError&) {
    }
    // Read here once for the notices below.
    const QString subject = GetHeaderField(h, QStringLiteral("Subject"));
    const QString date = GetHeaderField(h, QStringLiteral("Date"));
    // Transport headers win again; the collected names fill in only when the field is missing.
    // Several entries are joined with commas.
    if (!HasHeader(h, "From")) {
        if (!lists[0].isEmpty())
            Add(h, QStringLiteral("From"), JoinStrings(lists[0], QStringLiteral(","), false));
        else
            AddMessage(QStringLiteral("The message (Subject[%1] Date[%2]) does not have valid sender information.")
                           .arg(subject, date));
    }
    // A missing To gets a notice, while missing CC or BCC below do not, as most mail has none.
    // From is read again for the notice because it may have been added just above.
    if (!HasHeader(h, "To")) {
        if (!lists[1].isEmpty())
            Add(h, QStringLiteral("To"), JoinStrings(lists[1], QStringLiteral(","), false));
        else
            AddMessage(QStringLiteral("The message (From[%1] Subject[%2] Date[%3]) does not have valid To recipient "
                                      "information.")
                           .arg(GetHeaderField(h, QStringLiteral("From")), subject, date));
    }
    if (!HasHeader(h, "CC") && !lists[2].isEmpty())
        Add(h, QStringLiteral("CC"), JoinStrings(lists[2], QStringLiteral(","), false));
    if (!HasHeader(h, "BCC") && !lists[3].isEmpty())
        Add(h, QStringLiteral("BCC"), JoinStrings(lists[3], QStringLiteral(","), false));
    const QString onBehalfOf = text([&] { return item.ReceivedOnBehalfOfName(); });
    if (!onBehalfOf.isEmpty())
        Add(h, QStringLiteral("X-Outlook-ReceivedOnBehalfOf"), HeaderValue(onBehalfOf));
}

QString TMailImporter::MessageNotice(const TmsMessage& message) const
{
    // Passing all values in one arg call matters: a "%3" inside a subject is then left as text and
    // not replaced by the date. Call it only after ParseHeaders has run.
    return QStringLiteral("From[%1] Subject[%2] Date[%3]")
        .arg(message.Sender.Address, message.Subject, GetHeaderField(message.Headers, QStringLiteral("Date")));
}

void TMailImporter::ImportBody(IOutlookItem& item, TmsMessage& message)
{
    QString html;
    // A failing HTML body is treated like a missing one, and the plain text is used alone.
    try {
        html = item.HtmlBody();
    } catch (const EOutlookError&) {
    }
    const QString plain = ReadStringField(item, OutlookTags::PR_BODY, QStringLiteral("PR_BODY"));
    // The message is still stored, with its headers and an empty body.
    if (html.isEmpty() && plain.isEmpty()) {
        AddMessage(QStringLiteral("Could not find a body for message (%1).").arg(MessageNotice(message)));
        return;
    }
    auto lines = [](const QString& text) {
        QByteArrayList result = EscapeFromLines(text).toUtf8().split('\n');
        // EscapeFromLines ends each line with CR LF, so the split leaves an empty last entry,
        // which goes here, and a CR on each line, which goes below. "Hi\nFrom me" gives "Hi" and
        // ">From me".
        result.removeLast();
        for (QByteArray& line : result)
            line.chop(1);
        return result;
    };
    // With a single form the text becomes the body itself and its content type says which form it
    // is.
    if (html.isEmpty() || plain.isEmpty()) {
        message.Body = lines(html.isEmpty() ? plain : html);
        message.BodyContentType = html.isEmpty() ? QStringLiteral("text/plain") : QStringLiteral("text/html");
        return;
    }
    // With both forms the body stays empty and the two texts are added as parts, plain before
    // HTML, the usual order from the simplest form to the richest.
    const std::pair<const char*, const QString*> kParts[] = {{"_alt.txt", &plain}, {"_alt.html", &html}};
    for (const auto& [name, text] : kParts) {
        auto* part = new TmsAttItem;
        part->Data = EscapeFromLines(*text).toUtf8();
        part->SetFileName(QLatin1String(name));
        message.Attachments().Add(part);
    }
}

void TMailImporter::ImportAttachments(IOutlookItem& item, TmsMessage& message)
{
    // Outside the handler below: when even the count fails, the error reaches ImportItems and the
    // whole message is skipped.
    const int count = item.AttachmentCount();
    for (int i = 1; i <= count; ++i) {
        LogDetail(QStringLiteral("Attachments: "), QStringLiteral("%1 of %2").arg(i).arg(count));
        // From here on a failure costs one attachment; the message keeps the others.
        try {
            const TOutlookAttachment a = item.Attachment(i);
            // Method 1 is MAPI's "by value", where the item holds the file's bytes. Links,
            // embedded messages and OLE objects have other methods and are reported and passed
            // over.
            if (a.Method != 1) {
                AddMessage(QStringLiteral("Attachment[%1] %2 of %3 on message(%4) is not encoded ByValue (the actual "
                                          "encoding is %5) and Ingestor cannot import it. It has been skipped.")
                               .arg(a.DisplayName)
                               .arg(i)
                               .arg(count)
                               .arg(MessageNotice(message))
                               .arg(a.Method));
                continue;
            }
            LogDetail(QStringLiteral("Attachment: "), QStringLiteral("FN[%1] DN[%2] Size[%3]")
                                                          .arg(a.FileName, a.DisplayName)
                                                          .arg(a.Size));
            auto* part = new TmsAttItem;
            part->Data = a.Data;
            // The display name is preferred, with the file name used when it is empty. Sanitizing
            // keeps path characters out, so "a/b.txt" becomes "a_b.txt".
            part->SetFileName(SanitizeFileName(a.DisplayName.isEmpty() ? a.FileName : a.DisplayName).left(255));
            message.Attachments().Add(part);
        } catch (const EOutlookError& e) {
            AddMessage(QStringLiteral("Error reading attachment in message %1. This may have occurred because of a "
                                      "possible virus detection. The exact error message class is [EOutlookError] and "
                                      "the message is [%2]. The attachment has been skipped.")
                           .arg(MessageNotice(message), e.Message));
        }
    }
}
