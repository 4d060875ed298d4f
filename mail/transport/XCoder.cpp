/*
 * Turns bytes into text of 6-bit characters and back, with tables that the constructor sets up for
 * one of three alphabets. EncodeBlock looks up characters in FAlphabet, and DecodeLine uses the
 * inverse table FDecode. The coding methods do not change the tables, which lets callers share the
 * two static coders.
 */
#include "mail/transport/XCoder.h"

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kUU[] = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
const char kXX[] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Lies above the 6-bit values 0 to 63, so it marks a byte that stands for none of them.
constexpr unsigned char kOutside = 65;

} // namespace

TMimeCoder::TMimeCoder(int kind)
    : FKind(kind)
{
    switch (kind) {
    case UUEncode:
        FAlphabet = kUU;
        FLineBytes = 45;
        FPad = '`';
        break;
    case XXEncode:
        FAlphabet = kXX;
        FLineBytes = 45;
        FPad = '+';
        break;
    default:
        // An unknown kind becomes Base64 in FKind as well, since DecodeLine strips '=' by that
        // field.
        FKind = Base64;
        FAlphabet = kBase64;
        FLineBytes = 57;
        FPad = '=';
    }
    FDecode.fill(kOutside);
    for (int i = 0; i < 64; ++i)
        FDecode[uchar(FAlphabet[i])] = uchar(i);
    FDecode[uchar(FPad)] = 0;
    if (FKind == UUEncode)
        FDecode[uchar(' ')] = 0;
}

QByteArray TMimeCoder::EncodeBlock(const QByteArray& data) const
{
    return EncodeBlock(data.constData(), data.size());
}

QByteArray TMimeCoder::EncodeBlock(const char* data, qint64 count) const
{
    // Filling with FPad first lets a short last group write just its 2 or 3 real characters: the
    // single byte 77 gives indexes 19 and 16, so Base64 yields "TQ==".
    QByteArray out(4 * ((count + 2) / 3), FPad);
    char* o = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    qint64 i = 0;
    for (; i + 3 <= count; i += 3, o += 4) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        o[0] = FAlphabet[v >> 18];
        o[1] = FAlphabet[(v >> 12) & 63];
        o[2] = FAlphabet[(v >> 6) & 63];
        o[3] = FAlphabet[v & 63];
    }
    if (count - i == 1) {
        o[0] = FAlphabet[in[i] >> 2];
        o[1] = FAlphabet[(in[i] & 3) << 4];
    } else if (count - i == 2) {
        o[0] = FAlphabet[in[i] >> 2];
        o[1] = FAlphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)];
        o[2] = FAlphabet[(in[i + 1] & 15) << 2];
    }
    return out;
}

int TMimeCoder::DecodeLine(const QByteArray& text, QByteArray& destination) const
{
    destination.clear();
    if (text.isEmpty())
        return 0;
    qint64 length = text.size();
    int pads = 0;
    if (FKind == Base64)
        while (length > 0 && text[length - 1] == '=') {
            --length;
            ++pads;
        }
    QByteArray values(((length + 3) / 4) * 4, 0);
    for (qint64 i = 0; i < length; ++i) {
        const unsigned char v = FDecode[uchar(text[i])];
        if (v == kOutside)
            return -1;
        values[i] = char(v);
    }
    // The stripped '=' tell the bytes of the last group: "TQ==" has length 2 and 2 pads, so 0 + 1
    // = 1. The other alphabets keep their padding as zero values, so one encoded byte comes back
    // as three and the caller has to cut the rest.
    const qint64 count = 3 * (length / 4) + (3 - pads) % 3;
    destination.resize(values.size() / 4 * 3);
    char* out = destination.data();
    for (qint64 i = 0; i < values.size(); i += 4, out += 3) {
        const unsigned v = (uchar(values[i]) << 18) | (uchar(values[i + 1]) << 12) | (uchar(values[i + 2]) << 6)
            | uchar(values[i + 3]);
        out[0] = char(v >> 16);
        out[1] = char(v >> 8);
        out[2] = char(v);
    }
    destination.truncate(std::min<qint64>(count, destination.size()));
    return int(destination.size());
}

const TMimeCoder& MimeBase64Coder()
{
    static const TMimeCoder coder(TMimeCoder::Base64);
    return coder;
}

const TMimeCoder& MimeUUCoder()
{
    static const TMimeCoder coder(TMimeCoder::UUEncode);
    return coder;
}
