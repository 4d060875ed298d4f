#include "mail/model/CIndexValues.h"

#include "foundation/CCodePages.h"

#include <QIODevice>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// Eight bytes at a time: nearly every text of an index is ASCII.
bool IsAscii(const char* text, qint64 count)
{
    qint64 i = 0;
    for (quint64 word; i + 8 <= count; i += 8) {
        std::memcpy(&word, text + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < count; ++i)
        if (quint8(text[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

// --- writer ---

TIndexValueWriter::TIndexValueWriter(QIODevice& device)
    : FDevice(&device)
{
    FBuffer.reserve(kBufferSize + 64);
}

TIndexValueWriter::~TIndexValueWriter()
{
    Flush();
}

void TIndexValueWriter::WriteRaw(const void* data, qsizetype size)
{
    FBuffer.append(static_cast<const char*>(data), size);
    FlushIfFull();
}

void TIndexValueWriter::FlushIfFull()
{
    if (FDevice && FBuffer.size() >= kBufferSize)
        Flush();
}

bool TIndexValueWriter::Flush()
{
    if (FDevice && !FBuffer.isEmpty()) {
        if (FOk && FDevice->write(FBuffer) != FBuffer.size())
            FOk = false;
        // Kept at its size: the next values go into the same room.
        FBuffer.resize(0);
    }
    return FOk;
}

void TIndexValueWriter::WriteInteger(qint32 value)
{
    if (value >= -128 && value <= 127) {
        const char bytes[2] = {char(itInt8), char(qint8(value))};
        WriteRaw(bytes, 2);
    } else if (value >= -32768 && value <= 32767) {
        WriteTag(itInt16);
        const qint16 le = qToLittleEndian(qint16(value));
        WriteRaw(&le, 2);
    } else {
        WriteTag(itInt32);
        const qint32 le = qToLittleEndian(value);
        WriteRaw(&le, 4);
    }
}

void TIndexValueWriter::WriteDate(TDateTime value)
{
    WriteTag(itDate);
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    bits = qToLittleEndian(bits);
    WriteRaw(&bits, 8);
}

namespace {

// Room for a value of size bytes behind its head (tag, then the size in one
// byte for a short text or four for a long one), in one step; answers where
// the bytes go.
char* AppendTextHead(QByteArray& out, TIndexTag tag, qsizetype size)
{
    const qsizetype head = tag == itShortText ? 2 : 5;
    const qsizetype at = out.size();
    out.resize(at + head + size);
    char* o = out.data() + at;
    o[0] = char(tag);
    if (tag == itShortText) {
        o[1] = char(quint8(size));
    } else {
        const qint32 le = qToLittleEndian(qint32(size));
        std::memcpy(o + 1, &le, 4);
    }
    return o + head;
}

char* AppendAsciiHead(QByteArray& out, qsizetype n)
{
    return AppendTextHead(out, n < 256 ? itShortText : itLongText, n);
}

} // namespace

void AppendTextValue(QByteArray& out, const QString& text)
{
    // ASCII text, most of every index, goes in without a UTF-8 copy.
    const char16_t* wide = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    if (std::all_of(wide, wide + n, [](char16_t c) { return c < 0x80; })) {
        std::copy(wide, wide + n, AppendAsciiHead(out, n));
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    std::copy(utf8.begin(), utf8.end(), AppendTextHead(out, itUtf8Text, utf8.size()));
}

void AppendAsciiValue(QByteArray& out, QByteArrayView ascii)
{
    std::copy(ascii.begin(), ascii.end(), AppendAsciiHead(out, ascii.size()));
}

void TIndexValueWriter::WriteText(const QString& value)
{
    AppendTextValue(FBuffer, value);
    FlushIfFull();
}

void TIndexValueWriter::WriteText(const TIndexText& value)
{
    if (value.Value().isEmpty())
        WriteText(QString());
    else
        WriteRaw(value.Value().data(), value.Value().size());
}

// --- text blocks ---

namespace {

constexpr qsizetype kCharsPerBlock = 128 * 1024;
constexpr qsizetype kBytesPerBlock = 1024 * 1024;

} // namespace

QString TIndexTextBlocks::Latin1(const char* text, qsizetype size)
{
    if (size > kCharsPerBlock / 16)
        return QString::fromLatin1(text, size);
    if (FCharsUsed + size + 1 > FChars.constAllocatedCapacity()) {
        FChars = QString::DataPointer(QTypedArrayData<char16_t>::allocate(kCharsPerBlock));
        FCharsUsed = 0;
    }
    // Behind the texts already given out, which read only their own range.
    char16_t* out = FChars.data() + FCharsUsed;
    qsizetype i = 0;
    // Sixteen characters at a time: the build does not vectorise this loop.
    using TBytes = uchar __attribute__((vector_size(16)));
    using TChars = char16_t __attribute__((vector_size(32)));
    for (; i + 16 <= size; i += 16) {
        TBytes bytes;
        std::memcpy(&bytes, text + i, 16);
        const TChars chars = __builtin_convertvector(bytes, TChars);
        std::memcpy(out + i, &chars, 32);
    }
    for (; i < size; ++i)
        out[i] = char16_t(uchar(text[i]));
    out[size] = 0;
    FCharsUsed += size + 1;
    FChars.d_ptr()->ref();
    return QString(QString::DataPointer(FChars.d_ptr(), out, size));
}

void TIndexTextBlocks::LeaveStoredIn(QExplicitlySharedDataPointer<const TIndexFileValues> file, const char* start)
{
    FFile = std::move(file);
    FFileStart = start;
}

TIndexText TIndexTextBlocks::Stored(const char* value, qsizetype size)
{
    if (FFile)
        return TIndexText(FFile, value - FFileStart, size);
    if (size > kBytesPerBlock / 16)
        return TIndexText(QByteArray(value, size), 0, size);
    if (!FBytesFree || FBytesFree + size > FBytes.constData() + FBytes.size()) {
        FBytes = QByteArray(kBytesPerBlock, Qt::Uninitialized);
        FBytesFree = FBytes.data();
    }
    std::memcpy(FBytesFree, value, size_t(size));
    const qsizetype start = FBytesFree - FBytes.constData();
    FBytesFree += size;
    return TIndexText(FBytes, start, size);
}

// --- reader ---

qint32 TIndexValueReader::ReadInteger()
{
    switch (ReadByte()) {
    case itInt8: return qint8(ReadByte());
    case itInt16: return ReadLE<qint16>();
    case itInt32: return ReadLE<qint32>();
    default: throw EIndexFormatError("integer expected in index");
    }
}

bool TIndexValueReader::ReadBoolean()
{
    const int tag = NextTag();
    if (tag == itTrue || tag == itFalse) {
        ++FCur;
        return tag == itTrue;
    }
    SkipValue();
    return false;
}

TDateTime TIndexValueReader::ReadDate()
{
    if (NextTag() != itDate)
        return ReadInteger();
    ++FCur;
    const quint64 bits = ReadLE<quint64>();
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// Texts of tags 6 and 12: plain ASCII (nearly all of them) is converted
// directly, anything else as UTF-8 or else in the system code page.
QString TIndexValueReader::ReadByteText(qint64 count, const QString& likely)
{
    const char* text = Take(count);
    if (count == 0)
        return QString();
    if (!IsAscii(text, count))
        return CodePages::DecodeUtf8OrSystem(QByteArray::fromRawData(text, qsizetype(count)));
    const QLatin1StringView ascii(text, qsizetype(count));
    if (likely == ascii)
        return likely;
    return FBlocks ? FBlocks->Latin1(text, qsizetype(count)) : QString(ascii);
}

QString TIndexValueReader::ReadText()
{
    return ReadText(QString());
}

QString TIndexValueReader::ReadText(const QString& likely)
{
    switch (ReadByte()) {
    case itShortText: return ReadByteText(ReadByte(), likely);
    case itLongText: return ReadByteText(ReadLE<qint32>(), likely);
    case itUtf8Text: {
        const qint32 count = ReadLE<qint32>();
        const char* text = Take(count);
        return QString::fromUtf8(text, count);
    }
    case itWideText: {
        const qint64 count = ReadLE<qint32>();
        const char* bytes = Take(count * 2);
        QString out(qsizetype(count), Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = QChar(qFromLittleEndian<quint16>(bytes + 2 * i));
        return out;
    }
    default: throw EIndexFormatError("text expected in index");
    }
}

QString TIndexValueReader::ReadPassingText()
{
    TIndexTextBlocks* blocks = std::exchange(FBlocks, nullptr);
    const auto restore = qScopeGuard([&] { FBlocks = blocks; });
    return ReadText();
}

TIndexText TIndexValueReader::ReadStoredText()
{
    const int tag = NextTag();
    if (tag != itShortText && tag != itLongText && tag != itUtf8Text && tag != itWideText)
        throw EIndexFormatError("text expected in index");
    const char* start = FCur;
    SkipValue();
    if (FBlocks)
        return FBlocks->Stored(start, FCur - start);
    return TIndexText(QByteArray(start, FCur - start), 0, FCur - start);
}

void TIndexValueReader::SkipValue(int depth)
{
    // Lists nest only a few levels; a deeper stack is a hostile file.
    if (depth > 32)
        throw EIndexFormatError("index lists nested too deeply");
    switch (ReadByte()) {
    case itEndOfList: throw EIndexFormatError("value expected in index");
    case itBeginList:
        while (NextTag() != itEndOfList) {
            if (AtEnd())
                throw EIndexFormatError("index ends inside a list");
            SkipValue(depth + 1);
        }
        ++FCur;
        return;
    case itInt8: Take(1); return;
    case itInt16: Take(2); return;
    case itInt32: case itSingle: Take(4); return;
    case itExtended: Take(10); return;
    case itShortText: case itIdent: Take(ReadByte()); return;
    case itFalse: case itTrue: case itNil: case itCollection: return;
    case itBinary: case itLongText: case itUtf8Text: Take(ReadLE<qint32>()); return;
    case itWideText: Take(qint64(ReadLE<qint32>()) * 2); return;
    case itSet:
        for (quint8 n = ReadByte(); n != 0; n = ReadByte())
            Take(n);
        return;
    case itCurrency: case itDate: case itInt64: Take(8); return;
    default: throw EIndexFormatError("unknown value in index");
    }
}
