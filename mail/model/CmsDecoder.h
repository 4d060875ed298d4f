// The message parser: raw RFC 822 text (MIME or plain, with or without
// uuencoded blocks) into a TmsMessage or TmsArticle. Malformed input never
// reaches the caller as an error: the raw text becomes a plain-text body and
// the header "X-Tavo-Decode-Error" says why.
//
// Body holds the text's lines split at every line break, so joining them with
// CR LF gives the text back; a text that ends with a line break has an empty
// last line. The line break in front of a boundary line belongs to the
// boundary, as in RFC 2046.
#pragma once
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsStreams.h"

#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class TmsAttItem;
class TmsCustomMessage;
struct TmsMimeParam;

class EMessageParserError : public EmsLibraryError {
public:
    EMessageParserError(int id, const QString& text) : EmsLibraryError(text), Id(id) {}
    static EMessageParserError NoHeaders();
    static EMessageParserError BadAttachment();
    int Id;
};

class TmsCustomDecoder {
public:
    // Copies the whole source from its start.
    explicit TmsCustomDecoder(QIODevice& source);
    explicit TmsCustomDecoder(QByteArray source);
    virtual ~TmsCustomDecoder() = default;
    TmsCustomDecoder(const TmsCustomDecoder&) = delete;
    TmsCustomDecoder& operator=(const TmsCustomDecoder&) = delete;

    void SetMessage(TmsCustomMessage* message) { Message = message; }
    // Parses the source into the message; raises only for stream errors.
    void DecodeMessage();

protected:
    // Hands MessageHeaders to the message's own header parser.
    virtual void ParseHeaders() = 0;

    TLineStream LineStream;
    TmsHeaders MessageHeaders;
    // Where the message's body begins in the stream: after its header block.
    qsizetype BodyStart = 0;
    TmsHeaders PartHeaders;
    // Built again whenever the lines change.
    std::optional<TmsHeaderIndex> MessageIndex;
    std::optional<TmsHeaderIndex> PartIndex;
    TmsCustomMessage* Message = nullptr;

private:
    struct Level {
        QByteArray Boundary; // "--" and the boundary parameter
        bool Alternative = false;
        bool Digest = false;
    };
    struct Delimiter {
        int Level = -1; // -1: the data ended
        bool Closing = false;
    };

    void ReadHeaders(TmsHeaders& list, bool required);
    void ReadPartHeaders();
    void DecodeMime();
    void DecodeMultipart();
    void DecodeParts();
    bool DecodeLeaf(bool& firstPart, bool& htmlWanted, Delimiter& end);
    std::unique_ptr<TmsAttItem> PartItem(const QString& type, const QList<TmsMimeParam>& params,
                                         quint8 encoding) const;
    void PlaceBody(const QString& type, const QList<TmsMimeParam>& params, QByteArrayList lines);
    bool Advance(Delimiter next);
    Delimiter MatchDelimiter(QByteArrayView line) const;
    Delimiter SkipToDelimiter();
    Delimiter ReadPartContent(QByteArrayView& content);
    void DecodeSingleAttachment();
    // type: the Content-Type's first token as written; transfer: its
    // Content-Transfer-Encoding lowered.
    void DecodeTextBody(const QString& type, const QList<TmsMimeParam>& params, const QString& transfer);
    void DecodePlain();
    void DecodePlainUU(QByteArray beginLine);
    void RestartAsUUencoded();
    qsizetype FindUUBlock(QByteArray& beginLine);
    void ReadTextBodyToEnd(bool stopAtUU, QByteArray* beginLine);
    void ConvertJisBody();
    void FallbackToText(const QString& reason);
    void PlaceAttachmentName(TmsAttItem& item, const QString& name, const QString& type, quint8 encoding) const;

    std::vector<Level> Levels;
};

class TmsMessageDecoder : public TmsCustomDecoder {
public:
    using TmsCustomDecoder::TmsCustomDecoder;

protected:
    void ParseHeaders() override;
};

class TmsArticleDecoder : public TmsCustomDecoder {
public:
    using TmsCustomDecoder::TmsCustomDecoder;

protected:
    void ParseHeaders() override;
};

// A name that is safe to store as a file: path and wildcard characters become
// "_", long names keep their extension, a missing extension comes from the
// type, and the result passes the program's file-name rule. Empty stays empty.
QString MakeAttachmentName(const QString& name, const QString& mimeType);

