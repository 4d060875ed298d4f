// One message of the selected IMAP mailbox with its envelope addresses and
// body parts, filled from FETCH data.
#pragma once
#include "foundation/CDateTime.h"

#include <QByteArray>
#include <QByteArrayList>

#include <memory>
#include <vector>

class TAnswerToken;
class TIMAPMessage;

// One address field of an envelope.
class TAddressList {
public:
    struct TAddress {
        QByteArray Name, Route, Mailbox, Host;
    };

    void AddAddress(const QByteArray& name, const QByteArray& route, const QByteArray& mailbox, const QByteArray& host);
    void Clear();
    void AssignFrom(const TAddressList& other) { *this = other; }
    int Count() const { return int(FAddresses.size()); }
    void Reserve(int count) { FAddresses.reserve(count); }
    QByteArray NameAt(int i) const;
    QByteArray AddressAt(int i) const;
    QByteArray FullAddressAt(int i) const;

private:
    // One record per address, in place of four parallel lists: one allocation.
    QList<TAddress> FAddresses;
};

// One body part. Parts form a tree (multiparts hold their sub-parts); each is
// addressed by its section path ("1.2"), the one BODY[...] fetches it by.
class TMimePart {
public:
    TMimePart(TIMAPMessage* message, TMimePart* parent) : Message(message), Parent(parent) {}
    void Assign(const TMimePart& other);

    TIMAPMessage* Message;
    TMimePart* Parent;
    int Number = 0;         // 1-based position among the message's leaf parts; 0 for a multipart
    QByteArray Section;     // "1", "2.1"; empty for the top multipart
    std::vector<std::unique_ptr<TMimePart>> SubParts;
    int TypeCode = 0;
    int SubtypeCode = 0;
    int EncodingCode = 0;
    qint64 Size = 0;
    QByteArray BodyId;
    QByteArray Description;
    QByteArray Charset;
    QByteArray Name;
    QByteArray FileName;
    QByteArrayList ParamNames;
    QByteArrayList ParamValues;
    QByteArray TypeText;
    QByteArray SubtypeText;
    QByteArray EncodingText;
};

class TIMAPMessage {
public:
    enum Flag : int { kAnswered = 1, kFlagged = 2, kDeleted = 4, kSeen = 8, kDraft = 16 };
    enum Present : int { kEnvelope = 1, kStructure = 2, kFlags = 4, kUid = 8, kSize = 16, kInternalDate = 32 };

    explicit TIMAPMessage(int position = 0) : Position(position) {}
    TIMAPMessage(const TIMAPMessage& other) { Assign(other); }
    TIMAPMessage& operator=(const TIMAPMessage& other) { Assign(other); return *this; }
    void Assign(const TIMAPMessage& other);

    bool IsSeen() const { return FlagBits & kSeen; }
    // The start of a FETCH of this message: by UID whenever it is known.
    QByteArray FetchPrefix() const;
    // The FETCH line for one part (by its flat number), or the whole message for
    // part < 0; empty when the part is unknown.
    QByteArray FetchLine(int part) const;

    // FETCH data.
    void ParseEnvelope(const TAnswerToken& envelope);
    void ParseBodyStructure(const TAnswerToken& body);
    void SetFlags(const TAnswerToken& flags);

    int Position;             // sequence number - 1
    quint32 UID = 0;
    qint64 Size = 0;
    TDateTime InternalDate = 0; // local time
    TDateTime Date = 0;
    QByteArray Subject;
    TAddressList From, To, ReplyTo, Sender, Cc, Bcc;
    QByteArray InReplyTo;
    QByteArray MessageId;
    int FlagBits = 0;
    QByteArrayList FlagNames; // upper case
    // The body structure's top part, and its leaves in order.
    std::unique_ptr<TMimePart> Structure;
    std::vector<TMimePart*> Parts;
    int ContentTypeCode = 0;
    QByteArray ContentTypeText;
    int ContentSubtypeCode = 0;
    QByteArray ContentSubtypeText;
    int PresentBits = 0;

private:
    void ParsePart(TMimePart& part, const TAnswerToken& body, const QByteArray& section);
    void CollectLeaves(TMimePart& part);
};

// Model codes of a body part's type, subtype and transfer encoding texts.
int MimeTypeCode(const QByteArray& text);
int MimeSubtypeCode(const QByteArray& text);
int MimeEncodingCode(const QByteArray& text);
