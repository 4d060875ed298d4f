/*
 * Presents the row tree of TFrmIndex to Qt views. The tree keeps every row in Children, while
 * RebuildBelow derives the Shown lists, which leave out hidden rows, and the model answers from
 * those alone. Each index carries its TIndexRow pointer, so RowOf and IndexOf convert between the
 * two without searching. After the tree changes, Reset or Relayout must run before positions are
 * right again.
 */
#include "mail/ui/CIndexModel.h"

#include "mail/ui/FIndex.h"
#include "platform/CLargeBlocks.h"
#include "shell/CMessageDrops.h"

#include <QMimeData>
#include <QSet>

namespace {

// Walks the tree from the top down and numbers the rows that aren't hidden. Children A, hidden B
// and C give Shown = {A, C} with positions 0 and 1, while B gets position -1 and no shown parent.
// Expansion plays no part here.
void RebuildBelow(TIndexRow& parent)
{
    parent.Shown.clear();
    ReserveFilled(parent.Shown, parent.Children.size());
    for (TIndexRow* child : parent.Children) {
        child->ShownParent = nullptr;
        child->ShownPos = -1;
        if (child->Hidden)
            continue;
        child->ShownParent = &parent;
        child->ShownPos = int(parent.Shown.size());
        parent.Shown.push_back(child);
        RebuildBelow(*child);
    }
}

} // namespace

TIndexModel::TIndexModel(TFrmIndex& list) : FList(list) {}

void TIndexModel::RebuildShown() { RebuildBelow(FList.Rows().Root()); }

void TIndexModel::Reset()
{
    beginResetModel();
    RebuildShown();
    // Collect follows the rebuild, when the lists reached from the root no longer name removed
    // rows, and stays inside the reset, which invalidates the views' old indexes.
    FList.Rows().Collect();
    endResetModel();
    Q_EMIT RowStatesChanged();
}

void TIndexModel::Relayout()
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes hold old positions, so their rows and columns are noted before the
    // rebuild. A row that moves from position 0 to 4 then gets an index at 4 with the same column,
    // and views keep their current row across a sort.
    std::vector<std::pair<TIndexRow*, int>> rows;
    rows.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        rows.emplace_back(RowOf(i), i.column());
    RebuildShown();
    QModelIndexList after;
    after.reserve(before.size());
    // A row that is no longer shown turns its persistent index into an invalid one.
    for (const auto& [row, column] : rows)
        after.append(row && row->ShownPos >= 0 ? IndexOf(row, column) : QModelIndex());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Q_EMIT RowStatesChanged();
}

void TIndexModel::Repaint(const TIndexRow* row)
{
    if (row && row->ShownPos >= 0) {
        Q_EMIT dataChanged(IndexOf(row, 0), IndexOf(row, kListColumnCount - 1));
        return;
    }
    // A null row signals the whole top-level range; a given row that isn't shown signals nothing.
    if (!row && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kListColumnCount - 1));
}

QModelIndex TIndexModel::IndexOf(const TIndexRow* row, int column) const
{
    if (!row || row->ShownPos < 0)
        return {};
    return createIndex(row->ShownPos, column, const_cast<TIndexRow*>(row));
}

TIndexRow* TIndexModel::RowOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TIndexRow*>(index.internalPointer()) : nullptr;
}

const TIndexRow& TIndexModel::ParentOf(const QModelIndex& parent) const
{
    const TIndexRow* row = RowOf(parent);
    return row ? *row : FList.Rows().Root();
}

QModelIndex TIndexModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, the usual Qt convention, and rowCount applies the same rule.
    if (column < 0 || column >= kListColumnCount || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const TIndexRow& p = ParentOf(parent);
    if (size_t(row) >= p.Shown.size())
        return {};
    return createIndex(row, column, p.Shown[size_t(row)]);
}

QModelIndex TIndexModel::parent(const QModelIndex& child) const
{
    const TIndexRow* row = RowOf(child);
    // The root is not a row of the model, so its children report an invalid parent.
    if (!row || !row->ShownParent || row->ShownParent == &FList.Rows().Root())
        return {};
    return IndexOf(row->ShownParent, 0);
}

int TIndexModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(ParentOf(parent).Shown.size());
}

int TIndexModel::columnCount(const QModelIndex&) const { return kListColumnCount; }

int TIndexModel::ImageOf(int column, const TIndexItem& item) const
{
    switch (column) {
    case lcStatus: return item.Icon;
    case lcAttachment: return item.HasAttachment ? 8 : -1;
    case lcDownloaded: return item.BodyLocal ? -1 : (item.ServerState > 0 ? 11 : 10);
    case lcMark: return item.Mark;
    // An annotation takes precedence over priority. Without one, priority 1 gives image 9, while
    // 3, 0 and negative values give none.
    case lcPriority: return item.GetAnnotation().isEmpty() ? (item.Priority > 0 && item.Priority != 3 ? 9 : -1) : 12;
    default: return -1;
    }
}

QVariant TIndexModel::data(const QModelIndex& index, int role) const
{
    const TIndexRow* row = RowOf(index);
    const TIndexItem* item = row ? row->Data : nullptr;
    // A row without an item stays blank, except for the notice in the subject column when the list
    // is unavailable.
    if (!item) {
        const bool notice = row && FList.Unavailable && index.column() == lcSubject && role == Qt::DisplayRole;
        return notice ? QVariant(QStringLiteral("Mailbox unavailable")) : QVariant();
    }
    switch (role) {
    case Qt::DisplayRole: return FList.GetIndexColumnText(index.column(), item);
    case Qt::TextAlignmentRole:
        return index.column() == lcSize ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case ItemRole: return QVariant::fromValue(static_cast<void*>(const_cast<TIndexItem*>(item)));
    case SelectedRole: return row->Selected;
    case ExpandedRole: return row->Expanded;
    case ImageRole: return ImageOf(index.column(), *item);
    case UnreadRole: return item->Unread;
    default: return {};
    }
}

bool TIndexModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TIndexRow* row = RowOf(index);
    if (!row || !row->Data)
        return false;
    if (role == SelectedRole)
        row->Selected = value.toBool();
    else if (role == ExpandedRole)
        FList.SetExpanded(row, value.toBool());
    else
        return false;
    return true;
}

QVariant TIndexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumnCount)
        return {};
    const TListSection& s = FList.Columns().Section(section);
    if (role == Qt::DisplayRole)
        return s.Caption;
    if (role == ImageRole)
        return s.Image;
    return {};
}

QStringList TIndexModel::mimeTypes() const
{
    return {QLatin1String(kMessagesDragFormat)};
}

QMimeData* TIndexModel::mimeData(const QModelIndexList& indexes) const
{
    // The view passes one index per cell, so a set reduces them to messages: three rows selected
    // across fifteen columns arrive as 45 indexes and are written as "3".
    QSet<const TIndexItem*> items;
    for (const QModelIndex& index : indexes)
        if (const TIndexRow* row = RowOf(index); row && row->Data)
            items.insert(row->Data);
    // Qt starts no drag when it gets null.
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kMessagesDragFormat), QByteArray::number(items.size()));
    return data;
}

Qt::DropActions TIndexModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::ItemFlags TIndexModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    if (FList.ControlEnabled)
        f |= Qt::ItemIsEnabled;
    // Clearing the flag lets the view ask for children, and only rows with shown children need
    // that.
    if (const TIndexRow* row = RowOf(index); row && !row->Shown.empty())
        f &= ~Qt::ItemNeverHasChildren;
    return f;
}
