// One fuzz input: parse it, compose the result, parse that again. Shared by
// the libFuzzer target and the replay test of the normal build.
#pragma once
#include "mail/model/CmsMessage.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace FuzzRoundTrip {

inline void Parse(const QByteArray& raw, TmsMessage& message)
{
    QByteArray copy = raw;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
}

inline QByteArray Compose(TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    return buffer.data();
}

// The body and attachments a store cycle must keep.
inline QByteArray Content(const TmsMessage& message)
{
    QByteArray text = message.Body.join("\r\n") + '\0';
    for (int i = 0; i < message.Attachments().Count(); ++i) {
        const TmsAttItem& item = *message.Attachments().Items(i);
        text += item.FileName.toUtf8() + '\0' + item.ContentType.toUtf8() + '\0' + item.ContentParams.toUtf8() + '\0'
                + item.Data + '\0';
    }
    return text;
}

// True when a second store cycle keeps what the first one gave.
inline bool Run(const uint8_t* data, size_t size)
{
    TmsMessage first;
    Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), first);
    TmsMessage second;
    Parse(Compose(first), second);
    const QByteArray kept = Content(second);
    TmsMessage third;
    Parse(Compose(second), third);
    return Content(third) == kept;
}

} // namespace FuzzRoundTrip
