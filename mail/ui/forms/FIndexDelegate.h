// The message list's rows as the list paints them: in the column layout one
// cell at a time (marks, tags, age-shaded dates, banded or shaded columns,
// icons, pennant, priority triangles, the preview line); in the narrow layout
// the whole row (mark strip, name and date, subject with thread marks, the
// user columns' third line). The row's hint is its note or mark name.
#pragma once
#include <QHash>
#include <QStyledItemDelegate>

class QTreeView;
class TFrmIndex;
class TIndexItem;

class TIndexRowDelegate : public QStyledItemDelegate {
public:
    TIndexRowDelegate(TFrmIndex& list, QTreeView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The narrow layout: the whole row painted in its first column.
    bool Narrow = false;
    // The line height the list's layout set; 0: the font's own.
    int LineHeight = 0;
    // Forgets the address-book answers (the rows were rebuilt).
    void ForgetSenders() { FSenderInBook.clear(); }
    // The height of one row in the current layout.
    int RowHeight() const;

private:
    void PaintCell(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const TIndexItem& item) const;
    void PaintNarrowRow(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index,
                        const TIndexItem& item) const;
    void PaintPreviewLine(QPainter& p, const QRect& cell, const TIndexItem& item, int back, int text) const;
    bool SenderInBook(const TIndexItem& item) const;
    bool IsSubFolderItem(const TIndexItem& item) const;
    int RowNumber(const QStyleOptionViewItem& option) const;

    TFrmIndex& FList;
    QTreeView& FView;
    mutable QHash<const TIndexItem*, bool> FSenderInBook;
};

// The small pennant of the Mark column and the marks menu, in an 8 by 8 box at origin.
void DrawMarkPennant(QPainter& p, const QPoint& origin, int pen, int brush);
