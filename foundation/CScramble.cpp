/*
 * Scrambles the UTF-8 bytes of a text with a 16-bit running key and writes them as hexadecimal or
 * Base64; reading undoes the two steps in reverse order. The key moves on after each byte by way
 * of the scrambled byte, which both directions have at hand, so they run through the same keys.
 * That holds only while starting key, multiplier and addend are equal on both sides.
 */
#include "foundation/CScramble.h"

#include "foundation/CCodePages.h"
#include "foundation/CHexValue.h"
#include "foundation/CScrambleConstants.h"

namespace {

using namespace ScrambleConstants;

uint16_t Stir(uint16_t key, uint8_t scrambled, uint16_t mult, uint16_t add)
{
    // Unsigned 32-bit arithmetic lets a large product wrap without changing its low 16 bits, which
    // are what the key keeps.
    return static_cast<uint16_t>((static_cast<uint32_t>(scrambled) + key) * mult + add);
}

// Old settings hold 8-bit text in the system code page, new ones UTF-8.
QString BytesToText(const QByteArray& bytes)
{
    return CodePages::DecodeUtf8OrSystem(bytes);
}

} // namespace

QByteArray ScrambleBytes(const QByteArray& plain, uint16_t key, uint16_t mult, uint16_t add)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const uint8_t s = static_cast<uint8_t>(plain.at(i)) ^ static_cast<uint8_t>(key >> 8);
        out[i] = static_cast<char>(s);
        key = Stir(key, s, mult, add);
    }
    return out;
}

QByteArray UnscrambleBytes(const QByteArray& scrambled, uint16_t key, uint16_t mult, uint16_t add)
{
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        // With key 0x1234 the plain byte 0x41 was stored as 0x53; 0x53 ^ 0x12 gives 0x41 again,
        // and 0x53, not 0x41, stirs the next key.
        const uint8_t s = static_cast<uint8_t>(scrambled.at(i));
        out[i] = static_cast<char>(s ^ static_cast<uint8_t>(key >> 8));
        key = Stir(key, s, mult, add);
    }
    return out;
}

QString ScrambleText(const QString& Source, uint16_t Key)
{
    return QString::fromLatin1(ScrambleBytes(Source.toUtf8(), Key, kMultiplier, kAddend).toHex());
}

QString UnscrambleText(const QString& Source, uint16_t Key)
{
    const qsizetype pairs = Source.size() / 2;
    QByteArray bytes(pairs, Qt::Uninitialized);
    for (qsizetype i = 0; i < pairs; ++i) {
        const int high = HexValue(Source.at(2 * i).unicode());
        const int low = HexValue(Source.at(2 * i + 1).unicode());
        if (high < 0 || low < 0)
            return QString();
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return BytesToText(UnscrambleBytes(bytes, Key, kMultiplier, kAddend));
}

QString ScramblePassword(const QString& Source, uint16_t Key)
{
    return ScrambleText(Source, Key);
}

QString UnscramblePassword(const QString& Source, uint16_t Key)
{
    return UnscrambleText(Source, Key);
}

QString ScrambleToBase64(const QString& Text)
{
    const QByteArray base64 = ScrambleBytes(Text.toUtf8(), kBase64Key, kBase64Multiplier, kBase64Addend).toBase64();
    QByteArray wrapped;
    wrapped.reserve(base64.size() + base64.size() / 38);
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        // Breaks go between lines only: 76 characters get none, 80 get one.
        if (i > 0)
            wrapped += "\r\n";
        wrapped += base64.mid(i, 76);
    }
    return QString::fromLatin1(wrapped);
}

QString UnscrambleFromBase64(const QString& Text)
{
    // By default the decoder skips characters outside the Base64 alphabet, so the line breaks need
    // no removal first.
    const QByteArray bytes = QByteArray::fromBase64(Text.toLatin1());
    return BytesToText(UnscrambleBytes(bytes, kBase64Key, kBase64Multiplier, kBase64Addend));
}
