#include "mail/model/CIndexValues.h"

#include "foundation/CCodePages.h"

#include <QIODevice>
#include <QtEndian>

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
    : FDevice(device)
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
    if (FBuffer.size() >= kBufferSize)
        Flush();
}

bool TIndexValueWriter::Flush()
{
    if (!FBuffer.isEmpty()) {
        if (FOk && FDevice.write(FBuffer) != FBuffer.size())
            FOk = false;
        FBuffer.clear();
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

void TIndexValueWriter::WriteText(const QString& value)
{
    // ASCII text, most of every index, goes in without a UTF-8 copy.
    const char16_t* wide = reinterpret_cast<const char16_t*>(value.constData());
    const qsizetype n = value.size();
    if (std::all_of(wide, wide + n, [](char16_t c) { return c < 0x80; })) {
        if (n < 256) {
            const char head[2] = {char(itShortText), char(quint8(n))};
            WriteRaw(head, 2);
        } else {
            WriteTag(itLongText);
            const qint32 le = qToLittleEndian(qint32(n));
            WriteRaw(&le, 4);
        }
        const qsizetype at = FBuffer.size();
        FBuffer.resize(at + n);
        std::copy(wide, wide + n, FBuffer.data() + at);
        FlushIfFull();
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    WriteTag(itUtf8Text);
    const qint32 le = qToLittleEndian(qint32(utf8.size()));
    WriteRaw(&le, 4);
    WriteRaw(utf8.constData(), utf8.size());
}

// --- reader ---

const char* TIndexValueReader::Take(qint64 count)
{
    if (count < 0 || count > FEnd - FCur)
        throw EIndexFormatError("index ends inside a value");
    const char* at = FCur;
    FCur += count;
    return at;
}

quint8 TIndexValueReader::ReadByte()
{
    return quint8(*Take(1));
}

template <typename T> T TIndexValueReader::ReadLE()
{
    return qFromLittleEndian<T>(Take(sizeof(T)));
}

void TIndexValueReader::Expect(TIndexTag tag)
{
    if (ReadByte() != tag)
        throw EIndexFormatError("unexpected value in index");
}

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
    return likely == ascii ? likely : QString(ascii);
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
