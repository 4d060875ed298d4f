// The program's mail store: the local folder tree (the system mailboxes, the
// user's folders and the view mailboxes on its top level), the system tree
// under "System.tavosys" and the three collections of the folder pane.
#pragma once
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailStore.h"

#include <array>

class TMailboxTreeStore final : public IMailStore, public IMailboxLookup {
public:
    TMailboxTreeStore();
    ~TMailboxTreeStore() override;

    void InitSystemMailboxes(const QString& mailFolder) override;
    bool InitMailboxes(const QString& mailFolder, QString* error) override;
    TtwMailbox* FindMailbox(const QString& relativePath) const override;
    TtwMailbox* CreateMailbox(const QString& relativePath) override;
    TtwMailbox* SystemMailbox(int mailboxType) const override;
    TtwMailboxes& LocalTree() override { return FLocal; }
    TtwMailboxes& SystemTree() override { return FSystemRoot; }
    TtwMailboxesCollection* Collection(int groupType) override;
    const IMailboxLookup* Lookup() const override { return this; }
    void SaveChanged(QStringList& failures) override;
    void SaveSystemFolders(QStringList& failures) override;
    bool EmptyTrash(QString* error) override;
    void CollectDebugLogs(QStringList& lines) const override;

    IIndexOwner* FindMailboxByPath(const QString& relativePath) const override;

    // A view mailbox (Contacts, Today, …) on the local top level; its
    // settings file is read at once.
    TtwMailbox* CreateViewMailbox(const QString& name, int mailboxType);
    // A program mailbox of store type local on the local top level.
    TtwMailbox* CreateSystemMailbox(const QString& name, int mailboxType);
    TtwMailboxesCollection CreateMailboxCollection(int groupType) const;

private:
    TtwMailbox* AddSystemChild(TtwMailboxes& level, const QString& name, int mailboxType);
    void HoldSystemMailbox(TtwMailbox* mailbox);

    // The system tree goes first: New Mail links into the local tree.
    TtwMailboxes FLocal;
    TtwMailboxes FSystemRoot;
    TtwMailbox* FSystem = nullptr;
    std::array<TtwMailboxesCollection, 3> FCollections;
    // By mailbox type, In (1) … Search (7), New Mail (8), Accounts (9), System (11).
    std::array<TtwMailbox*, 12> FHeld{};
};
