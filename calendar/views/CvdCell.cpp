/*
 * Implements a grid cell that works out its colours from its own state and its grid, and the list
 * of cells selected in that grid. Selecting a cell through SetSelected also enters it in the
 * grid's list, while the list writes the cell's flag directly as a friend. A cell without a grid
 * uses its stored colours as they are. The list holds plain pointers and owns no cells.
 */
#include "calendar/views/CvdCell.h"

#include "calendar/views/CvdCustomGrid.h"

void TCell::Assign(const TCell& source)
{
    FGrid = source.FGrid;
    MarkerRect = source.MarkerRect;
    Index = source.Index;
    Text = source.Text;
    Data = source.Data;
    Date = source.Date;
    Number = source.Number;
    Rect = source.Rect;
    FontStyle = source.FontStyle;
    ParentColor = source.ParentColor;
    ParentFontColor = source.ParentFontColor;
    Bitmap = source.Bitmap;
    // GetContentRect falls back to Rect when no content area is set, so the copy gets an explicit
    // rectangle that does not follow later changes to its own Rect.
    ContentRect = source.GetContentRect();
    // The colour getters are not const because they store the resolved colour in the cell, so
    // copying may update the source's colours too. The source must therefore not be an object
    // defined const.
    TCell& from = const_cast<TCell&>(source);
    FColor = from.FGrid ? from.GetColor() : from.FColor;
    FontColor = from.FGrid ? from.GetFontColor() : from.FontColor;
    DisabledColor = source.DisabledColor;
    Enabled = source.Enabled;
    InUse = source.InUse;
    Row = source.Row;
    Col = source.Col;
    FSelected = source.FSelected;
    ImageIndex = source.ImageIndex;
    UseLineColor = source.UseLineColor;
    Tag1 = source.Tag1;
    Tag2 = source.Tag2;
    Alignment = source.Alignment;
}

void TCell::Draw()
{
    if (!Enabled)
        return;
    // Reset before painting so that a value left from the previous paint does not carry over.
    Handled = false;
    if (FGrid && FGrid->View())
        FGrid->View()->PaintCell(*this);
}

TColor TCell::GetColor()
{
    if (!FGrid)
        return FColor;
    // The tests run in order of precedence: an unused cell takes DisabledColor even when
    // ParentColor is set. If none applies, the colour last stored is returned.
    if (!FGrid->Printing && FSelected && FGrid->ShowSelection() && !FGrid->BarStyleSelection)
        FColor = FGrid->HighlightColor();
    else if (!InUse)
        FColor = DisabledColor;
    else if (ParentColor)
        FColor = FGrid->Color();
    return FColor;
}

TColor TCell::GetFontColor()
{
    if (!FGrid)
        return FontColor;
    // Selection text is shown over the cell's own colour without replacing it.
    if (FSelected && !FGrid->Printing)
        return clHighlightText;
    if (ParentFontColor)
        FontColor = FGrid->FontColor;
    return FontColor;
}

void TCell::SetFontColor(TColor value)
{
    FontColor = value;
    ParentFontColor = false;
}

void TCell::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    ParentColor = false;
    if (FGrid)
        FGrid->RefreshIfVisible();
}

void TCell::SetSelected(bool on)
{
    if (on == FSelected)
        return;
    FSelected = on;
    if (on && FGrid)
        FGrid->SelectedCells().Add(this);
}

QRect TCell::GetDateLineRect() const
{
    // With left 10, top 20 and right 60 this spans (11,21) to (59,34), both corners included, so
    // the line is 14 pixels high. GetBodyRect then starts at 35.
    return QRect(QPoint(Rect.left() + 1, Rect.top() + 1), QPoint(Rect.right() - 1, Rect.top() + 14));
}

QRect TCell::GetBodyRect() const
{
    QRect body = Rect;
    body.setTop(GetDateLineRect().bottom() + 1);
    return body;
}

QRect TCell::GetInnerRect() const
{
    return QRect(QPoint(Rect.left() + 1, Rect.top() + 1), QPoint(Rect.right() - 1, Rect.bottom()));
}

int TSelectedCells::Add(TCell* cell)
{
    if (!cell || !cell->Enabled || FCells.contains(cell))
        return -1;
    // Sets the flag directly, not through SetSelected, which would call back into Add.
    cell->FSelected = true;
    FCells.append(cell);
    return int(FCells.size()) - 1;
}

void TSelectedCells::Remove(TCell* cell)
{
    if (!cell)
        return;
    cell->FSelected = false;
    FCells.removeAll(cell);
}

void TSelectedCells::Clear()
{
    const int limit = FGrid ? FGrid->CellCount() : int(FCells.size());
    for (int i = 0; i < FCells.size() && i < limit; ++i)
        FCells.at(i)->FSelected = false;
    if (FGrid)
        FGrid->ClearRange();
    FCells.clear();
    FSorted.clear();
}

void TSelectedCells::SortByIndex()
{
    FSorted.clear();
    // Padding makes text order match number order: 7 becomes "00007" and sorts before "00012".
    // This holds for indexes from 0 to 99999, and of two cells with the same index only the later
    // one is kept.
    for (TCell* cell : FCells)
        FSorted.insert(QString::number(cell->Index).rightJustified(5, u'0'), cell);
}

TCell* TSelectedCells::GetSortedCell(int position) const
{
    // FSorted is a snapshot taken by SortByIndex; Add and Remove do not update it, so sort again
    // after changing the selection and before reading positions.
    if (position < 0 || position >= FSorted.size())
        return nullptr;
    return std::next(FSorted.begin(), position).value();
}
