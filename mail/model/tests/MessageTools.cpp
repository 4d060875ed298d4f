/*
 * Turns raw bytes into a message and back through in-memory buffers, and reduces a message to
 * bytes that tests can compare.
 */
#include "MessageTools.h"

#include "mail/model/CmsCharsets.h"

#include <QBuffer>

std::unique_ptr<TmsMessage> ParseMessage(const QByteArray& raw)
{
    // QBuffer wants an array it may write to, so it gets a local one instead of the constant
    // argument.
    QByteArray copy = raw;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

QByteArray ComposeMessage(TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    return buffer.data();
}

QByteArray BodyBytes(const TmsMessage& message)
{
    QByteArray body = message.Body.join("\r\n");
    // For this code page the body is held as Shift_JIS and has to be turned back to compare with
    // what arrived.
    return message.CodePage == 50220 ? ShiftJisToIso2022Jp(body) : body;
}

QByteArrayList LeafBytes(const TmsMessage& message)
{
    QByteArrayList leaves;
    // Without a body the list begins with the first attachment, so a test cannot rely on entry 0
    // being the body.
    if (!message.Body.isEmpty())
        leaves.append(BodyBytes(message));
    for (int i = 0; i < message.Attachments().Count(); ++i)
        leaves.append(message.Attachments().Items(i)->Data);
    return leaves;
}

QByteArray Fingerprint(const TmsMessage& message)
{
    // Bodies and data are written as hex, so line breaks or NUL bytes in them cannot blur the
    // lines of this text.
    QByteArray text = "body " + message.Body.join("\r\n").toHex() + '\n';
    for (int i = 0; i < message.Attachments().Count(); ++i) {
        const TmsAttItem& item = *message.Attachments().Items(i);
        text += "att " + item.FileName.toUtf8() + " | " + item.ContentType.toUtf8() + " | " + item.ContentParams.toUtf8()
                + " | " + item.ContentID.toUtf8() + " | " + item.Data.toHex() + '\n';
    }
    return text;
}
