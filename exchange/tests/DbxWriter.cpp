/*
 * Composes a store file's bytes in memory by appending to one buffer, so the position where a
 * structure lands is the offset others refer to it by. What is pointed at is therefore added
 * first: blocks before their record, records before their node, a child node before its parent.
 * Finish then puts the root's offset and the item count into the header, and the two free
 * functions run that order for one folder file and for a whole store.
 */
#include "DbxWriter.h"

#include "ImportFixture.h"

#include <QtEndian>

// With the zeroed header in place the first structure lands at 0x200, which leaves offset 0 free
// to mean "no child" or "no next block".
TDbxWriter::TDbxWriter() : Data(HeaderSize, '\0') {}

void TDbxWriter::PutUInt32(quint32 at, quint32 value) { qToLittleEndian(value, Data.data() + at); }

quint32 TDbxWriter::UInt32(quint32 at) const { return qFromLittleEndian<quint32>(Data.constData() + at); }

quint32 TDbxWriter::AddRecord(const QList<TProp>& props)
{
    QByteArray entries, area;
    for (const TProp& p : props) {
        quint32 value = p.Direct;
        // Entries are four bytes: the id in the low byte, the value in the upper 24 bits. For ids
        // below 0x80 the value is where the bytes start in the area; a folder named "In" puts
        // three bytes there, so its file name (id 3) is written as 0x303.
        if (p.Id < 0x80) {
            value = quint32(area.size());
            area += p.Data;
        }
        QByteArray entry(4, '\0');
        qToLittleEndian(quint32(p.Id) | (value << 8), entry.data());
        entries += entry;
    }
    const quint32 at = quint32(Data.size());
    QByteArray head(12, '\0');
    qToLittleEndian(at, head.data());
    qToLittleEndian(quint32(entries.size() + area.size()), head.data() + 4);
    head[10] = char(props.size());
    Data += head + entries + area;
    return at;
}

quint32 TDbxWriter::AddFolder(quint32 id, const QByteArray& name, const QByteArray& fileName)
{
    return AddRecord({{0x80, id, {}}, {0x81, 0, {}}, {2, 0, name + '\0'}, {3, 0, fileName + '\0'}});
}

quint32 TDbxWriter::AddMessage(const QByteArray& text, int blockText)
{
    QList<quint32> blocks;
    // The empty-list test gives an empty text one block too, so blocks.first() below is valid. A
    // text of 1000 bytes makes blocks of 512 and 488, the first patched to point to the second.
    for (qsizetype at = 0; at < text.size() || blocks.isEmpty(); at += blockText) {
        const QByteArray piece = text.mid(at, blockText);
        const quint32 offset = quint32(Data.size());
        if (!blocks.isEmpty())
            PutUInt32(blocks.last() + 12, offset);
        QByteArray block(528, '\0');
        qToLittleEndian(offset, block.data());
        qToLittleEndian(quint32(piece.size()), block.data() + 8);
        block.replace(16, piece.size(), piece);
        Data += block;
        blocks << offset;
    }
    Blocks << blocks;
    QByteArray offset(4, '\0');
    qToLittleEndian(blocks.first(), offset.data());
    const quint32 record = AddRecord({{0x80, quint32(MessageRecords.size() + 1), {}}, {4, 0, offset},
                                      {8, 0, "subject\0"}, {7, 0, "<id@example.org>\0"}});
    MessageRecords << record;
    return record;
}

quint32 TDbxWriter::AddNode(const QList<std::pair<quint32, quint32>>& entries, quint32 child, quint32 linked)
{
    const quint32 at = quint32(Data.size());
    QByteArray node(24 + 12 * entries.size(), '\0');
    qToLittleEndian(at, node.data());
    qToLittleEndian(child, node.data() + 8);
    qToLittleEndian(linked, node.data() + 12);
    // The shift puts the entry count into byte 17 of the node.
    qToLittleEndian(quint32(entries.size()) << 8, node.data() + 16);
    for (int i = 0; i < entries.size(); ++i) {
        qToLittleEndian(entries[i].first, node.data() + 24 + 12 * i);
        qToLittleEndian(entries[i].second, node.data() + 28 + 12 * i);
    }
    Data += node;
    return at;
}

void TDbxWriter::Finish(quint32 root, qint32 itemCount)
{
    PutUInt32(48, root);
    PutUInt32(196, quint32(itemCount));
}

QByteArray FolderFile(const QList<QByteArray>& messages, TDbxWriter* writer)
{
    TDbxWriter local;
    TDbxWriter& w = writer ? *writer : local;
    QList<quint32> records;
    for (const QByteArray& text : messages)
        records << w.AddMessage(text);
    QList<std::pair<quint32, quint32>> rootEntries, childEntries;
    for (int i = 0; i < records.size(); ++i)
        (i == 0 ? rootEntries : childEntries) << std::pair<quint32, quint32>{records[i], 0};
    // The child hangs below the first root entry: three messages give a root with record 0 and a
    // child with records 1 and 2.
    const quint32 child = childEntries.isEmpty() ? 0 : w.AddNode(childEntries);
    if (!rootEntries.isEmpty())
        rootEntries[0].second = child;
    w.Finish(w.AddNode(rootEntries), qint32(records.size()));
    return w.Data;
}

void WriteOEStore(const QString& folder, const QList<std::pair<QByteArray, QList<QByteArray>>>& files)
{
    TDbxWriter folders;
    QList<std::pair<quint32, quint32>> entries;
    quint32 id = 1;
    for (const auto& file : files) {
        entries << std::pair<quint32, quint32>{folders.AddFolder(id++, file.first, file.first), 0};
        // An empty name or one with a slash is still listed in folders.dbx, but gets no file.
        if (!file.first.isEmpty() && !file.first.contains('/'))
            WriteImportFile(folder + QString::fromUtf8(file.first), FolderFile(file.second));
    }
    folders.Finish(folders.AddNode(entries), qint32(entries.size()));
    WriteImportFile(folder + QStringLiteral("folders.dbx"), folders.Data);
}
