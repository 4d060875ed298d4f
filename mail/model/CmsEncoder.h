// The message composer: a TmsMessage or TmsArticle as raw RFC 822 text. The
// store keeps exactly this output, so the parser must read back from it every
// body byte and every attachment as it was (see CmsDecoder.h for how body
// lines and boundaries are understood).
#pragma once
#include "mail/model/CmsHeaders.h"

class QIODevice;
class TmsAddressList;
class TmsAttItem;
class TmsCustomMessage;

class TmsCustomEncoder {
public:
    explicit TmsCustomEncoder(TmsCustomMessage& message) : Message(message) {}
    virtual ~TmsCustomEncoder() = default;
    TmsCustomEncoder(const TmsCustomEncoder&) = delete;
    TmsCustomEncoder& operator=(const TmsCustomEncoder&) = delete;

    void SetStream(QIODevice* stream) { Stream = stream; }
    bool HeadersOnly = false;

    // Writes the message from the stream's position 0 (the stream is not cut).
    void EncodeMessage();

protected:
    virtual void WriteHeaders() = 0;

    void Write(const QByteArray& bytes);
    // Text and CR LF.
    void WriteLine(const QByteArray& text);
    // A display name or subject for a header: encoded words when it needs them.
    QByteArray EncodeHeaderText(const QString& text, int firstLineUsed) const;
    // The extra header lines: Headers without those the composer writes
    // itself (the first of each) and without the named ones.
    TmsHeaders RemoveGeneratedHeaders(const QStringList& alsoWritten = {}) const;

    TmsCustomMessage& Message;
    QIODevice* Stream = nullptr;
    // The body writer puts its own Content-Disposition in the header block.
    bool SingleAttachment = false;

private:
    void EncodeUUBody();
    void EncodePlainBody();
    void EncodeHtmlOrRtfBody();
    void EncodeSingleBody();
    void EncodeMimeBody(bool alternative);
    void WriteAttachmentPart(const TmsAttItem& item, bool named, bool disposition);
    QByteArray EncodeTextBody(bool qp) const;
    bool SingleBodyAsQP() const;
    QByteArray EncodeAttachment(const TmsAttItem& item) const;
    QByteArray BodyCharsetParam() const;
    QByteArray BodyCharsetName() const;
    QByteArray IncomingParams(const QString& type) const;
    QByteArray MakeUniqueBoundary() const;
};

class TmsMessageEncoder : public TmsCustomEncoder {
public:
    using TmsCustomEncoder::TmsCustomEncoder;

protected:
    void WriteHeaders() override;

private:
    void WriteAddressHeader(QString label, const TmsAddressList& list);
};

class TmsArticleEncoder : public TmsCustomEncoder {
public:
    using TmsCustomEncoder::TmsCustomEncoder;

protected:
    void WriteHeaders() override;
};
