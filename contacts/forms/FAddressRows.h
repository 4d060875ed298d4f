// Painting of the address tree's rows: gradient line band, group and member
// markers, the entry's icon, the "(n)" or "VIP" tag and the fitted lines.
#pragma once
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class TAddressItem;
class TSkin;

class TAddressRowDelegate final : public QStyledItemDelegate {
public:
    TAddressRowDelegate(const TSkin& skin, QObject* parent = nullptr);

    bool ShadeCols = true;
    // The image of an entry's IconIndex.
    std::function<QPixmap(int index)> Image;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void DrawMarker(QPainter& p, const QRect& line, const QModelIndex& index, bool expanded, int& width) const;
    int DrawTag(QPainter& p, const QRect& line, const TAddressItem& entry) const;

    const TSkin& FSkin;
};

// Draws the text shortened with ".." to fit between x and right; the width drawn.
int DrawFittedText(QPainter& p, int x, int y, int right, bool alignRight, const QString& text);
