/*
 * Draws the rows of the message list and shows their tooltips. There are two layouts: the wide one
 * paints cell by cell, with an optional preview line under the row, and the narrow one paints two
 * or three lines for the whole row from the subject cell. In both, paint finds the item behind the
 * index, collects its state (selection, focus, row number, clock) and lets ColumnCellLook or
 * NarrowRowLook decide colours and font styles. RowHeight supplies the height for both layouts,
 * and the line positions in the painting code have to agree with its sums.
 */
#include "mail/ui/forms/FIndexDelegate.h"

#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CListColumns.h"
#include "mail/ui/CListPainting.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FListHeader.h"
#include "shell/CMainSettings.h"
#include "shell/IClock.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

namespace {

// Without the focus the list shows its selection grey with white text: the
// style's button colour hardly stood out from the rows, and the row of the
// shown message looked unselected after a folder opened.
TColor SelectionBack(const QStyleOptionViewItem& option, bool focused)
{
    // The palette is used just with the focus; both grey and white are fixed, so the pair stays
    // readable under any palette.
    return focused ? FromQColor(option.palette.color(QPalette::Highlight)) : TColor(0x808080);
}

TColor SelectionText(const QStyleOptionViewItem& option, bool focused)
{
    return focused ? FromQColor(option.palette.color(QPalette::HighlightedText)) : TColor(0xFFFFFF);
}


// A TColor has blue in its high byte and red in its low one, the reverse of the usual RGB
// notation: 0x0000FF is red.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kWhite = 0xFFFFFF;
// Light blue as the list's priority triangles have it (blue 240, green 202, red 166).
constexpr TColor kLightBlue = 0xF0CAA6;
constexpr int kMarkStrip = 20;
constexpr int kNameLeft = 24;
constexpr int kLongText = 250;

TColor Grey(int n)
{
    return MakeColor(n, n, n);
}

QColor Q(TColor c)
{
    return ToQColor(c);
}

// Leaves its pen and brush set on the painter, so later drawing must choose its own.
void Triangle(QPainter& p, const QPolygon& corners, TColor brush, TColor pen)
{
    p.setPen(Q(pen));
    p.setBrush(Q(brush));
    p.drawPolygon(corners);
}

// A triangle 6 wide and 9 high centred in the cell, up for high priority.
void PriorityTriangle(QPainter& p, const QRect& cell, bool up, TColor colour)
{
    // In a cell 20 wide and 17 high at the origin the centre is (9, 8), so x is 6 and y is 4; the
    // upward triangle has its base from (6, 12) to (12, 12) and its tip at (9, 4).
    const int x = cell.center().x() - 3;
    const int y = cell.center().y() - 4;
    const QPolygon corners = up ? QPolygon({QPoint(x, y + 8), QPoint(x + 6, y + 8), QPoint(x + 3, y)})
                                : QPolygon({QPoint(x, y), QPoint(x + 6, y), QPoint(x + 3, y + 8)});
    Triangle(p, corners, colour, colour);
}

void DottedUnderline(QPainter& p, int x0, int x1, int bottom, TColor colour)
{
    QPen pen(Q(colour));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    // Two dotted rows, the lower one starting 3 pixels further right. With bottom at 18 they lie
    // at 15 and 16.
    p.drawLine(x0, bottom - 3, x1, bottom - 3);
    p.drawLine(x0 + 3, bottom - 2, x1, bottom - 2);
}

QFont Styled(QFont font, bool bold, bool italic, bool strike, bool underline)
{
    // Sets all four styles on a copy, so a false value also removes a style that the given font
    // had.
    font.setBold(bold);
    font.setItalic(italic);
    font.setStrikeOut(strike);
    font.setUnderline(underline);
    return font;
}

// The preview line goes with the row's last cell so that no cell paints over it.
int LastVisibleColumn(const QHeaderView& header)
{
    // Walks from the right in visual order, since the user may have moved columns, and returns the
    // logical index that cells are compared with. It is -1 when all are hidden.
    for (int v = header.count() - 1; v >= 0; --v)
        if (!header.isSectionHidden(header.logicalIndex(v)))
            return header.logicalIndex(v);
    return -1;
}

} // namespace

void DrawMarkPennant(QPainter& p, const QPoint& o, int pen, int brush)
{
    // The filled shape comes first and the line is drawn over its edge. The line starts at (3, 7),
    // below the flag, which makes the staff; the whole mark takes 9 by 8 pixels from the origin.
    p.setPen(Q(brush));
    p.setBrush(Q(brush));
    p.drawPolygon(QPolygon({o + QPoint(0, 0), o + QPoint(8, 0), o + QPoint(2, 5)}));
    p.setPen(Q(pen));
    p.drawPolyline(QPolygon({o + QPoint(3, 7), o + QPoint(0, 0), o + QPoint(8, 0), o + QPoint(2, 5)}));
}

// The view is the parent and so deletes the delegate; the list is held by reference and must
// outlive its painting.
TIndexRowDelegate::TIndexRowDelegate(TFrmIndex& list, QTreeView& view) : QStyledItemDelegate(&view), FList(list), FView(view)
{
}

int TIndexRowDelegate::RowHeight() const
{
    // A positive LineHeight overrides everything below, in both layouts.
    if (LineHeight > 0)
        return LineHeight;
    const QFontMetrics fm(FView.font());
    if (Narrow) {
        // With a font 14 high, g is 20: two lines need 42, and a third for user columns makes 14 +
        // 40 + 4 = 58. A user column counts when it is visible both in the header and in the
        // list's columns.
        const int g = fm.height() + 6;
        bool third = false;
        for (int n = lcUser1; n <= lcUser3; ++n)
            third |= !FView.header()->isSectionHidden(n) && FList.Columns().Section(n).Visible;
        return third ? fm.height() + 2 * g + 4 : 2 * g + 2;
    }
    // With the same font a line is 18, and 36 with the preview line. PaintCell repeats this sum
    // for its first line, so both must change together.
    const int line = qMax(17, fm.height() + 4);
    return FList.Settings().Program.IndexLines > 1 ? 2 * line : line;
}

QSize TIndexRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The same height for every row, which RowNumber depends on.
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight()};
}

int TIndexRowDelegate::RowNumber(const QStyleOptionViewItem& option) const
{
    const int height = qMax(1, option.rect.height());
    // Assumes rows of equal height and a scroll bar that counts rows. Scrolled to 10, a row at 54
    // with height 18 is number 13. The lower bound of 1 avoids a division by zero.
    return FView.verticalScrollBar()->value() + option.rect.top() / height;
}

bool TIndexRowDelegate::IsSubFolderItem(const TIndexItem& item) const
{
    // The cast makes both sides the same base pointer, so they compare as the same object. Without
    // a current mailbox or an owner the answer is false.
    return FList.CurrentMailbox && item.Mailbox && item.Mailbox != static_cast<IIndexOwner*>(FList.CurrentMailbox);
}

// Looked up once per item: the address books are searched on the first paint.
bool TIndexRowDelegate::SenderInBook(const TIndexItem& item) const
{
    if (const auto known = FSenderInBook.constFind(&item); known != FSenderInBook.constEnd())
        return *known;
    IAddressBooks* books = AddressBooks();
    const QString address = ExtractEmailAddress(item.From);
    const bool found = books && !address.isEmpty() && books->PresentInBooks(address);
    // A miss is stored as well, so a sender in no book is not searched for again at each paint.
    FSenderInBook.insert(&item, found);
    return found;
}

void TIndexRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TIndexRow* row = TIndexModel::RowOf(index);
    const TIndexItem* item = row ? row->Data : nullptr;
    if (!item)
        return;
    // The painting code changes pen, brush and font freely; save and restore keep that from
    // reaching the next cell.
    painter->save();
    if (!Narrow)
        PaintCell(*painter, option, index, *item);
    else if (index.column() == lcSubject)
        PaintNarrowRow(*painter, option, index, *item);
    painter->restore();
}

void TIndexRowDelegate::PaintCell(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index,
                                  const TIndexItem& item) const
{
    const TMainSettings& settings = FList.Settings();
    const TProgramSettings& program = settings.Program;
    const int column = index.column();
    const bool focused = FView.hasFocus();
    TCellState state;
    state.Column = column;
    state.RowIndex = RowNumber(option);
    state.RowCount = FList.Rows().Count();
    state.Selected = option.state & QStyle::State_Selected;
    state.SelectionBack = SelectionBack(option, focused);
    state.SelectionText = SelectionText(option, focused);
    state.SubFolder = IsSubFolderItem(item);
    // The cheap tests stand first, so the address books are searched only for the sender column
    // and with the setting on.
    state.SenderInBook = column == lcFrom && program.UnderlineSenders && SenderInBook(item);
    state.Now = FList.Clock().Now();
    const TCellLook look = ColumnCellLook(item, state, program, settings.Skin, settings.Marks);
    const TColor back = look.Back;

    const QRect cell = option.rect;
    p.fillRect(cell, Q(back));
    if (look.Glossy) {
        // The gloss is two gradients, the top 6 pixels and the rest. A cell lower than 6 limits
        // the first one to its own height.
        const QRect top(cell.left(), cell.top(), cell.width(), qMin(6, cell.height()));
        GradientFill(p, top, AddColors(back, Grey(32)), 16, 0, BlendColor(back, Grey(240)));
        GradientFill(p, cell.adjusted(0, 6, 0, 0), BlendColor(back, Grey(240)), 16, 0, AddColors(back, Grey(16)));
    }
    const QFontMetrics plain(option.font);
    // With a preview line, text and icons keep to the upper line; otherwise they are centred in
    // the full cell height.
    const int lineHeight = program.IndexLines > 1 ? qMax(17, plain.height() + 4) : cell.height();
    const QRect line(cell.left() + 2, cell.top(), cell.width() - 4, lineHeight);
    const QFont font = Styled(option.font, look.Bold, look.Italic, look.StrikeOut, look.Underline);
    p.setFont(font);
    const QFontMetrics fm(font);
    // Icons are centred as 16 pixels high: a line of 18 puts them 1 pixel below the cell's top.
    const int iconTop = cell.top() + (lineHeight - 16) / 2;
    switch (column) {
    case lcStatus:
        p.drawPixmap(cell.left() + 3, iconTop, ListArtwork::RowBitmap(StatusImage(item)));
        if (state.SubFolder) {
            p.setPen(Q(look.Text));
            p.drawText(QRect(cell.right() - 12, line.top(), 12, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("*"));
        }
        break;
    case lcAttachment:
        if (item.HasAttachment)
            p.drawPixmap(cell.left() + 3, iconTop, ListArtwork::RowBitmap(8));
        break;
    case lcDownloaded:
        // The download flag goes first, so a message marked for download shows that icon even when
        // its body is not local.
        if (item.ServerFlags & sfDownload)
            p.drawPixmap(cell.left() + 3, iconTop, ListArtwork::RowBitmap(11));
        else if (item.ServerState != 0 && !item.BodyLocal)
            p.drawPixmap(cell.left() + 3, iconTop, ListArtwork::RowBitmap(10));
        break;
    case lcMark: {
        const QPoint origin(cell.center().x() - 4, cell.top() + (lineHeight - 8) / 2);
        // Marks count from 1 and the colour table from 0, so mark 1 uses entry 0. Zero or a value
        // out of range gets a faint pennant in shades of the row's colour.
        if (item.Mark >= 1 && item.Mark <= kMarkCount) {
            const TColor mark = settings.Marks.Col[size_t(item.Mark - 1)];
            DrawMarkPennant(p, origin, BlendColor(mark, Grey(176)), AddColors(mark, Grey(32)));
        } else {
            DrawMarkPennant(p, origin, BlendColor(back, Grey(232)), BlendColor(back, Grey(248)));
        }
        break;
    }
    case lcPriority: {
        const QRect box(cell.left(), cell.top(), cell.width(), lineHeight);
        // An annotation takes the place of the priority sign. Priorities 1 and 2 point up, 4 and 5
        // down, and other values draw nothing.
        if (!item.GetAnnotation().trimmed().isEmpty())
            p.drawPixmap(cell.left() + 3, iconTop, ListArtwork::RowBitmap(12));
        else if (item.Priority == 1 || item.Priority == 2)
            PriorityTriangle(p, box, true, MixColors(kRed, back));
        else if (item.Priority == 4 || item.Priority == 5)
            PriorityTriangle(p, box, false, MixColors(kBlue, back));
        break;
    }
    default: {
        // Cut to 250 characters before measuring, so a very long text does not slow down painting.
        const QString text = ShortenToFit(index.data().toString().left(kLongText), fm, line.width(), QStringLiteral(".."));
        p.setPen(Q(look.Text));
        const bool right = column == lcSize;
        const QRect textBox = right ? line.adjusted(0, 0, -4, 0) : line;
        p.drawText(textBox, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), text);
        if (look.FocusMatch) {
            const int width = fm.horizontalAdvance(text);
            // Right-aligned text starts its own width before the right edge, so the underline does
            // too, but no further left than the cell's text area.
            const int x0 = right ? qMax(line.left(), textBox.right() - width) : line.left();
            DottedUnderline(p, x0, x0 + width, line.bottom() + 1, MixColors(kBlue, back));
        }
        break;
    }
    }
    if (program.IndexLines > 1) {
        if (column == LastVisibleColumn(*FView.header()))
            PaintPreviewLine(p, cell, item, back, look.Text);
        p.setPen(Q(BlendColor(back, Grey(240))));
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
}

void TIndexRowDelegate::PaintPreviewLine(QPainter& p, const QRect& cell, const TIndexItem& item, int back, int text) const
{
    const QString preview = item.Preview.trimmed();
    if (preview.isEmpty())
        return;
    // The preview spans the row, not the cell, so its place is worked out from the header.
    const QHeaderView& header = *FView.header();
    int icons = 0;
    int all = 0;
    for (int n = 0; n < kListColumnCount; ++n) {
        if (header.isSectionHidden(n))
            continue;
        all += header.sectionSize(n);
        if (n == lcStatus || n == lcAttachment || n == lcMark || n == lcPriority)
            icons += header.sectionSize(n);
    }
    // The header's offset is the horizontal scroll, so the row starts that far left of the view.
    // With 88 pixels of icon columns, 700 in all and an offset of 30, the box starts at -30 + 88 +
    // 2 = 60 and is 608 wide.
    const int rowLeft = -header.offset();
    QFont font = FView.font();
    font.setBold(false);
    // A font set in pixels reports a point size of -1, and is left as it is.
    if (font.pointSize() > 1)
        font.setPointSize(font.pointSize() - 1);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int top = cell.top() + QFontMetrics(FView.font()).height() + 4;
    const QRect box(rowLeft + icons + 2, top, all - icons - 4, fm.height());
    int r, g, b;
    SplitColor(ColorToRGB(text), r, g, b);
    // On a light row the text colour gets 128 more blue, at most 255, so black becomes dark blue;
    // on a dark row the preview is white.
    p.setPen(Q(IsDarkColor(back) ? kWhite : MakeColor(r, g, qMin(255, b + 128))));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, ShortenToFit(preview, fm, box.width(), QStringLiteral("...")));
}

void TIndexRowDelegate::PaintNarrowRow(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index,
                                       const TIndexItem& item) const
{
    const TMainSettings& settings = FList.Settings();
    const TProgramSettings& program = settings.Program;
    const bool focused = FView.hasFocus();
    TCellState state;
    state.RowIndex = RowNumber(option);
    state.RowCount = FList.Rows().Count();
    state.Selected = option.state & QStyle::State_Selected;
    state.SelectionBack = SelectionBack(option, focused);
    state.SelectionText = SelectionText(option, focused);
    state.SubFolder = IsSubFolderItem(item);
    state.Now = FList.Clock().Now();
    const TNarrowLook look = NarrowRowLook(item, state, program, settings.Skin, settings.Marks);
    const TColor back = look.Back;
    const bool marked = item.Mark >= 1 && item.Mark <= kMarkCount;

    QRect row = option.rect;
    // The subject cell may start further right, but the row is painted from the view's left edge,
    // under the columns that draw nothing here.
    row.setLeft(0);
    // A selection wins over the row's own colour, and a look without Fill gets the skin's list
    // background.
    p.fillRect(row, Q(state.Selected ? state.SelectionBack : look.Fill ? back : settings.Skin.IndexBack));
    const QRect strip(row.left(), row.top(), kMarkStrip, row.height());
    if (marked) {
        const TColor mark = settings.Marks.Col[size_t(item.Mark - 1)];
        GradientFill(p, strip, AddColors(mark, Grey(16)), 64, 0, BlendColor(mark, Grey(240)));
    } else if (IsDarkColor(back)) {
        GradientFill(p, strip, AddColors(back, Grey(48)), 64, 0, AddColors(back, Grey(16)));
    } else {
        GradientFill(p, strip, BlendColor(back, Grey(248)), 64, 0, BlendColor(back, Grey(216)));
    }
    // This fade covers x 20 to 23, between the mark strip and the names at 24. A selected row
    // keeps its plain colour there.
    if (!state.Selected)
        GradientFill(p, QRect(strip.right() + 1, row.top(), 4, row.height()), BlendColor(back, Grey(240)), 8, 1, back);
    const QRect inset = row.adjusted(0, 2, 0, -2);
    const QFont base = FView.font();
    const QFontMetrics baseMetrics(base);
    const int g = baseMetrics.height() + 6;
    const int line2 = inset.top() + g;

    // Line 1: the date on the right, the name before it.
    const QFont dateFont = Styled(base, false, look.DateItalic, false, false);
    p.setFont(dateFont);
    const QString date = FList.GetIndexColumnText(lcSent, &item);
    const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(date);
    // The date is measured first and the name gets what is left: with the right edge at 299 and a
    // date 60 wide, dateLeft is 235 and the name has 207 pixels from 24. In a very narrow list
    // qMax keeps that width from going negative.
    const int dateLeft = inset.right() - 4 - dateWidth;
    p.setPen(Q(look.DateText));
    p.drawText(QRect(dateLeft, inset.top(), dateWidth + 1, g), Qt::AlignLeft | Qt::AlignTop, date);
    const QFont nameFont = Styled(base, look.NameBold, look.NameItalic, look.NameStrikeOut, false);
    p.setFont(nameFont);
    // Outgoing mail shows its recipient, as its sender would tell the reader little.
    const QString name = FList.GetIndexColumnText(item.IsOutgoing() ? lcTo : lcFrom, &item).left(kLongText);
    const QRect nameBox(kNameLeft, inset.top(), qMax(0, dateLeft - 4 - kNameLeft), g);
    p.setPen(Q(look.Text));
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignTop,
               ShortenToFit(name, QFontMetrics(nameFont), nameBox.width(), QStringLiteral("...")));

    // Line 2: priority, icons, thread marks, subject.
    const int right = inset.right();
    if (item.Priority == 1 || item.Priority == 2) {
        const TColor brush = MixColors(MixColors(kRed, back), back);
        Triangle(p, {QPoint(right - 18, line2 + 14), QPoint(right - 4, line2 + 14), QPoint(right - 11, line2)}, brush,
                 MixColors(brush, back));
    } else if (item.Priority == 4 || item.Priority == 5) {
        const TColor brush = MixColors(kLightBlue, back);
        Triangle(p, {QPoint(right - 18, line2), QPoint(right - 4, line2), QPoint(right - 11, line2 + 14)}, brush,
                 MixColors(brush, back));
    }
    p.drawPixmap(2, inset.top() + 1, ListArtwork::RowBitmap(StatusImage(item)));
    if (item.HasAttachment)
        p.drawPixmap(4, inset.top() + 1 + g, ListArtwork::RowBitmap(8));

    int k = kNameLeft;
    const TIndexRow* indexRow = TIndexModel::RowOf(index);
    const bool children = indexRow && !indexRow->Children.empty();
    const bool threaded = indexRow && (children || indexRow->UpperRow());
    if (threaded) {
        // A row's own triangle counts one and each ancestor one more. A reply two levels down with
        // replies of its own has depth 3.
        int depth = children ? 1 : 0;
        for (const TIndexRow* up = indexRow->UpperRow(); up; up = up->UpperRow())
            ++depth;
        const TColor tag = settings.Skin.TagBack;
        TColor pen = MixColors(look.Text, tag);
        p.setRenderHint(QPainter::Antialiasing);
        if (children) {
            const QPolygon corners = indexRow->Expanded
                                         ? QPolygon({QPoint(k, line2 + 3), QPoint(k + 8, line2 + 3), QPoint(k + 4, line2 + 11)})
                                         : QPolygon({QPoint(k, line2 + 3), QPoint(k, line2 + 11), QPoint(k + 8, line2 + 7)});
            Triangle(p, corners, tag, pen);
        } else {
            p.setPen(Q(pen));
            p.setBrush(Q(pen));
            p.drawEllipse(QRect(QPoint(k + 4, line2 + 5), QPoint(k + 8, line2 + 9)));
        }
        // The first mark is already drawn, so the loop adds depth - 1 dots, 10 pixels apart. For
        // depth 3 the triangle is at 24, the dots at 38 and 48, and the subject starts at 58.
        for (int i = 0; i < depth; ++i) {
            k += 10;
            if (i == depth - 1)
                break;
            // Mixed with the background again for each dot, so the marks change shade step by step
            // along the row.
            pen = MixColors(pen, MixColors(back, pen));
            p.setPen(Q(pen));
            p.setBrush(Q(pen));
            p.drawEllipse(QRect(QPoint(k + 4, line2 + 5), QPoint(k + 8, line2 + 9)));
        }
        k += 4;
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    p.setFont(base);
    // The subject is lightened against the name, except in a selection without focus, where the
    // text colour is used as it is on the grey.
    p.setPen(Q(state.Selected && !focused ? look.Text : AddColors(look.Text, Grey(64))));
    // The last 20 pixels are kept for the priority triangle, whether the row has one or not, so
    // subjects end at the same place.
    const QRect subjectBox(k, line2, qMax(0, right - 20 - k), g);
    p.drawText(subjectBox, Qt::AlignLeft | Qt::AlignTop,
               ShortenToFit(item.Subject.trimmed().left(kLongText), baseMetrics, subjectBox.width(), QStringLiteral("...")));

    // Line 3: the visible user columns in equal shares.
    QStringList users;
    for (int n = lcUser1; n <= lcUser3; ++n)
        if (FList.Columns().Section(n).Visible) {
            const QString text = FList.GetIndexColumnText(n, &item).trimmed();
            if (!text.isEmpty())
                users << text.left(kLongText);
        }
    // A fixed LineHeight can leave no room for a third line: with g at 20 the row must be higher
    // than 42.
    if (!users.isEmpty() && RowHeight() > 2 * g + 2) {
        const int line3 = inset.top() + baseMetrics.height() + g + 6;
        // Empty columns were left out, so the others share their room: from 24 to 299, two texts
        // get 137 pixels each. A thread's indent narrows the shares.
        const int share = (right - k) / int(users.size());
        for (int i = 0; i < users.size(); ++i) {
            const QRect box(k + i * share, line3, share, g - 2);
            if (!state.Selected)
                GradientFill(p, box, BlendColor(back, Grey(240)), 64, 0, BlendColor(back, Grey(224)));
            p.setPen(Q(look.Text));
            p.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       ShortenToFit(users[i], baseMetrics, box.width() - 4, QStringLiteral("...")));
        }
    }
    p.setPen(Q(BlendColor(back, Grey(240))));
    p.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
}

bool TIndexRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    // Other help events keep the standard handling.
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const TIndexRow* row = TIndexModel::RowOf(index);
    const QString hint = row && row->Data ? IndexRowHint(*row->Data, FList.Settings().Marks) : QString();
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), hint, view);
    // Reported as handled even without a hint, so that no other tooltip takes its place.
    return true;
}
