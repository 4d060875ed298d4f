// The message list as a Qt item model for the list window: the rows that are
// not hidden, in tree order, fifteen columns. Cell texts are made when the
// view asks for them. The model shows the row tree as of its last refresh:
// a re-population or a filter change is one reset, a sort one layout change.
#pragma once
#include <QAbstractItemModel>

class TFrmIndex;
class TIndexItem;
class TIndexRow;

class TIndexModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TRole {
        ItemRole = Qt::UserRole + 1, // the row's entry (TIndexItem*)
        SelectedRole,                // the row is selected (settable)
        ExpandedRole,                // the row is expanded (settable)
        ImageRole,                   // image number of an icon column, -1 none
        UnreadRole,
    };

    explicit TIndexModel(TFrmIndex& list);

    // After rows were added, removed, moved, hidden or shown: one reset.
    void Reset();
    // After a sort: one layout change; persistent indexes follow their rows.
    void Relayout();
    // Cells of the rows changed; the view repaints them.
    void Repaint(const TIndexRow* row = nullptr);

    QModelIndex IndexOf(const TIndexRow* row, int column = 0) const;
    static TIndexRow* RowOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Dragged rows carry the program's message format; the drop acts on the
    // list's selection, so the data only says how many messages go.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

Q_SIGNALS:
    // The selection, focus or expansion of rows changed in the list; the view
    // takes them over from the roles.
    void RowStatesChanged();

private:
    void RebuildShown();
    const TIndexRow& ParentOf(const QModelIndex& parent) const;
    int ImageOf(int column, const TIndexItem& item) const;

    TFrmIndex& FList;
};
