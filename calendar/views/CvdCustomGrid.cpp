/*
 * Owns a grid of cells, lays them out in pixels and turns mouse and key input into a selected
 * range of cell indexes. Cells are built and numbered first; each drawing pass then sizes the rows
 * and columns, places the cells, applies the selection and draws. Hit tests use the rectangles
 * left by the last pass. FFocusedCell is the fixed end of a range and FMovingEnd the travelling
 * one; both point into the owned cells and are dropped when these are freed. Window work goes to
 * the view, which may be null.
 */
#include "calendar/views/CvdCustomGrid.h"

#include "calendar/model/CvdResources.h"
#include "calendar/views/CvdGridContainer.h"

#include <algorithm>

namespace {
constexpr int kPageScroll = 126;

// Runs a step on leaving the scope, on every path.
template <class F>
struct TAtExit {
    F Step;
    ~TAtExit() { Step(); }
};
// The guide lets PaintForReport build the guard from a bare lambda, whose type cannot be written
// out.
template <class F>
TAtExit(F) -> TAtExit<F>;
} // namespace

TvdCustomGridModel::TvdCustomGridModel(IvdGridView* view)
    : FView(view), FHeaders(std::make_unique<TvdResourceHeaders>(nullptr))
{
    // With interval 0 the timer fires once the event loop has handled its pending events. It is
    // only set up here, not started.
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { TimerTick(); });
}

TvdCustomGridModel::~TvdCustomGridModel()
{
    Destroying = true;
    FreeCells();
}

void TvdCustomGridModel::SelectRow(int row)
{
    TCell* cell = CellAt(row, 0);
    if (!cell)
        return;
    // The focus is set directly rather than through SetFocusedCell, so a row can be selected while
    // the view is not showing. A row that does not exist leaves the selection as it was.
    FFocusedCell = cell;
    FMovingEnd = cell;
    SelectRange(cell->Index, cell->Index);
}

bool TvdCustomGridModel::HasDragImages() const
{
    return Container != nullptr;
}

int TvdCustomGridModel::GetHeaderHeight() const
{
    return FHeaders->GetTotalHeight();
}

QRect TvdCustomGridModel::GetHeaderRect() const
{
    const int right = Printing ? PrintRect.right() : (FView ? FView->ClientRect().right() : 0);
    // The corners are inclusive, hence the - 1: with a top offset of 24 the header covers rows 0
    // to 23 and the cells start at 24.
    return QRect(QPoint(HeaderLeft, 0), QPoint(right, GetTopOffset() - 1));
}

void TvdCustomGridModel::SetFocusedCell(TCell* cell)
{
    // The focus stays where it is while selection is hidden or the view is not showing.
    if (!FShowSelection || (FView && !FView->Showing()))
        return;
    TCell* previous = FFocusedCell;
    if (previous && previous != cell)
        FSelectedCells.Remove(previous);
    if (previous) {
        PreviousFocusedTopLeft = previous->Rect.topLeft();
        previous->SetSelected(true);
        // FMovingEnd falls back to the cell that had the focus, so callers that start a new range
        // set it again after this call.
        FMovingEnd = previous;
    }
    FFocusedCell = cell;
}

void TvdCustomGridModel::SetShowSelection(bool on)
{
    // The focus must be cleared before the flag goes off, because SetFocusedCell does nothing once
    // selection is hidden.
    if (!on)
        SetFocusedCell(nullptr);
    FShowSelection = on;
    RefreshIfVisible();
}

void TvdCustomGridModel::ScrollRows(bool up)
{
    if (FView)
        FView->ScrollRows(up);
}

void TvdCustomGridModel::SetColCount(int n)
{
    if (n == FColCount)
        return;
    // The rebuild destroys all cells, so no cell pointer may be kept across this call. BuildCells
    // raises a count below 1 to 1.
    FColCount = n;
    RebuildCells();
}

void TvdCustomGridModel::SetRowCount(int n)
{
    if (n == FRowCount)
        return;
    FRowCount = n;
    RebuildCells();
}

void TvdCustomGridModel::CalcCellSizes()
{
    const QRect client = FView ? FView->ClientRect() : QRect();
    if (Printing) {
        // When printing, PrintRect is an input set beforehand; on the screen the other branch
        // derives it from the client area below the header. Either way DrawCells and CellAtPoint
        // read it afterwards.
        AvailableHeight = PaintHeight - PrintRect.top();
        AvailableWidth = PaintWidth - PrintRect.left() - 1;
    } else {
        PrintRect = client;
        PrintRect.setTop(client.top() + GetTopOffset());
        AvailableHeight = client.height() - GetTopOffset();
        AvailableWidth = client.width() - 2;
    }
    // The pixels left over by the division go one each to the first entries, so the sum fills the
    // space exactly: 103 over 7 rows gives five rows of 15 and two of 14.
    const auto share = [](QList<int>& sizes, int count, int available) {
        const int base = count > 0 ? available / count : 0;
        const int leftover = available - base * count;
        for (int i = 0; i < sizes.size(); ++i)
            sizes[i] = i < leftover ? base + 1 : base;
    };
    if (SizeRowsToFit || Printing)
        share(FRowHeights, FBuiltRows, AvailableHeight);
    if (SizeColsToFit || Printing)
        share(FColWidths, FBuiltCols, AvailableWidth);
}

void TvdCustomGridModel::DrawCells()
{
    if (FCells.empty())
        return;
    CalcCellSizes();
    if (FRowHeights.isEmpty() || FColWidths.isEmpty())
        return;
    const QRect& rect = PrintRect;
    // The background starts at 0, not at the top of the cells, so the header strip is filled as
    // well.
    if (FView)
        FView->FillBackground(QRect(QPoint(rect.left(), 0), QPoint(rect.right(), rect.bottom())));
    int y = rect.top();
    for (int row = 0; row < FBuiltRows; ++row) {
        int x = rect.left();
        int bottom = y;
        for (int col = 0; col < FBuiltCols; ++col) {
            TCell* cell = FCells[col][row].get();
            if (!cell)
                continue;
            cell->Row = row;
            cell->Col = col;
            // A column beyond the list of widths takes the last width.
            const int width = col < FColWidths.size() ? FColWidths.at(col) : FColWidths.last();
            cell->Rect = QRect(x, y, width, FRowHeights.at(row));
            // The selection and PrepareCell come before drawing, so that the cell is painted in
            // its final state.
            ApplySelectionTo(*cell);
            PrepareCell(*cell);
            // Cells out of view are still placed and marked; only their drawing is skipped.
            if (IsRectInView(cell->Rect))
                DrawCell(*cell);
            // The next position is read back from the cell's rectangle, so a size changed in
            // PrepareCell shifts the cells after it. Edges are inclusive: a cell at 10 with width
            // 50 ends at 59 and the next starts at 60.
            x = cell->Rect.right() + 1;
            bottom = cell->Rect.bottom() + 1;
        }
        // The last cell of the row decides where the next row starts; a row without cells takes no
        // height.
        y = bottom;
    }
}

void TvdCustomGridModel::ApplySelection()
{
    for (int row = 0; row < FBuiltRows; ++row)
        for (int col = 0; col < FBuiltCols; ++col)
            if (TCell* cell = FCells[col][row].get())
                ApplySelectionTo(*cell);
}

void TvdCustomGridModel::ApplySelectionTo(TCell& cell)
{
    // The cell is first taken out and then marked again if it qualifies, so a cell that has left
    // the range loses its selection.
    FSelectedCells.Remove(&cell);
    // Row selection goes by the row last pressed, not by the index range, yet a negative FLow
    // still means that nothing is selected.
    const bool inRange = (FGridOptions & goRowSelect) ? cell.Row == AnchorRow
                                                       : cell.Index >= FLow && cell.Index <= FHigh;
    if (FLow >= 0 && cell.Enabled && inRange)
        cell.SetSelected(true);
}

void TvdCustomGridModel::DoSelectCells()
{
    if (OnSelectCells)
        OnSelectCells(this);
}

void TvdCustomGridModel::DoDrawCell(TCell& cell)
{
    if (OnDrawCell)
        OnDrawCell(this, &cell);
}

void TvdCustomGridModel::DrawHeader()
{
    if (FView)
        FView->DrawHeader();
}

void TvdCustomGridModel::DrawOverlay()
{
    if (FView)
        FView->DrawOverlay();
}

void TvdCustomGridModel::MoveDragImage(int x, int y)
{
    if (FView)
        FView->MoveDragImage(x, y);
}

void TvdCustomGridModel::MoveDragImageInContainer(int x, int y)
{
    if (FView && !DragSourceRect.isEmpty())
        FView->MoveDragImageInContainer(x, y);
}

bool TvdCustomGridModel::NoDropInContainer(int y, int gridHeight, const QRect& drawRect)
{
    // True only if an image of gridHeight centred on y lies wholly outside: with height 40 and a
    // rectangle from 100 to 300, y = 75 reaches down to 95 and is refused, y = 85 reaches 105 and
    // is not.
    const int half = gridHeight / 2;
    return y + half < drawRect.top() || y - half > drawRect.bottom();
}

void TvdCustomGridModel::ShowPrintDialog()
{
    if (FView)
        FView->ShowPrintDialog();
}

bool TvdCustomGridModel::IsRectInView(const QRect& rect) const
{
    if (rect.isEmpty())
        return false;
    const QRect view = GetDrawRect();
    // Only the vertical overlap is tested, and one shared pixel row is enough.
    return rect.top() <= view.bottom() && rect.bottom() >= view.top();
}

void TvdCustomGridModel::SetShown(bool shown)
{
    if (FView)
        FView->SetShown(shown);
}

TvdResourceHeader* TvdCustomGridModel::ResourceNameHeader() const
{
    for (int i = 0; i < FHeaders->Count(); ++i)
        if (FHeaders->GetItem(i)->HeaderID == 1)
            return FHeaders->GetItem(i);
    return nullptr;
}

QRect TvdCustomGridModel::GetDrawRect() const
{
    QRect rect;
    if (Printing)
        rect = PrintRect;
    else if (FView)
        rect = FView->UsesOwnClientRect() ? FView->ClientRect() : FView->ParentClientRect();
    // setTop moves the top edge alone, so the area shrinks by the header and its bottom stays.
    rect.setTop(GetTopOffset());
    return rect;
}

void TvdCustomGridModel::PaintForReport()
{
    if (!FView || !FView->HasParent())
        return;
    DrawingRectCopy = PrintRect;
    // While this flag is set, RefreshIfVisible asks for no repaint, so setters called during
    // drawing do not trigger another pass. The guard below resets it even if drawing throws.
    FDrawing = true;
    TAtExit done{[this] {
        FDrawing = false;
        Scrolled = false;
    }};
    DrawCells();
    DrawHeader();
    DrawOverlay();
}

void TvdCustomGridModel::DoBeforeReport()
{
    // The top is set before the handler runs, so the handler sees it and can still change it.
    PrintRect.setTop(GetTopOffset());
    if (OnBeforeReport)
        OnBeforeReport(this);
}

void TvdCustomGridModel::DoAfterReport()
{
    if (OnAfterReport)
        OnAfterReport(this);
    // Report and screen share PrintRect and the cell sizes, so the layout is marked for a new
    // calculation afterwards.
    LayoutChanged();
}

void TvdCustomGridModel::CaptureDragImage(const QRect& rect)
{
    if (FView && !rect.isEmpty())
        FView->CaptureDragImage(rect);
}

void TvdCustomGridModel::LayoutChanged()
{
    MarkLayoutDirty();
    Invalidate();
}

TCell* TvdCustomGridModel::EnabledCellWithIndex(int index) const
{
    TCell* cell = FindCellByIndex(index);
    return cell && cell->Enabled ? cell : nullptr;
}

// The index of the first enabled cell above (step -1) or below (+1) in the same column; -1 for none.
int TvdCustomGridModel::SearchRow(const TCell& from, int step) const
{
    // Disabled cells are stepped over: from row 4 with row 3 disabled, a search upwards answers
    // the index of row 2.
    for (int row = from.Row + step; row >= 0 && row < FBuiltRows; row += step)
        if (TCell* cell = CellAt(row, from.Col); cell && cell->Enabled)
            return cell->Index;
    return -1;
}

bool TvdCustomGridModel::MoveByKey(int key, Qt::KeyboardModifiers shift)
{
    static constexpr int kKeys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right,
                                    Qt::Key_Down};
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
        return false;
    // Freed cells leave FMovingEnd null; the date of the focused cell then gives the starting
    // point.
    if (!FMovingEnd && FFocusedCell)
        FMovingEnd = FindCellByDate(FFocusedCell->Date);
    if (!FMovingEnd)
        return false;
    if (FView)
        FView->TakeFocus();
    // Left and Right move by index. Numbered down the columns, one column is FRowCount indexes
    // away: with 7 rows, Right from column 2, row 3 goes from 17 to 24.
    const int step = FNumberingOrder == 1 ? FRowCount : 1;
    int target = FMovingEnd->Index;
    if (key == Qt::Key_Left)
        target -= step;
    else if (key == Qt::Key_Right)
        target += step;
    else if (key == Qt::Key_Up || key == Qt::Key_PageUp) {
        // At the first or last row the target stays the current cell, and the hook decides what
        // happens beyond the edge.
        if (FMovingEnd->Row == 0)
            BeforeFirstRow();
        else if (const int above = SearchRow(*FMovingEnd, -1); above >= 0)
            target = above;
    } else if (FMovingEnd->Row == FBuiltRows - 1)
        AfterLastRow();
    else if (const int below = SearchRow(*FMovingEnd, 1); below >= 0)
        target = below;

    // With Shift the focused cell stays put and only the other end travels: with focus on 10 and
    // the end on 12, Right asks for the range 10 to 13.
    if (shift & Qt::ShiftModifier) {
        Extending = true;
        FMovingEnd = EnabledCellWithIndex(target);
        if (FFocusedCell)
            SelectRange(FFocusedCell->Index, target);
    } else {
        Extending = false;
        TCell* cell = EnabledCellWithIndex(target);
        if (!cell)
            cell = FMovingEnd;
        SetFocusedCell(cell);
        FMovingEnd = cell;
        SelectRange(target, target);
    }
    AfterKeyMove();
    return true;
}

TCell* TvdCustomGridModel::CellAtPoint(int x, int y) const
{
    // PrintRect begins below the header, so a point in the header finds no cell. Before the first
    // drawing pass the cells have no useful rectangles.
    if (FCells.empty() || !PrintRect.contains(x, y))
        return nullptr;
    for (int row = 0; row < FBuiltRows; ++row)
        for (int col = 0; col < FBuiltCols; ++col)
            if (TCell* cell = FCells[col][row].get(); cell && cell->Rect.contains(x, y))
                return cell;
    return nullptr;
}

TCell* TvdCustomGridModel::FindCellByIndex(int index) const
{
    for (const auto& column : FCells)
        for (const auto& cell : column)
            if (cell && cell->Index == index)
                return cell.get();
    return nullptr;
}

TCell* TvdCustomGridModel::CellAt(int row, int col) const
{
    // The check uses the real sizes of the storage, which is held column first, so callers may
    // pass a row or column outside the grid and get null.
    if (col < 0 || col >= int(FCells.size()) || row < 0 || row >= int(FCells[col].size()))
        return nullptr;
    return FCells[col][row].get();
}

TCell* TvdCustomGridModel::FindCellByDate(TDateTime date) const
{
    // If several cells carry the same date, the first one row by row is found.
    for (int row = 0; row < FBuiltRows; ++row)
        for (int col = 0; col < FBuiltCols; ++col)
            if (TCell* cell = CellAt(row, col); cell && cell->Date == date)
                return cell;
    return nullptr;
}

void TvdCustomGridModel::SelectRange(int a, int b)
{
    // The ends may come in either order: 12 and 9 give 9 to 12 with goMultiSelect, and just 9
    // without it. Only the limits change here; the cells are marked by the next drawing pass or by
    // ApplySelection.
    FLow = std::min(a, b);
    FHigh = (FGridOptions & goMultiSelect) ? std::max(a, b) : FLow;
    RefreshIfVisible();
}

void TvdCustomGridModel::CreateCell(int col, int row)
{
    auto cell = std::make_unique<TCell>(this);
    // The slot must already exist, so callers size the column first. A cell held there before is
    // freed.
    FCells[col][row] = std::move(cell);
}

void TvdCustomGridModel::BuildCells()
{
    // The counts are raised to 1 before anything is sized by them. From here on FBuiltRows and
    // FBuiltCols describe what FCells really holds, and the loops over cells go by those.
    FRowCount = std::max(FRowCount, 1);
    FColCount = std::max(FColCount, 1);
    FCells.clear();
    FCells.resize(FColCount);
    for (auto& column : FCells)
        column.resize(FRowCount);
    FRowHeights = QList<int>(FRowCount, 0);
    FColWidths = QList<int>(FColCount, 0);
    FBuiltRows = FRowCount;
    FBuiltCols = FColCount;
    for (int col = 0; col < FColCount; ++col)
        for (int row = 0; row < FRowCount; ++row)
            CreateCell(col, row);
    // Numbering comes last, since it needs both the built counts and the cells.
    NumberCells();
}

void TvdCustomGridModel::RebuildCells()
{
    FFocusedCell = nullptr;
    FreeCells();
    BuildCells();
    RefreshIfVisible();
}

void TvdCustomGridModel::FreeCells()
{
    // The selected list and the two cell pointers refer to cells without owning them, so they must
    // let go before FCells.clear() destroys the cells.
    for (auto& column : FCells)
        for (auto& cell : column)
            FSelectedCells.Remove(cell.get());
    FFocusedCell = nullptr;
    FMovingEnd = nullptr;
    FCells.clear();
}

void TvdCustomGridModel::AddColumns(int n)
{
    if (n <= 0)
        return;
    FColCount += n;
    // Existing cells are kept, with the focus and selection on them. FCells may move its columns
    // as it grows, but each cell is allocated on its own and its address stays valid.
    for (int i = 0; i < n; ++i) {
        FCells.emplace_back();
        FCells.back().resize(FBuiltRows);
        for (int row = 0; row < FBuiltRows; ++row)
            CreateCell(int(FCells.size()) - 1, row);
        FColWidths.append(0);
    }
    FBuiltCols = int(FCells.size());
    RefreshIfVisible();
}

void TvdCustomGridModel::SetGridSize(int rows, int cols)
{
    if (rows == FRowCount && cols == FColCount)
        return;
    // Both counts are set before one rebuild, where SetRowCount and SetColCount in turn would
    // rebuild twice.
    FRowCount = rows;
    FColCount = cols;
    RebuildCells();
}

void TvdCustomGridModel::SetNumberingOrder(int order)
{
    FNumberingOrder = order;
    NumberCells();
}

void TvdCustomGridModel::NumberCells()
{
    // Any other order leaves the indexes as they are.
    if (FNumberingOrder != 0 && FNumberingOrder != 1)
        return;
    for (int col = 0; col < FBuiltCols; ++col)
        for (int row = 0; row < FBuiltRows; ++row)
            if (TCell* cell = FCells[col][row].get()) {
                cell->Row = row;
                cell->Col = col;
                // With 3 rows and 4 columns, the cell in row 1, column 2 gets 1 * 4 + 2 = 6 in
                // order 0 and 2 * 3 + 1 = 7 in order 1.
                cell->Index = FNumberingOrder == 0 ? row * FBuiltCols + col : col * FBuiltRows + row;
            }
}

void TvdCustomGridModel::SetFillColor(TColor color)
{
    FFillColor = color;
    RefreshIfVisible();
}

int TvdCustomGridModel::VisibleRowCount() const
{
    // This also rules out a division by zero. Only whole rows count: 500 pixels less an offset of
    // 20, at 48 a row, give 10.
    if (FDefaultRowHeight <= 0 || !FView || !FView->HasParent())
        return 0;
    return (FView->ParentClientRect().height() - GetTopOffset()) / FDefaultRowHeight;
}

void TvdCustomGridModel::InvalidateLayout()
{
    LayoutChanged();
    RefreshIfVisible();
}

void TvdCustomGridModel::RefreshIfVisible()
{
    if (FView && FView->Showing() && !FDrawing)
        Invalidate();
}

void TvdCustomGridModel::Invalidate()
{
    // A loading container holds back repaint requests.
    if (Container && Container->Loading())
        return;
    if (FView)
        FView->InvalidateWindow();
}

void TvdCustomGridModel::EndDragImage(int x, int y)
{
    if (FView)
        FView->EndDragImage(x, y);
}

void TvdCustomGridModel::MouseDown(Qt::MouseButton button, int x, int y)
{
    if (FocusOnClick && FView)
        FView->TakeFocus();
    // Button, point and row are recorded for any button, even one that selects nothing.
    LastButton = button;
    LastPoint = QPoint(x, y);
    TCell* cell = CellAtPoint(x, y);
    if (cell)
        LastPressedRow = cell->Row;
    if (button != Qt::LeftButton && !RightButtonSelects)
        return;
    // With the focus cleared, SetFocusedCell finds no previous cell to keep selected, so the press
    // starts a fresh selection.
    FFocusedCell = nullptr;
    PressedOnEnabled = false;
    if (cell) {
        PressedOnEnabled = cell->Enabled;
        // The anchor row must be known before SelectRange, because row selection is applied by it.
        AnchorRow = cell->Row;
        AnchorCol = cell->Col;
    }
    if (PressedOnEnabled && SelectingAllowed) {
        Extending = false;
        FSelectedCells.Clear();
        SetFocusedCell(cell);
        FMovingEnd = cell;
        SelectRange(cell->Index, cell->Index);
    }
    CaptureDragImage(DragSourceRect);
}

void TvdCustomGridModel::MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    LastMouse = QPoint(x, y);
    const bool left = buttons & Qt::LeftButton;
    // A drag extends the selection only if it began on an enabled cell and no source rectangle for
    // dragging is set.
    if (SelectingAllowed && left && PressedOnEnabled && DragSourceRect.isEmpty() && !DragMarked) {
        Extending = true;
        TCell* cell = CellAtPoint(x, y);
        // Movement within the same cell is ignored, which spares a repaint for each mouse step.
        if (cell && cell->Enabled && cell != FMovingEnd) {
            FMovingEnd = cell;
            if (FFocusedCell)
                SelectRange(FFocusedCell->Index, cell->Index);
        }
    }
    if (left && FView && HasDragImages() && FView->DragImageDragging())
        MoveDragImage(x, y);
}

void TvdCustomGridModel::MouseUp(int x, int y)
{
    // The selection is reported on release, not at each step of the drag.
    if (PressedOnEnabled)
        DoSelectCells();
    if (FView && FView->DragImageDragging())
        EndDragImage(x, y);
}

bool TvdCustomGridModel::MouseWheel(int delta)
{
    if (!Container)
        return false;
    TvdControlScrollBar& bar = Container->VertScrollBar();
    // A negative delta scrolls down: from position 100 with an increment of 20 the bar goes to
    // 120. Without a container the answer is false, so the caller can tell that the wheel was not
    // used.
    bar.SetPosition(bar.Position() + (delta < 0 ? bar.Increment() : -bar.Increment()));
    return true;
}

void TvdCustomGridModel::ScrollContainerBy(int delta)
{
    if (Container)
        Container->VertScrollBar().SetPosition(Container->VertScrollBar().Position() + delta);
}

void TvdCustomGridModel::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterKeyPressed();
        break;
    // The page keys scroll the container here and so do not reach MoveByKey, although it accepts
    // them when called directly.
    case Qt::Key_PageUp:
        ScrollContainerBy(-kPageScroll);
        break;
    case Qt::Key_PageDown:
        ScrollContainerBy(kPageScroll);
        break;
    case Qt::Key_End:
        if (!ctrl)
            EndKeyPressed();
        else if (Container)
            Container->VertScrollBar().SetPosition(Container->VertScrollBar().Range());
        break;
    case Qt::Key_Home:
        if (!ctrl)
            HomeKeyPressed();
        else if (Container)
            Container->VertScrollBar().SetPosition(0);
        break;
    case Qt::Key_Insert:
        InsertKeyPressed();
        break;
    case Qt::Key_Delete:
        DeleteKeyPressed();
        break;
    default:
        // The arrow keys arrive here; MoveByKey ignores other keys.
        MoveByKey(key, shift);
    }
}

void TvdCustomGridModel::SetColor(TColor value)
{
    FColor = value;
    RefreshIfVisible();
}

void TvdCustomGridModel::SetShowGridLines(bool value)
{
    FShowGridLines = value;
    RefreshIfVisible();
}

void TvdCustomGridModel::SetLineColor(TColor value)
{
    FLineColor = value;
    RefreshIfVisible();
}

TColor TvdCustomGridModel::HighlightColor() const
{
    // A container's colour takes precedence over the grid's own.
    return Container ? Container->HighlightColor() : FHighlightColor;
}

void TvdCustomGridModel::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = value;
    InvalidateLayout();
}

void TvdCustomGridModel::SetDefaultColWidth(int value)
{
    FDefaultColWidth = value;
    InvalidateLayout();
}

void TvdCustomGridModel::SetHeaderHeight(int value)
{
    FHeaderHeight = value;
    InvalidateLayout();
}

void TvdCustomGridModel::SetGridOptions(TGridOptions value)
{
    // FLow and FHigh are kept, so a range wider than one cell lasts until the next SelectRange
    // even when goMultiSelect is switched off.
    FGridOptions = value;
    InvalidateLayout();
}
