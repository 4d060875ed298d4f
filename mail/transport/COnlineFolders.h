// The online folders of every account, in the order they were added: the
// controller's online-folder service. A folder is never removed while the
// program runs; the folder of a removed account is detached. Main thread only.
#pragma once
#include "mail/transport/COnlineFolder.h"
#include "shell/IMailServices.h"

#include <functional>
#include <memory>
#include <vector>

class IMailStore;

class TtwOnlineFolders final : public IOnlineFolders {
public:
    explicit TtwOnlineFolders(IMailStore* store = nullptr);
    // Stops every thread and waits for it.
    ~TtwOnlineFolders() override;

    TtwOnlineFolder* Add(TtwAccount& account);
    TtwOnlineFolder* FindByAccount(const TtwAccount* account) const;
    // The folder of the mailbox's account when the mailbox is in its tree.
    TtwOnlineFolder* FindByMailbox(const TtwMailbox* mailbox) const;
    int Count() const { return int(FFolders.size()); }
    TtwOnlineFolder* Items(int index) const { return FFolders.at(size_t(index)).get(); }
    // Every folder's tree in list order; stops at the first failure.
    bool InitMailboxes();
    // The store the trees are built in.
    void SetStore(IMailStore* store) { FStore = store; }
    // Every folder gone, its threads stopped and joined (the accounts go).
    void Clear();

    // What the message list shows; given to each folder.
    std::function<TtwMailbox*()> ShownMailbox;

    // IOnlineFolders
    bool HasFolder(const TtwAccount& account) const override { return FindByAccount(&account); }
    void AddFolder(TtwAccount& account) override { Add(account); }
    int FolderCount() const override { return Count(); }
    int FolderIndexOf(const TtwAccount& account) const override;
    int SyncCountdown(int folder) const override;
    void SetSyncCountdown(int folder, int value) override;
    bool IsSyncing(int folder, TtwMailbox* mailbox) const override;
    void SyncMailbox(int folder, TtwMailbox* mailbox) override;
    bool IsWorkingOn(const TtwMailbox* mailbox) const override;
    bool StartOnlineFolders() override { return InitMailboxes(); }
    void DetachFolder(TtwAccount& account) override;
    bool RebuildFolder(TtwAccount& account) override;
    void StopThreads(TtwAccount& account) override;
    void RemoveFolder(TtwAccount& account) override;
    bool ListFolders(TtwAccount& account) override;
    bool SyncServerMailbox(TtwMailbox* mailbox) override;
    bool Expunge(TtwMailbox* mailbox) override;
    bool FetchMessages(TtwMailbox* mailbox, TIndexItem* item) override;
    bool UploadMessages(TtwMailbox* source, TtwMailbox* target, TIndexItem* item) override;
    bool DeleteMessages(TtwMailbox* mailbox, const QString& trashName, TIndexItem* item) override;
    bool MoveMessages(TtwMailbox* mailbox, TtwMailbox* target, TIndexItem* item) override;
    TOnlineFolderState OnlineState(TtwMailbox* mailbox) const override;

private:
    IMailStore* FStore;
    std::vector<std::unique_ptr<TtwOnlineFolder>> FFolders;
};
