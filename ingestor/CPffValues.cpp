/*
 * Decodes the little-endian bytes of stored properties and looks properties up in a list of
 * entries. ToOutlookValue chooses a decoder by value type, and the string decoders need a code
 * page for 8-bit text while Unicode text ignores it. A number, flag or time with too few bytes
 * becomes an Empty value instead of an error. The two find functions hand back pointers into the
 * caller's list.
 */
#include "ingestor/CPffValues.h"

#include "foundation/CCodePages.h"

#include <QtEndian>

namespace PffValues {

namespace {

// Days from 1601-01-01 (FILETIME) to 1899-12-30 (OLE dates).
constexpr double kFileTimeToOleDays = 109205.0;
// 24 * 60 * 60 seconds times 10,000,000 ticks of 100 ns each.
constexpr double kFileTimeTicksPerDay = 864000000000.0;

// An odd last byte is ignored by the halved size. Trailing NULs are cut because stored strings may
// carry their terminator.
QString Utf16Text(const QByteArray& data)
{
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QString String8Text(QByteArray data, int codePage)
{
    while (data.endsWith('\0'))
        data.chop(1);
    return CodePages::CodePageToWide(data, codePage);
}

template <typename T>
T Little(const QByteArray& data, qsizetype at = 0)
{
    // Bounds are not checked here, so a caller tests the size of the data first.
    return qFromLittleEndian<T>(data.constData() + at);
}

// A multi-valued string: a count, one offset per value, then the values.
QStringList MultiStrings(const TPffEntry& entry, int codePage)
{
    const QByteArray& data = entry.Data;
    if (data.size() < 4)
        return {};
    const quint32 count = Little<quint32>(data);
    // Dividing keeps a huge count from wrapping around, as 4 * count could. With 20 bytes of data,
    // at most (20 - 4) / 4 = 4 offsets fit.
    if (count > quint32(data.size() - 4) / 4)
        return {};
    QStringList values;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 start = Little<quint32>(data, 4 + 4 * i);
        // A value ends where the next one starts, and the last ends with the data. For 20 bytes
        // with count 2 and offsets 12 and 17, the values are bytes 12 to 16 and 17 to 19.
        const quint32 end = i + 1 < count ? Little<quint32>(data, 8 + 4 * i) : quint32(data.size());
        // One bad offset drops the whole list, including the values already read.
        if (start > end || end > quint32(data.size()))
            return {};
        const QByteArray value = data.mid(start, end - start);
        values << (entry.ValueType == kMultiUnicode ? Utf16Text(value) : String8Text(value, codePage));
    }
    return values;
}

bool HasSize(const TPffEntry& entry, qsizetype size) { return entry.Data.size() >= size; }

} // namespace

bool IsStringType(quint32 valueType) { return valueType == kString8 || valueType == kUnicode; }

QString EntryText(const TPffEntry& entry, int codePage)
{
    if (entry.ValueType == kUnicode)
        return Utf16Text(entry.Data);
    return entry.ValueType == kString8 ? String8Text(entry.Data, codePage) : QString();
}

TOutlookValue ToOutlookValue(const TPffEntry& entry, int codePage)
{
    switch (entry.ValueType) {
    case kInt16: return HasSize(entry, 2) ? TOutlookValue::FromInt(Little<qint16>(entry.Data)) : TOutlookValue{};
    case kInt32: return HasSize(entry, 4) ? TOutlookValue::FromInt(Little<qint32>(entry.Data)) : TOutlookValue{};
    case kInt64: return HasSize(entry, 8) ? TOutlookValue::FromInt(Little<qint64>(entry.Data)) : TOutlookValue{};
    case kBoolean: return HasSize(entry, 1) ? TOutlookValue::FromBool(entry.Data.at(0) != 0) : TOutlookValue{};
    case kAppTime: return HasSize(entry, 8) ? TOutlookValue::FromTime(Little<double>(entry.Data)) : TOutlookValue{};
    case kFileTime:
        // Ticks worth 109206 days give 1.0, which is 1899-12-31.
        return HasSize(entry, 8)
            ? TOutlookValue::FromTime(double(Little<quint64>(entry.Data)) / kFileTimeTicksPerDay - kFileTimeToOleDays)
            : TOutlookValue{};
    case kString8:
    case kUnicode: return TOutlookValue::FromText(EntryText(entry, codePage));
    case kMultiString8:
    case kMultiUnicode: return TOutlookValue::FromTexts(MultiStrings(entry, codePage));
    case kBinary: return TOutlookValue::FromBytes(entry.Data);
    default: return {};
    }
}

quint32 EntryIdNode(const QByteArray& entryId)
{
    // Four flag bytes, the store's 16-byte id, then the node.
    return entryId.size() == 24 ? Little<quint32>(entryId, 20) : 0;
}

// A tag such as 0x1000001E splits into id 0x1000 and type 0x001E, and it also finds an entry
// stored as 0x001F. The result points into entries, so that list must outlive it.
const TPffEntry* FindEntry(const QList<TPffEntry>& entries, quint32 tag)
{
    const quint32 id = tag >> 16;
    const quint32 type = tag & 0xFFFF;
    for (const TPffEntry& entry : entries)
        if (!entry.Named && entry.Id == id
            && (entry.ValueType == type || (IsStringType(type) && IsStringType(entry.ValueType))))
            return &entry;
    return nullptr;
}

const TPffEntry* FindNamedEntry(const QList<TPffEntry>& entries, const TNamedProperty& property)
{
    for (const TPffEntry& entry : entries) {
        if (!entry.Named || entry.NameSet != property.Set)
            continue;
        // A property without a name matches by number, and then the entry must have no name
        // either.
        if (property.Name.isEmpty() ? entry.NameString.isEmpty() && entry.NameNumber == property.Id
                                    : entry.NameString == property.Name)
            return &entry;
    }
    return nullptr;
}

} // namespace PffValues
