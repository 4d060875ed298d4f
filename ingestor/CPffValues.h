// Raw property values of an Outlook data file turned into Ingestor's values.
#pragma once
#include "ingestor/IPffReader.h"

namespace PffValues {

constexpr quint32 kInt16 = 0x0002, kInt32 = 0x0003, kDouble = 0x0005, kAppTime = 0x0007, kBoolean = 0x000B,
                  kInt64 = 0x0014, kString8 = 0x001E, kUnicode = 0x001F, kFileTime = 0x0040, kBinary = 0x0102,
                  kMultiString8 = 0x101E, kMultiUnicode = 0x101F;

bool IsStringType(quint32 valueType);
// The value of an entry; 8-bit strings are read in codePage. Types the
// importers never ask for give an empty value.
TOutlookValue ToOutlookValue(const TPffEntry& entry, int codePage);
// The text of a string entry of either kind.
QString EntryText(const TPffEntry& entry, int codePage);
// The node an entry identifier points at; 0 when the bytes are not one.
quint32 EntryIdNode(const QByteArray& entryId);
// The entry of set whose id matches; string types match each other.
const TPffEntry* FindEntry(const QList<TPffEntry>& entries, quint32 tag);
const TPffEntry* FindNamedEntry(const QList<TPffEntry>& entries, const TNamedProperty& property);

} // namespace PffValues
