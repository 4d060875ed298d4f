// Parsing and composing messages in memory for the parser and composer tests.
#pragma once
#include "mail/model/CmsMessage.h"

#include <QByteArray>
#include <QByteArrayList>

#include <memory>

std::unique_ptr<TmsMessage> ParseMessage(const QByteArray& raw);
QByteArray ComposeMessage(TmsMessage& message);
// The body as the bytes it came as: lines joined by CR LF, ISO-2022-JP again
// when the parser turned it into Shift_JIS.
QByteArray BodyBytes(const TmsMessage& message);
// The body (when not empty) and every attachment's data, in order.
QByteArrayList LeafBytes(const TmsMessage& message);
// Everything a store cycle must keep, as one comparable text.
QByteArray Fingerprint(const TmsMessage& message);
