/*
 * Writes index values as a tag byte and payload, and reads them back in place from memory. The
 * writer gathers bytes in a buffer, which goes to the device when full or stays whole when there
 * is none. The reader moves one cursor forward and throws on a length that runs past the end.
 * Decoded ASCII texts and stored values can go into shared blocks, cut from an arena or made by
 * the reader's own block store. A text made there owns one reference to its block, so the block
 * outlives reader and arena while a text needs it.
 */
#include "mail/model/CIndexValues.h"

#include "foundation/CCodePages.h"
#include "platform/CLargeBlocks.h"

#include <QIODevice>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// Eight bytes at a time: nearly every text of an index is ASCII.
bool IsAscii(const char* text, qint64 count)
{
    // The mask holds the top bit of each byte, which ASCII leaves clear, so byte order does not
    // matter. Nineteen bytes take two words, then three single steps.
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
    // A flush follows as soon as 64 KB are reached, so the spare 64 bytes let a small value cross
    // that mark without growing the buffer.
    FBuffer.reserve(kBufferSize + 64);
}

TIndexValueWriter::~TIndexValueWriter()
{
    // A failure here reaches nobody: a caller that must know calls Flush first and looks at its
    // answer.
    Flush();
}

void TIndexValueWriter::Reserve(qsizetype bytes)
{
    FBuffer.reserve(FBuffer.size() + bytes);
    if (size_t(bytes) >= WholeHugePagesFrom)
        AdviseHugePages(FBuffer.data(), size_t(FBuffer.capacity()));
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
        // After a failed or short write nothing more is sent, so no later values land behind a
        // gap; the buffer is still emptied and does not grow.
        if (FOk && FDevice->write(FBuffer) != FBuffer.size())
            FOk = false;
        // Kept at its size: the next values go into the same room.
        FBuffer.resize(0);
    }
    return FOk;
}

void TIndexValueWriter::WriteInteger(qint32 value)
{
    // The smallest form that holds the value: 100 becomes 02 64, 300 becomes 03 2C 01, and 40000
    // becomes 04 40 9C 00 00.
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
    // The text abc gets the head 06 03. The pointer answered is good only until out next changes
    // its size.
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
    // The UTF-8 tag is used however short the text is, because under tags 6 and 12 the reader may
    // fall back to the system code page. One é becomes 14 02 00 00 00 C3 A9.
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

void TIndexValueWriter::WriteAscii(QByteArrayView ascii)
{
    AppendAsciiValue(FBuffer, ascii);
    FlushIfFull();
}

void TIndexValueWriter::WriteText(const TIndexText& value)
{
    // A text never set, or one whose file range could not be read, has no bytes at all. It goes
    // out as an empty text, 06 00, so that the fields after it keep their places.
    if (value.Value().isEmpty())
        WriteText(QString());
    else
        WriteRaw(value.Value().data(), value.Value().size());
}

// --- text blocks ---

namespace {

constexpr qsizetype kCharsPerBlock = 128 * 1024;
constexpr qsizetype kBytesPerBlock = 1024 * 1024;
// Chunks of an arena; a text of more than a sixteenth of one has room of its own.
constexpr qsizetype kCharsPerChunk = 16 * 1024;
constexpr qsizetype kBytesPerChunk = 64 * 1024;
// A chunk is given up when the next text does not fit, so this limit keeps the room lost at its
// end to 1024 characters at most.
constexpr qsizetype kLargestSharedChars = kCharsPerChunk / 16;
constexpr qsizetype kLargestSharedBytes = kBytesPerChunk / 16;
// References added to a block's count at a time.
constexpr int kReferencesAtOnce = 4096;

bool TakeChunk(std::atomic<qsizetype>& taken, qsizetype room, qsizetype chunk, qsizetype& first, qsizetype& end)
{
    // The addition alone gives each caller a range of its own. With room for 40000 in chunks of
    // 16384, the third call gets [32768, 40000); the fourth gets false and a first past the room,
    // which the caller must set anew.
    first = taken.fetch_add(chunk, std::memory_order_relaxed);
    if (first >= room)
        return false;
    end = std::min(first + chunk, room);
    return true;
}

} // namespace

TIndexTextArena::TIndexTextArena(qsizetype indexBytes)
{
    // Every text byte makes one character at most, and every stored value
    // is its own bytes: the room is only reserved until chunks are written.
    try {
        FChars = QString::DataPointer(QTypedArrayData<char16_t>::allocate(indexBytes));
        if (FChars.d_ptr())
            AdviseHugePages(FChars.data(), size_t(indexBytes) * sizeof(char16_t));
        FBytes = QByteArray(indexBytes, Qt::Uninitialized);
        AdviseHugePages(FBytes.data_ptr().data(), size_t(indexBytes));
    } catch (const std::bad_alloc&) {
        // With no room, both Take methods answer false from the start, and the readers' blocks are
        // allocated one by one instead.
        FChars = QString::DataPointer();
        FBytes = QByteArray();
    }
}

bool TIndexTextArena::TakeChars(QString::DataPointer& block, qsizetype& first, qsizetype& end)
{
    if (!FChars.d_ptr() || !TakeChunk(FCharsTaken, FChars.constAllocatedCapacity(), kCharsPerChunk, first, end))
        return false;
    block = FChars;
    return true;
}

bool TIndexTextArena::TakeBytes(QByteArray& block, qsizetype& first, qsizetype& end)
{
    if (!TakeChunk(FBytesTaken, FBytes.size(), kBytesPerChunk, first, end))
        return false;
    block = FBytes;
    return true;
}

void TBlockReferences::Take(QArrayData* block)
{
    // After 4096 references are added in one atomic step, the next 4095 texts only count down
    // FSpare. The spare ones belong to this block alone, so GiveBack must come before another
    // block is passed.
    if (FSpare == 0) {
        block->ref_.fetchAndAddRelaxed(kReferencesAtOnce);
        FSpare = kReferencesAtOnce;
    }
    --FSpare;
}

// After ten texts, 4086 spare references go back. A block never taken from may be null here, as
// FSpare is then zero.
void TBlockReferences::GiveBack(QArrayData* block)
{
    // The caller still holds the block, so its count stays above zero here.
    if (FSpare > 0)
        block->ref_.fetchAndSubRelease(FSpare);
    FSpare = 0;
}

TIndexTextBlocks::~TIndexTextBlocks()
{
    // Must run before the members let go of their blocks: spare references left in a count would
    // keep it above zero, and the block would never be freed.
    FCharReferences.GiveBack(FChars.d_ptr());
    FByteReferences.GiveBack(FBytes.data_ptr().d_ptr());
}

void TIndexTextBlocks::NextChars(qsizetype size)
{
    FCharReferences.GiveBack(FChars.d_ptr());
    // The arena's last chunk may be shorter than size; it is then dropped for a block of this
    // reader's own, as when the arena has none left.
    if (FArena && FArena->TakeChars(FChars, FCharsUsed, FCharsEnd) && FCharsEnd - FCharsUsed >= size)
        return;
    FChars = QString::DataPointer(QTypedArrayData<char16_t>::allocate(kCharsPerBlock));
    FCharsUsed = 0;
    FCharsEnd = FChars.constAllocatedCapacity();
}

void TIndexTextBlocks::NextBytes(qsizetype size)
{
    FByteReferences.GiveBack(FBytes.data_ptr().d_ptr());
    if (FArena && FArena->TakeBytes(FBytes, FBytesUsed, FBytesEnd) && FBytesEnd - FBytesUsed >= size)
        return;
    FBytes = QByteArray(kBytesPerBlock, Qt::Uninitialized);
    FBytesUsed = 0;
    FBytesEnd = FBytes.size();
}

QString TIndexTextBlocks::Latin1(const char* text, qsizetype size)
{
    if (size > kLargestSharedChars)
        return QString::fromLatin1(text, size);
    if (FCharsUsed + size + 1 > FCharsEnd)
        NextChars(size + 1);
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
    // The QString made below adds no reference and takes over this one. While the count is above
    // one, changing such a text copies it first, so its neighbours stay as they are.
    FCharReferences.Take(FChars.d_ptr());
    return QString(QString::DataPointer(FChars.d_ptr(), out, size));
}

void TIndexTextBlocks::Keep(QString& text)
{
    const qsizetype size = text.size();
    if (size == 0 || size > kLargestSharedChars)
        return;
    if (FCharsUsed + size + 1 > FCharsEnd)
        NextChars(size + 1);
    char16_t* out = FChars.data() + FCharsUsed;
    std::memcpy(out, text.constData(), size_t(size) * sizeof(char16_t));
    out[size] = 0;
    FCharsUsed += size + 1;
    FCharReferences.Take(FChars.d_ptr());
    text = QString(QString::DataPointer(FChars.d_ptr(), out, size));
}

void TIndexTextBlocks::Keep(TIndexText& text)
{
    const QByteArrayView value = text.Value();
    // With a file set, Stored would work out an offset from the address of value, which means
    // nothing for bytes lying elsewhere, so the text stays as it is.
    if (!FFile && !value.isEmpty() && value.size() <= kLargestSharedBytes)
        text = Stored(value.data(), value.size());
}

void TIndexTextBlocks::LeaveStoredIn(QExplicitlySharedDataPointer<const TIndexFileValues> file, const char* start)
{
    // The start given must be where the file's first byte lies in memory: a value at start + 500
    // is later read from offset 500.
    FFile = std::move(file);
    FFileStart = start;
}

TIndexText TIndexTextBlocks::Stored(const char* value, qsizetype size)
{
    if (FFile)
        return TIndexText(FFile, value - FFileStart, size);
    if (size > kLargestSharedBytes)
        return TIndexText(QByteArray(value, size), 0, size);
    if (FBytesUsed + size > FBytesEnd)
        NextBytes(size);
    // Written through the block's own pointer: the arena's is shared.
    QByteArray::DataPointer& block = FBytes.data_ptr();
    std::memcpy(block.data() + FBytesUsed, value, size_t(size));
    const qsizetype start = FBytesUsed;
    FBytesUsed += size;
    // The byte array made below takes over this reference. It spans the whole block, which is why
    // the text needs start to find its value.
    FByteReferences.Take(block.d_ptr());
    return TIndexText(QByteArray(QByteArray::DataPointer(block.d_ptr(), block.data(), block.size)), start, size);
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
    // A value of another kind is skipped and read as false, which leaves the cursor at the next
    // value; at the end of the bytes SkipValue throws.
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
        // Counts characters of two bytes each, in 64 bits so that doubling cannot overflow. Take
        // checks the length, a negative one too, before the string is allocated.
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
    // The guard puts the blocks back even when ReadText throws.
    const auto restore = qScopeGuard([&] { FBlocks = blocks; });
    return ReadText();
}

TIndexText TIndexValueReader::ReadStoredText()
{
    // The tag is looked at but not taken, since the stored value begins with it. SkipValue then
    // finds the end without decoding the text.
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
            // At the end of the bytes NextTag gives -1, which does not end the loop, so a list cut
            // short is caught here.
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
        // A set is a run of counted byte strings closed by a zero count: 02 41 42 01 43 00 holds
        // AB and C.
        for (quint8 n = ReadByte(); n != 0; n = ReadByte())
            Take(n);
        return;
    case itCurrency: case itDate: case itInt64: Take(8); return;
    default: throw EIndexFormatError("unknown value in index");
    }
}
