// One cell of a calendar cell grid and the grid's list of selected cells.
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdTypes.h"

#include <QList>
#include <QMap>
#include <QRect>
#include <memory>

class QImage;
class TvdCustomGridModel;

class TCell {
public:
    explicit TCell(TvdCustomGridModel* grid) : FGrid(grid) {}
    virtual ~TCell() = default;
    TvdCustomGridModel* Grid() const { return FGrid; }

    // Slots in order.
    virtual void Assign(const TCell& source);
    virtual void Draw();

    TColor GetColor();
    TColor GetFontColor();
    // A colour set here outlives the grid's font colour until ParentFontColor is set again.
    void SetFontColor(TColor value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool on);
    void SetDate(TDateTime value) { Date = value; }
    void SetText(const QString& value) { Text = value; }
    QRect GetDateLineRect() const;
    QRect GetBodyRect() const;
    QRect GetContentRect() const { return ContentRect.isEmpty() ? Rect : ContentRect; }
    QRect GetInnerRect() const;

    bool Enabled = true;
    int ImageIndex = -1;
    bool InUse = true;
    TColor FontColor = clWindowText;
    bool ParentFontColor = true;
    bool ParentColor = true;
    int Row = 0;
    int Col = 0;
    // Left, top, right and bottom kept as the platform's (far edges outside).
    QRect Rect;
    int Index = 0;
    int Number = 0;
    QString Data;
    TDateTime Date = 0;
    QString Text;
    bool UseLineColor = true;
    // Freed with the cell that made it; a copy by Assign only refers to it.
    std::shared_ptr<QImage> Bitmap;
    unsigned FontStyle = 0;
    QRect MarkerRect;
    QRect ContentRect;
    int Tag1 = -1;
    int Tag2 = -1;
    bool Handled = false;
    int Alignment = 0;
    bool Fill = false;
    TColor DisabledColor = clBtnShadow;

private:
    friend class TSelectedCells;
    TvdCustomGridModel* FGrid;
    TColor FColor = clWindow;
    bool FSelected = false;
};

class TSelectedCells {
public:
    explicit TSelectedCells(TvdCustomGridModel* grid) : FGrid(grid) {}
    // -1 for a missing, disabled or listed cell; else its place in the list.
    int Add(TCell* cell);
    void Remove(TCell* cell);
    void Clear();
    int Count() const { return int(FCells.size()); }
    TCell* GetCell(int index) const { return FCells.value(index); }
    bool Contains(const TCell* cell) const { return FCells.contains(const_cast<TCell*>(cell)); }
    void SortByIndex();
    TCell* GetSortedCell(int position) const;

private:
    TvdCustomGridModel* FGrid;
    QList<TCell*> FCells;
    QMap<QString, TCell*> FSorted;
};
