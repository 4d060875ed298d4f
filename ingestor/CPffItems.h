// The stores, folders and items of CPffOutlookSource: the mapping from a data
// file's raw properties to what the importers ask.
#pragma once
#include "ingestor/IPffReader.h"

class TPffStore;

// One message of a data file. Its values are those of the first read; a change to the file later
// is not seen.
class TPffMessage : public IOutlookItem {
public:
    TPffMessage(std::shared_ptr<IPffItem> item, int codePage);
    TOutlookValue Property(quint32 tag) override;
    TOutlookValue NamedProperty(const TNamedProperty& property, bool multiValued) override;
    int RecipientCount() override;
    TOutlookRecipient Recipient(int index) override;
    int AttachmentCount() override;
    TOutlookAttachment Attachment(int index) override;
    QString HtmlBody() override;
    QString SenderName() override;
    QString ReceivedOnBehalfOfName() override;

private:
    const QList<TPffEntry>& Entries();
    QString Text(quint32 tag);
    IPffItem* RecipientTable();

    std::shared_ptr<IPffItem> Item;
    // For strings and HTML bytes that do not state their own code page.
    int CodePage;
    std::optional<QList<TPffEntry>> Cached;
    std::shared_ptr<IPffItem> Recipients;
    // True once the table was asked for, even if there was none.
    bool RecipientsRead = false;
};

// A folder of a data file. It may outlive the source that opened it, since it holds a share of the
// store.
class TPffFolder : public IOutlookFolder {
public:
    // name: the shown name when the folder's own is not used (a store's top).
    TPffFolder(std::shared_ptr<TPffStore> store, std::shared_ptr<IPffItem> item, const QString& parentPath,
               const QString& name = {});
    QString Name() override;
    QString FullFolderPath() override;
    QString FolderPath() override { return FullFolderPath(); }
    QString DefaultMessageClass() override;
    int DefaultItemType() override;
    TOutlookValue Property(quint32 tag) override;
    int ItemCount() override;
    std::shared_ptr<IOutlookItem> Item(int index) override;
    int FolderCount() override;
    std::shared_ptr<IOutlookFolder> Folder(int index) override;

    // The node number that TPffStore::FolderByNode compares with the one in an entry id.
    quint32 Identifier() { return PffItem->Identifier(); }

private:
    const QList<TPffEntry>& Entries();
    QString ContainerClass();

    std::shared_ptr<TPffStore> Store;
    std::shared_ptr<IPffItem> PffItem;
    QString ParentPath;
    // Empty means that the folder's own display name is used.
    QString Shown;
    std::optional<QList<TPffEntry>> Cached;
};

// One open data file. Create it with std::make_shared: TopFolder and FolderByNode hand out shares
// of it through shared_from_this.
class TPffStore : public std::enable_shared_from_this<TPffStore> {
public:
    TPffStore(std::unique_ptr<IPffReader> reader, const QString& baseName);
    QString Name() const { return StoreName; }
    int CodePage() const { return FCodePage; }
    std::shared_ptr<IOutlookFolder> TopFolder();
    // Null when the kind is unknown or no such folder is found.
    std::shared_ptr<IOutlookFolder> DefaultFolder(int kind);

private:
    std::shared_ptr<IPffItem> FindIpmSubtree();
    std::shared_ptr<IOutlookFolder> FolderByNode(quint32 node);
    std::shared_ptr<IOutlookFolder> FolderByName(const QString& name);

    std::unique_ptr<IPffReader> Reader;
    QString StoreName;
    // Replaced in the constructor by the code page the reader reports.
    int FCodePage = 1252;
    // The message store's entries, read once at construction; empty if the file has no message
    // store.
    QList<TPffEntry> StoreEntries;
    // The root folder when the file names no subtree; null when it has neither.
    std::shared_ptr<IPffItem> IpmSubtree;
};
