/*
 * Draws one row of the address tree from what the model has measured: the lines and height come
 * through data(), the entry through the index. paint() goes from background to marker, icon, tag
 * and first line, then to the smaller further lines. The tag is drawn before the first line
 * because its width decides where that text must end. Link rows take bold type and the tag from
 * the entry they point to, but icon and shading from themselves.
 */
#include "contacts/forms/FAddressRows.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressView.h"
#include "contacts/forms/FAddressModel.h"
#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QTreeView>

namespace {

constexpr TColor kGrey32 = 0x202020;
constexpr TColor kGrey64 = 0x404040;
constexpr TColor kGrey208 = 0xD0D0D0;

bool IsShaded(const QModelIndex& index, const TAddressItem& own)
{
    return own.IsGroup() || index.parent().isValid();
}

} // namespace

TAddressRowDelegate::TAddressRowDelegate(const TSkin& skin, QObject* parent) : QStyledItemDelegate(parent), FSkin(skin) {}

QSize TAddressRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = index.data(Qt::SizeHintRole).toSize();
    return QSize(option.rect.width(), size.height());
}

void TAddressRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TAddressItem* own = TAddressTreeModel::EntryOf(index);
    if (!own)
        return;
    // Null is allowed for: bold type and tag then drop out, while the stored lines are still
    // drawn.
    const TAddressItem* entry = own->IsLink ? own->ResolveLink() : own;
    QPainter& p = *painter;
    p.save();
    const bool selected = option.state & QStyle::State_Selected;
    const QStringList lines = index.data(TAddressTreeModel::LinesRole).toStringList();
    // The 6 pixels of padding come off before dividing: height 45 with three lines gives 13 each.
    const int textHeight = lines.isEmpty() ? option.fontMetrics.height() : (index.data(Qt::SizeHintRole).toSize().height() - 6) / int(lines.size());
    // Row background: selection, or the shade of groups and their members.
    const bool shaded = !selected && ShadeCols && IsShaded(index, *own);
    if (selected)
        p.fillRect(option.rect, option.palette.highlight());
    else if (shaded)
        p.fillRect(option.rect, ToQColor(FSkin.IndexShade));
    const TColor base = MixColors(own->IsGroup() ? FSkin.ContactGroupBack : FSkin.ContactSingleBack, FSkin.IndexBack);
    QRect line = option.rect.adjusted(2, 2, -2, -2);
    line.setHeight(textHeight);
    if (!selected && lines.size() > 1)
        GradientFill(p, line, base, 20, 2, AddColors(base, kGrey32));
    // Stays 0 for a top-level row without children, as DrawMarker then leaves it untouched.
    int markerWidth = 0;
    const auto* view = qobject_cast<const QTreeView*>(option.widget);
    DrawMarker(p, line, index, view && view->isExpanded(index), markerWidth);
    const int iconLeft = line.left() + markerWidth + 2;
    if (Image)
        p.drawPixmap(iconLeft, line.top(), Image(own->IconIndex));
    QFont font = option.font;
    font.setBold(entry && entry->Favourite);
    font.setItalic(own->IsLink);
    p.setFont(font);
    const int tagWidth = entry ? DrawTag(p, line, *entry) : 0;
    // DrawTag leaves its own font and pen on the painter, so both are set again for the name.
    p.setFont(font);
    const QColor text = selected ? option.palette.highlightedText().color()
                                 : ToQColor(shaded ? FSkin.DialogText : FSkin.IndexText);
    p.setPen(text);
    const int first = iconLeft + 16 + 4;
    // With a tag 20 wide and the line ending at 200, the name stops at 176; without a tag it may
    // run to 200.
    const int right = tagWidth ? line.right() - 2 - tagWidth - 2 : line.right();
    if (!lines.isEmpty())
        DrawFittedText(p, first, line.top(), right, false, lines.first());
    if (lines.size() > 1) {
        // QRect::bottom() is the last pixel inside, hence the + 1. For a row at 0 with text height
        // 13 the line covers 2 to 14, the band 15 and 16, and further lines start at 17 and 30.
        QRect band(line.left(), line.bottom() + 1, line.width(), 2);
        if (!selected)
            GradientFill(p, band, FSkin.IndexBack, 4, 2, BlendColor(FSkin.IndexBack, kGrey208));
        QFont small = option.font;
        small.setPointSizeF(std::max(1.0, small.pointSizeF() - 1));
        p.setFont(small);
        p.setPen(selected ? option.palette.highlightedText().color() : ToQColor(AddColors(FSkin.IndexText, kGrey64)));
        int y = band.bottom() + 1;
        for (qsizetype i = 1; i < lines.size(); ++i, y += textHeight)
            DrawFittedText(p, line.left() + 8, y, line.right(), false, lines[i]);
    }
    p.restore();
}

void TAddressRowDelegate::DrawMarker(QPainter& p, const QRect& line, const QModelIndex& index, bool expanded,
                                     int& width) const
{
    const int mid = line.top() + line.height() / 2;
    // Members get an arrow, even when they are groups with rows of their own; the box is for
    // top-level rows.
    if (index.parent().isValid()) {
        width = 10;
        const QColor colour = ToQColor(MixColors(FSkin.IndexBack, FSkin.IndexText));
        QPainterPath path;
        const int tip = line.left() + 4 + 5;
        path.moveTo(tip - 5, mid - 5);
        path.lineTo(tip, mid);
        path.lineTo(tip - 5, mid + 5);
        path.closeSubpath();
        p.fillPath(path, colour);
    } else if (index.model()->rowCount(index) > 0) {
        width = 9;
        const QRect box(line.left(), mid - 4, 9, 9);
        p.setPen(ToQColor(MixColors(FSkin.IndexText, FSkin.DialogBack1)));
        p.setBrush(ToQColor(FSkin.WndBack));
        p.drawRoundedRect(box, 2, 2);
        // The horizontal stroke alone is a minus; the vertical one makes it a plus while the row
        // is collapsed.
        p.drawLine(box.left() + 2, mid - 1 + 1, box.left() + 6, mid - 1 + 1);
        if (!expanded)
            p.drawLine(box.left() + 4, mid - 3 + 1, box.left() + 4, mid + 2 + 1);
    }
}

int TAddressRowDelegate::DrawTag(QPainter& p, const QRect& line, const TAddressItem& entry) const
{
    if (!entry.IsGroup() && !entry.Favourite)
        return 0;
    // Group wins over favourite: a favourite group with 12 members shows "(12)", not "VIP".
    const QString tag = entry.IsGroup() ? u'(' + QString::number(entry.Members()->Items.size()) + u')'
                                        : QStringLiteral("VIP");
    QFont font = p.font();
    font.setBold(true);
    font.setItalic(false);
    font.setPointSizeF(std::max(1.0, font.pointSizeF() - 2));
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    return DrawFittedText(p, line.left(), line.top() + 2, line.right() - 2, true, tag);
}

// Measures with the painter's current font, so that has to be set first. The result is the width
// of the text after fitting. Right-aligned text 30 wide with right at 110 starts at 80.
int DrawFittedText(QPainter& p, int x, int y, int right, bool alignRight, const QString& text)
{
    const QFontMetrics metrics = p.fontMetrics();
    const QString fitted = FitText(text, right - x - 2, [&](const QString& t) { return metrics.horizontalAdvance(t); });
    const int width = metrics.horizontalAdvance(fitted);
    const int left = alignRight ? right - width : x;
    p.drawText(QRect(left, y, width + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop, fitted);
    return width;
}
