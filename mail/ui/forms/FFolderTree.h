// The folder tree's control: the store's folder-tree rows as tree items with
// HTML captions, emphasis, the two count columns and the numbered icons.
#pragma once
#include "mail/model/IStoreObserver.h"

#include <QTreeWidget>
#include <functional>
#include <memory>
#include <unordered_map>

class IFolderTreeRow;
class IMailStore;
class TSkin;
class TStoreSubscription;
class TtwMailbox;
class TtwMailboxes;
class TtwMailboxesCollection;

// The [Program] settings that shape a rebuild of the tree.
struct TFolderTreeOptions {
    bool GroupLocals = false;
    bool MailboxLocalExpanded = true;
    bool ShowSpecialMailboxes = true;
    bool MailboxSystemExpanded = false;
    bool ShowOnlineFoldersOnTop = false;
    bool ShowOnlineFolders = true;
    bool MailboxAccountsExpanded = false;
    // The e-mail console shows new mail instead: no New Mail row.
    bool ConsoleExists = false;
};

// It observes the store it shows: new group members get their rows and
// captions follow the mailboxes' counts.
class TFolderTreeView : public QTreeWidget, public IStoreObserver {
public:
    static constexpr int kCountColumnWidth = 36;
    static constexpr int kHeaderHeight = 20;

    explicit TFolderTreeView(const TSkin& skin, QWidget* parent = nullptr);
    ~TFolderTreeView() override;

    // The invisible row above the top level.
    IFolderTreeRow* RootRow() const;
    // Rebuilds every row: the group rows of collections that have members
    // (above or below the rest), the local top level, the special folders;
    // from then on the view observes the store.
    void Init(IMailStore& store, const TFolderTreeOptions& options);
    // Every row removed; every mailbox and collection forgets its row.
    void ClearItems(IMailStore& store);
    // Rows for every mailbox of the level and below under parent, captions built.
    void AttachLevel(TtwMailboxes& level, IFolderTreeRow* parent);
    // The row of one mailbox and its sub-folders; none when it gets no row
    // (the online-accounts root shows through its group instead).
    IFolderTreeRow* AddMailbox(TtwMailbox* mailbox, IFolderTreeRow* parent);
    // The group row of a collection, its members below it.
    IFolderTreeRow* AddCollection(TtwMailboxesCollection* collection, IFolderTreeRow* parent, bool hidden);
    // A member joined a group after the rebuild: its row, and the group's
    // row when it was the first, placed as the last rebuild's options say.
    void AddGroupMember(TtwMailboxesCollection& group, TtwMailbox& member);
    IFolderTreeRow* RowOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(const IFolderTreeRow* row) const;
    // "Show Total Messages" and "Show Unread Messages".
    void ShowCountColumns(bool total, bool unread);

    const TSkin& Skin() const { return FSkin; }
    // Builds the online folders' server trees; Init calls it where the
    // options place their groups, so their rows arrive as group notices.
    std::function<void()> OnStartOnlineFolders;

    // IStoreObserver
    void GroupMemberAdded(TtwMailboxesCollection& group, TtwMailbox& member) override;
    void TopLevelMailboxAdded(TtwMailbox* mailbox) override;
    void RefreshMailboxCaption(TtwMailbox* mailbox) override;

protected:
    // A dragged row carries its folder's path, for the tabs and the shortcuts.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

private:
    class TRow;
    friend class TRow;
    TRow* AddRow(QTreeWidgetItem* item);
    void ForgetRows(QTreeWidgetItem* item);
    void AddCollections(IMailStore& store, const TFolderTreeOptions& options);
    void StartOnlineFolders(IMailStore& store, const TFolderTreeOptions& options);
    void ExpandedChanged(QTreeWidgetItem* item);
    // The "Local Folders" row the local top level hangs under with GroupLocals.
    IFolderTreeRow* AddLocalFoldersRow();
    void SetLocalFoldersIcon();

    const TSkin& FSkin;
    TFolderTreeOptions FOptions;
    std::unique_ptr<TRow> FRoot;
    QTreeWidgetItem* FLocalFolders = nullptr;
    std::unordered_map<QTreeWidgetItem*, std::unique_ptr<TRow>> FRows;
    std::unique_ptr<TStoreSubscription> FSubscription;
};
