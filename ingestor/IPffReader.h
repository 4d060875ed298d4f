// The few calls of the Outlook data-file library that Ingestor makes, as a
// thin interface: items with their raw properties, nothing interpreted. The
// backend (CPffOutlookSource) does the mapping; CPffReader answers from a file.
// Every failing call raises EOutlookError.
#pragma once
#include "ingestor/IOutlookSource.h"

#include <QList>

#include <memory>

// One property as stored: its id (upper half of a tag), its value type and
// its bytes. A named property also carries what the file's name map says.
struct TPffEntry {
    quint32 Id = 0;
    quint32 ValueType = 0;
    QByteArray Data;
    bool Named = false;
    QUuid NameSet;
    quint32 NameNumber = 0;
    QString NameString; // set for a named property known by name
};

// A folder, message, attachment or recipient table of the file.
class IPffItem {
public:
    virtual ~IPffItem() = default;
    virtual quint32 Identifier() = 0;
    // Record set 0 holds an item's properties; a recipient table has one per recipient.
    virtual int RecordSetCount() = 0;
    virtual QList<TPffEntry> Entries(int set) = 0;
    virtual int SubFolderCount() = 0;
    virtual std::shared_ptr<IPffItem> SubFolder(int index) = 0; // 0-based
    virtual int MessageCount() = 0;
    virtual std::shared_ptr<IPffItem> Message(int index) = 0; // 0-based
    // Null when the message has no recipient table.
    virtual std::shared_ptr<IPffItem> Recipients() = 0;
    virtual int AttachmentCount() = 0;
    virtual std::shared_ptr<IPffItem> Attachment(int index) = 0; // 0-based
    virtual QByteArray AttachmentData() = 0;
    // The RTF body the library decompressed; empty when there is none.
    virtual QByteArray RtfBody() = 0;
};

// One open data file.
class IPffReader {
public:
    virtual ~IPffReader() = default;
    virtual std::shared_ptr<IPffItem> MessageStore() = 0; // null when the file has none
    virtual std::shared_ptr<IPffItem> RootFolder() = 0;
    // The folder with this node identifier; null when there is none.
    virtual std::shared_ptr<IPffItem> ItemByIdentifier(quint32 identifier) = 0;
    // The code page of 8-bit strings.
    virtual int AsciiCodePage() = 0;
};
