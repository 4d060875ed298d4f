#include "mail/model/CIndexValues.h"

#include "foundation/CCodePages.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace {
constexpr qsizetype kBufferSize = 64 * 1024;
}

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
    const QByteArray utf8 = value.toUtf8();
    if (utf8.size() != value.size()) {
        WriteTag(itUtf8Text);
        const qint32 le = qToLittleEndian(qint32(utf8.size()));
        WriteRaw(&le, 4);
    } else if (utf8.size() < 256) {
        const char head[2] = {char(itShortText), char(quint8(utf8.size()))};
        WriteRaw(head, 2);
    } else {
        WriteTag(itLongText);
        const qint32 le = qToLittleEndian(qint32(utf8.size()));
        WriteRaw(&le, 4);
    }
    WriteRaw(utf8.constData(), utf8.size());
}

// --- reader ---

TIndexValueReader::TIndexValueReader(QIODevice& device)
    : FDevice(device)
{
}

bool TIndexValueReader::Fill()
{
    if (FPos > 0) {
        FBuffer.remove(0, FPos);
        FPos = 0;
    }
    const QByteArray more = FDevice.read(kBufferSize);
    FBuffer.append(more);
    return !more.isEmpty();
}

qint64 TIndexValueReader::Remaining() const
{
    const qint64 buffered = FBuffer.size() - FPos;
    return FDevice.isSequential() ? buffered + FDevice.bytesAvailable()
                                  : buffered + FDevice.size() - FDevice.pos();
}

int TIndexValueReader::NextTag()
{
    if (FPos >= FBuffer.size() && !Fill())
        return -1;
    return quint8(FBuffer.at(FPos));
}

quint8 TIndexValueReader::ReadByte()
{
    if (FPos >= FBuffer.size() && !Fill())
        throw EIndexFormatError("index ends inside a value");
    return quint8(FBuffer.at(FPos++));
}

QByteArray TIndexValueReader::ReadBytes(qint64 count)
{
    // A hostile length never makes us allocate more than the file still holds.
    if (count < 0 || (count > FBuffer.size() - FPos && count > Remaining()))
        throw EIndexFormatError("index value longer than the file");
    while (FBuffer.size() - FPos < count)
        if (!Fill())
            throw EIndexFormatError("index ends inside a value");
    const QByteArray out = FBuffer.mid(FPos, count);
    FPos += count;
    return out;
}

template <typename T> T TIndexValueReader::ReadLE()
{
    const QByteArray bytes = ReadBytes(sizeof(T));
    return qFromLittleEndian<T>(bytes.constData());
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
        ++FPos;
        return tag == itTrue;
    }
    SkipValue();
    return false;
}

TDateTime TIndexValueReader::ReadDate()
{
    if (NextTag() != itDate)
        return ReadInteger();
    ++FPos;
    const quint64 bits = ReadLE<quint64>();
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

QString TIndexValueReader::ReadText()
{
    switch (ReadByte()) {
    case itShortText: return CodePages::DecodeUtf8OrSystem(ReadBytes(ReadByte()));
    case itLongText: return CodePages::DecodeUtf8OrSystem(ReadBytes(ReadLE<qint32>()));
    case itUtf8Text: return QString::fromUtf8(ReadBytes(ReadLE<qint32>()));
    case itWideText: {
        const QByteArray bytes = ReadBytes(qint64(ReadLE<qint32>()) * 2);
        QString out(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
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
            if (NextTag() < 0)
                throw EIndexFormatError("index ends inside a list");
            SkipValue(depth + 1);
        }
        ++FPos;
        return;
    case itInt8: ReadBytes(1); return;
    case itInt16: ReadBytes(2); return;
    case itInt32: case itSingle: ReadBytes(4); return;
    case itExtended: ReadBytes(10); return;
    case itShortText: case itIdent: ReadBytes(ReadByte()); return;
    case itFalse: case itTrue: case itNil: case itCollection: return;
    case itBinary: case itLongText: case itUtf8Text: ReadBytes(ReadLE<qint32>()); return;
    case itWideText: ReadBytes(qint64(ReadLE<qint32>()) * 2); return;
    case itSet:
        for (quint8 n = ReadByte(); n != 0; n = ReadByte())
            ReadBytes(n);
        return;
    case itCurrency: case itDate: case itInt64: ReadBytes(8); return;
    default: throw EIndexFormatError("unknown value in index");
    }
}
