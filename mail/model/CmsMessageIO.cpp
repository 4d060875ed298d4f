// Loading and saving a message goes through the MIME parser and composer.
#include "mail/model/CmsDecoder.h"
#include "mail/model/CmsEncoder.h"
#include "mail/model/CmsMessage.h"

#include <QIODevice>

namespace {

// The decoder type selects mail or news parsing. The message must be set before DecodeMessage, and
// nothing is cleared here, so what it already holds is the caller's concern.
template <typename Decoder>
void Load(TmsCustomMessage& message, QIODevice& stream)
{
    Decoder decoder(stream);
    decoder.SetMessage(&message);
    decoder.DecodeMessage();
}

// Stream and HeadersOnly are set before EncodeMessage runs. The encoder lives for this one call
// and keeps nothing for the next.
template <typename Encoder>
void Save(TmsCustomMessage& message, QIODevice& stream, bool headersOnly)
{
    Encoder encoder(message);
    encoder.SetStream(&stream);
    encoder.HeadersOnly = headersOnly;
    encoder.EncodeMessage();
}

} // namespace

void TmsMessage::SaveToStream(QIODevice& stream) { Save<TmsMessageEncoder>(*this, stream, false); }
void TmsMessage::LoadFromStream(QIODevice& stream) { Load<TmsMessageDecoder>(*this, stream); }
void TmsArticle::SaveToStream(QIODevice& stream) { Save<TmsArticleEncoder>(*this, stream, false); }
void TmsArticle::LoadFromStream(QIODevice& stream) { Load<TmsArticleDecoder>(*this, stream); }

// Uses the same encoder as a full save, differing only in the flag.
void EncodeMessageHeaders(TmsMessage& message, QIODevice& stream) { Save<TmsMessageEncoder>(message, stream, true); }
