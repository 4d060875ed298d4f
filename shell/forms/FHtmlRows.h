// Rows whose captions are a small subset of HTML (bold, italic, font colour
// and size, line breaks), as the trees of the side bars show them.
#pragma once
#include <QStyledItemDelegate>

class THtmlRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A leading "<html>" marks a caption as HTML; other text is plain.
    static QString RowHtml(const QString& caption);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
