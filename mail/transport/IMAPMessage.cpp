/*
 * Fills a message from the parsed tokens of a FETCH answer and builds the FETCH lines that ask for
 * more. ParseEnvelope, SetFlags and ParseBodyStructure each replace their own share of the data
 * and mark it in PresentBits. The body structure becomes a tree of parts owned by Structure, while
 * Parts lists its leaves by plain pointer in reading order. FetchLine uses that list to turn a
 * part number into an IMAP section, so tree and list must always be rebuilt together.
 */
#include "IMAPMessage.h"
#include "IMAPDates.h"
#include "IMAPKeywords.h"
#include "IMAPReader.h"
#include "IMAPTokens.h"

namespace {

int CodeOf(const QByteArray& text)
{
    return IMAPKeywordCode(text);
}

void ParseAddresses(TAddressList& list, const TAnswerToken* field)
{
    list.Clear();
    if (!field)
        return;
    list.Reserve(field->Count());
    for (int i = 0; i < field->Count(); ++i) {
        const TAnswerToken* a = field->Item(i);
        // An address is a list of name, route, mailbox and host, in that order. Items that are not
        // lists are skipped.
        if (a->IsList())
            list.AddAddress(a->ItemText(0), a->ItemText(1), a->ItemText(2), a->ItemText(3));
    }
}

} // namespace

int MimeTypeCode(const QByteArray& text)
{
    // The cases are keyword codes from IMAPKeywords.cpp, and the results are a separate numbering.
    // A known keyword that is not a main type, such as "Fetch", gives 0 like an unknown word.
    switch (CodeOf(text)) {
    case 105: return 1; // TEXT
    case 68: return 2;  // MESSAGE
    case 106: return 3; // MULTIPART
    case 69: return 4;  // APPLICATION
    case 72: return 5;  // VIDEO
    case 70: return 6;  // AUDIO
    case 71: return 7;  // IMAGE
    default: return 0;
    }
}

int MimeSubtypeCode(const QByteArray& text)
{
    switch (CodeOf(text)) {
    case 93: return 1;  // PLAIN
    case 94: return 2;  // RICH
    case 95: return 3;  // HTML
    // The same keyword code also stands for the RFC822 fetch item; only the place where the text
    // was found makes it a subtype here.
    case 44: return 4;  // RFC822
    case 96: return 5;  // PARTIAL
    case 97: return 6;  // MIXED
    case 98: return 7;  // DIGEST
    case 100: return 8; // ALTERNATIVE
    case 99: return 9;  // OCTET-STREAM
    case 101: return 10; // BASIC
    case 102: return 11; // MPEG
    case 103: return 12; // GIF
    case 104: return 13; // JPEG
    default: return 0;
    }
}

int MimeEncodingCode(const QByteArray& text)
{
    switch (CodeOf(text)) {
    case 8: return 1;   // 7BIT
    case 9: return 2;   // 8BIT
    case 11: return 3;  // BASE64
    case 12: return 4;  // QUOTED-PRINTABLE
    case 110: return 5; // XUUE
    case 111: return 6; // XBINHEX
    case 10: return 7;  // BINARY
    default: return 0;
    }
}

void TAddressList::AddAddress(const QByteArray& name, const QByteArray& route, const QByteArray& mailbox,
                              const QByteArray& host)
{
    FAddresses.append({name, route, mailbox, host});
}

void TAddressList::Clear()
{
    FAddresses.clear();
}

QByteArray TAddressList::NameAt(int i) const
{
    return i >= 0 && i < Count() ? FAddresses[i].Name : QByteArray();
}

QByteArray TAddressList::AddressAt(int i) const
{
    if (i < 0 || i >= Count())
        return {};
    const TAddress& a = FAddresses[i];
    QByteArray host = a.Host.trimmed();
    // Without a host the mailbox stands alone, with no dangling "@".
    return host.isEmpty() ? a.Mailbox.trimmed() : a.Mailbox + '@' + host;
}

QByteArray TAddressList::FullAddressAt(int i) const
{
    QByteArray address = AddressAt(i);
    QByteArray name = NameAt(i).trimmed();
    return name.isEmpty() ? address : name + " <" + address + '>';
}

// Copies the part and everything below it. The copies belong to this part's message and have this
// part as parent, so no pointer leads back into the source tree. The source must lie outside this
// part's own tree, because clearing SubParts destroys whatever is below.
void TMimePart::Assign(const TMimePart& other)
{
    Number = other.Number;
    Section = other.Section;
    TypeCode = other.TypeCode;
    SubtypeCode = other.SubtypeCode;
    EncodingCode = other.EncodingCode;
    Size = other.Size;
    BodyId = other.BodyId;
    Description = other.Description;
    Charset = other.Charset;
    Name = other.Name;
    FileName = other.FileName;
    ParamNames = other.ParamNames;
    ParamValues = other.ParamValues;
    TypeText = other.TypeText;
    SubtypeText = other.SubtypeText;
    EncodingText = other.EncodingText;
    SubParts.clear();
    for (const auto& sub : other.SubParts) {
        auto copy = std::make_unique<TMimePart>(Message, this);
        copy->Assign(*sub);
        SubParts.push_back(std::move(copy));
    }
}

void TIMAPMessage::Assign(const TIMAPMessage& other)
{
    if (this == &other)
        return;
    Position = other.Position;
    UID = other.UID;
    Size = other.Size;
    InternalDate = other.InternalDate;
    Date = other.Date;
    Subject = other.Subject;
    From = other.From;
    To = other.To;
    ReplyTo = other.ReplyTo;
    Sender = other.Sender;
    Cc = other.Cc;
    Bcc = other.Bcc;
    InReplyTo = other.InReplyTo;
    MessageId = other.MessageId;
    FlagBits = other.FlagBits;
    FlagNames = other.FlagNames;
    ContentTypeCode = other.ContentTypeCode;
    ContentTypeText = other.ContentTypeText;
    ContentSubtypeCode = other.ContentSubtypeCode;
    ContentSubtypeText = other.ContentSubtypeText;
    PresentBits = other.PresentBits;
    // Parts points into the tree that the next line frees, so it is emptied first. CollectLeaves
    // then fills it from the new tree; the source's list cannot be copied, since it points to the
    // source's parts.
    Parts.clear();
    Structure.reset();
    if (other.Structure) {
        Structure = std::make_unique<TMimePart>(this, nullptr);
        Structure->Assign(*other.Structure);
        CollectLeaves(*Structure);
    }
}

QByteArray TIMAPMessage::FetchPrefix() const
{
    // A known UID is preferred, since sequence numbers shift when messages are expunged. Position
    // counts from 0 but IMAP from 1, so position 0 asks for "FETCH 1".
    if (PresentBits & kUid)
        return "UID FETCH " + QByteArray::number(UID) + " (";
    return "FETCH " + QByteArray::number(Position + 1) + " (";
}

// A negative part asks for the whole message, and numbers from 1 pick a leaf of Parts. While no
// structure is known, the number itself serves as the section: part 2 of UID 57 gives "UID FETCH
// 57 (BODY[2])". Part 0, or a number past the last leaf, gives an empty line.
QByteArray TIMAPMessage::FetchLine(int part) const
{
    if (part < 0)
        return FetchPrefix() + "RFC822)";
    QByteArray section;
    if (part >= 1 && part <= int(Parts.size()))
        section = Parts[size_t(part - 1)]->Section;
    else if (Parts.empty() && part >= 1)
        section = QByteArray::number(part);
    else
        return {};
    return FetchPrefix() + "BODY[" + section + "])";
}

void TIMAPMessage::ParseEnvelope(const TAnswerToken& envelope)
{
    PresentBits |= kEnvelope;
    // The items are read by position, in the order IMAP fixes for an envelope. A missing or
    // impossible date becomes the current time, so Date alone does not show whether the server
    // sent one.
    Date = ParseEnvelopeDate(envelope.ItemText(0));
    Subject = envelope.ItemText(1);
    ParseAddresses(From, envelope.Item(2));
    ParseAddresses(Sender, envelope.Item(3));
    ParseAddresses(ReplyTo, envelope.Item(4));
    ParseAddresses(To, envelope.Item(5));
    ParseAddresses(Cc, envelope.Item(6));
    ParseAddresses(Bcc, envelope.Item(7));
    InReplyTo = envelope.ItemText(8);
    MessageId = envelope.ItemText(9);
}

void TIMAPMessage::SetFlags(const TAnswerToken& flags)
{
    PresentBits |= kFlags;
    // The new list replaces the old one, so a flag the server no longer reports is gone, and an
    // empty list clears them all.
    FlagNames.clear();
    FlagBits = 0;
    for (int i = 0; i < flags.Count(); ++i) {
        // Upper case makes "\Seen" and "\SEEN" equal. Flags other than the five below get no bit
        // and are kept by name only.
        QByteArray name = flags.ItemText(i).toUpper();
        FlagNames.append(name);
        if (name == "\\ANSWERED")
            FlagBits |= kAnswered;
        else if (name == "\\FLAGGED")
            FlagBits |= kFlagged;
        else if (name == "\\DELETED")
            FlagBits |= kDeleted;
        else if (name == "\\SEEN")
            FlagBits |= kSeen;
        else if (name == "\\DRAFT")
            FlagBits |= kDraft;
    }
}

void TIMAPMessage::ParseBodyStructure(const TAnswerToken& body)
{
    PresentBits |= kStructure;
    // Emptied before the old tree is replaced, as its pointers lead into that tree.
    Parts.clear();
    Structure = std::make_unique<TMimePart>(this, nullptr);
    ParsePart(*Structure, body, {});
    // Leaves are numbered only once the tree is complete.
    CollectLeaves(*Structure);
    ContentTypeText = Structure->TypeText;
    ContentTypeCode = Structure->TypeCode;
    ContentSubtypeText = Structure->SubtypeText;
    ContentSubtypeCode = Structure->SubtypeCode;
}

// Builds one part and, by recursion, those below it. A multipart is recognised by its first item
// being a list, since a single part starts with its type as text. The section is the path of the
// part, empty for the top level.
void TIMAPMessage::ParsePart(TMimePart& part, const TAnswerToken& body, const QByteArray& section)
{
    if (body.ItemIsList(0)) {
        // A multipart: its sub-parts, then the subtype and its parameters.
        part.Section = section;
        part.TypeText = "MULTIPART";
        part.TypeCode = 3;
        int i = 0;
        // The sub-parts come first, and the first item that is not a list ends them, leaving i at
        // the subtype.
        for (; body.ItemIsList(i); ++i) {
            // Sections count from 1 and grow with depth: the second part of the message is "2",
            // and the first part inside it "2.1".
            QByteArray path = section.isEmpty() ? QByteArray::number(i + 1) : section + '.' + QByteArray::number(i + 1);
            auto sub = std::make_unique<TMimePart>(this, &part);
            ParsePart(*sub, *body.Item(i), path);
            part.SubParts.push_back(std::move(sub));
        }
        part.SubtypeText = body.ItemText(i).toUpper();
        part.SubtypeCode = MimeSubtypeCode(part.SubtypeText);
        return;
    }
    // A message that is not a multipart still has its body addressed as section 1.
    part.Section = section.isEmpty() ? QByteArray("1") : section;
    part.TypeText = body.ItemText(0);
    part.TypeCode = MimeTypeCode(part.TypeText);
    part.SubtypeText = body.ItemText(1);
    part.SubtypeCode = MimeSubtypeCode(part.SubtypeText);
    if (const TAnswerToken* params = body.Item(2); params && params->IsList()) {
        // Names and values alternate in one flat list; a last name without a value is ignored.
        for (int i = 0; i + 1 < params->Count(); i += 2) {
            QByteArray name = params->ItemText(i);
            QByteArray value = params->ItemText(i + 1);
            part.ParamNames.append(name);
            part.ParamValues.append(value);
            QByteArray upper = name.toUpper();
            if (upper == "CHARSET")
                part.Charset = value;
            else if (upper == "NAME")
                part.Name = value;
            else if (upper == "FILENAME")
                part.FileName = value;
        }
    }
    // After the parameters, the fields sit at fixed places: id, description, encoding and size.
    part.BodyId = body.ItemText(3);
    part.Description = body.ItemText(4);
    part.EncodingText = body.ItemText(5);
    part.EncodingCode = MimeEncodingCode(part.EncodingText);
    part.Size = body.ItemNumber(6);
}

// Walks the tree depth first and lists the parts that have no sub-parts. For a text part followed
// by a multipart of two, the leaves 1, 2 and 3 have the sections "1", "2.1" and "2.2", so
// FetchLine(3) asks for "2.2".
void TIMAPMessage::CollectLeaves(TMimePart& part)
{
    part.Message = this;
    if (!part.SubParts.empty()) {
        for (auto& sub : part.SubParts)
            CollectLeaves(*sub);
        return;
    }
    Parts.push_back(&part);
    // Taken after the append, so numbers start at 1, as FetchLine expects when it subtracts one.
    part.Number = int(Parts.size());
}
