// The reversible scramblers of stored passwords and the address history. They
// only keep casual readers from seeing a password; they are no cipher.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// Text to lower-case hexadecimal; empty text gives empty. Each field of a
// settings file has its own starting key and is read back with it.
QString ScrambleText(const QString& Source, uint16_t Key);
// Hexadecimal (either case) back to text; a trailing odd character is ignored
// and a pair that is not hexadecimal gives an empty text.
QString UnscrambleText(const QString& Source, uint16_t Key);

// The same pair under the names the accounts file and the scripts use.
QString ScramblePassword(const QString& Source, uint16_t Key);
QString UnscramblePassword(const QString& Source, uint16_t Key);

// Base64 form with CR LF after every 76 characters, for the address history.
QString ScrambleToBase64(const QString& Text);
QString UnscrambleFromBase64(const QString& Text);

// The byte-level mixing: each byte is xored with the key's high byte, then the
// key is stirred with the scrambled byte.
QByteArray ScrambleBytes(const QByteArray& plain, uint16_t key, uint16_t mult, uint16_t add);
QByteArray UnscrambleBytes(const QByteArray& scrambled, uint16_t key, uint16_t mult, uint16_t add);
