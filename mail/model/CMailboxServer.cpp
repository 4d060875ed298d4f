// Mailboxes that mirror a server folder: starting the one transfer a mailbox
// may run and taking its results, which arrive on the main thread.
#include "foundation/FProcs.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CDownloadFiling.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/model/IStoreRows.h"
#include "mail/model/ITransferThread.h"

#include <QBuffer>
#include <QFileInfo>

using namespace PrivateHeaders;

namespace {

QString H(const char* name) { return QString::fromLatin1(name); }

// A missing account counts as idle, so a mailbox without one is not held back from starting a
// transfer.
bool AccountBusy(const TtwAccount* account) { return account && account->Busy(); }

// Store types that have a per-mailbox transfer of their own.
bool HasTransferClass(int storeType) { return storeType == stPOP3 || storeType == stIMAP || storeType == stNews; }

void LoadMessageFrom(TmsMessage& message, const QByteArray& stream)
{
    // QBuffer wants a pointer to a non-const array, hence the local copy. Qt shares the bytes
    // between the two until one is written to, so a read-only load does not duplicate a large
    // message.
    QByteArray data = stream;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
}

} // namespace

// The account named in the entry wins if it can be found. An empty or unknown name falls back to
// the mailbox's own Account, which may be null.
TtwAccount* TtwMailbox::AccountOfEntry(const TIndexItem& entry) const
{
    TtwAccounts* accounts = MailStoreHost().Accounts();
    if (accounts && !entry.Account.isEmpty())
        if (TtwAccount* account = accounts->FindAccount(entry.Account))
            return account;
    return Account;
}

// Wires a new transfer to this mailbox and records it in Thread, but does not start it: the caller
// sets its remaining options and then calls Resume. The callbacks capture this, so the mailbox has
// to live as long as they can be called. Null means that no thread could be created, and Thread is
// then unchanged.
ITransferThread* TtwMailbox::StartTransfer(int job, const QList<TIndexItem*>& entries)
{
    ITransferThread* thread = CreateTransferThread(*this, StoreType);
    if (!thread)
        return nullptr;
    thread->Entries = entries;
    thread->Job = job;
    thread->OnFinished = [this](ITransferThread& t) { OnThreadFinished(t); };
    thread->OnMessage = [this](TIndexItem* entry, int result, const QByteArray& stream) {
        return OnMessageFetched(entry, result, stream);
    };
    thread->OnProgress = [this](ITransferThread& t) { OnThreadProgress(t); };
    // Set before the caller resumes the thread, because OnMessageFetched and OnThreadFinished do
    // nothing while Thread is null.
    Thread = thread;
    return thread;
}

bool TtwMailbox::FetchFromServer(TIndexItem* entry, bool fetchNext)
{
    if (Items.isEmpty() || Thread || !entry || AccountBusy(Account))
        return false;
    // A store type without a transfer class gets true with nothing started, so true from this
    // method does not prove that a thread is running.
    if (!HasTransferClass(StoreType))
        return true;
    ITransferThread* thread = StartTransfer(tjFetchBodies, {entry});
    if (!thread)
        return false;
    // OnThreadFinished reads this to decide whether to go on to the next message, so it has to be
    // set before Resume.
    thread->FetchNext = fetchNext;
    thread->Resume();
    return true;
}

bool TtwMailbox::ProcessServerQueue(bool storeLocally)
{
    if (Items.isEmpty() || Thread)
        return false;
    QList<TIndexItem*> marked;
    // Collects the list's own entries, not copies. ServerState must be 1 as well as a request flag
    // being set: an entry that AddServerItem gave state 2 for being too big is passed over even
    // with sfDelete on it.
    for (TIndexItem* entry : std::as_const(Items))
        if (!entry->Deleted && entry->ServerState == 1 && (entry->ServerFlags & (sfDownload | sfDelete)))
            marked.append(entry);
    if (marked.isEmpty() || AccountBusy(Account) || !HasTransferClass(StoreType))
        return false;
    ITransferThread* thread = StartTransfer(tjServerOperations, marked);
    if (!thread)
        return false;
    // OnMessageFetched hands this on to StoreFetchedBody: true puts the bodies into this mailbox,
    // false leaves their place to FileDownloadedMessage.
    thread->StoreHere = storeLocally;
    thread->Resume();
    return true;
}

void TtwMailbox::UploadMessage(TmsMessage* message, const QString& serverFolder)
{
    if (Thread) {
        Thread->Cancel();
        Thread = nullptr;
    }
    if (StoreType != stIMAP || !message)
        return;
    ITransferThread* thread = CreateTransferThread(*this, stIMAP);
    if (!thread)
        return;
    // The message is written out here, before the thread starts, so the thread is given plain
    // bytes and no pointer to the caller's message.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message->SaveToStream(buffer);
    thread->UploadStream = buffer.data();
    thread->UploadFolder = serverFolder;
    thread->Job = tjUpload;
    thread->RunAtLowestPriority = true;
    // An upload brings no messages in, so it skips StartTransfer and connects the finish callback
    // alone.
    thread->OnFinished = [this](ITransferThread& t) { OnThreadFinished(t); };
    Thread = thread;
    thread->Resume();
}

bool TtwMailbox::AddIndexItem(TIndexItem* entry)
{
    if (Virtual)
        return false;
    // The index has to be in memory first, because the new entry's MsgNo is taken from the length
    // of the list.
    if (!IndexLoaded)
        EnsureIndexLoaded();
    // A null entry skips the list and the counter, yet observers are still notified, LastAdded
    // becomes null and the result is false.
    if (entry) {
        entry->Mailbox = this;
        entry->EnsureUID();
        Items.append(entry);
        // The negated new length: with four items already in the list, the fifth gets -5.
        entry->MsgNo = -qint32(Items.size());
        MarkIndexModified();
        SettingsChanged = true;
        ++NewMailCount;
    }
    NotifyItemAdded(entry);
    LastAdded = entry;
    return entry != nullptr;
}

TtwMailbox* TtwMailbox::AddServerFolder(TtwMailbox* root, TtwMailbox* parent, const QString& serverName,
                                        const QString& displayName)
{
    if (!root || !parent)
        return nullptr;
    if (!parent->Children)
        parent->Children = new TtwMailboxes(parent);
    TtwMailboxes* level = parent->Children;
    // A server name becomes a plain file name of its own; the real name stays
    // in ServerMailbox.
    QString name = CleanedFileName(displayName.isEmpty() ? serverName : displayName);
    // A name is taken if a sibling folder has it, or if the disk holds a ".mbx" file or a plain
    // file or directory of that name. The disk tests keep a new folder from adopting files that no
    // listed mailbox owns. The number is raised until all three tests pass.
    while (level->FindByName(name) || QFileInfo::exists(level->GetDirectory() + name + QStringLiteral(".mbx"))
           || QFileInfo::exists(level->GetDirectory() + name))
        IncrementTrailingNumber(name);
    TtwMailbox* mailbox = level->AddMailbox(name, root->MailboxType, root->StoreType);
    mailbox->Account = root->Account;
    mailbox->StoreType = root->StoreType;
    mailbox->StorageFormat = root->StorageFormat;
    mailbox->Server = root->Server;
    mailbox->Username = root->Username;
    // Only a password already read: the listing places folders on the main
    // thread, where a read would wait on a locked store's unlock. Unknown, the
    // folder's own login asks for it.
    if (root->PasswordKnown(TFolderSecret::Server))
        mailbox->SetServerPassword(root->KnownPassword(TFolderSecret::Server));
    mailbox->ServerMailbox = serverName;
    mailbox->Movable = false;
    mailbox->AcceptsSubfolders = false;
    // Comes after the account, server and ServerMailbox assignments, so the new ".dat" file
    // already holds the server binding.
    mailbox->SaveSettings();
    mailbox->AttachNode(parent->FolderNode);
    if (root->FolderNode && !root->FolderNode->IsExpanded()) {
        root->Expanded = true;
        root->FolderNode->SetExpanded(true);
    }
    return mailbox;
}

// Follows the order on screen when the entry has a row, otherwise the order of the list. It looks
// one step ahead and no further: if the next message already has its body, the result is null,
// even when later ones lack theirs.
TIndexItem* TtwMailbox::NextRemoteItem(const TIndexItem* entry) const
{
    if (!entry)
        return nullptr;
    TIndexItem* next = nullptr;
    if (auto* row = static_cast<IMessageListRow*>(entry->Node)) {
        IMessageListRow* below = row->NextRow();
        next = below ? below->Item() : nullptr;
    } else {
        next = Items.NextLive(entry);
    }
    return next && !next->BodyLocal ? next : nullptr;
}

void TtwMailbox::OnThreadFinished(ITransferThread& thread)
{
    if (!Thread)
        return;
    // A cancelled listing may be incomplete, so it does not count as done.
    if (thread.Job == tjFolderList && !thread.WasCanceled())
        FolderListDone = true;
    // Thread and the account's busy mark are cleared before the follow-up fetch below, because
    // FetchFromServer refuses to start while either is set.
    Thread = nullptr;
    if (Account)
        Account->SetBusy(false);
    RefreshNode();
    if (thread.Job == tjFetchBodies) {
        NotifyObservers([this](IStoreObserver& o) { o.RepaintMessageList(this); });
        // Passing true again keeps the chain going, one message per transfer, until NextRemoteItem
        // returns null or a fetch cannot start.
        if (thread.Entries.size() == 1 && thread.FetchNext)
            if (TIndexItem* next = NextRemoteItem(thread.Entries.first()))
                FetchFromServer(next, true);
    }
    MarkIndexModified();
}

void TtwMailbox::OnThreadProgress(ITransferThread&)
{
    if (FolderNode)
        RefreshNode();
}

bool TtwMailbox::StoreFetchedBody(TIndexItem* entry, const QByteArray& stream, bool storeHere, bool runEvents)
{
    TIndexItem* placeholder = nullptr;
    // Stays -1 when the body goes elsewhere or the entry is not in the list; no placeholder is
    // made then, and a failure has nothing to restore.
    const qsizetype at = storeHere ? Items.FindPosition(entry) : -1;
    if (at >= 0) {
        // The header-only record stays in the list, deleted, for compaction to
        // drop; the entry itself is appended anew with its body.
        placeholder = DeletedCopy(*entry);
        // For a list A, B with A fetched, slot 0 now holds A's deleted copy, and a successful
        // append makes it copy, B, A.
        Items[at] = placeholder;
        if (FAppendBatch)
            FAppendBatch->Placeholders.insert(entry, placeholder);
    }
    TmsMessage message;
    LoadMessageFrom(message, stream);
    RenameIncomingPrivateHeaders(message, AccountOfEntry(*entry));
    if (!entry->Account.isEmpty()) {
        // The field may occur more than once, so it is removed until none is left; the line
        // appended below is then the single account header.
        while (!GetHeaderFields(message.Headers, H(kAccount)).isEmpty())
            DeleteHeaderField(message.Headers, H(kAccount));
        message.Headers.append("X-Account: " + entry->Account.toUtf8());
    }
    // Carries the read state into the stored message, since the fetched stream need not know that
    // the entry was read here.
    if (!entry->Unread)
        message.Headers.append("X-Tavo-Status: R");
    bool stored;
    if (storeHere) {
        stored = AppendMessage(&message, entry, runEvents, false) != nullptr;
        if (stored) {
            // Only a body that is on disk may mark the entry as held here: the
            // server copy of such an entry may be deleted.
            entry->BodyLocal = true;
            entry->SetServerState(1);
        } else if (placeholder) {
            RestoreHeaderOnly(entry, placeholder, at);
        }
    } else {
        stored = FileDownloadedMessage(message) != nullptr;
    }
    // Sent on failure too, because the entry may have been changed and restored in between.
    NotifyObservers([&](IStoreObserver& o) { o.ItemChanged(this, entry); });
    return stored;
}

// The entry may have been refilled from the message since: it takes back
// what the record kept, but keeps its deleted mark and row.
void TtwMailbox::RestoreHeaderOnly(TIndexItem* entry, TIndexItem* placeholder, qsizetype at)
{
    if (FAppendBatch)
        FAppendBatch->Placeholders.remove(entry);
    // Done before Assign, which fills the entry from the placeholder: the placeholder was made as
    // a deleted copy, and its mark would otherwise pass to the entry.
    placeholder->Deleted = entry->Deleted;
    placeholder->Node = entry->Node;
    entry->Assign(*placeholder);
    // The entry returns to its old slot before the placeholder is freed, so the list is not left
    // with a dangling pointer.
    Items[at] = entry;
    delete placeholder;
}

// The result tells the thread whether the message was dealt with. One that is gone from the server
// counts as taken once its entry is deleted here; an empty stream does not, even with trReceived.
bool TtwMailbox::OnMessageFetched(TIndexItem* entry, int result, const QByteArray& stream)
{
    if (!Thread || !entry)
        return false;
    bool taken = false;
    if (result == trReceived && !stream.isEmpty()) {
        taken = StoreFetchedBody(entry, stream, Thread->StoreHere, true);
    } else if (result == trGone) {
        DeleteMessage(entry);
        taken = true;
    }
    RefreshNode();
    MarkIndexModified();
    return taken;
}

void TtwMailbox::OnMessageReceived(TIndexItem* entry, const QByteArray& stream)
{
    BeginUpdate();
    if (!stream.isEmpty()) {
        if (entry) {
            // A body that came meanwhile (a read of it) is not stored twice,
            // nor one for an entry deleted since: also the header-only record
            // such a body left behind, which keeps the UID it was asked by.
            if (!entry->BodyLocal && !entry->Deleted)
                StoreFetchedBody(entry, stream, true, true);
        } else {
            TmsMessage message;
            LoadMessageFrom(message, stream);
            // Read while the headers are still as received, because the renaming on the next line
            // alters them.
            const QString serverUid = GetHeaderField(message.Headers, H(kTavoServerUID));
            RenameIncomingPrivateHeaders(message, Account);
            if (TIndexItem* added = AddMessage(&message, true, false))
                added->ServerUID = serverUid;
        }
    }
    RefreshNode();
    MarkIndexModified();
    EndUpdate();
}

void TtwMailbox::DeleteFlaggedOnServer(quint8 flag)
{
    BeginUpdate();
    // The loop runs over a copy, so DeleteMessage may change Items without upsetting the
    // iteration.
    const QList<TIndexItem*> entries = Items;
    for (TIndexItem* entry : entries)
        if (!entry->Deleted && (entry->ServerFlags & flag))
            DeleteMessage(entry);
    RefreshNode();
    MarkIndexModified();
    EndUpdate();
}

void TtwMailbox::DeleteServerMarked() { DeleteFlaggedOnServer(sfDelete); }
void TtwMailbox::DeleteMoveMarked() { DeleteFlaggedOnServer(sfMove); }
