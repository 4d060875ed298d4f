// Mailbox names in IMAP's modified UTF-7 (RFC 3501, section 5.1.3).
#pragma once
#include <QByteArray>
#include <QString>

QString DecodeMailboxName(const QByteArray& name);
QByteArray EncodeMailboxName(const QString& name);
