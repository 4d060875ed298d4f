// The drawn column header of the calendar family: columns with their widths
// and clamps, automatic columns sized to the parent's width by ratios taken
// once, the column rectangles, which column a press selects, and dragging a
// column to another place. The widget (forms/FvdHeaderControl) paints and
// forwards the mouse.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"

#include <QRect>
#include <QVariant>
#include <functional>
#include <memory>

class TvdHeaderControlModel;

// What the header asks of its window.
class IvdHeaderView {
public:
    virtual ~IvdHeaderView() = default;
    virtual void Repaint() = 0;
    // The column's picture becomes the drag image, pressed.
    virtual void CaptureColumnImage(int index) = 0;
    virtual int DragImageWidth() const = 0;
    // The first move of a drag starts it; later moves follow the pointer.
    virtual void BeginDragImage(int x, int y) = 0;
    virtual void SetNoDropCursor(bool noDrop) = 0;
    virtual void EndDragImage() = 0;
};

class TvdHeaderColumn : public TvdCollectionItem {
public:
    explicit TvdHeaderColumn(TvdCollection& collection);
    TvdHeaderControlModel* Header() const;

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TColor HeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool AutoResize() const { return FAutoResize; }
    void SetAutoResize(bool value);
    const TvdFont& Font() const { return FFont; }
    void SetFont(const TvdFont& value);
    // An opaque picture the widget fills; white is transparent.
    const QVariant& Glyph() const { return FGlyph; }
    void SetGlyph(const QVariant& value);
    bool Resizable = true;
    bool Draggable = true;
    // The share of the automatic width, 0 until first computed.
    double Ratio = 0;

    QRect ColumnRect() const;

protected:
    void RepaintHeader() const;
    void RearrangeHeader() const;

private:
    // The automatic sizing writes the width past the clamps.
    friend class TvdHeaderControlModel;
    QString FCaption;
    TColor FHeaderColor = clBtnFace;
    TColor FColor = clWindow;
    bool FEnabled = true;
    bool FVisible = true;
    int FWidth = 75;
    int FMaxWidth = 0;
    int FMinWidth = 0;
    int FImageIndex = -1;
    bool FAutoResize = false;
    TvdFont FFont;
    QVariant FGlyph;
};

class TvdHeaderColumns : public TvdCollection {
public:
    explicit TvdHeaderColumns(TvdHeaderControlModel* header, TItemFactory itemClass = ItemClass<TvdHeaderColumn>());
    TvdHeaderControlModel* Header() const { return FHeader; }
    TvdHeaderColumn* Items(int index) const { return static_cast<TvdHeaderColumn*>(GetItem(index)); }
    TvdHeaderColumn* Add() { return static_cast<TvdHeaderColumn*>(TvdCollection::Add()); }
    // The first visible column whose rectangle holds the point.
    TvdHeaderColumn* ColumnAt(int x, int y) const;
    void Update(TvdCollectionItem* item) override;
    // Paints the columns' backgrounds instead of the plain gradient; none here.
    virtual bool HasGradient() const { return false; }

private:
    TvdHeaderControlModel* FHeader;
};

class TvdHeaderControlModel {
public:
    explicit TvdHeaderControlModel(IvdHeaderView* view = nullptr);
    virtual ~TvdHeaderControlModel();
    TvdHeaderControlModel(const TvdHeaderControlModel&) = delete;
    TvdHeaderControlModel& operator=(const TvdHeaderControlModel&) = delete;
    void SetView(IvdHeaderView* view) { FView = view; }

    TvdHeaderColumns& HeaderColumns() const { return *FColumns; }
    // A derived header brings its own column class.
    void SetHeaderColumns(std::unique_ptr<TvdHeaderColumns> columns);

    // The virtual slots, in order.
    virtual void ResizeColumns(int availableWidth);
    virtual void Rearrange();
    virtual void DoSelectColumn(TvdHeaderColumn* column);
    virtual void DragColumnTo(int x, int y);

    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void Repaint() const;

    // The header's offset in its parent and its client rectangle.
    int Left = 0;
    QRect Client{0, 0, 0, 18};
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    TColor SelectedColor = cl3DDkShadow;
    TColor SelectedFontColor = 0xFFFFFF;
    TColor Color = clWindow;
    TvdFont Font;
    std::function<void(TvdHeaderControlModel* sender, TvdHeaderColumn* column)> OnSelectColumn;

    TvdHeaderColumn* CapturedColumn() const { return FCaptured; }
    TvdHeaderColumn* HotColumn() const { return FHot; }
    bool ButtonDown() const { return FButtonDown; }
    bool Dragging() const { return FDragging; }

private:
    IvdHeaderView* FView;
    std::unique_ptr<TvdHeaderColumns> FColumns;
    bool FFlat = false;
    bool FButtonDown = false;
    bool FDragging = false;
    TvdHeaderColumn* FCaptured = nullptr;
    TvdHeaderColumn* FHot = nullptr;
};
