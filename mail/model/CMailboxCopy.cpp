// Copying, moving, linking, deleting and finding the entries of a mailbox.
// Deleting only marks an entry; compaction reclaims the space.
#include "foundation/CDataPaths.h"
#include "foundation/CDateTime.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FTavoStream.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CStoreSettings.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/model/IStoreRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace PrivateHeaders;

namespace {

// The cast is unchecked, so whatever is put in Node must be a message list row. An entry that is
// not shown has a null Node and gives null here.
IMessageListRow* RowOf(const TIndexItem* entry) { return static_cast<IMessageListRow*>(entry->Node); }

// The entries of every row below row lose their row.
void ReleaseSubtree(IMessageListRow* row)
{
    // Goes down depth first and leaves the entry of row itself alone; the callers clear that one.
    for (int i = 0; i < row->ChildCount(); ++i) {
        IMessageListRow* child = row->ChildRow(i);
        ReleaseSubtree(child);
        if (TIndexItem* item = child->Item())
            item->Node = nullptr;
    }
}

// A selected row that is hidden does not count as chosen by itself.
bool RowShownSelected(const IMessageListRow* row) { return row->IsSelected() && !row->IsHidden(); }

bool CollapsedAncestorSelected(const IMessageListRow* row)
{
    // Any level above will do: a row two levels below a collapsed, selected row counts even if the
    // row between them is not selected. The row's own state is not looked at.
    for (const IMessageListRow* up = row->ParentRow(); up; up = up->ParentRow())
        if (!up->IsExpanded() && up->IsSelected())
            return true;
    return false;
}

} // namespace

TtwMailbox* TtwMailbox::LinkedSourceMailbox(const TIndexItem& entry) const
{
    // Null means the entry is handled in this mailbox itself; callers use that to tell a plain
    // entry from a link.
    if (!entry.SourceMailbox || entry.SourceMailbox == this)
        return nullptr;
    return dynamic_cast<TtwMailbox*>(entry.SourceMailbox);
}

// --- copying and moving ---

TIndexItem* TtwMailbox::CopyMessage(TIndexItem* entry, TtwMailbox* source, bool reattach, bool runEvents)
{
    // An entry is never copied into the mailbox it is already in. Null is the answer for every
    // copy that leaves no new entry here.
    if (!entry || entry->Mailbox == this || source == this)
        return nullptr;
    if (!Virtual) {
        // A link stands for its source entry, which holds the message.
        if (TtwMailbox* holder = LinkedSourceMailbox(*entry)) {
            // The held entry may be a link too, so the call repeats until it reaches the message.
            // If that turns out to live in this mailbox already, nothing is copied.
            TIndexItem* held = holder->FindMatchingItem(*entry, false);
            return held && holder != this ? CopyMessage(held, holder, reattach, runEvents) : nullptr;
        }
    }
    if (EmlStore)
        return StoreAsEml(nullptr, entry, runEvents, false);
    if (Compressing)
        return nullptr;
    auto* holder = dynamic_cast<TtwMailbox*>(entry->Mailbox);
    // The message goes to the server and no entry is made here. The result is therefore null even
    // after an upload, and MoveMessage, which deletes only after a non-null copy, keeps the
    // original.
    if (StoreType == stIMAP) {
        if (holder) {
            TmsMessage message;
            holder->LoadMessage(entry, &message, true);
            UploadMessage(&message, ServerMailbox);
        }
        return nullptr;
    }
    if (Virtual)
        return LinkCopy(entry, source);
    if (!holder)
        return nullptr;
    // The copy is appended to Items, so the entries already stored must be read first.
    if (!IndexLoaded)
        LoadIndexOrCompress(true);

    // Events and reattaching need the parsed message; without them the raw bytes are copied, which
    // leaves the message text as it was.
    TIndexItem* copy;
    if (reattach || (runEvents && MailTreeHost().AnyEventsPresent(3, this)))
        copy = CopyThroughMessage(entry, holder, reattach);
    else
        copy = CopyBytes(entry, holder);
    SettingsChanged = true;
    RefreshNode();
    return copy;
}

TIndexItem* TtwMailbox::LinkCopy(TIndexItem* entry, TtwMailbox* source)
{
    // The link keeps the entry's UID: its thread key is how it finds the
    // source entry again.
    auto* link = new TIndexItem;
    link->Assign(*entry);
    // The row belongs to the entry it was made for; the link gets its own when a list shows it.
    link->Node = nullptr;
    // A link made from a link points at the first source. Linking an entry of a virtual folder
    // that came from mailbox A gives a link to A, not to the virtual folder.
    link->SourceMailbox = entry->SourceMailbox ? entry->SourceMailbox : source;
    link->Mailbox = this;
    Items.append(link);
    MarkIndexModified();
    NotifyItemAdded(link);
    LastAdded = link;
    return link;
}

TIndexItem* TtwMailbox::CopyThroughMessage(TIndexItem* entry, TtwMailbox* holder, bool reattach)
{
    TmsMessage message;
    holder->LoadMessage(entry, &message, true);
    // Runs before AddMessage, so what the events change in the message is what gets stored.
    MailStoreHost().DoEvents(3, &message, nullptr, this);
    if (reattach)
        LoadStoredAttachments(message, GetAttachmentsFolder());
    return AddMessage(&message, false, false);
}

TIndexItem* TtwMailbox::CopyBytes(TIndexItem* entry, TtwMailbox* holder)
{
    // Until it is appended to Items the copy belongs to this method, which deletes it when the
    // bytes cannot be stored.
    auto* copy = new TIndexItem;
    copy->Assign(*entry);
    // Unlike a link, a copy is a message of its own. The old UID goes first, so that the copy and
    // the original are not taken for each other.
    copy->UID.clear();
    copy->EnsureUID();
    copy->Node = nullptr;
    copy->SourceMailbox = nullptr;
    copy->Mailbox = this;

    // An entry with neither a message number nor a file of its own has no bytes to copy; only its
    // index data is taken over.
    if (entry->MsgNo > 0 || !entry->GetFileId().isEmpty()) {
        const bool eml = !entry->GetFileId().isEmpty();
        const QString sourceFile =
            eml ? holder->EmlFilePath(entry->GetFileId()) : holder->GetPath(true) + QStringLiteral(".mbx");
        const QString targetFile = GetPath(true) + QStringLiteral(".mbx");
        // A file copied from a mailbox file starts with its separator already.
        QByteArray head;
        // Looks at the first five bytes only. Without a separator there, the prefix below supplies
        // one from the entry's sender.
        const bool separated = eml && ReadFileRange(head, sourceFile, entry->Offset, 5) && head == "From ";
        QByteArray prefix = eml && !separated ? QByteArray("From ") + entry->From.toUtf8() : QByteArray();
        // A file cut inside a line (a copy that a crash stopped) must not glue
        // its last line to this message's separator.
        const int lead = EndsInsideLine(targetFile) ? 2 : 0;
        // These two bytes end the cut line and are no part of the new message, so they are taken
        // off its position and length further down.
        if (lead)
            prefix.prepend("\r\n");
        // Serves both the size limit and the way back: a failed copy cuts the file to this length.
        // A file that does not exist yet counts as 0 bytes.
        const qint64 before = QFileInfo(targetFile).size();
        qint64 offset = 0;
        qint64 length = 0;
        // The prefix is counted with its line breaks as written, since the length reported by the
        // copy is compared with this sum.
        const qint64 wanted = entry->Length + CrLfLines(prefix).size();
        const bool fits = before + wanted <= MaxMailboxFileSize;
        // The order matters: a message that would not fit, or has no length, is refused before a
        // byte is written. A copy of any other length than wanted counts as failed, even if the
        // call succeeded.
        if (!fits || entry->Length <= 0
            || !CopyFileRange(sourceFile, targetFile, entry->Offset, prefix, offset, length, entry->Length, &LastError,
                              !DeferFlush)
            || length != wanted) {
            // No partial message may stay behind: a rescan would take it for one.
            if (QFileInfo(targetFile).size() > before)
                QFile(targetFile).resize(before);
            delete copy;
            return nullptr;
        }
        // Example: the file has 1000 bytes and ends inside a line, and the message has 500 bytes
        // and needs no separator. With offset 1000 and length 502 reported, the entry gets Offset
        // 1002 and Length 500.
        CloseCutEntry(offset, lead);
        copy->Offset = qint32(offset + lead);
        copy->Length = qint32(length - lead);
        copy->MsgNo = GetNextIndex();
    }
    // The copy now lives in the mailbox file, so it must not name a file of its own. Its thread
    // place is cleared as well, because the parent need not be in this mailbox.
    copy->SetFileId(QString());
    copy->ThreadParentKey.clear();
    copy->ThreadLevel = 0;
    Items.append(copy);
    MarkIndexModified();
    NotifyItemAdded(copy);
    LastAdded = copy;
    return copy;
}

TIndexItem* TtwMailbox::CopyMessageTo(TIndexItem* entry, TtwMailbox* target)
{
    return target ? target->CopyMessage(entry, this, false, true) : nullptr;
}

TIndexItem* TtwMailbox::MoveMessage(TIndexItem* entry, TtwMailbox* target)
{
    if (!entry || !target)
        return nullptr;
    if (TtwMailbox* holder = LinkedSourceMailbox(*entry)) {
        TIndexItem* held = holder->FindMatchingItem(*entry, false);
        if (!held)
            return nullptr;
        // The holder moves the message itself, and the link goes only after that worked.
        // RemoveItem is used because DeleteMessage would follow the link to the holder again.
        TIndexItem* moved = holder->MoveMessage(held, target);
        if (moved) {
            RemoveItem(entry);
            MarkIndexModified();
        }
        return moved;
    }
    // Copy first, delete second: when the copy fails the original is still there.
    TIndexItem* copy = target->CopyMessage(entry, this, false, true);
    if (copy)
        DeleteMessage(entry);
    return copy;
}

TIndexItem* TtwMailbox::AddLinkedItem(TIndexItem* entry, TtwMailbox* source)
{
    if (!entry)
        return nullptr;
    auto* link = new TIndexItem;
    link->Assign(*entry);
    AddLinks({link}, source);
    return link;
}

// The mailbox takes over the entries, which must be allocated with new and be in no other list.
void TtwMailbox::AddLinks(const QList<TIndexItem*>& links, TtwMailbox* source)
{
    if (links.isEmpty())
        return;
    if (!IndexLoaded)
        EnsureIndexLoaded();
    Items.reserve(Items.size() + links.size());
    for (TIndexItem* link : links) {
        link->Node = nullptr;
        link->SourceMailbox = source;
        link->Mailbox = this;
        Items.append(link);
        // Taken after the append, so with three entries present two links get -4 and -5. A number
        // below zero keeps CopyBytes from looking for the link's bytes in this mailbox's file.
        link->MsgNo = -qint32(Items.size());
    }
    MarkIndexModified();
    SettingsChanged = true;
    RefreshNode();
    // The whole batch is reported in one call, not link by link.
    NotifyObservers([&](IStoreObserver& o) { o.ItemsAdded(this, links); });
    LastAdded = links.last();
}

// --- deleting ---

void TtwMailbox::DeleteMessage(TIndexItem* entry, TtwMailbox* copyTo)
{
    if (!entry)
        return;
    if (TtwMailbox* holder = LinkedSourceMailbox(*entry)) {
        // Deleting a link deletes the message in its holder too. If the holder is protected or no
        // longer has the message, only the link goes.
        TIndexItem* held = holder->Protected ? nullptr : holder->FindMatchingItem(*entry, false);
        if (held)
            holder->DeleteMessage(held, copyTo);
        RemoveItem(entry);
    } else {
        // A message whose copy could not be made stays where it is.
        if (copyTo && !CopyMessageTo(entry, copyTo))
            return;
        // The entry stays in Items, so pointers to it remain valid; walks and lookups that want
        // live entries must test this mark.
        entry->Deleted = true;
        NotifyObservers([&](IStoreObserver& o) { o.OnItemDeleted(this, entry); });
        if (IMessageListRow* row = RowOf(entry)) {
            // Must come before MoveChildrenUp, while the replies are still children of this row.
            // They keep their rows and move up a level, whereas RemoveItem gives up the whole
            // subtree.
            for (int i = 0; i < row->ChildCount(); ++i)
                if (TIndexItem* reply = row->ChildRow(i)->Item())
                    reply->ThreadLevel = 0;
            row->MoveChildrenUp();
            row->Delete();
            entry->Node = nullptr;
        }
        RefreshNode();
    }
    MarkIndexModified();
    SettingsChanged = true;
}

// Takes the entry out of this mailbox only; for a link the message in the source mailbox is not
// touched.
void TtwMailbox::RemoveItem(TIndexItem* entry)
{
    if (!entry)
        return;
    entry->Deleted = true;
    NotifyObservers([&](IStoreObserver& o) { o.OnItemDeleted(this, entry); });
    if (IMessageListRow* row = RowOf(entry)) {
        // The rows below go with this one, so their entries must drop their pointers first. Those
        // entries stay in Items without a row.
        ReleaseSubtree(row);
        row->Delete();
    }
    entry->Node = nullptr;
    MarkIndexModified();
    SettingsChanged = true;
    RefreshNode();
}

bool TtwMailbox::EmptyMailbox(TtwMailbox* moveTo)
{
    QStringList emlFiles;
    bool complete = true;
    if (moveTo) {
        EnsureIndexLoaded();
        const QList<TIndexItem*> entries = Items;
        QList<TIndexItem*> held;
        for (TIndexItem* entry : entries) {
            if (entry->Deleted)
                continue;
            // Links are only dropped: emptying a virtual folder must not move the messages of
            // other mailboxes.
            if (Virtual || LinkedSourceMailbox(*entry))
                RemoveItem(entry);
            else
                held.append(entry);
        }
        // A message leaves only once its copy is stored.
        complete = MoveMessages(held, moveTo).size() == held.size();
        // Paths are collected now because FreeItems destroys the entries that hold the file names.
        for (TIndexItem* entry : std::as_const(held))
            if (entry->Deleted && !entry->GetFileId().isEmpty())
                emlFiles.append(EmlFilePath(entry->GetFileId()));
        // What could not be moved stays, and no file has been touched yet.
        if (!complete) {
            RefreshNode();
            return false;
        }
    } else if (EmlStore) {
        const QDir folder(GetPath(true));
        for (const QString& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files))
            emlFiles.append(folder.filePath(name));
    }
    FreeItems();
    // The empty list is the true state now; a later EnsureIndexLoaded must not bring back the old
    // entries.
    IndexLoaded = true;
    CachedTotal = 0;
    CachedUnread = 0;
    SaveSettings();

    const QString mbx = GetPath(true) + QStringLiteral(".mbx");
    if (!Name.isEmpty() && QFileInfo::exists(mbx)) {
        if (StoreSettings().BackupOnCompress) {
            const QString backup = GetPath(true) + QStringLiteral(".~mbx");
            // QFile::rename does not overwrite, so the previous backup has to go first.
            QFile::remove(backup);
            QFile::rename(mbx, backup);
        }
        ReplaceFile(mbx, QByteArray());
    }
    for (const QString& file : std::as_const(emlFiles))
        QFile::remove(file);
    MarkIndexModified();
    SaveIndex();
    if (HasNewMail())
        SetNewMail(false);
    RefreshNode();
    return true;
}

void TtwMailbox::DeleteOlderThan(TtwMailbox* moveTo, int days)
{
    EnsureIndexLoaded();
    const TDateTime now = DateTimeUtil::Now();
    // The sign of days is ignored. With 30, an entry dated 31.5 days ago goes and one dated
    // exactly 30 days ago stays.
    const double limit = std::abs(double(days));
    const QList<TIndexItem*> entries = Items;
    QList<TIndexItem*> old;
    for (TIndexItem* entry : entries) {
        // Date 0 is unknown (entries indexed again from the file), never old.
        if (entry->Deleted || entry->DeliveryDate == 0 || std::abs(now - entry->DeliveryDate) <= limit)
            continue;
        if (moveTo)
            old.append(entry);
        else if (Virtual || LinkedSourceMailbox(*entry))
            RemoveItem(entry);
        else
            DeleteMessage(entry);
    }
    if (moveTo)
        MoveMessages(old, moveTo);
    SaveIndex();
}

void TtwMailbox::FreeItems()
{
    for (TIndexItem* entry : std::as_const(Items)) {
        if (IMessageListRow* row = RowOf(entry)) {
            // Deleting a row takes its children along. Clearing their entries first means the loop
            // finds no row when it reaches them, and no row is deleted twice.
            ReleaseSubtree(row);
            entry->Node = nullptr;
            row->Delete();
        }
    }
    ClearItems();
}

void TtwMailbox::ClearItems()
{
    // It points into the list that is about to be freed.
    LastAdded = nullptr;
    FreeAllItems();
}

// --- marking ---

void TtwMailbox::SetAllUnread(bool unread)
{
    EnsureIndexLoaded();
    ++UpdateLock;
    // Written straight to the field, so observers get no ItemChanged for each entry; the index is
    // saved once after the loop.
    for (TIndexItem* entry : std::as_const(Items))
        if (!entry->Deleted)
            entry->Unread = unread;
    UpdateLock = std::max(0, UpdateLock - 1);
    SettingsChanged = true;
    MarkIndexModified();
    SaveIndex();
    RefreshNode();
}

void TtwMailbox::MarkAllRead() { SetAllUnread(false); }
void TtwMailbox::MarkAllUnread() { SetAllUnread(true); }

void TtwMailbox::ClearNewMarks(const TtwAccount* account)
{
    BeginUpdate();
    // A null account clears the mark on every entry, deleted ones included.
    for (TIndexItem* entry : std::as_const(Items))
        if (!account || entry->Account == account->Name)
            entry->IsNew = false;
    EndUpdate();
}

void TtwMailbox::ClearSelectionMarks()
{
    for (TIndexItem* entry : std::as_const(Items))
        entry->Selected = false;
}

void TtwMailbox::ClearMatchMarks()
{
    for (TIndexItem* entry : std::as_const(Items))
        entry->Matched = false;
}

void TtwMailbox::DetachListNodes(bool rememberSelection, bool recurse)
{
    for (TIndexItem* entry : std::as_const(Items)) {
        if (IMessageListRow* row = RowOf(entry)) {
            // The row is the only place that knows the current selection, so it is saved before
            // the link to it is cut. Entries without a row keep the mark they had.
            if (rememberSelection)
                entry->Selected = row->IsSelected();
            entry->Node = nullptr;
        }
    }
    if (recurse && Children)
        for (TtwMailbox* child : std::as_const(Children->Mailboxes))
            child->DetachListNodes(rememberSelection, true);
}

// --- walks ---

TIndexItem* TtwMailbox::FirstItem() const { return Items.FirstLive(); }

TIndexItem* TtwMailbox::NextItem(const TIndexItem* entry) const { return Items.NextLive(entry); }

TIndexItem* TtwMailbox::FirstSelectedItem(bool includeCollapsed)
{
    TIndexItem* first = nullptr;
    // Does not stop at the first hit: NextSelectedItem reads the marks set here, so this must run
    // before it. Entries without a row lose their mark.
    for (TIndexItem* entry : std::as_const(Items)) {
        const IMessageListRow* row = RowOf(entry);
        entry->Selected = row && (RowShownSelected(row) || (includeCollapsed && CollapsedAncestorSelected(row)));
        if (entry->Selected && !first)
            first = entry;
    }
    return first;
}

TIndexItem* TtwMailbox::NextSelectedItem(const TIndexItem* entry) const
{
    const qsizetype at = Items.indexOf(const_cast<TIndexItem*>(entry));
    if (at < 0)
        return nullptr;
    for (qsizetype i = at + 1; i < Items.size(); ++i)
        if (Items[i]->Selected)
            return Items[i];
    return nullptr;
}

// --- lookups ---

TIndexItem* TtwMailbox::FindMatchingItem(const TIndexItem& entry, bool skipMatched)
{
    EnsureIndexLoaded();
    if (Items.isEmpty() || Protected)
        return nullptr;
    const QString key = entry.GetThreadKey();
    // With skipMatched, entries already paired are passed over, so duplicates can be matched one
    // to one. The caller sets Matched; ClearMatchMarks resets it.
    for (TIndexItem* item : std::as_const(Items))
        if (!(skipMatched && item->Matched) && item->HasThreadKey(key))
            return item;
    return nullptr;
}

TIndexItem* TtwMailbox::FindItem(const TIndexItem& entry)
{
    EnsureIndexLoaded();
    const QString key = entry.GetThreadKey();
    // Unlike FindMatchingItem, this also searches a protected mailbox. Both can return an entry
    // marked deleted.
    for (TIndexItem* item : std::as_const(Items))
        if (item->HasThreadKey(key))
            return item;
    return nullptr;
}

TIndexItem* TtwMailbox::FindByMessageIdOf(const TIndexItem& entry) { return FindByMessageId(entry.MessageId); }

TIndexItem* TtwMailbox::FindByMessageId(const QString& id)
{
    EnsureIndexLoaded();
    // An empty id is not refused; it finds the first live entry that has none.
    for (TIndexItem* item : std::as_const(Items))
        if (!item->Deleted && item->MessageId == id)
            return item;
    return nullptr;
}

TIndexItem* TtwMailbox::FindByThreadKey(const QString& key, const TIndexItem* hint)
{
    EnsureIndexLoaded();
    return Items.FindByThreadKey(key, hint);
}

TIndexItem* TtwMailbox::FindByServerUID(const QString& uid)
{
    EnsureIndexLoaded();
    for (TIndexItem* item : std::as_const(Items))
        if (!item->Deleted && item->ServerUID == uid)
            return item;
    return nullptr;
}

TIndexItem* TtwMailbox::FindByOffset(qint64 position)
{
    EnsureIndexLoaded();
    if (position < 0)
        return nullptr;
    // The sum is made in 64 bits: 2,000,000,000 plus 200,000,000 would overflow the 32-bit offset.
    for (TIndexItem* item : std::as_const(Items))
        if (item->Offset <= position && position <= qint64(item->Offset) + item->Length)
            return item;
    return nullptr;
}

void TtwMailbox::GetReplies(const QString& id, QStringList& list)
{
    EnsureIndexLoaded();
    list.clear();
    // Direct replies only, given as thread keys rather than entries, so the list stays usable
    // after the entries are freed.
    for (const TIndexItem* item : std::as_const(Items))
        if (!item->Deleted && item->InReplyTo == id)
            list.append(item->GetThreadKey());
}
