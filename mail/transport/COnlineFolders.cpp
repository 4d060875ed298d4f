/*
 * Routes each request for online work to the folder that owns the account or mailbox and leaves
 * the job itself to that folder's threads. Callers name a folder by list index, by account, or by
 * a mailbox that must also lie in the folder's tree. A request that finds no folder does nothing
 * or answers false, null or a default state, while an index outside the list throws from the
 * vector's at(). The store pointer may be set after folders are added, but must be there before
 * their trees are built.
 */
#include "mail/transport/COnlineFolders.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COnlineIMAPThread.h"
#include "mail/transport/COnlineNNTPThread.h"
#include "mail/transport/COnlinePOPThread.h"
#include "mail/transport/COnlineRSSThread.h"
#include "mail/transport/COnlineThread.h"

TtwOnlineThread* CreateOnlineThread(TtwOnlineFolder& folder)
{
    switch (folder.Kind) {
    case okPOP3: return new TtwOnlinePOPThread(folder);
    case okIMAP4: return new TtwOnlineIMAPThread(folder);
    case okNNTP: return new TtwOnlineNNTPThread(folder);
    case okRSS: return new TtwOnlineRSSThread(folder);
    // A kind without a thread class, such as 1, gives null, so the caller must test the result
    // before using it.
    default: return nullptr;
    }
}

TtwOnlineFolders::TtwOnlineFolders(IMailStore* store) : FStore(store) {}

TtwOnlineFolders::~TtwOnlineFolders() { Clear(); }

// Later folders first, as they were added last.
void TtwOnlineFolders::Clear()
{
    while (!FFolders.empty())
        FFolders.pop_back();
}

TtwOnlineFolder* TtwOnlineFolders::Add(TtwAccount& account)
{
    // The folder keeps a reference to FStore itself, not a copy of the pointer, so a later
    // SetStore reaches folders already added.
    auto folder = std::make_unique<TtwOnlineFolder>(FStore, &account);
    // The member is read at each call, so it may be bound after the folder is added; until then
    // the answer is null.
    folder->ShownMailbox = [this] { return ShownMailbox ? ShownMailbox() : nullptr; };
    FFolders.push_back(std::move(folder));
    // The local pointer is empty after the move. The returned address stays good when the vector
    // grows, since only the unique_ptr moves.
    return FFolders.back().get();
}

int TtwOnlineFolders::FolderIndexOf(const TtwAccount& account) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Account == &account)
            return i;
    // Test for -1 before passing the result on: Items would turn it into a huge index and throw.
    return -1;
}

TtwOnlineFolder* TtwOnlineFolders::FindByAccount(const TtwAccount* account) const
{
    // RemoveFolder leaves folders whose Account is null, and a null search would otherwise match
    // one of them.
    if (!account)
        return nullptr;
    for (const auto& folder : FFolders)
        if (folder->Account == account)
            return folder.get();
    return nullptr;
}

TtwOnlineFolder* TtwOnlineFolders::FindByMailbox(const TtwMailbox* mailbox) const
{
    TtwOnlineFolder* folder = mailbox ? FindByAccount(mailbox->Account) : nullptr;
    return folder && folder->Holds(mailbox) ? folder : nullptr;
}

bool TtwOnlineFolders::InitMailboxes()
{
    for (const auto& folder : FFolders)
        if (!folder->InitMailbox())
            return false;
    return true;
}

int TtwOnlineFolders::SyncCountdown(int folder) const { return Items(folder)->SyncCountdown; }

void TtwOnlineFolders::SetSyncCountdown(int folder, int value) { Items(folder)->SyncCountdown = value; }

// A thread that fetches (0) or waits idle (8) does not keep the shown
// mailbox from being synchronised.
bool TtwOnlineFolders::IsSyncing(int folder, TtwMailbox* mailbox) const
{
    const TtwOnlineThread* thread = Items(folder)->FindThread(mailbox);
    return thread && !thread->HasActiveJob();
}

bool TtwOnlineFolders::IsWorkingOn(const TtwMailbox* mailbox) const
{
    const TtwOnlineFolder* folder = FindByMailbox(mailbox);
    const TtwOnlineThread* thread = folder ? folder->FindThread(mailbox) : nullptr;
    // An IMAP thread stays alive between jobs to wait idle, so finding a thread is not enough to
    // call the mailbox busy.
    return thread && thread->IsActive() && thread->Job() != ojIdle;
}

void TtwOnlineFolders::SyncMailbox(int folder, TtwMailbox* mailbox) { Items(folder)->SyncMailbox(mailbox); }

void TtwOnlineFolders::DetachFolder(TtwAccount& account)
{
    if (TtwOnlineFolder* folder = FindByAccount(&account))
        folder->Detach();
}

bool TtwOnlineFolders::RebuildFolder(TtwAccount& account)
{
    TtwOnlineFolder* folder = FindByAccount(&account);
    return folder && folder->Rebuild();
}

void TtwOnlineFolders::StopThreads(TtwAccount& account)
{
    if (TtwOnlineFolder* folder = FindByAccount(&account))
        folder->StopThreads();
}

void TtwOnlineFolders::RemoveFolder(TtwAccount& account)
{
    TtwOnlineFolder* folder = FindByAccount(&account);
    if (!folder)
        return;
    // Detach runs first, while the folder still has its account and root. The emptied folder keeps
    // its place so later indexes hold: with three folders, removing index 1 leaves the last at 2.
    folder->Detach();
    folder->Account = nullptr;
    folder->RootMailbox = nullptr;
}

bool TtwOnlineFolders::ListFolders(TtwAccount& account)
{
    TtwOnlineFolder* folder = FindByAccount(&account);
    return folder && folder->ListFolders();
}

bool TtwOnlineFolders::SyncServerMailbox(TtwMailbox* mailbox)
{
    TtwOnlineFolder* folder = FindByMailbox(mailbox);
    return folder && folder->SyncMailbox(mailbox);
}

bool TtwOnlineFolders::Expunge(TtwMailbox* mailbox)
{
    TtwOnlineFolder* folder = FindByMailbox(mailbox);
    return folder && folder->Expunge(mailbox);
}

bool TtwOnlineFolders::FetchMessages(TtwMailbox* mailbox, TIndexItem* item)
{
    TtwOnlineFolder* folder = FindByMailbox(mailbox);
    return folder && folder->FetchMessages(mailbox, item);
}

bool TtwOnlineFolders::UploadMessages(TtwMailbox* source, TtwMailbox* target, TIndexItem* item)
{
    // The target's folder runs the upload, as its thread appends to the server mailbox; the source
    // is only read from.
    TtwOnlineFolder* folder = FindByMailbox(target);
    return folder && folder->UploadMessages(source, target, item);
}

bool TtwOnlineFolders::DeleteMessages(TtwMailbox* mailbox, const QString& trashName, TIndexItem* item)
{
    TtwOnlineFolder* folder = FindByMailbox(mailbox);
    return folder && folder->DeleteMessages(mailbox, trashName, item);
}

bool TtwOnlineFolders::MoveMessages(TtwMailbox* mailbox, TtwMailbox* target, TIndexItem* item)
{
    TtwOnlineFolder* folder = FindByMailbox(mailbox);
    return folder && folder->MoveMessages(mailbox, target, item);
}

TOnlineFolderState TtwOnlineFolders::OnlineState(TtwMailbox* mailbox) const
{
    TOnlineFolderState state;
    const TtwOnlineFolder* folder = FindByMailbox(mailbox);
    if (!folder)
        return state;
    state.ServerRoot = folder->RootMailbox == mailbox;
    // This counts the jobs waiting in the whole folder, whereas the thread below is looked up for
    // this mailbox alone.
    state.QueuedJobs = folder->QueuedJobs();
    state.ThreadOnMailbox = folder->FindThread(mailbox) != nullptr;
    state.AccountEnabled = folder->Account && folder->Account->Enabled;
    return state;
}
