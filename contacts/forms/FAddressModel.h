// The address tree's model: one node per entry of the current book, members
// under their group; the entry's TreeNode points back at its node. Rows are
// measured once per change (their lines and height are kept on the node).
#pragma once
#include "contacts/CAddressView.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class TAddressBook;
class TAddressItem;
class TLinkTargets;

struct TAddressNode {
    TAddressItem* Entry = nullptr;
    TAddressNode* Parent = nullptr;
    std::vector<std::unique_ptr<TAddressNode>> Children;
    QStringList Lines;
    int Height = 0;
    QString SortKey;
    int Row() const;
};

class TAddressTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int LinesRole = Qt::UserRole + 1;
    static constexpr int EntryRole = Qt::UserRole + 2;

    explicit TAddressTreeModel(QObject* parent = nullptr);
    ~TAddressTreeModel() override;

    TAddressViewOptions View;
    int TextHeight = 13;

    // Every node removed; the book's entries (members included) get new ones.
    void Fill(TAddressBook* book);
    void Clear();
    // AddItemToBook: a node for the entry (under its group's node) or the
    // entry's own node rebuilt; members get nodes too.
    void AddItem(TAddressItem* entry);
    void RemoveItem(TAddressItem* entry);
    // Lines, heights and sort keys measured again.
    void Remeasure();
    void SortNodes();

    TAddressNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TAddressNode* node) const;
    QModelIndex IndexOf(const TAddressItem* entry) const;
    static TAddressItem* EntryOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    TAddressNode* NewNode(TAddressItem* entry, TAddressNode* parent);
    void BuildChildren(TAddressNode& node);
    void Measure(TAddressNode& node) const;
    void SortChildren(std::vector<std::unique_ptr<TAddressNode>>& nodes);
    void ForgetNodes(TAddressNode& node);
    std::vector<std::unique_ptr<TAddressNode>>& ChildList(TAddressNode* parent);

    TAddressNode FRoot;
    // Set while a pass measures many rows: their links resolve through it.
    TLinkTargets* FTargets = nullptr;
};

// The internal drag of address rows.
inline constexpr char kAddressRowsMime[] = "application/x-sorla-address-rows";
