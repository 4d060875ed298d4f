/*
 * Implements the columns of a drawn header and the mouse handling around them. Column setters
 * store a value and ask the owning header to repaint, and to rearrange where the layout may
 * change. Rectangles are not stored: ColumnRect adds up the visible columns before it, and
 * ColumnAt tests a point against the results. A press captures a column, a move starts the drag,
 * and the release moves the captured column to the index found at the drop point.
 */
#include "calendar/views/CvdHeaderControl.h"

#include <cmath>

TvdHeaderColumn::TvdHeaderColumn(TvdCollection& collection) : TvdCollectionItem(collection)
{
    // A new column takes over the font the header has at this moment; without a header it keeps
    // the default one.
    if (TvdHeaderControlModel* header = Header())
        FFont = header->Font;
}

TvdHeaderControlModel* TvdHeaderColumn::Header() const
{
    // The cast relies on header columns being created only inside a TvdHeaderColumns.
    return static_cast<TvdHeaderColumns&>(Collection()).Header();
}

void TvdHeaderColumn::RepaintHeader() const
{
    if (TvdHeaderControlModel* header = Header())
        header->Repaint();
}

void TvdHeaderColumn::RearrangeHeader() const
{
    if (TvdHeaderControlModel* header = Header())
        header->Rearrange();
}

void TvdHeaderColumn::SetCaption(const QString& value)
{
    FCaption = value;
    RepaintHeader();
}

void TvdHeaderColumn::SetHeaderColor(TColor value)
{
    FHeaderColor = value;
    RepaintHeader();
}

void TvdHeaderColumn::SetColor(TColor value)
{
    FColor = value;
    RepaintHeader();
}

void TvdHeaderColumn::SetEnabled(bool value)
{
    FEnabled = value;
    RepaintHeader();
}

void TvdHeaderColumn::SetImageIndex(int value)
{
    FImageIndex = value;
    RepaintHeader();
}

void TvdHeaderColumn::SetVisible(bool value)
{
    FVisible = value;
    RepaintHeader();
    RearrangeHeader();
}

// MaxWidth wins over MinWidth when both are set.
void TvdHeaderColumn::SetWidth(int value)
{
    // A limit of 0 means no limit. With MaxWidth 100, a request for 150 is stored as 100.
    if (FMaxWidth > 0)
        value = std::min(value, FMaxWidth);
    else if (FMinWidth > 0)
        value = std::max(value, FMinWidth);
    FWidth = value;
    RepaintHeader();
    RearrangeHeader();
}

void TvdHeaderColumn::SetMaxWidth(int value)
{
    FMaxWidth = value;
    // The present width follows a new limit at once: 120 becomes 80 when the limit is set to 80.
    if (value > 0 && FWidth > value)
        FWidth = value;
    RepaintHeader();
    RearrangeHeader();
}

void TvdHeaderColumn::SetMinWidth(int value)
{
    FMinWidth = value;
    if (value > 0 && FWidth < value)
        FWidth = value;
    RepaintHeader();
    RearrangeHeader();
}

void TvdHeaderColumn::SetAutoResize(bool value)
{
    FAutoResize = value;
    RearrangeHeader();
}

void TvdHeaderColumn::SetFont(const TvdFont& value)
{
    FFont = value;
    RepaintHeader();
}

void TvdHeaderColumn::SetGlyph(const QVariant& value)
{
    FGlyph = value;
    RepaintHeader();
}

QRect TvdHeaderColumn::ColumnRect() const
{
    const TvdHeaderControlModel* header = Header();
    if (!header)
        return {};
    const auto& columns = static_cast<const TvdHeaderColumns&>(Collection());
    // QRect's corner points are inclusive, so with the gap of 1 and Left 0 a first column of width
    // 75 covers 0 to 75 and the next starts at 76. Hidden columns take neither width nor gap.
    const int gap = header->Flat() ? 3 : 1;
    int left = header->Left;
    for (int i = 0; i < Index(); ++i) {
        const TvdHeaderColumn* before = columns.Items(i);
        if (before->Visible())
            left += before->Width() + gap;
    }
    return QRect(QPoint(left, header->Client.top()), QPoint(left + FWidth, header->Client.bottom()));
}

TvdHeaderColumns::TvdHeaderColumns(TvdHeaderControlModel* header, TItemFactory itemClass)
    : TvdCollection(std::move(itemClass)), FHeader(header)
{
}

TvdHeaderColumn* TvdHeaderColumns::ColumnAt(int x, int y) const
{
    for (int i = 0; i < Count(); ++i) {
        TvdHeaderColumn* column = Items(i);
        // A hidden column still has a rectangle, starting where the next visible one does, so it
        // must be skipped here.
        if (column->Visible() && column->ColumnRect().contains(x, y))
            return column;
    }
    return nullptr;
}

void TvdHeaderColumns::Update(TvdCollectionItem* item)
{
    TvdCollection::Update(item);
    if (FHeader) {
        // Rearranging comes first because it may add a column to an empty collection, which the
        // repaint should then show.
        FHeader->Rearrange();
        FHeader->Repaint();
    }
}

TvdHeaderControlModel::TvdHeaderControlModel(IvdHeaderView* view)
    : FView(view), FColumns(std::make_unique<TvdHeaderColumns>(this))
{
}

TvdHeaderControlModel::~TvdHeaderControlModel() = default;

void TvdHeaderControlModel::SetHeaderColumns(std::unique_ptr<TvdHeaderColumns> columns)
{
    // Both pointers refer to columns of the old collection, which the next line destroys, so they
    // must be cleared.
    FCaptured = FHot = nullptr;
    FColumns = std::move(columns);
}

void TvdHeaderControlModel::SetFlat(bool value)
{
    FFlat = value;
    Repaint();
}

void TvdHeaderControlModel::Repaint() const
{
    if (FView)
        FView->Repaint();
}

void TvdHeaderControlModel::ResizeColumns(int availableWidth)
{
    int fixed = 0;
    int automatic = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
        const TvdHeaderColumn* column = FColumns->Items(i);
        if (!column->Visible())
            continue;
        if (column->AutoResize())
            automatic += column->Width();
        else
            fixed += column->Width() + 3;
    }
    for (int i = 0; i < FColumns->Count(); ++i) {
        TvdHeaderColumn* column = FColumns->Items(i);
        if (!column->Visible() || !column->AutoResize())
            continue;
        // A ratio is kept once it is not 0, so rounding does not build up over repeated resizes.
        // With 403 available, a fixed column of 100 takes 103; automatic columns of 50 and 150 get
        // ratios 0.25 and 0.75 of the remaining 300, that is 75 and 225.
        if (column->Ratio == 0)
            column->Ratio = column->Width() > 0 && automatic > 0 ? double(column->Width()) / automatic : 0;
        // Written past the clamps, as the space dictates.
        const int width = int(std::trunc((availableWidth - fixed) * column->Ratio));
        column->FWidth = width;
    }
    Rearrange();
}

void TvdHeaderControlModel::Rearrange()
{
    if (FColumns->Count() == 0)
        FColumns->Add();
}

void TvdHeaderControlModel::DoSelectColumn(TvdHeaderColumn* column)
{
    if (OnSelectColumn)
        OnSelectColumn(this, column);
}

void TvdHeaderControlModel::MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    FButtonDown = true;
    TvdHeaderColumn* column = FColumns->ColumnAt(x, y);
    // The column is null for a press beside the columns, and the handler is told of that too. A
    // disabled column is selected but not captured, so it cannot be dragged.
    DoSelectColumn(column);
    FCaptured = column && column->Enabled() ? column : nullptr;
    if (FCaptured && FView) {
        FView->CaptureColumnImage(FCaptured->Index());
        FView->Repaint();
    }
}

void TvdHeaderControlModel::MouseMove(int x, int y)
{
    // The hot column stays as it was while a drag runs.
    if (!FDragging)
        FHot = FColumns->ColumnAt(x, y);
    if (FButtonDown && FCaptured)
        DragColumnTo(x, y);
}

void TvdHeaderControlModel::DragColumnTo(int x, int y)
{
    if (!FCaptured || !FCaptured->Draggable || !FView)
        return;
    // The pointer may stray by half the header's height. With top 0 and height 18 the cursor
    // changes above y = -9 and below y = 26.
    const int half = Client.height() / 2;
    FView->SetNoDropCursor(y < Client.top() - half || y > Client.bottom() + half);
    if (!FDragging) {
        FDragging = true;
        FView->BeginDragImage(x, y);
    }
}

void TvdHeaderControlModel::MouseUp(int x, int)
{
    FButtonDown = false;
    if (FDragging) {
        FDragging = false;
        // The target is sought half an image width left of the pointer: at x 200 with an image 60
        // wide, the column at 170 counts. A point over no visible column falls back to the last
        // one.
        const int dropX = x - (FView ? FView->DragImageWidth() / 2 : 0);
        TvdHeaderColumn* drop = FColumns->ColumnAt(dropX, Client.top());
        if (!drop && FColumns->Count() > 0)
            drop = FColumns->Items(FColumns->Count() - 1);
        if (FView)
            FView->EndDragImage();
        if (FCaptured && drop)
            FCaptured->SetIndex(drop->Index());
        Rearrange();
    }
    FCaptured = nullptr;
    if (FView) {
        FView->SetNoDropCursor(false);
        FView->Repaint();
    }
}
