// TMimeCoder: the 6-bit line coder with the Base64, uuencode and xxencode alphabets.
#pragma once
#include <QByteArray>

#include <array>

class TMimeCoder {
public:
    enum TKind { Base64 = 0, UUEncode = 1, XXEncode = 2 };

    explicit TMimeCoder(int kind);

    // Four characters for every three bytes, the last group padded.
    QByteArray EncodeBlock(const QByteArray& data) const;
    QByteArray EncodeBlock(const char* data, qint64 count) const;
    // The decoded byte count, or -1 when a character is outside the alphabet.
    int DecodeLine(const QByteArray& text, QByteArray& destination) const;

    int Kind() const { return FKind; }
    int LineBytes() const { return FLineBytes; }
    char PadCharacter() const { return FPad; }

private:
    int FKind;
    const char* FAlphabet;
    int FLineBytes;
    char FPad;
    std::array<unsigned char, 256> FDecode;
};

// The two coders the program shares.
const TMimeCoder& MimeBase64Coder();
const TMimeCoder& MimeUUCoder();
