// Reads IMAP server responses from a byte source into token trees. Knows
// nothing of sockets: the source is any function that hands out bytes.
#pragma once
#include "IMAPTokens.h"

#include <QString>

#include <functional>

class QIODevice;

// Keyword codes the reader and the response handling act on.
namespace ImapCode {
enum : int {
    OK = 1, NO = 2, BAD = 3, BYE = 4, AuthPrefix = 5, NIL = 13, Capability = 14, Expunge = 20,
    Fetch = 37, Envelope = 41, Flags = 42, InternalDate = 43, Rfc822 = 44, Rfc822Size = 46, Rfc822Text = 47,
    Body = 48, BodyStructure = 49, PartialSection = 50, Section = 51, UID = 52,
    Answered = 53, Flagged = 54, Deleted = 55, Seen = 56, Draft = 57, List = 58, LSub = 59,
    Search = 62, Status = 63, Preauth = 74, Alert = 75, PermanentFlags = 77, ReadOnly = 78,
    ReadWrite = 79, UIDValidity = 81, Unseen = 82, Messages = 84, Recent = 85, UIDNext = 86,
    Exists = 88, IMAP4 = 89, IMAP4rev1 = 90, NumberRead = 91, HighestModSeq = 112, NoModSeq = 113,
};
}

// Failures of a connection's reader.
enum : int { kImapConnectionLost = -1004, kImapMalformed = -1005 };

struct TIMAPResponse {
    enum Kind { Untagged, Tagged, Continuation };
    Kind Type = Untagged;
    char TagLetter = 0;               // first character of a tagged response
    std::unique_ptr<TTokenList> Tokens; // untagged and tagged
    QByteArray Text;                  // continuation: the text after "+", blank included

    const TAnswerToken* Item(int i) const { return Tokens ? Tokens->Item(i) : nullptr; }
    int Count() const { return Tokens ? Tokens->Count() : 0; }
};

// What a literal carrying message data belongs to.
struct TIMAPLiteralInfo {
    int Code = 0;             // code of the atom before it: RFC822, BODY[...] and so on
    QByteArray Section;       // the section of BODY[...]
    qint64 PartialStart = 0;
    qint64 FirstNumber = -1;  // the message number of the FETCH response
    qint64 Size = 0;
};

class TIMAPReader {
public:
    // Answers up to max bytes, 0 when the peer closed, below 0 on an error;
    // may throw instead of failing.
    using TSource = std::function<qint64(char* buffer, qint64 max)>;

    explicit TIMAPReader(TSource source);
    ~TIMAPReader();

    // Reads one response. Answers 0, or kImapConnectionLost / kImapMalformed;
    // after a failure the reader stays failed.
    int ReadResponse(TIMAPResponse& response);
    int Failure() const { return FFailure; }
    // Bytes read from the source but not yet parsed.
    qint64 Buffered() const { return FFill - FPos; }

    // Every byte consumed, for the protocol trace.
    std::function<void(const char* data, qint64 count)> OnBytes;
    // Where a message-data literal goes: a file name (truncated and written), or
    // empty for the reader's own choice (memory, or a spill file above MemoryLimit).
    std::function<QString(const TIMAPLiteralInfo&)> OnLiteralFile;
    std::function<void(const TIMAPLiteralInfo&, qint64 received)> OnLiteralProgress;
    // The stream of a message-data literal, rewound, while the response is read.
    std::function<void(const TIMAPLiteralInfo&, QIODevice& stream, const QString& fileName)> OnLiteralDone;

    qint64 MemoryLimit = 1 << 20;
    static constexpr qint64 kLargestLiteral = qint64(4) << 30;
    // Folder for spill files; empty means the data folder.
    QString SpillFolder;

private:
    struct TFailure { int Code; };

    [[noreturn]] void Fail(int code);
    char NextChar();
    char PeekChar();
    void FillBuffer();
    qint64 ReadBlock(char* destination, qint64 count);
    char SkipSpaces();
    void ExpectLf();

    void ReadList(TTokenList& list, char closing, bool topLevel);
    void ReadQuoted(TTokenList& list);
    bool ReadAtom(TTokenList& list, char closing);
    void ReadText(TTokenList& list, char closing, bool topLevel);
    void ReadLiteral(TTokenList& list);
    std::unique_ptr<QIODevice> OpenLiteralTarget(const TIMAPLiteralInfo& info, QString& fileName, bool messageData);
    void ReadContinuation(TIMAPResponse& response);

    TSource FSource;
    QByteArray FBuffer;
    qint64 FPos = 0;
    qint64 FFill = 0;
    int FFailure = 0;
    // Per response.
    qint64 FFirstNumber = -1;
    int FLastCode = 0;
    QByteArray FLastAtomText;
    qint64 FLastPartialStart = 0;
    bool FTextMode = true;
    int FDepth = 0;
};

// Quotes a command argument: backslash before every double quote and backslash.
QByteArray QuoteString(const QByteArray& text);
