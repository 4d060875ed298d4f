// Transfer codings of the message library: quoted-printable between a byte
// stream and text lines, Base64 of short strings and of whole attachment
// streams, and uuencoding line by line.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include "mail/model/CmsLibraryErrors.h"

#include <atomic>

class QIODevice;

// --- Quoted-printable ---

// Codes a byte stream as quoted-printable lines (Encode) or writes the bytes of
// such lines to the stream (Decode). Lines written are at most 76 characters.
class TQuotedPrintable {
public:
    static constexpr int kBufferSize = 61440;
    static constexpr int kMaxLine = 76;

    TQuotedPrintable(QIODevice* stream, QByteArrayList* lines) : Stream(stream), Lines(lines) {}

    // Reads the stream from its start and appends the coded lines.
    void Encode();
    // Decodes every line and writes the bytes at the stream's position; every
    // logical line, the last included, ends with CR LF.
    void Decode();
    // Cuts one line's bytes into coded pieces of at most max characters, each
    // but the last ending in the soft break "="; with softEnd the last one too.
    static void SplitLine(const char* data, int length, QByteArrayList& pieces, int max = kMaxLine,
                          bool softEnd = false);

    // Set from any thread to end a run early.
    std::atomic<bool> Stop {false};

private:
    static void AppendPieces(const char* data, int length, QByteArrayList& pieces, int max, bool softEnd);

    QIODevice* Stream;
    QByteArrayList* Lines;
};

// Every byte below 32, "=" and every byte of 128 or above as "=XX"; with
// keepLast the last byte is left alone. The result is cut at maxLength (< 0: no cut).
QByteArray QuoteUnsafeChars(const QByteArray& text, int maxLength = -1, bool keepLast = false);
// "=XX" (either case) to its byte, left to right; the last byte never starts an escape.
void DecodeQPEscapes(QByteArray& line);
// The single line as Decode reads it, without the line end; cut at maxLength (< 0: no cut).
QByteArray DecodeQuotedPrintableString(const QByteArray& text, int maxLength = -1);
// A quoted-printable text to bytes, each line as DecodeQuotedPrintableString
// reads it: hard line breaks become CR LF, none after the last line.
QByteArray DecodeQuotedPrintableText(QByteArrayView text);

// --- Base64 ---

// 0..63 for the alphabet, 255 for "="; anything else raises EInOutError.
int Base64CharValue(char c);
// Appends the bytes of whole groups of four to out (at most maxLength new bytes,
// < 0: no limit), then drops one byte per trailing "=". False on a bad character;
// out then keeps what came before it.
bool DecodeBase64String(const QByteArray& text, QByteArray& out, int maxLength = -1);
// Standard Base64 with "=" padding; out is cut at maxLength (< 0: no cut).
void EncodeBase64String(const QByteArray& text, QByteArray& out, int maxLength = -1);

// The attachment coder: 76-character lines, each ended by CR LF. Returns false
// when reading or writing fails.
bool Base64EncodeStream(QIODevice& input, QIODevice& output);
QByteArray Base64EncodeLines(const QByteArray& data);
// The bulk decoder of attachment parts, fed in pieces of any size (a line, a
// block): line ends and blanks are skipped, the first "=" ends the data, a
// character outside the alphabet is skipped and remembered.
class TBase64Decoder {
public:
    // Appends the bytes of every whole group of four to out.
    void Feed(const char* data, qsizetype size, QByteArray& out);
    void Feed(const QByteArray& text, QByteArray& out) { Feed(text.constData(), text.size(), out); }
    // Appends what a short last group holds.
    void Finish(QByteArray& out);
    bool Ok() const { return FOk; }

private:
    uint FBits = 0;
    int FCount = 0;
    bool FEnded = false;
    bool FOk = true;
};

// The whole text at once; false when a character outside the alphabet was met.
bool Base64DecodeBulk(const QByteArray& text, QByteArray& out);
// Input to output in blocks; false on a bad character or a failed read or write.
bool Base64DecodeStream(QIODevice& input, QIODevice& output);

// --- uuencode ---

bool IsUUBeginLine(const QByteArray& line);
QString GetUUFileName(const QByteArray& line);
// 0..63 by the uuencode alphabet, a blank is 0; anything else raises EInOutError.
int UUCharValue(char c);
// Replaces out by the bytes of one coded line (at most maxLength, < 0: no limit).
void UUDecodeLine(const QByteArray& line, QByteArray& out, int maxLength = -1);
// Replaces out by the coded line of a chunk of up to 45 bytes.
void UUEncodeLine(const QByteArray& chunk, QByteArray& out, int maxLength = -1);
