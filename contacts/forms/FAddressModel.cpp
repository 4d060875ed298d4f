/*
 * Mirrors the current book as a tree of nodes and serves it to the view as a one-column model.
 * Building a node measures its text lines, height and sort key, so data() reads stored results.
 * Indexes carry the node's address, and an entry's TreeNode leads back from entry to node; both
 * must be dropped before a node is destroyed, which is why removals pair ForgetNodes with the
 * begin and end calls. After a change to View or TextHeight, Remeasure refreshes the stored
 * values, and SortNodes then puts the rows in the order of the new keys.
 */
#include "contacts/forms/FAddressModel.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressItem.h"
#include "contacts/CAddressTransfers.h"
#include "contacts/CLinkTargets.h"
#include "foundation/CNameCollation.h"
#include "shell/forms/FMessageDrops.h"

#include <QCollator>
#include <QMimeData>
#include <QSize>

#include <algorithm>

int TAddressNode::Row() const
{
    // The root has no parent and gives 0; for other nodes the search is linear in the number of
    // siblings.
    if (!Parent)
        return 0;
    const auto& list = Parent->Children;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return int(i);
    return 0;
}

TAddressTreeModel::TAddressTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// Writes to the entries, so they must still exist when the model goes.
TAddressTreeModel::~TAddressTreeModel() { ForgetNodes(FRoot); }

void TAddressTreeModel::ForgetNodes(TAddressNode& node)
{
    for (auto& child : node.Children) {
        // A newer node may already have claimed the entry; its pointer is then left alone.
        if (child->Entry && child->Entry->TreeNode == child.get())
            child->Entry->TreeNode = nullptr;
        ForgetNodes(*child);
    }
}

void TAddressTreeModel::Clear()
{
    beginResetModel();
    ForgetNodes(FRoot);
    FRoot.Children.clear();
    endResetModel();
}

void TAddressTreeModel::Fill(TAddressBook* book)
{
    beginResetModel();
    ForgetNodes(FRoot);
    FRoot.Children.clear();
    TLinkTargets targets;
    // FTargets points at a local, so it is reset before this method returns.
    FTargets = &targets;
    if (book)
        for (TAddressItem* entry : book->Items)
            FRoot.Children.push_back(std::unique_ptr<TAddressNode>(NewNode(entry, &FRoot)));
    FTargets = nullptr;
    SortChildren(FRoot.Children);
    endResetModel();
}

// Returns an owning raw pointer that the caller wraps at once. Members are built recursively but
// left unsorted.
TAddressNode* TAddressTreeModel::NewNode(TAddressItem* entry, TAddressNode* parent)
{
    auto* node = new TAddressNode;
    node->Entry = entry;
    node->Parent = parent;
    entry->TreeNode = node;
    Measure(*node);
    BuildChildren(*node);
    return node;
}

void TAddressTreeModel::BuildChildren(TAddressNode& node)
{
    node.Children.clear();
    if (node.Entry && node.Entry->IsGroup())
        for (TAddressItem* member : node.Entry->Members()->Items)
            node.Children.push_back(std::unique_ptr<TAddressNode>(NewNode(member, &node)));
}

void TAddressTreeModel::Measure(TAddressNode& node) const
{
    const int lines = node.Entry ? GetItemLines(node.Entry, View, &node.Lines, FTargets) : 1;
    node.Height = GetItemHeight(lines, TextHeight);
    node.SortKey = node.Entry ? AddressSortKey(*node.Entry, View.SortMode) : QString();
}

void TAddressTreeModel::SortChildren(std::vector<std::unique_ptr<TAddressNode>>& nodes)
{
    const QCollator collator = NameCollator();
    // Moving the unique_ptrs leaves the nodes at their addresses, so TreeNode, Parent and index
    // pointers stay valid. Equal keys keep their earlier order.
    std::stable_sort(nodes.begin(), nodes.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a->SortKey, b->SortKey) < 0;
    });
    for (auto& node : nodes)
        SortChildren(node->Children);
}

std::vector<std::unique_ptr<TAddressNode>>& TAddressTreeModel::ChildList(TAddressNode* parent)
{
    return parent ? parent->Children : FRoot.Children;
}

void TAddressTreeModel::AddItem(TAddressItem* entry)
{
    if (!entry)
        return;
    if (auto* node = static_cast<TAddressNode*>(entry->TreeNode)) {
        // Rebuilt in place: its members may have changed.
        const QModelIndex index = IndexOf(node);
        // Removal and insertion are skipped for empty lists, as a range of 0 to -1 is not a valid
        // announcement to views.
        if (!node->Children.empty()) {
            beginRemoveRows(index, 0, int(node->Children.size()) - 1);
            ForgetNodes(*node);
            node->Children.clear();
            endRemoveRows();
        }
        Measure(*node);
        if (node->Entry->IsGroup() && !node->Entry->Members()->Items.isEmpty()) {
            // Five members are announced as rows 0 to 4; BuildChildren adds one node for each, and
            // they are sorted before views look at them.
            beginInsertRows(index, 0, int(node->Entry->Members()->Items.size()) - 1);
            BuildChildren(*node);
            SortChildren(node->Children);
            endInsertRows();
        }
        // The entry keeps its row even if its sort key changed; SortNodes moves it.
        Q_EMIT dataChanged(index, index);
        return;
    }
    TAddressItem* group = entry->GetParentGroup();
    // An entry whose group has no node lands at the top level. Either way it is appended,
    // unsorted.
    TAddressNode* parent = group && group->TreeNode ? static_cast<TAddressNode*>(group->TreeNode) : &FRoot;
    const QModelIndex parentIndex = parent == &FRoot ? QModelIndex() : IndexOf(parent);
    const int row = int(parent->Children.size());
    beginInsertRows(parentIndex, row, row);
    parent->Children.push_back(std::unique_ptr<TAddressNode>(NewNode(entry, parent)));
    endInsertRows();
}

void TAddressTreeModel::RemoveItem(TAddressItem* entry)
{
    auto* node = entry ? static_cast<TAddressNode*>(entry->TreeNode) : nullptr;
    if (!node || !node->Parent)
        return;
    TAddressNode* parent = node->Parent;
    const int row = node->Row();
    beginRemoveRows(parent == &FRoot ? QModelIndex() : IndexOf(parent), row, row);
    // ForgetNodes covers what lies below the node, so the entry's own pointer is cleared
    // separately. Erasing the row then frees the node and its subtree.
    ForgetNodes(*node);
    entry->TreeNode = nullptr;
    parent->Children.erase(parent->Children.begin() + row);
    endRemoveRows();
}

void TAddressTreeModel::Remeasure()
{
    TLinkTargets targets;
    FTargets = &targets;
    const std::function<void(TAddressNode&)> walk = [&](TAddressNode& node) {
        for (auto& child : node.Children) {
            Measure(*child);
            walk(*child);
        }
    };
    walk(FRoot);
    FTargets = nullptr;
    if (!FRoot.Children.empty())
        Q_EMIT layoutChanged();
}

void TAddressTreeModel::SortNodes()
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<TAddressNode*> nodes;
    // Persistent indexes hold row numbers, on which the view's selection and expanded rows depend.
    // Their nodes are noted before the sort and looked up after it: a node going from row 4 to row
    // 1 takes its index along.
    for (const QModelIndex& index : before)
        nodes.append(NodeOf(index));
    SortChildren(FRoot.Children);
    for (int i = 0; i < before.size(); ++i)
        changePersistentIndex(before[i], nodes[i] ? IndexOf(nodes[i]).siblingAtColumn(before[i].column()) : QModelIndex());
    Q_EMIT layoutChanged();
}

TAddressNode* TAddressTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TAddressNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TAddressTreeModel::IndexOf(const TAddressNode* node) const
{
    // The root is invisible to views and stands for the invalid index, which makes top-level rows
    // parentless.
    if (!node || node == &FRoot)
        return {};
    return createIndex(node->Row(), 0, const_cast<TAddressNode*>(node));
}

QModelIndex TAddressTreeModel::IndexOf(const TAddressItem* entry) const
{
    return entry ? IndexOf(static_cast<const TAddressNode*>(entry->TreeNode)) : QModelIndex();
}

TAddressItem* TAddressTreeModel::EntryOf(const QModelIndex& index)
{
    // Casts unchecked, so the index has to come from this model.
    return index.isValid() ? static_cast<TAddressNode*>(index.internalPointer())->Entry : nullptr;
}

QModelIndex TAddressTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TAddressNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    if (column != 0 || row < 0 || row >= int(node->Children.size()))
        return {};
    return createIndex(row, 0, node->Children[size_t(row)].get());
}

QModelIndex TAddressTreeModel::parent(const QModelIndex& child) const
{
    const TAddressNode* node = NodeOf(child);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TAddressTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TAddressNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    return int(node->Children.size());
}

int TAddressTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TAddressTreeModel::data(const QModelIndex& index, int role) const
{
    const TAddressNode* node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole: return node->Lines.value(0);
    case Qt::AccessibleTextRole: return node->Lines.join(u'\n');
    case LinesRole: return node->Lines;
    // Width is left at 0; the delegate puts in the row's own.
    case Qt::SizeHintRole: return QSize(0, node->Height);
    default: return {};
    }
}

Qt::ItemFlags TAddressTreeModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the area outside the rows; this flag lets drops land there.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TAddressTreeModel::supportedDragActions() const { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

Qt::DropActions TAddressTreeModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

QStringList TAddressTreeModel::mimeTypes() const { return {QLatin1String(kAddressRowsMime)}; }

QMimeData* TAddressTreeModel::mimeData(const QModelIndexList& indexes) const
{
    auto* data = new QMimeData;
    // Only the row count travels, "3" for three rows; the entries themselves are not in the data.
    data->setData(QLatin1String(kAddressRowsMime), QByteArray::number(indexes.size()));
    // A contact dropped on a folder files its mail there.
    if (const TAddressItem* entry = indexes.isEmpty() ? nullptr : EntryOf(indexes.first()); entry && !entry->IsGroup())
        SetContactDrag(*data, {ContactFolderName(*entry), entry->Email.trimmed()});
    return data;
}
