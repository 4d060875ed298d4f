// Builds ".dbx" files from the store's layout for the tests: a header with the
// item count and root node, index nodes, records and chained message blocks.
// Offsets of what was added let a test damage exactly one part.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

class TDbxWriter {
public:
    // The reader needs the first 200 bytes; real stores have more.
    static constexpr int HeaderSize = 0x200;

    TDbxWriter();
    // A record of index entries and a data area; values: direct (id >= 0x80)
    // or bytes put in the data area (a text gets its zero byte from the caller).
    struct TProp {
        int Id;
        quint32 Direct = 0;
        QByteArray Data;
    };
    quint32 AddRecord(const QList<TProp>& props);
    quint32 AddFolder(quint32 id, const QByteArray& name, const QByteArray& fileName);
    // A message record whose text lies in blocks of at most blockText bytes.
    quint32 AddMessage(const QByteArray& text, int blockText = 512);
    // A node holding (record, child) entries.
    quint32 AddNode(const QList<std::pair<quint32, quint32>>& entries, quint32 child = 0, quint32 linked = 0);
    void Finish(quint32 root, qint32 itemCount);

    void PutUInt32(quint32 at, quint32 value);
    quint32 UInt32(quint32 at) const;
    // The block offsets of each message added, in order.
    QList<QList<quint32>> Blocks;
    QList<quint32> MessageRecords;
    QByteArray Data;
};

// A folders.dbx and its folder files in folder: name → message texts.
void WriteOEStore(const QString& folder, const QList<std::pair<QByteArray, QList<QByteArray>>>& files);
// A folder file whose messages sit in a root node and one child node.
QByteArray FolderFile(const QList<QByteArray>& messages, TDbxWriter* writer = nullptr);
