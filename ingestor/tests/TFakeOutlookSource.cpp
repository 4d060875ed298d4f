/*
 * Serves stores, folders and items from memory, so that code written against the Outlook
 * interfaces can run without Outlook. Tests build a tree with AddStore and AddFolder, put items
 * made by MakeMailItem or MakeContactItem into it, and may go on changing the fields afterwards.
 * Indexes passed to the accessors are one-based and are shifted to the zero-based lists here.
 * Failures are switched on per call, tag or index, and surface as EOutlookError before any data is
 * returned.
 */
#include "TFakeOutlookSource.h"

namespace {

// The text names the call that failed, for example "Property failed", so a test can tell from a
// logged message which switch fired.
void FailWhen(bool fail, const char* what)
{
    if (fail)
        throw EOutlookError(QStringLiteral("%1 failed").arg(QLatin1String(what)));
}

} // namespace

// Gives the set, a slash, then the name or, if that is empty, the number in lower-case hex without
// a prefix: number 0x8083 ends the key with "/8083". MakeContactItem writes such keys by hand, so
// the two must stay in step.
QString TFakeOutlookItem::NamedKey(const TNamedProperty& property)
{
    return property.Set.toString() + u'/' + (property.Name.isEmpty() ? QString::number(property.Id, 16) : property.Name);
}

// The whole tag must match, type included: a subject stored under 0x0037001E is not found under
// 0x0037001F.
TOutlookValue TFakeOutlookItem::Property(quint32 tag)
{
    FailWhen(FailEverything || FailingTags.contains(tag), "Property");
    // An item counts as readable unless a test stores an access value of its own.
    if (tag == OutlookTags::PR_ACCESS && !Properties.contains(tag))
        return TOutlookValue::FromInt(OutlookTags::MAPI_ACCESS_READ);
    return Properties.value(tag);
}

TOutlookValue TFakeOutlookItem::NamedProperty(const TNamedProperty& property, bool multiValued)
{
    const QString key = NamedKey(property);
    FailWhen(FailEverything || FailingNamed.contains(key), "NamedProperty");
    const TOutlookValue value = Named.value(key);
    // A text array is returned only when a multi-valued property was asked for, and a single value
    // only when it was not; a mismatch reads as absent.
    if (multiValued != (value.Kind == TOutlookValue::TextArray))
        return {};
    return value;
}

int TFakeOutlookItem::RecipientCount()
{
    FailWhen(FailEverything, "Recipients");
    return int(Recipients.size());
}

TOutlookRecipient TFakeOutlookItem::Recipient(int index) { return Recipients.at(index - 1); }

int TFakeOutlookItem::AttachmentCount()
{
    FailWhen(FailEverything, "Attachments");
    return int(Attachments.size());
}

TOutlookAttachment TFakeOutlookItem::Attachment(int index)
{
    // Only the listed one-based indexes fail, so one attachment can break while its neighbours
    // still load. FailEverything acts earlier, in AttachmentCount().
    FailWhen(FailingAttachments.contains(index), "Attachment");
    return Attachments.at(index - 1);
}

QString TFakeOutlookItem::HtmlBody()
{
    FailWhen(FailEverything, "HTMLBody");
    return Html;
}

QString TFakeOutlookItem::SenderName()
{
    FailWhen(FailEverything, "SenderName");
    return Sender;
}

QString TFakeOutlookItem::ReceivedOnBehalfOfName()
{
    FailWhen(FailEverything, "ReceivedOnBehalfOfName");
    return OnBehalfOf;
}

QString TFakeOutlookFolder::Name() { return FName; }

// Returns the same Path as FolderPath() but has its own failure switch, so either call can fail
// while the other still answers.
QString TFakeOutlookFolder::FullFolderPath()
{
    FailWhen(FailFullPath, "FullFolderPath");
    return Path;
}

QString TFakeOutlookFolder::FolderPath()
{
    FailWhen(FailPath, "FolderPath");
    return Path;
}

QString TFakeOutlookFolder::DefaultMessageClass() { return MessageClass; }
int TFakeOutlookFolder::DefaultItemType() { return ItemType; }

// Only these two tags are answered, both from the folder's current state, so folders added later
// are seen.
TOutlookValue TFakeOutlookFolder::Property(quint32 tag)
{
    if (tag == OutlookTags::PR_ACCESS)
        return TOutlookValue::FromInt(Readable ? OutlookTags::MAPI_ACCESS_READ : 0);
    if (tag == OutlookTags::PR_SUBFOLDERS)
        return TOutlookValue::FromBool(!Folders.isEmpty());
    return {};
}

int TFakeOutlookFolder::ItemCount()
{
    FailWhen(FailItemCount, "Items.Count");
    return int(Items.size());
}

std::shared_ptr<IOutlookItem> TFakeOutlookFolder::Item(int index)
{
    // The hook runs before the failure check and the lookup, so it can still change what this very
    // call returns.
    if (OnItem)
        OnItem(index);
    FailWhen(FailingItems.contains(index), "Items.Item");
    return Items.at(index - 1);
}

int TFakeOutlookFolder::FolderCount() { return int(Folders.size()); }
std::shared_ptr<IOutlookFolder> TFakeOutlookFolder::Folder(int index) { return Folders.at(index - 1); }

std::shared_ptr<IOutlookFolder> TFakeOutlookSource::Store(int index) { return Stores.at(index - 1); }

std::shared_ptr<IOutlookFolder> TFakeOutlookSource::DefaultFolder(int kind)
{
    auto folder = Defaults.value(kind);
    // A kind that was not registered throws instead of giving a null pointer.
    FailWhen(!folder, "GetDefaultFolder");
    return folder;
}

std::shared_ptr<TFakeOutlookFolder> TFakeOutlookSource::AddStore(const QString& name)
{
    auto store = std::make_shared<TFakeOutlookFolder>();
    store->FName = name;
    // The two leading backslashes start the path that AddFolder extends: store "Main" with folder
    // "Inbox" gives \\Main\Inbox.
    store->Path = QStringLiteral("\\\\") + name;
    store->MessageClass = QStringLiteral("IPM.Note");
    Stores << store;
    return store;
}

std::shared_ptr<TFakeOutlookFolder> TFakeOutlookSource::AddFolder(TFakeOutlookFolder& parent, const QString& name,
                                                                  const QString& messageClass, int itemType)
{
    auto folder = std::make_shared<TFakeOutlookFolder>();
    folder->FName = name;
    // The path is fixed here, so the parent needs its final Path first; changing that later does
    // not reach its children.
    folder->Path = parent.Path + u'\\' + name;
    folder->MessageClass = messageClass;
    folder->ItemType = itemType;
    parent.Folders << folder;
    return folder;
}

// Text goes in under the 8-bit tags, which callers must use because lookups are exact. The
// sender's name is stored as a property only: the item's Sender field, which SenderName() returns,
// is left for the test to set.
std::shared_ptr<TFakeOutlookItem> MakeMailItem(const TFakeMail& mail)
{
    auto item = std::make_shared<TFakeOutlookItem>();
    auto& p = item->Properties;
    p[OutlookTags::PR_MESSAGE_CLASS] = TOutlookValue::FromText(mail.MessageClass);
    p[0x0037001E] = TOutlookValue::FromText(mail.Subject);
    p[OutlookTags::PR_BODY] = TOutlookValue::FromText(mail.Body);
    p[0x0C1A001E] = TOutlookValue::FromText(mail.SenderName);
    p[0x0C1F001E] = TOutlookValue::FromText(mail.SenderAddress);
    p[0x0C1E001E] = TOutlookValue::FromText(QStringLiteral("SMTP"));
    // The one submit time fills all three time properties, so a test cannot tell from the value
    // which of them was read.
    p[0x00390040] = TOutlookValue::FromTime(mail.SubmitTime);
    p[0x002A0040] = TOutlookValue::FromTime(mail.SubmitTime);
    p[0x0E060040] = TOutlookValue::FromTime(mail.SubmitTime);
    p[0x00170003] = TOutlookValue::FromInt(1);
    p[OutlookTags::PR_MESSAGE_FLAGS] = TOutlookValue::FromInt(1);
    item->Html = mail.Html;
    item->Recipients = mail.Recipients;
    return item;
}

std::shared_ptr<TFakeOutlookItem> MakeContactItem(const QString& first, const QString& last, const QString& email)
{
    auto item = std::make_shared<TFakeOutlookItem>();
    item->Properties[OutlookTags::PR_MESSAGE_CLASS] = TOutlookValue::FromText(QStringLiteral("IPM.Contact"));
    item->Properties[0x3A06001E] = TOutlookValue::FromText(first);
    item->Properties[0x3A11001E] = TOutlookValue::FromText(last);
    // Passing the literal through QUuid gives the same spelling that NamedKey() gets from
    // toString().
    const QString set = QUuid(QStringLiteral("{00062004-0000-0000-C000-000000000046}")).toString();
    // Without an address both entries are left out, so a lookup finds nothing rather than an empty
    // string.
    if (!email.isEmpty()) {
        item->Named[set + QStringLiteral("/8082")] = TOutlookValue::FromText(QStringLiteral("SMTP"));
        item->Named[set + QStringLiteral("/8083")] = TOutlookValue::FromText(email);
    }
    return item;
}
