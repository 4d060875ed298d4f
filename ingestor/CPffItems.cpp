/*
 * Answers the Outlook interfaces from the raw property entries of a data file. A TPffStore finds
 * the folder under which the visible folders sit, TopFolder wraps it, and folders then create
 * their subfolders and messages on request. Each folder shares ownership of the store, so the open
 * file lasts as long as a folder is in use. Callers count from 1 and the reader from 0, so indexes
 * are checked and shifted here. Folders and messages read their entries once, on first need, and
 * answer later questions from that copy.
 */
#include "ingestor/CPffItems.h"

#include "foundation/CCodePages.h"
#include "ingestor/CPffValues.h"
#include "ingestor/CRtfHtml.h"

using namespace PffValues;

namespace {

constexpr quint32 kDisplayName = 0x3001001F;
constexpr quint32 kContainerClass = 0x3613001F;
constexpr quint32 kIpmSubtreeEntryId = 0x35E00102;
// A bare property id without a value type, because the body may be stored as text or as bytes;
// FindAnyType looks it up.
constexpr quint32 kHtmlId = 0x1013;
constexpr quint32 kInternetCodePage = 0x3FDE0003;

// Tells how to find one default folder: by a stored entry id, then by its English name. An
// EntryIdTag of 0, as for the Inbox, means that only the name is tried.
struct TDefaultFolderRule {
    int Kind;
    quint32 EntryIdTag; // on the message store, else on the IPM subtree folder
    const char* EnglishName;
};

const TDefaultFolderRule kDefaultFolderRules[] = {
    {olFolderDeletedItems, 0x35E30102, "Deleted Items"}, {olFolderOutbox, 0x35E20102, "Outbox"},
    {olFolderSentMail, 0x35E40102, "Sent Items"},        {olFolderInbox, 0, "Inbox"},
    {olFolderContacts, 0x36D10102, "Contacts"},          {olFolderDrafts, 0x36D70102, "Drafts"},
};

// Ties a folder's container class to the message class and item type it reports.
struct TContainerKind {
    const char* ContainerClass;
    const char* MessageClass;
    int ItemType;
};

// Mail must stay the first row, since KindOf returns that row when nothing matches.
const TContainerKind kContainerKinds[] = {
    {"IPF.Note", "IPM.Note", 0},         {"IPF.Appointment", "IPM.Appointment", 1},
    {"IPF.Contact", "IPM.Contact", 2},   {"IPF.Task", "IPM.Task", 3},
    {"IPF.Journal", "IPM.Activity", 4},  {"IPF.StickyNote", "IPM.StickyNote", 5},
};

// The kind of a container class: "IPF.Contact.Custom" is a contact folder too;
// none or an unknown class is mail.
const TContainerKind& KindOf(const QString& containerClass)
{
    for (const TContainerKind& kind : kContainerKinds) {
        const QLatin1String name(kind.ContainerClass);
        // The dot keeps longer words apart: "IPF.Task.Custom" is a task folder, but "IPF.Tasks"
        // matches no row and counts as mail.
        if (containerClass.compare(name, Qt::CaseInsensitive) == 0
            || containerClass.startsWith(name + u'.', Qt::CaseInsensitive))
            return kind;
    }
    return kContainerKinds[0];
}

// Used when the file stores no access property, so that the item or folder reports itself as
// readable.
TOutlookValue ReadableAccess() { return TOutlookValue::FromInt(OutlookTags::MAPI_ACCESS_READ); }

// A missing property and an empty text give the same result, which lets callers test isEmpty
// before trying another tag.
QString TextOf(const QList<TPffEntry>& entries, quint32 tag, int codePage)
{
    const TPffEntry* entry = FindEntry(entries, tag);
    return entry ? EntryText(*entry, codePage) : QString();
}

// The code page passed is 0 because only integer values are used; a value of another kind, a
// boolean included, gives the fallback.
qint64 IntOf(const QList<TPffEntry>& entries, quint32 tag, qint64 fallback)
{
    const TPffEntry* entry = FindEntry(entries, tag);
    const TOutlookValue value = entry ? ToOutlookValue(*entry, 0) : TOutlookValue{};
    return value.Kind == TOutlookValue::Integer ? value.Int : fallback;
}

// The result points into entries, so the list must outlive it.
const TPffEntry* FindAnyType(const QList<TPffEntry>& entries, quint32 id)
{
    for (const TPffEntry& entry : entries)
        if (!entry.Named && entry.Id == id)
            return &entry;
    return nullptr;
}

} // namespace

// --- TPffMessage ---

TPffMessage::TPffMessage(std::shared_ptr<IPffItem> item, int codePage) : Item(std::move(item)), CodePage(codePage) {}

// The optional tells "not read yet" from "read, but empty". If the read raises, nothing is cached
// and the next call tries again. The reference stays good as long as the message does.
const QList<TPffEntry>& TPffMessage::Entries()
{
    if (!Cached)
        Cached = Item->Entries(0);
    return *Cached;
}

QString TPffMessage::Text(quint32 tag) { return TextOf(Entries(), tag, CodePage); }

TOutlookValue TPffMessage::Property(quint32 tag)
{
    const TPffEntry* entry = FindEntry(Entries(), tag);
    // Only the access property has a default; other missing tags give an empty value.
    if (!entry)
        return tag == OutlookTags::PR_ACCESS ? ReadableAccess() : TOutlookValue{};
    return ToOutlookValue(*entry, CodePage);
}

TOutlookValue TPffMessage::NamedProperty(const TNamedProperty& property, bool multiValued)
{
    const TPffEntry* entry = FindNamedEntry(Entries(), property);
    if (!entry)
        return {};
    const TOutlookValue value = ToOutlookValue(*entry, CodePage);
    // The stored shape must be the one asked for: a text array requested as a single value gives
    // an empty value, and so does a single value requested as an array.
    return multiValued == (value.Kind == TOutlookValue::TextArray) ? value : TOutlookValue{};
}

IPffItem* TPffMessage::RecipientTable()
{
    // A message may have no recipient table, so a null pointer cannot show whether it was looked
    // up. The flag does, and spares a second lookup.
    if (!RecipientsRead) {
        Recipients = Item->Recipients();
        RecipientsRead = true;
    }
    return Recipients.get();
}

// The table holds one record set for each recipient.
int TPffMessage::RecipientCount()
{
    IPffItem* table = RecipientTable();
    return table ? table->RecordSetCount() : 0;
}

TOutlookRecipient TPffMessage::Recipient(int index)
{
    IPffItem* table = RecipientTable();
    if (!table || index < 1 || index > table->RecordSetCount())
        throw EOutlookError(QStringLiteral("There is no recipient %1.").arg(index));
    // Recipient 1 is record set 0. The entries are read anew on each call, not cached.
    const QList<TPffEntry> entries = table->Entries(index - 1);
    TOutlookRecipient recipient;
    recipient.Name = TextOf(entries, kDisplayName, CodePage);
    recipient.Address = TextOf(entries, 0x39FE001F, CodePage);
    // The second address tag counts only when the first is missing or empty.
    if (recipient.Address.isEmpty())
        recipient.Address = TextOf(entries, 0x3003001F, CodePage);
    recipient.Type = int(IntOf(entries, 0x0C150003, 1));
    return recipient;
}

int TPffMessage::AttachmentCount() { return Item->AttachmentCount(); }

TOutlookAttachment TPffMessage::Attachment(int index)
{
    if (index < 1 || index > Item->AttachmentCount())
        throw EOutlookError(QStringLiteral("There is no attachment %1.").arg(index));
    const std::shared_ptr<IPffItem> attachment = Item->Attachment(index - 1);
    const QList<TPffEntry> entries = attachment->Entries(0);
    TOutlookAttachment result;
    result.DisplayName = TextOf(entries, kDisplayName, CodePage);
    result.FileName = TextOf(entries, 0x3707001F, CodePage);
    if (result.FileName.isEmpty())
        result.FileName = TextOf(entries, 0x3704001F, CodePage);
    // An attachment that states no method is taken as method 1, so its bytes are read below.
    result.Method = int(IntOf(entries, 0x37050003, 1));
    // Only an attachment by value has bytes of its own.
    if (result.Method == 1)
        result.Data = attachment->AttachmentData();
    // The stored size wins over the number of bytes read. With neither, as for an attachment by
    // reference without a size, the result is 0.
    result.Size = IntOf(entries, 0x0E200003, result.Data.size());
    return result;
}

QString TPffMessage::HtmlBody()
{
    // The presence of the HTML property decides: even an empty one is returned, and the RTF body
    // is tried only when there is none. Text is converted like other strings, bytes go through the
    // code page below.
    if (const TPffEntry* html = FindAnyType(Entries(), kHtmlId)) {
        if (IsStringType(html->ValueType))
            return EntryText(*html, CodePage);
        // The message's own internet code page comes first, then the store's. UTF-8, code page
        // 65001, is passed on as -1, while 1252 goes through unchanged.
        const qint64 codePage = IntOf(Entries(), kInternetCodePage, CodePage);
        return CodePages::DecodeCodePageText(html->Data, codePage == 65001 ? -1 : int(codePage));
    }
    const QByteArray rtf = Item->RtfBody();
    return rtf.isEmpty() ? QString() : ExtractHtmlFromRtf(rtf);
}

// The name of the person represented goes before that of the actual sender, which is used when the
// first is missing or empty.
QString TPffMessage::SenderName()
{
    const QString representing = Text(0x0042001F);
    return representing.isEmpty() ? Text(0x0C1A001F) : representing;
}

QString TPffMessage::ReceivedOnBehalfOfName() { return Text(0x0044001F); }

// --- TPffFolder ---

TPffFolder::TPffFolder(std::shared_ptr<TPffStore> store, std::shared_ptr<IPffItem> item, const QString& parentPath,
                       const QString& name)
    : Store(std::move(store)), PffItem(std::move(item)), ParentPath(parentPath), Shown(name)
{
}

// Read once and kept, as in TPffMessage::Entries.
const QList<TPffEntry>& TPffFolder::Entries()
{
    if (!Cached)
        Cached = PffItem->Entries(0);
    return *Cached;
}

// The top folder shows the store's name; folders made without a shown name use their own display
// name.
QString TPffFolder::Name() { return Shown.isEmpty() ? TextOf(Entries(), kDisplayName, Store->CodePage()) : Shown; }

// The top folder's parent path is a single backslash, so a store "Archive" gives "\\Archive" and
// its Inbox "\\Archive\Inbox".
QString TPffFolder::FullFolderPath() { return ParentPath + u'\\' + Name(); }

QString TPffFolder::ContainerClass() { return TextOf(Entries(), kContainerClass, Store->CodePage()); }

QString TPffFolder::DefaultMessageClass() { return QLatin1String(KindOf(ContainerClass()).MessageClass); }

int TPffFolder::DefaultItemType() { return KindOf(ContainerClass()).ItemType; }

TOutlookValue TPffFolder::Property(quint32 tag)
{
    // A stored value goes first; access and subfolders are worked out only when the file has no
    // entry for them.
    if (const TPffEntry* entry = FindEntry(Entries(), tag))
        return ToOutlookValue(*entry, Store->CodePage());
    if (tag == OutlookTags::PR_ACCESS)
        return ReadableAccess();
    if (tag == OutlookTags::PR_SUBFOLDERS)
        return TOutlookValue::FromBool(PffItem->SubFolderCount() > 0);
    return {};
}

int TPffFolder::ItemCount() { return PffItem->MessageCount(); }

std::shared_ptr<IOutlookItem> TPffFolder::Item(int index)
{
    if (index < 1 || index > PffItem->MessageCount())
        throw EOutlookError(QStringLiteral("There is no item %1.").arg(index));
    // Each call makes a new message with an empty cache, so a caller reading many properties
    // should hold on to the one it got.
    return std::make_shared<TPffMessage>(PffItem->Message(index - 1), Store->CodePage());
}

int TPffFolder::FolderCount() { return PffItem->SubFolderCount(); }

std::shared_ptr<IOutlookFolder> TPffFolder::Folder(int index)
{
    if (index < 1 || index > PffItem->SubFolderCount())
        throw EOutlookError(QStringLiteral("There is no folder %1.").arg(index));
    // The child takes this folder's full path as its parent path and shares the store.
    return std::make_shared<TPffFolder>(Store, PffItem->SubFolder(index - 1), FullFolderPath());
}

// --- TPffStore ---

TPffStore::TPffStore(std::unique_ptr<IPffReader> reader, const QString& baseName) : Reader(std::move(reader))
{
    // Must come before the store's name is read, since that text is decoded with this code page.
    FCodePage = Reader->AsciiCodePage();
    // Without a message store the entries stay empty; the name then comes from baseName and the
    // folders from the root.
    if (const std::shared_ptr<IPffItem> store = Reader->MessageStore())
        StoreEntries = store->Entries(0);
    StoreName = TextOf(StoreEntries, kDisplayName, FCodePage);
    if (StoreName.isEmpty())
        StoreName = baseName;
    IpmSubtree = FindIpmSubtree();
}

// Falls back to the root folder in three cases: no pointer is stored, its entry id yields node 0,
// or the file has no item for that node.
std::shared_ptr<IPffItem> TPffStore::FindIpmSubtree()
{
    if (const TPffEntry* entry = FindEntry(StoreEntries, kIpmSubtreeEntryId))
        if (const quint32 node = EntryIdNode(entry->Data))
            if (std::shared_ptr<IPffItem> subtree = Reader->ItemByIdentifier(node))
                return subtree;
    // A file without the store's pointer: its folders sit below the root.
    return Reader->RootFolder();
}

std::shared_ptr<IOutlookFolder> TPffStore::TopFolder()
{
    // Null only when the file has no root folder either.
    if (!IpmSubtree)
        throw EOutlookError(QStringLiteral("The data file has no folders."));
    // shared_from_this needs a store already owned by a shared_ptr, so this cannot be called from
    // the constructor.
    return std::make_shared<TPffFolder>(shared_from_this(), IpmSubtree, QStringLiteral("\\"), StoreName);
}

// Compares the folders directly below the top first and asks the reader only when none has this
// node. Null means that the file has no such item.
std::shared_ptr<IOutlookFolder> TPffStore::FolderByNode(quint32 node)
{
    auto top = TopFolder();
    for (int i = 1; i <= top->FolderCount(); ++i) {
        // The cast holds because TPffFolder::Folder creates nothing but TPffFolder objects;
        // Identifier is needed from that class.
        auto folder = std::static_pointer_cast<TPffFolder>(top->Folder(i));
        if (folder->Identifier() == node)
            return folder;
    }
    std::shared_ptr<IPffItem> item = Reader->ItemByIdentifier(node);
    return item ? std::make_shared<TPffFolder>(shared_from_this(), item, top->FullFolderPath()) : nullptr;
}

// Looks only at the folders directly below the top and returns the first match, ignoring case.
std::shared_ptr<IOutlookFolder> TPffStore::FolderByName(const QString& name)
{
    auto top = TopFolder();
    for (int i = 1; i <= top->FolderCount(); ++i) {
        auto folder = top->Folder(i);
        if (folder->Name().compare(name, Qt::CaseInsensitive) == 0)
            return folder;
    }
    return nullptr;
}

// Looks for the entry id on the message store, then on the subtree folder, and at last goes by the
// English name. For a kind in the table, a file without folders raises EOutlookError from
// TopFolder; a kind not in the table gives null.
std::shared_ptr<IOutlookFolder> TPffStore::DefaultFolder(int kind)
{
    for (const TDefaultFolderRule& rule : kDefaultFolderRules) {
        if (rule.Kind != kind)
            continue;
        // Kept in a local because entry may point into this list until its node has been read.
        const QList<TPffEntry> subtreeEntries = rule.EntryIdTag && IpmSubtree ? IpmSubtree->Entries(0) : QList<TPffEntry>{};
        const TPffEntry* entry = rule.EntryIdTag ? FindEntry(StoreEntries, rule.EntryIdTag) : nullptr;
        if (!entry && rule.EntryIdTag)
            entry = FindEntry(subtreeEntries, rule.EntryIdTag);
        if (entry)
            if (const quint32 node = EntryIdNode(entry->Data))
                if (auto folder = FolderByNode(node))
                    return folder;
        // Also reached when an entry id was found but led to no folder.
        return FolderByName(QLatin1String(rule.EnglishName));
    }
    return nullptr;
}
