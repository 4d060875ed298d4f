/*
 * Turns a store file into lists of folder or message records, and a message's block chain into its
 * text. ReadOEIndex takes the root node from the header, WalkOETree follows the nodes from there,
 * and ReadRecord splits each record it meets into entries and data. The MessageOffset found in a
 * message record is what ReadOEMessageText starts from. Nodes, records and blocks begin with their
 * own file offset, and a mismatch there rejects them before their other fields are used.
 */
#include "exchange/COEStore.h"

#include "exchange/CImportRunner.h"
#include "foundation/CCodePages.h"

#include <QFileInfo>
#include <QSet>
#include <QtEndian>

namespace {

constexpr qint64 kItemCountAt = 196;
constexpr qint64 kRootNodeAt = 48;
// The item count is the furthest header field read, so a file needs at least 200 bytes to have a
// header.
constexpr qint64 kHeaderSize = kItemCountAt + 4;
constexpr qint64 kNodeHead = 24;
constexpr qint64 kNodeEntry = 12;
constexpr qint64 kRecordHead = 12;
constexpr qint64 kBlockHead = 16;
constexpr qint64 kBlockText = 512;

// Does no range check: the caller must already hold four bytes from at onward.
quint32 UInt32At(const QByteArray& data, qint64 at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// A record's index entries and data area, both inside the record.
struct TRecord {
    // Each entry packs a property id in its low byte and a 24-bit value above it.
    QList<quint32> Entries;
    QByteArray Data;

    // A text of the data area: from its offset up to a zero byte or the end.
    bool Text(quint32 at, QByteArray& text) const
    {
        // An offset equal to the size fails, while one that points at a zero byte succeeds with an
        // empty text.
        if (at >= quint32(Data.size()))
            return false;
        const qsizetype zero = Data.indexOf('\0', at);
        text = Data.mid(at, (zero < 0 ? Data.size() : zero) - at);
        return true;
    }
    bool Value(quint32 at, qint64 width, QByteArray& bytes) const
    {
        // Added in 64 bits, so a large offset cannot wrap round and pass the test.
        if (qint64(at) + width > Data.size())
            return false;
        bytes = Data.mid(at, width);
        return true;
    }
};

// The head gives the body's length at byte 4 and the entry count at byte 10. With length 100 and
// count 5, body bytes 0 to 19 are the entries and the other 80 the data area, from which the
// entries' offsets are counted.
bool ReadRecord(TOEFile& file, qint64 offset, TRecord& record)
{
    QByteArray head;
    if (!file.Read(offset, kRecordHead, head) || UInt32At(head, 0) != quint32(offset))
        return false;
    const qint64 length = UInt32At(head, 4);
    const int count = quint8(head[10]);
    QByteArray body;
    if (4 * count > length || !file.Read(offset + kRecordHead, length, body))
        return false;
    for (int i = 0; i < count; ++i)
        record.Entries.append(UInt32At(body, 4 * i));
    record.Data = body.mid(4 * count);
    return true;
}

// Low byte first, for widths UInt32At cannot read: bytes 01 02 03 give 0x030201. An empty array
// gives 0.
quint32 Number(const QByteArray& bytes)
{
    quint32 value = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

// Ids from 0x80 up carry the number in the entry itself; the lower ones hold an offset into the
// data area. Entry 0x00000A84 sets MessageOffset to 10, while 0x00000A04 sets it to the four bytes
// found at data offset 10. A value that does not fit the data area leaves its field unchanged, and
// when a property occurs twice, the later valid entry wins.
void ApplyMessageEntry(const TRecord& record, quint32 entry, Toe5_MessageInfo& info)
{
    const int id = int(entry & 0xFF);
    const quint32 value = entry >> 8;
    QByteArray bytes;
    switch (id) {
    case 0x80: info.Index = value; break;
    case 0x81: info.Flags = value; break;
    case 0x84: info.MessageOffset = value; break;
    case 0x91: info.Value91 = value; break;
    case 1:
        if (record.Value(value, 3, bytes))
            info.Flags = Number(bytes);
        break;
    case 2:
    case 18:
        // Both times are kept as the raw 64-bit numbers of the file, not converted here.
        if (record.Value(value, 8, bytes))
            (id == 2 ? info.SentTime : info.ReceivedTime) = qFromLittleEndian<quint64>(bytes.constData());
        break;
    case 4:
        if (record.Value(value, 4, bytes))
            info.MessageOffset = Number(bytes);
        break;
    case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 19: case 26: case 27:
        if (record.Text(value, bytes))
            info.Texts.insert(id, bytes);
        break;
    default:
        break;
    }
}

bool IsFoldersFile(const QString& fileName)
{
    return QFileInfo(fileName).fileName().compare(QLatin1String("folders.dbx"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TOEFile::Open(const QString& fileName, QString* error)
{
    File.setFileName(fileName);
    if (!File.open(QIODevice::ReadOnly)) {
        if (error)
            *error = File.errorString();
        return false;
    }
    // Taken once; the later range checks all measure against this size.
    FSize = File.size();
    return true;
}

bool TOEFile::Read(qint64 offset, qint64 length, QByteArray& data)
{
    // The order matters: once offset is known to be within the file, FSize - offset cannot be
    // negative, and no sum is formed that could overflow. With 1000 bytes, offset 990 and length
    // 20, 20 exceeds 10 and the read is refused.
    if (offset < 0 || length < 0 || offset > FSize || length > FSize - offset || !File.seek(offset))
        return false;
    data = File.read(length);
    // After a short read data may hold part of the bytes, so it must not be used when the result
    // is false.
    return data.size() == length;
}

bool TOEFile::ReadUInt32(qint64 offset, quint32& value)
{
    QByteArray bytes;
    if (!Read(offset, 4, bytes))
        return false;
    value = UInt32At(bytes, 0);
    return true;
}

QString GetOEStoreRoot() { return TImportRunner::GetOERoot(); }

bool ReadOEFileHeader(TOEFile& file, Toe5_FileHeader& header)
{
    header = Toe5_FileHeader();
    quint32 count = 0;
    // The count is judged as a signed number, so 0xFFFFFFFF is -1 and the file counts as empty.
    if (file.Size() < kHeaderSize || !file.ReadUInt32(kItemCountAt, count) || qint32(count) <= 0)
        return false;
    header.ItemCount = qint32(count);
    return file.ReadUInt32(kRootNodeAt, header.RootNode);
}

void WalkOETree(TOEFile& file, quint32 root, bool folders, TOEIndex& index)
{
    // Work in the order of a depth-first walk: a node's linked node, its
    // child, then per entry the record and the entry's child.
    struct TStep {
        bool IsRecord;
        quint32 Offset;
    };
    QList<TStep> stack{{false, root}};
    QSet<quint32> visitedNodes, visitedRecords;
    while (!stack.isEmpty()) {
        const TStep step = stack.takeLast();
        // Offset 0 means no link. Offsets with the top bit set turn negative here and are dropped
        // too.
        if (qint32(step.Offset) <= 0)
            continue;
        if (step.IsRecord) {
            if (visitedRecords.contains(step.Offset))
                continue;
            // Marked before it is read, so a damaged record is tried once only.
            visitedRecords.insert(step.Offset);
            if (folders) {
                Toe5_FolderInfo info;
                if (ReadOEFolderRecord(file, step.Offset, info))
                    index.Folders.append(info);
            } else {
                Toe5_MessageInfo info;
                if (ReadOEMessageRecord(file, step.Offset, info))
                    index.Messages.append(info);
            }
            continue;
        }
        if (visitedNodes.contains(step.Offset))
            continue;
        QByteArray head, entries;
        if (!file.Read(step.Offset, kNodeHead, head) || UInt32At(head, 0) != step.Offset)
            continue;
        visitedNodes.insert(step.Offset);
        // The entry count sits in the upper three bytes of this word: 0x00000300 means 3 entries,
        // 36 bytes to read. A count too large for the file fails in Read, and the node's links are
        // then not followed.
        const qint64 count = UInt32At(head, 16) >> 8;
        if (!file.Read(step.Offset + kNodeHead, count * kNodeEntry, entries))
            continue;
        // The stack hands back the last step first, so steps are pushed in reverse. For two
        // entries the pops are: linked node, child, record 0, its child, record 1, its child, each
        // child's subtree finishing before the next step.
        for (qint64 i = count - 1; i >= 0; --i) {
            stack.append({false, UInt32At(entries, i * kNodeEntry + 4)});
            stack.append({true, UInt32At(entries, i * kNodeEntry)});
        }
        stack.append({false, UInt32At(head, 8)});
        stack.append({false, UInt32At(head, 12)});
    }
}

bool ReadOEFolderRecord(TOEFile& file, qint64 offset, Toe5_FolderInfo& info)
{
    TRecord record;
    if (!ReadRecord(file, offset, record))
        return false;
    bool listed = false;
    for (quint32 entry : record.Entries) {
        const int id = int(entry & 0xFF);
        const quint32 value = entry >> 8;
        QByteArray text;
        // A record with neither id 3 nor id 6 yields false, and the walk leaves it out. The id
        // alone counts, even if its text cannot be read.
        listed = listed || id == 3 || id == 6;
        if (id == 0x80)
            info.FolderId = value;
        else if (id == 0x81)
            info.ParentId = value;
        else if ((id == 2 || id == 3) && record.Text(value, text))
            (id == 2 ? info.Name : info.FileName) = CodePages::DecodeUtf8OrSystem(text);
    }
    return listed;
}

bool ReadOEMessageRecord(TOEFile& file, qint64 offset, Toe5_MessageInfo& info)
{
    TRecord record;
    if (!ReadRecord(file, offset, record))
        return false;
    info.RecordOffset = offset;
    for (quint32 entry : record.Entries)
        ApplyMessageEntry(record, entry, info);
    return true;
}

bool ReadOEIndex(const QString& fileName, TOEIndex& index, QString* error)
{
    TOEFile file;
    if (!file.Open(fileName, error))
        return false;
    return ReadOEIndex(file, fileName, index);
}

bool ReadOEIndex(TOEFile& file, const QString& fileName, TOEIndex& index)
{
    Toe5_FileHeader header;
    if (ReadOEFileHeader(file, header))
        WalkOETree(file, header.RootNode, IsFoldersFile(fileName), index);
    // A file with no usable header is an empty index, not a failure; only opening can fail, in the
    // overload above.
    return true;
}

QByteArray ReadOEMessageText(const QString& fileName, quint32 messageOffset)
{
    TOEFile file;
    return file.Open(fileName) ? ReadOEMessageText(file, messageOffset) : QByteArray();
}

// Each block holds its own offset, its text length at 8 and the next block's offset at 12. A text
// of 1200 bytes in full blocks comes as 512, 512 and 176. A broken or looping chain ends the walk,
// and the text gathered so far is returned.
QByteArray ReadOEMessageText(TOEFile& file, quint32 messageOffset)
{
    Toe5_FileHeader header;
    if (qint32(messageOffset) <= 0 || !ReadOEFileHeader(file, header))
        return {};
    QByteArray text, block;
    QSet<quint32> visited;
    quint32 at = messageOffset;
    while (at != 0 && !visited.contains(at)) {
        visited.insert(at);
        // The last block may end with the file before its 512 text bytes are complete, so the read
        // is trimmed to what remains. An offset past the end makes length negative and stops the
        // loop.
        const qint64 length = qMin<qint64>(kBlockHead + kBlockText, file.Size() - at);
        if (length < kBlockHead || !file.Read(at, length, block) || UInt32At(block, 0) != at)
            break;
        QByteArray piece = block.mid(kBlockHead, qMin<qint64>(UInt32At(block, 8), kBlockText));
        // A zero byte cuts only this block's piece; the chain is still followed.
        const qsizetype zero = piece.indexOf('\0');
        text += zero < 0 ? piece : piece.left(zero);
        at = UInt32At(block, 12);
    }
    return text;
}
