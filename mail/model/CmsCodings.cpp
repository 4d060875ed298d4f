/*
 * Encodes and decodes quoted-printable, Base64 and uuencode, as single strings, as lines and, for
 * the first two, as streams. TQuotedPrintable moves data between its Stream and its Lines and
 * looks at Stop between blocks or entries. TBase64Decoder carries an unfinished group of four
 * characters from one Feed to the next, so input may be cut anywhere, but Finish has to follow the
 * last block. Bad Base64 text makes the string and stream decoders return false, while the
 * single-character lookups and the uuencode line decoder throw EInOutError.
 */
#include "mail/model/CmsCodings.h"

#include "foundation/CCodePages.h"
#include "foundation/CHexValue.h"
#include "mail/model/CmsTextLines.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 character classes for the decoders.
constexpr int kBad = -1;
constexpr int kSkip = -2;
constexpr int kPad = -3;

// Alphabet characters get 0 to 63 ("A" 0, "a" 26, "0" 52) and all other classes are negative, so
// the sign alone separates data from the rest; Feed depends on that.
std::array<int, 256> MakeBase64Table()
{
    std::array<int, 256> table;
    table.fill(kBad);
    for (int i = 0; i < 64; ++i)
        table[static_cast<uchar>(kBase64Alphabet[i])] = i;
    for (uchar c : {'\r', '\n', ' ', '\t'})
        table[c] = kSkip;
    table['='] = kPad;
    return table;
}

const std::array<int, 256>& Base64Table()
{
    static const std::array<int, 256> table = MakeBase64Table();
    return table;
}

// "=XX" to its byte, left to right; returns the new length. The last byte
// never starts an escape.
qsizetype DecodeQPEscapesInPlace(char* p, qsizetype n)
{
    // w never passes r, because an escape reads three bytes and writes one, so source and target
    // can share the buffer.
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        if (p[r] == '=' && r + 2 < n) {
            int hi = HexValue(p[r + 1]);
            int lo = HexValue(p[r + 2]);
            // An "=" without two hex digits behind it, as in "=ZZ", is kept as plain text.
            if (hi >= 0 && lo >= 0) {
                p[w++] = static_cast<char>(hi * 16 + lo);
                r += 2;
                continue;
            }
        }
        p[w++] = p[r];
    }
    return w;
}

// Tabs and line-end characters count as unsafe, a blank does not; AppendPieces deals with the
// blank at a line end itself.
bool IsUnsafe(uchar c) { return c < 32 || c == '=' || c >= 128; }

void AppendEscape(QByteArray& out, uchar c)
{
    out.append('=');
    out.append(kHexDigits[c >> 4]);
    out.append(kHexDigits[c & 15]);
}

void CutTo(QByteArray& text, int maxLength)
{
    // A negative maxLength means no limit; the functions below pass theirs on unchanged.
    if (maxLength >= 0 && text.size() > maxLength)
        text.truncate(maxLength);
}

// Encodes groups of three bytes; a short last group is padded with "=".
void AppendBase64(const uchar* in, qsizetype length, char* out)
{
    // Writes exactly Base64Length(length) characters without any check, so the caller must have
    // sized the buffer first.
    qsizetype i = 0;
    for (; i + 3 <= length; i += 3) {
        uint v = (uint(in[i]) << 16) | (uint(in[i + 1]) << 8) | in[i + 2];
        *out++ = kBase64Alphabet[v >> 18];
        *out++ = kBase64Alphabet[(v >> 12) & 63];
        *out++ = kBase64Alphabet[(v >> 6) & 63];
        *out++ = kBase64Alphabet[v & 63];
    }
    // One byte left over, "M", comes out as "TQ==", and two, "Ma", as "TWE=".
    qsizetype rest = length - i;
    if (rest == 0)
        return;
    uint v = uint(in[i]) << 16;
    if (rest == 2)
        v |= uint(in[i + 1]) << 8;
    *out++ = kBase64Alphabet[v >> 18];
    *out++ = kBase64Alphabet[(v >> 12) & 63];
    *out++ = rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    *out++ = '=';
}

// Rounds up to whole groups: 3 bytes take 4 characters, 4 bytes take 8.
qsizetype Base64Length(qsizetype bytes) { return (bytes + 2) / 3 * 4; }

} // namespace

// --- Quoted-printable ---

void TQuotedPrintable::SplitLine(const char* data, int length, QByteArrayList& pieces, int max, bool softEnd)
{
    pieces.clear();
    AppendPieces(data, length, pieces, max, softEnd);
}

void TQuotedPrintable::AppendPieces(const char* data, int length, QByteArrayList& pieces, int max, bool softEnd)
{
    // Coded width of each byte; a blank that ends a hard line must be escaped.
    auto width = [&](int k) {
        uchar c = static_cast<uchar>(data[k]);
        bool lineEnd = k == length - 1 && !softEnd;
        return IsUnsafe(c) || (lineEnd && c == ' ') ? 3 : 1;
    };
    // The closing "=" of a soft end needs a column of its own: with max 76 the last piece may fill
    // 76 columns before a hard end but only 75 before a soft one.
    const int lastLimit = softEnd ? max - 1 : max;
    // The loop body runs at least once, so an empty line still yields a piece. max must be at
    // least 4, room for one escape and the "="; with less, a piece could stay empty and start
    // would not advance.
    int start = 0;
    do {
        // One pass over at most max characters: where a soft-broken piece
        // would end, and whether the rest fits as the last piece.
        int used = 0;
        int softEndAt = start;
        int k = start;
        while (k < length && used + width(k) <= max) {
            used += width(k);
            ++k;
            // Remembers the furthest cut that leaves a column for "=", and it falls between source
            // bytes, so an escape is not split.
            if (used <= max - 1)
                softEndAt = k;
        }
        int end;
        bool last = k == length && used <= lastLimit;
        if (last) {
            end = length;
        } else {
            end = softEndAt;
            // Break before a blank when the piece holds one, so words stay whole.
            for (int b = end; b > start; --b) {
                // For "hello world" with max 8 the cut starts at 7 and moves back to the blank at
                // 5, giving "hello=" and then " world". b stays above start, since cutting at
                // start would make an empty piece.
                if (b < length && data[b] == ' ') {
                    end = b;
                    break;
                }
            }
        }
        int size = !last || softEnd ? 1 : 0;
        for (int i = start; i < end; ++i)
            size += width(i);
        // Sized exactly: the coded lines of a whole part stay in memory.
        QByteArray piece(size, Qt::Uninitialized);
        char* w = piece.data();
        for (int i = start; i < end; ++i) {
            uchar c = static_cast<uchar>(data[i]);
            if (width(i) == 3) {
                *w++ = '=';
                *w++ = kHexDigits[c >> 4];
                *w++ = kHexDigits[c & 15];
            } else {
                *w++ = static_cast<char>(c);
            }
        }
        if (!last || softEnd)
            *w++ = '=';
        pieces.append(piece);
        start = end;
    } while (start < length);
}

void TQuotedPrintable::Encode()
{
    Stream->seek(0);
    QByteArray line;
    line.reserve(kBufferSize);
    auto flush = [&](bool soft) {
        AppendPieces(line.constData(), static_cast<int>(line.size()), *Lines, kMaxLine, soft);
        line.truncate(0); // keeps the buffer
    };
    auto add = [&](char c) {
        line.append(c);
        // A line longer than the buffer is coded in parts; the soft end tells a decoder that they
        // belong together.
        if (line.size() == kBufferSize)
            flush(true);
    };

    QByteArray block(kBufferSize, Qt::Uninitialized);
    bool pendingCR = false;
    bool lineOpen = false; // bytes were read since the last line end
    while (!Stop.load()) {
        qint64 got = Stream->read(block.data(), block.size());
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            char c = block[i];
            // A CR waits for the next byte, which may only arrive with the next block. Just CR LF
            // ends a line; a lone CR or LF is data and is written as =0D or =0A.
            if (pendingCR) {
                pendingCR = false;
                if (c == '\n') {
                    flush(false);
                    lineOpen = false;
                    continue;
                }
                add('\r');
            }
            lineOpen = true;
            if (c == '\r')
                pendingCR = true;
            else
                add(c);
        }
    }
    if (pendingCR)
        add('\r');
    // Writes the text after the last line end. After a buffer that was flushed exactly full this
    // is an empty line that closes the soft break, and empty input gives one empty line if the
    // list was empty.
    if (lineOpen || Lines->isEmpty())
        flush(false);
}

void TQuotedPrintable::Decode()
{
    QByteArray out;
    out.reserve(2 * kBufferSize);
    auto flush = [&] {
        Stream->write(out);
        out.clear();
    };
    for (const QByteArray& entry : *Lines) {
        if (Stop.load())
            break;
        if (entry.isEmpty()) {
            out.append("\r\n");
        } else {
            // Must be asked before decoding: "a=3D" decodes to "a=", whose sign is content and not
            // a soft break.
            bool soft = entry.endsWith('=');
            qsizetype start = out.size();
            out.append(entry);
            qsizetype length = DecodeQPEscapesInPlace(out.data() + start, out.size() - start);
            out.truncate(start + length);
            // The soft "=" came through the decoding unchanged and is dropped here, so the next
            // entry continues the same line. Other entries get CR LF unless the output ends in
            // byte 0x1A.
            if (soft)
                out.chop(1);
            else if (!out.endsWith('\x1a'))
                out.append("\r\n");
        }
        if (out.size() >= kBufferSize)
            flush();
    }
    if (!out.isEmpty())
        flush();
}

QByteArray QuoteUnsafeChars(const QByteArray& text, int maxLength, bool keepLast)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        uchar c = static_cast<uchar>(text[i]);
        // With keepLast a closing "=" stays a soft break instead of turning into "=3D".
        bool last = keepLast && i == text.size() - 1;
        if (IsUnsafe(c) && !last)
            AppendEscape(out, c);
        else
            out.append(static_cast<char>(c));
    }
    CutTo(out, maxLength);
    return out;
}

void DecodeQPEscapes(QByteArray& line)
{
    line.truncate(DecodeQPEscapesInPlace(line.data(), line.size()));
}

QByteArray DecodeQuotedPrintableString(const QByteArray& text, int maxLength)
{
    QByteArray bytes = text;
    bool soft = bytes.endsWith('=');
    DecodeQPEscapes(bytes);
    if (soft)
        bytes.chop(1);
    CutTo(bytes, maxLength);
    return bytes;
}

QByteArray DecodeQuotedPrintableText(QByteArrayView text)
{
    QByteArray out(text.size() + 2, Qt::Uninitialized);
    qsizetype w = 0;
    TTextLineReader reader(text);
    QByteArrayView line;
    bool broken = false;
    while (reader.Next(line, broken)) {
        // Decoding never lengthens a line, so its size plus two for CR LF bounds what this round
        // writes, and the writes below need no checks of their own.
        if (w + line.size() + 2 > out.size())
            out.resize(std::max(out.size() * 2, w + line.size() + 2));
        // Fetched anew for each line, as the resize may have moved the buffer.
        char* dest = out.data();
        const char* p = line.data();
        const qsizetype n = line.size();
        // Runs between "=" signs are copied whole.
        for (qsizetype r = 0; r < n;) {
            const auto* sign = static_cast<const char*>(std::memchr(p + r, '=', size_t(n - r)));
            const qsizetype at = sign ? sign - p : n;
            std::memcpy(dest + w, p + r, size_t(at - r));
            w += at - r;
            if (at == n)
                break;
            // Fewer than two characters after the "=" cannot form an escape; -1 then sends it to
            // the literal branch.
            const int hi = at + 2 < n ? HexValue(p[at + 1]) : -1;
            const int lo = at + 2 < n ? HexValue(p[at + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                dest[w++] = static_cast<char>(hi * 16 + lo);
                r = at + 3;
            } else {
                dest[w++] = '=';
                r = at + 1;
            }
        }
        // The final "=" was copied as the last output byte, so one step back removes it and joins
        // the next line. CR LF is written only where the reader reported a break, so a last line
        // without one stays open.
        if (line.endsWith('='))
            --w;
        else if (broken) {
            dest[w++] = '\r';
            dest[w++] = '\n';
        }
    }
    out.truncate(w);
    return out;
}

// --- Base64 ---

int Base64CharValue(char c)
{
    int v = Base64Table()[static_cast<uchar>(c)];
    // 255 marks padding and cannot clash with a value, as these end at 63. Blanks and line breaks
    // throw here, unlike in TBase64Decoder, which skips them.
    if (v >= 0)
        return v;
    if (v == kPad)
        return 255;
    throw EInOutError(QStringLiteral("Found errors in message encoding (#%1)!").arg(static_cast<uchar>(c)));
}

bool DecodeBase64String(const QByteArray& text, QByteArray& out, int maxLength)
{
    // The result is appended; start lets the limit and the padding cut count new bytes only.
    const qsizetype start = out.size();
    bool ok = true;
    auto room = [&] { return maxLength < 0 || out.size() - start < maxLength; };
    try {
        for (qsizetype i = 0; i < text.size() && room(); i += 4) {
            qsizetype count = std::min<qsizetype>(4, text.size() - i);
            uint bits = 0;
            for (qsizetype k = 0; k < 4; ++k) {
                int v = k < count ? Base64CharValue(text[i + k]) : 0;
                bits = (bits << 6) | (v == 255 ? 0 : uint(v));
            }
            // A short last group yields the bytes its characters hold whole.
            int bytes = count == 4 ? 3 : static_cast<int>(count) - 1;
            for (int b = 0; b < bytes && room(); ++b)
                out.append(static_cast<char>((bits >> (16 - 8 * b)) & 0xFF));
        }
    } catch (const EInOutError&) {
        ok = false;
    }
    // Padding was decoded as zero bits, one surplus byte for each "=": "TQ==" first gives 4D 00
    // 00, and chopping two bytes leaves "M".
    qsizetype pad = 0;
    while (pad < text.size() && text[text.size() - 1 - pad] == '=')
        ++pad;
    out.chop(std::min(pad, out.size() - start));
    return ok;
}

void EncodeBase64String(const QByteArray& text, QByteArray& out, int maxLength)
{
    // Replaces what out held, whereas DecodeBase64String appends.
    out.resize(Base64Length(text.size()));
    AppendBase64(reinterpret_cast<const uchar*>(text.constData()), text.size(), out.data());
    CutTo(out, maxLength);
}

QByteArray Base64EncodeLines(const QByteArray& data)
{
    // 57 bytes are 19 groups or 76 characters, the longest encoded line MIME allows. As 57 is a
    // multiple of three, padding can occur in the last line only.
    constexpr qsizetype kLineBytes = 57;
    const uchar* in = reinterpret_cast<const uchar*>(data.constData());
    qsizetype lines = (data.size() + kLineBytes - 1) / kLineBytes;
    // 100 bytes make two lines: 136 characters plus 4 for the line ends, 140 in all.
    QByteArray out(Base64Length(data.size()) + lines * 2, Qt::Uninitialized);
    char* p = out.data();
    for (qsizetype i = 0; i < data.size(); i += kLineBytes) {
        qsizetype n = std::min(kLineBytes, data.size() - i);
        AppendBase64(in + i, n, p);
        p += Base64Length(n);
        *p++ = '\r';
        *p++ = '\n';
    }
    return out;
}

bool Base64EncodeStream(QIODevice& input, QIODevice& output)
{
    constexpr qint64 kChunk = 57 * 4096; // whole lines per read
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        qint64 got = 0;
        // Fill the chunk completely so that only the last line is short.
        while (got < kChunk) {
            qint64 n = input.read(chunk.data() + got, kChunk - got);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            got += n;
        }
        // Reached for empty input and when the length is an exact multiple of the chunk; there is
        // nothing left to write.
        if (got == 0)
            return true;
        // fromRawData wraps the chunk without copying it, which works because the lines are
        // finished before the chunk is filled again.
        QByteArray lines = Base64EncodeLines(QByteArray::fromRawData(chunk.constData(), got));
        if (output.write(lines) != lines.size())
            return false;
        if (got < kChunk)
            return true;
    }
}

void TBase64Decoder::Feed(const char* data, qsizetype size, QByteArray& out)
{
    // Everything after the first "=" is ignored, in later calls as well.
    if (FEnded)
        return;
    const auto& table = Base64Table();
    const qsizetype start = out.size();
    // Room for each group these characters can complete, counting those held from before: 6 new
    // ones with 3 held give 9 / 4 * 3 = 6 bytes. The truncate at the end removes what skipped
    // characters left unused.
    out.resize(start + (size + FCount) / 4 * 3);
    char* w = out.data() + start;
    const auto* in = reinterpret_cast<const uchar*>(data);
    for (qsizetype i = 0; i < size; ++i) {
        // Whole groups of four alphabet characters at once; anything else
        // (line breaks, padding, foreign characters) one by one below.
        if (FCount == 0) {
            while (i + 4 <= size) {
                const int a = table[in[i]], b = table[in[i + 1]], c = table[in[i + 2]], d = table[in[i + 3]];
                // The OR is negative as soon as one of the four entries is, so one test covers
                // them all.
                if ((a | b | c | d) < 0)
                    break;
                const uint bits = uint(a) << 18 | uint(b) << 12 | uint(c) << 6 | uint(d);
                *w++ = static_cast<char>(bits >> 16);
                *w++ = static_cast<char>(bits >> 8);
                *w++ = static_cast<char>(bits);
                i += 4;
            }
            if (i >= size)
                break;
        }
        int v = table[in[i]];
        if (v < 0) {
            if (v == kPad) {
                FEnded = true;
                break;
            }
            // A foreign character is noted in FOk and skipped like a line break; decoding goes on
            // with the next one.
            if (v == kBad)
                FOk = false;
            continue;
        }
        FBits = (FBits << 6) | uint(v);
        if (++FCount == 4) {
            *w++ = static_cast<char>(FBits >> 16);
            *w++ = static_cast<char>(FBits >> 8);
            *w++ = static_cast<char>(FBits);
            FBits = 0;
            FCount = 0;
        }
    }
    out.truncate(w - out.constData());
}

void TBase64Decoder::Finish(QByteArray& out)
{
    // Two held characters give one byte and three give two; a lone one has just 6 bits and is
    // dropped.
    if (FCount >= 2) {
        // Moves the bits to where a full group would have them: "TQ" is held as 0x4D0, and shifted
        // by 12 it becomes 0x4D0000, whose top byte is "M".
        uint bits = FBits << (6 * (4 - FCount));
        out.append(static_cast<char>(bits >> 16));
        if (FCount == 3)
            out.append(static_cast<char>(bits >> 8));
    }
    // FEnded is not reset, so a decoder that has met padding goes on ignoring input.
    FBits = 0;
    FCount = 0;
}

bool Base64DecodeBulk(const QByteArray& text, QByteArray& out)
{
    // Appends to out, which also receives the bytes around foreign characters when the result is
    // false.
    TBase64Decoder decoder;
    decoder.Feed(text, out);
    decoder.Finish(out);
    return decoder.Ok();
}

bool Base64DecodeStream(QIODevice& input, QIODevice& output)
{
    constexpr qint64 kBlock = 1 << 20;
    TBase64Decoder decoder;
    QByteArray block(kBlock, Qt::Uninitialized);
    QByteArray bytes;
    bytes.reserve(kBlock);
    for (;;) {
        qint64 got = input.read(block.data(), kBlock);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytes.clear();
        decoder.Feed(block.constData(), got, bytes);
        if (output.write(bytes) != bytes.size())
            return false;
    }
    // At most two bytes are still to come, from a last group without padding. When foreign
    // characters make the result false, the decoded data has been written all the same.
    bytes.clear();
    decoder.Finish(bytes);
    return output.write(bytes) == bytes.size() && decoder.Ok();
}

// --- uuencode ---

bool IsUUBeginLine(const QByteArray& line)
{
    if (line.size() < 9 || qstrnicmp(line.constData(), "BEGIN", 5) != 0)
        return false;
    QByteArray rest = line.mid(5).trimmed();
    if (rest.size() < 3)
        return false;
    // "begin 644 a.txt" passes because "644" reads as a number, while "begin with us" fails on
    // "wit".
    bool ok = false;
    rest.left(3).toInt(&ok);
    return ok;
}

QString GetUUFileName(const QByteArray& line)
{
    // "begin 644 " takes ten characters, so the name starts at index 10. Quotes around it are
    // removed; an opening quote without a closing one gives an empty name.
    QByteArray name = line.mid(10);
    while (name.endsWith('\r') || name.endsWith('\n'))
        name.chop(1);
    if (name.startsWith('"')) {
        qsizetype close = name.indexOf('"', 1);
        name = close < 0 ? QByteArray() : name.mid(1, close - 1);
    }
    return CodePages::DecodeUtf8OrSystem(name);
}

int UUCharValue(char c)
{
    uchar u = static_cast<uchar>(c);
    // Encoders write zero either as a backquote or as a blank, so both are accepted. Other
    // characters lie 32 above their value: "M" (77) is 45, the count of a full line.
    if (u == '`' || u == ' ')
        return 0;
    if (u >= 33 && u <= 95)
        return u - 32;
    throw EInOutError(QStringLiteral("Invalid Character: %1 (%2)").arg(u).arg(QChar::fromLatin1(c)));
}

void UUDecodeLine(const QByteArray& line, QByteArray& out, int maxLength)
{
    out.clear();
    if (line.isEmpty())
        return;
    int count = UUCharValue(line[0]);
    // The first character states the number of bytes. A full line of 45 needs 60 characters, and
    // any beyond those are ignored.
    qsizetype chars = count == 45 ? std::min<qsizetype>(60, line.size() - 1) : line.size() - 1;
    QByteArray bytes;
    bytes.reserve(48);
    uint bits = 0;
    int held = 0;
    for (qsizetype i = 1; i <= chars; ++i) {
        // Old bits fall off the top of the unsigned value harmlessly, as only the lowest held bits
        // are still used.
        bits = (bits << 6) | uint(UUCharValue(line[i]));
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.append(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    // Missing characters, such as trailing blanks lost on the way, count as zero bytes; the
    // truncate then cuts the line to its stated count.
    bytes.resize(45, '\0');
    bytes.truncate(count);
    CutTo(bytes, maxLength);
    out = bytes;
}

void UUEncodeLine(const QByteArray& chunk, QByteArray& out, int maxLength)
{
    // Zero becomes a backquote, because a blank at a line end is easily lost in mail.
    auto code = [](uint v) { return v == 0 ? '`' : static_cast<char>(v + 32); };
    // Bytes beyond the 45th are not encoded, so the caller has to split the data into chunks of at
    // most 45.
    int count = static_cast<int>(std::min<qsizetype>(chunk.size(), 45));
    QByteArray window = chunk.left(count);
    // Zero filling lets the loop read whole groups of three, whatever the length of the chunk.
    window.resize(45, '\0');
    QByteArray text;
    text.reserve(61);
    for (int i = 0; i < 45; i += 3) {
        uint v = (uint(uchar(window[i])) << 16) | (uint(uchar(window[i + 1])) << 8) | uchar(window[i + 2]);
        text.append(code(v >> 18));
        text.append(code((v >> 12) & 63));
        text.append(code((v >> 6) & 63));
        text.append(code(v & 63));
    }
    // Keeps enough characters for the bits of count bytes: 1 byte needs 2, 2 bytes need 3, and 45
    // fill exactly 60. Bits beyond the count are cut off again by UUDecodeLine.
    text.truncate(count == 45 ? 60 : count * 4 / 3 + 1);
    out = code(static_cast<uint>(count)) + text;
    CutTo(out, maxLength);
}
