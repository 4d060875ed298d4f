// Multi-line replies of the line protocols (POP3, NNTP): the bytes between the
// status line and the closing "." line, with the leading dots undone.
#pragma once
#include <QByteArray>

class TmsSocket;

// The bytes of a multi-line reply as ReceiveMultiLine stores them, without
// the closing "." line and with the leading dots undone.
QByteArray UnstuffMultiLine(const QByteArray& reply);

// Receives one multi-line reply and unstuffs it; expectedSize (or -1) feeds
// the progress percentages. When the reply breaks off, what came is left in
// partial (when given) and the error passes on.
QByteArray ReceiveUnstuffed(TmsSocket& socket, qint64 expectedSize, QByteArray* partial = nullptr);
