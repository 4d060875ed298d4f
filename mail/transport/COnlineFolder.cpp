#include "mail/transport/COnlineFolder.h"

#include "foundation/CCommaText.h"
#include "foundation/FProcs.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/transport/COnlineThread.h"
#include "shell/CServerRoot.h"
#include "shell/IMailStore.h"
#include "shell/INetworkHost.h"

#include <QDateTime>

namespace {

constexpr int kStatusOnline = 6;

quint8 KindOf(const TtwAccount* account)
{
    if (!account)
        return okPOP3;
    switch (account->Protocol) {
    case apIMAP4: return okIMAP4;
    case apNNTP: return okNNTP;
    case apRSS: return okRSS;
    default: return okPOP3;
    }
}

bool InTree(const TtwMailboxes* level, const TtwMailbox* mailbox)
{
    if (!level)
        return false;
    for (const TtwMailbox* child : level->Mailboxes)
        if (child == mailbox || InTree(child->Children, mailbox))
            return true;
    return false;
}

void ReceiveMessage(TtwMailbox& mailbox, TIndexItem* entry, const QByteArray& stream)
{
    mailbox.OnMessageReceived(entry, stream);
}

// Holds the root's update state while the tree is built, also when it raises.
// A rebuild gives the root a new row while it is held, and a held root draws
// nothing: its row gets its name and icon when the hold ends.
class TRootUpdate {
public:
    explicit TRootUpdate(TtwMailbox* root) : FRoot(root)
    {
        if (FRoot)
            FRoot->BeginUpdate();
    }
    ~TRootUpdate()
    {
        if (!FRoot)
            return;
        FRoot->EndUpdate();
        FRoot->RefreshNode();
    }

private:
    TtwMailbox* FRoot;
};

} // namespace

TtwOnlineFolder::TtwOnlineFolder(IMailStore* const& store, TtwAccount* account)
    : Account(account), Kind(KindOf(account)), FStore(store)
{
}

TtwOnlineFolder::~TtwOnlineFolder()
{
    FQueue.clear();
    const QList<TtwOnlineThread*> threads = Threads;
    for (TtwOnlineThread* thread : threads)
        thread->Stop();
    for (TtwOnlineThread* thread : threads) {
        thread->wait();
        thread->Finish();
        delete thread;
    }
}

// --- the tree ---

bool TtwOnlineFolder::InitMailbox()
{
    TRootUpdate hold(RootMailbox);
    BuildOnlineMailbox();
    return true;
}

void TtwOnlineFolder::Detach()
{
    StopThreads();
    if (!RootMailbox || !Account || !FStore)
        return;
    if (TtwMailboxesCollection* group = FStore->Collection(ServerGroupType(Account->Protocol));
        group && group->Mailboxes.contains(RootMailbox))
        group->Remove(RootMailbox);
}

bool TtwOnlineFolder::Rebuild()
{
    Detach();
    return InitMailbox();
}

bool TtwOnlineFolder::Holds(const TtwMailbox* mailbox) const
{
    return mailbox && RootMailbox && (mailbox == RootMailbox || InTree(RootMailbox->Children, mailbox));
}

void TtwOnlineFolder::BuildOnlineMailbox()
{
    if (!Account || !FStore)
        return;
    TtwMailbox* root = PrepareServerRoot(*FStore, *Account);
    if (!root)
        return;
    RootMailbox = root;
    // The tree adds a member's rows, sub-folders included, when it joins its
    // group: a root that joined before (a mail check recorded its account on
    // it) joins again once its sub-folders are there.
    if (TtwMailboxesCollection* group = FStore->Collection(ServerGroupType(Account->Protocol));
        group && group->Mailboxes.contains(root))
        group->Remove(root);
    BuildChildren(*root);
    JoinServerGroup(*FStore, *root);
}

// IMAP4: the server folders an earlier listing left in the root's directory.
// Newsgroups and feeds: one child per entry of the account's "Newsgroup"
// list; a child kept from before is used again.
void TtwOnlineFolder::BuildChildren(TtwMailbox& root)
{
    if (Kind == okIMAP4) {
        if (!root.Children) {
            root.Children = new TtwMailboxes(&root);
            root.Children->LoadFromDirectory(root.GetPath());
        }
        root.Children->SetAccount(Account);
        root.Children->SetStoreType(stIMAP);
        return;
    }
    if (Kind != okNNTP && Kind != okRSS)
        return;
    root.ServerMailbox.clear();
    if (!root.Children)
        root.Children = new TtwMailboxes(&root);
    const QStringList entries = CommaTextToList(Account->Newsgroup);
    // A group no longer subscribed leaves the tree; its files stay, so
    // subscribing again finds what was read.
    const QList<TtwMailbox*> kept = root.Children->Mailboxes;
    for (TtwMailbox* child : kept)
        if (!entries.contains(child->ServerMailbox)) {
            child->SaveIndex();
            root.Children->RemoveMailbox(child);
        }
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty())
            continue;
        TtwMailbox* child = root.Children->FindServerFolder(Account, entry);
        if (!child)
            child = root.Children->FindByName(CleanedFileName(entry));
        if (!child) {
            child = root.Children->AddMailbox(CleanedFileName(entry), mtUser, root.StoreType);
            child->LoadSettings();
        }
        child->Server = root.Server;
        child->Username = root.Username;
        child->ServerMailbox = entry;
        child->Movable = false;
        child->AcceptsSubfolders = false;
    }
    root.Children->SetAccount(Account);
    root.Children->SetStoreType(root.StoreType);
}

// --- the threads ---

TtwOnlineThread* TtwOnlineFolder::FindThread(const TtwMailbox* mailbox) const
{
    for (TtwOnlineThread* thread : Threads)
        if (thread->JobMailbox() == mailbox)
            return thread;
    return nullptr;
}

bool TtwOnlineFolder::HasJobOfKind(int kind, const TtwMailbox* mailbox) const
{
    for (TtwOnlineThread* thread : Threads)
        if ((!mailbox || thread->JobMailbox() == mailbox) && thread->Job() == kind)
            return true;
    for (const TOnlineJob& job : FQueue)
        if ((!mailbox || job.Mailbox == mailbox) && job.Kind == kind)
            return true;
    return false;
}

TtwOnlineThread* TtwOnlineFolder::OldestThread() const
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    TtwOnlineThread* oldest = nullptr;
    for (TtwOnlineThread* thread : Threads)
        if (thread->LastActivity() < now && (!oldest || thread->LastActivity() < oldest->LastActivity()))
            oldest = thread;
    return oldest;
}

bool TtwOnlineFolder::StopThreads(const TtwMailbox* mailbox)
{
    // The jobs waiting for those threads go too: a stop is not followed by
    // a new thread taking them up.
    FQueue.removeIf([mailbox](const TOnlineJob& job) { return !mailbox || job.Mailbox == mailbox; });
    for (TtwOnlineThread* thread : std::as_const(Threads))
        if (!mailbox || thread->JobMailbox() == mailbox)
            thread->Stop();
    return true;
}

void TtwOnlineFolder::RemoveThread(TtwOnlineThread* thread)
{
    Threads.removeOne(thread);
    ForgetFetches(thread->JobMailbox());
    // The account stays busy while any of its online threads lives.
    if (Threads.isEmpty() && Account)
        Account->SetBusy(false);
    StartWaitingJobs();
}

TtwMailbox* TtwOnlineFolder::GetShownServerMailbox() const
{
    TtwMailbox* shown = ShownMailbox ? ShownMailbox() : nullptr;
    return shown && shown->StoreType >= stPOP3 && shown->StoreType <= stFeed ? shown : nullptr;
}

// A mail check of the account holds it busy while no online thread of ours does.
bool TtwOnlineFolder::AccountInCheck() const
{
    return Account->Checking || (Account->Busy() && Threads.isEmpty());
}

bool TtwOnlineFolder::StartJob(TOnlineJob job)
{
    if (!Account || AccountInCheck())
        return false;
    TtwOnlineThread* running = FindThread(job.Mailbox);
    if (running && running->TakeJob(job))
        return true;
    if (running || !RoomForThread()) {
        FQueue.append(std::move(job));
        if (RootMailbox)
            RootMailbox->RefreshNode();
        return true;
    }
    TtwOnlineThread* thread = StartOnlineJob();
    if (!thread)
        return false;
    thread->SetJob(std::move(job));
    RunThread(thread);
    return true;
}

// Six threads at most: the least recently active one waiting idle makes room.
bool TtwOnlineFolder::RoomForThread()
{
    if (Threads.size() < kThreadLimit)
        return true;
    TtwOnlineThread* idle = nullptr;
    for (TtwOnlineThread* thread : std::as_const(Threads))
        if (thread->IsActive() && thread->Job() == ojIdle && (!idle || thread->LastActivity() < idle->LastActivity()))
            idle = thread;
    if (!idle)
        return false;
    idle->Stop();
    return true;
}

// None once the program closes: its close stops the threads it finds, and one
// made after that would run on past the mailboxes it works on.
TtwOnlineThread* TtwOnlineFolder::StartOnlineJob()
{
    if (!Account || NetworkHost().Closing())
        return nullptr;
    TtwOnlineThread* thread = MakeThread ? MakeThread(*this) : CreateOnlineThread(*this);
    if (!thread)
        return nullptr;
    Threads.append(thread);
    ShowThreadCount();
    return thread;
}

void TtwOnlineFolder::RunThread(TtwOnlineThread* thread) { thread->start(QThread::LowPriority); }

void TtwOnlineFolder::StartWaitingJobs()
{
    if (Account && Account->Removed)
        FQueue.clear();
    for (int i = 0; i < FQueue.size() && Threads.size() < kThreadLimit;) {
        if (!Holds(FQueue[i].Mailbox)) {
            FQueue.removeAt(i);
            continue;
        }
        if (FindThread(FQueue[i].Mailbox)) {
            ++i;
            continue;
        }
        TOnlineJob job = FQueue.takeAt(i);
        TtwOnlineThread* thread = StartOnlineJob();
        if (!thread)
            continue;
        thread->SetJob(std::move(job));
        RunThread(thread);
    }
}

std::optional<TOnlineJob> TtwOnlineFolder::TakeQueuedJob(const TtwMailbox* mailbox)
{
    for (int i = 0; i < FQueue.size(); ++i)
        if (FQueue[i].Mailbox == mailbox)
            return FQueue.takeAt(i);
    return std::nullopt;
}

void TtwOnlineFolder::ShowThreadCount() const
{
    NetworkHost().UpdateStatusMessage(kStatusOnline, QStringLiteral("Threads: ") + QString::number(Threads.size()));
}

// --- the starters ---

bool TtwOnlineFolder::ListFolders()
{
    if (!RootMailbox || HasJobOfKind(ojListFolders, nullptr))
        return false;
    TOnlineJob job;
    job.Kind = ojListFolders;
    job.Mailbox = RootMailbox;
    job.OnFolderFound = [root = RootMailbox](TtwMailbox& parent, const QString& path, const QString& leaf) {
        TtwMailbox::AddServerFolder(root, &parent, path, leaf);
    };
    return StartJob(std::move(job));
}

bool TtwOnlineFolder::SyncMailbox(TtwMailbox* mailbox)
{
    if (!Holds(mailbox) || HasJobOfKind(ojListFolders, mailbox))
        return false;
    for (const TOnlineJob& waiting : std::as_const(FQueue))
        if (waiting.Mailbox == mailbox && waiting.Kind == ojSync)
            return true; // one waiting synchronisation does for both
    TOnlineJob job;
    job.Kind = ojSync;
    job.Mailbox = mailbox;
    if (Kind == okRSS)
        job.OnMessage = ReceiveMessage;
    return StartJob(std::move(job));
}

bool TtwOnlineFolder::Expunge(TtwMailbox* mailbox)
{
    if (!Holds(mailbox) || Kind != okIMAP4 || HasJobOfKind(ojListFolders, mailbox))
        return false;
    TOnlineJob job;
    job.Kind = ojExpunge;
    job.Mailbox = mailbox;
    return StartJob(std::move(job));
}

// Every read of a body still on the server asks for it: a message already
// on its way is not asked for again.
bool TtwOnlineFolder::FetchMessages(TtwMailbox* mailbox, TIndexItem* item)
{
    if (!Holds(mailbox) || !AnyItemFlagged(mailbox, item, kServerDownloadBit) || AccountInCheck())
        return false;
    TOnlineJob job;
    job.Kind = ojFetch;
    job.Mailbox = mailbox;
    if (!CollectItems(mailbox, item, job.WorkItems, kServerDownloadBit))
        return false; // every marked body is here already
    job.OnMessage = ReceiveMessage;
    if (!item)
        return StartJob(std::move(job));
    const QString key = FetchKey(mailbox, item->UID);
    if (FFetching.contains(key))
        return true;
    job.OnMessage = [this, key](TtwMailbox& m, TIndexItem* entry, const QByteArray& stream) {
        FFetching.remove(key);
        ReceiveMessage(m, entry, stream);
    };
    FFetching.insert(key);
    if (StartJob(std::move(job)))
        return true;
    FFetching.remove(key);
    return false;
}

QString TtwOnlineFolder::FetchKey(const TtwMailbox* mailbox, const QString& uid)
{
    return QString::number(quintptr(mailbox), 16) + u'/' + uid;
}

// The mailbox's thread ended: what it did not deliver may be asked for again.
void TtwOnlineFolder::ForgetFetches(const TtwMailbox* mailbox)
{
    const QString prefix = FetchKey(mailbox, QString());
    FFetching.removeIf([&](const QString& key) { return key.startsWith(prefix); });
}

bool TtwOnlineFolder::UploadMessages(TtwMailbox* source, TtwMailbox* target, TIndexItem* item)
{
    if (!source || !Holds(target) || !AnyItemFlagged(source, item, kServerUploadBit) || AccountInCheck())
        return false;
    TOnlineJob job;
    job.Kind = ojUpload;
    job.Mailbox = target;
    job.Source = source;
    CollectItems(source, nullptr, job.WorkItems, kServerUploadBit);
    return StartJob(std::move(job));
}

bool TtwOnlineFolder::DeleteMessages(TtwMailbox* mailbox, const QString& trashName, TIndexItem* item)
{
    if (!Holds(mailbox) || !AnyItemFlagged(mailbox, item, kServerDeleteBit) || AccountInCheck())
        return false;
    TOnlineJob job;
    job.Kind = ojDelete;
    job.Mailbox = mailbox;
    job.TargetFolder = trashName;
    CollectItems(mailbox, item, job.WorkItems, kServerDeleteBit);
    // Each entry the server let go of leaves on its own; one whose delete
    // failed keeps its delete bit.
    job.OnMessage = [](TtwMailbox& m, TIndexItem* entry, const QByteArray&) {
        if (entry && !entry->Deleted)
            m.DeleteMessage(entry);
        m.RefreshNode();
    };
    return StartJob(std::move(job));
}

bool TtwOnlineFolder::MoveMessages(TtwMailbox* mailbox, TtwMailbox* target, TIndexItem* item)
{
    if (!Holds(mailbox) || !target || !AnyItemFlagged(mailbox, item, kServerMoveBit) || AccountInCheck())
        return false;
    TOnlineJob job;
    job.Kind = ojMove;
    job.Mailbox = mailbox;
    job.TargetFolder = target->ServerMailbox;
    CollectItems(mailbox, item, job.WorkItems, kServerMoveBit);
    job.OnMessage = [](TtwMailbox& m, TIndexItem*, const QByteArray&) { m.DeleteMoveMarked(); };
    return StartJob(std::move(job));
}

bool TtwOnlineFolder::CollectItems(TtwMailbox* mailbox, TIndexItem* item, QList<TOnlineWorkItem>& list, quint8 bit)
{
    list.clear();
    if (item) {
        item->EnsureUID();
        list.append(TOnlineWorkItem::Of(*item));
        return true;
    }
    if (!mailbox)
        return false;
    const bool clearBit = bit == kServerDownloadBit || bit == kServerUploadBit;
    for (TIndexItem* entry : std::as_const(mailbox->Items)) {
        if (entry->Deleted || !(entry->ServerFlags & bit))
            continue;
        // A body held here already is not fetched again; its mark is done.
        if (bit != kServerDownloadBit || !entry->BodyLocal) {
            entry->EnsureUID();
            list.append(TOnlineWorkItem::Of(*entry));
        }
        if (clearBit)
            mailbox->ClearEntryServerFlags(entry, bit);
    }
    return !list.isEmpty();
}

bool TtwOnlineFolder::AnyItemFlagged(TtwMailbox* mailbox, TIndexItem* item, quint8 bit)
{
    if (item)
        return true;
    if (!mailbox)
        return false;
    return std::any_of(mailbox->Items.cbegin(), mailbox->Items.cend(),
                       [bit](const TIndexItem* entry) { return entry->ServerFlags & bit; });
}
