// The mail store of Outlook Express 5 and later: a "folders.dbx" listing the
// folders and one ".dbx" file per folder, holding an index tree of records and
// each message as a chain of blocks. Read only.
//
// A store is outside input: every read is checked against the file's size and
// the record it belongs to, the tree walk and the block chains visit each
// offset once, so a damaged store yields what is intact and always ends.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

struct Toe5_FileHeader {
    qint32 ItemCount = 0;
    quint32 RootNode = 0;
};

struct Toe5_FolderInfo {
    quint32 FolderId = 0;
    quint32 ParentId = 0;
    QString Name;
    QString FileName;
};

struct Toe5_MessageInfo {
    quint32 Index = 0;
    quint32 Flags = 0;
    quint64 SentTime = 0, ReceivedTime = 0;
    quint32 MessageOffset = 0;
    quint32 Value91 = 0;
    // Texts by property id (7 message id, 8 subject, and the others).
    QHash<int, QByteArray> Texts;
    qint64 RecordOffset = 0;
};

// One ".dbx" file, opened once, read in checked ranges.
class TOEFile {
public:
    bool Open(const QString& fileName, QString* error = nullptr);
    qint64 Size() const { return FSize; }
    // length bytes at offset; false when they are not all inside the file.
    bool Read(qint64 offset, qint64 length, QByteArray& data);
    bool ReadUInt32(qint64 offset, quint32& value);

private:
    QFile File;
    qint64 FSize = 0;
};

// The folders of "folders.dbx" or the messages of a folder file, in tree order.
struct TOEIndex {
    QList<Toe5_FolderInfo> Folders;
    QList<Toe5_MessageInfo> Messages;
};

// The store folder of the current user (registry layer); empty when none, or
// when it names an old drive-letter or network path.
QString GetOEStoreRoot();

// A file shorter than its header, or with an item count of 0 or less, is empty.
bool ReadOEFileHeader(TOEFile& file, Toe5_FileHeader& header);
// The records below the root, each record once, with an explicit stack.
void WalkOETree(TOEFile& file, quint32 root, bool folders, TOEIndex& index);
bool ReadOEFolderRecord(TOEFile& file, qint64 offset, Toe5_FolderInfo& info);
bool ReadOEMessageRecord(TOEFile& file, qint64 offset, Toe5_MessageInfo& info);

// Folder records when the file is "folders.dbx" (any case), else message
// records. False, with error, when the file cannot be opened.
bool ReadOEIndex(const QString& fileName, TOEIndex& index, QString* error = nullptr);
bool ReadOEIndex(TOEFile& file, const QString& fileName, TOEIndex& index);

// The whole text of the message whose chain starts at messageOffset; empty
// for an offset of 0 or an empty file.
QByteArray ReadOEMessageText(const QString& fileName, quint32 messageOffset);
QByteArray ReadOEMessageText(TOEFile& file, quint32 messageOffset);
