// Texts kept compressed as one zlib stream (RFC 1950) at the best level.
#pragma once
#include <QByteArray>
#include <QString>

// Empty when compression fails.
QByteArray CompressString(const QString& Text);
// Empty when the bytes do not expand (or would expand beyond 256 MB).
QString DecompressString(const QByteArray& Bytes);
