// Windows without a window: the views the models ask, answering from plain fields.
#pragma once
#include "calendar/views/CvdCustomGrid.h"
#include "calendar/views/CvdGridContainer.h"
#include "calendar/views/CvdMultiMonths.h"

#include <QMap>

#include <QStringList>

// Stands in for the windows behind the grid, grid container and month calendar models, so their
// layout and input logic can run without a display. Queries are answered from public fields or
// constants that a test can set or rely on, and painting calls do nothing or leave a count or
// record. Some setters write back into the same fields, so a model that resizes something reads
// the new size on its next query.
class THeadlessGridView : public IvdGridView {
public:
    QRect Client{0, 0, 250, 200};
    bool Parent = true;
    int Invalidations = 0;
    bool HasParent() const override { return Parent; }
    bool UsesOwnClientRect() const override { return true; }
    QRect ClientRect() const override { return Client; }
    // The same rectangle as the view's own, so the answer does not depend on which of the two is
    // asked for.
    QRect ParentClientRect() const override { return Client; }
    bool Showing() const override { return true; }
    void InvalidateWindow() override { ++Invalidations; }
    void TakeFocus() override {}
    void FillBackground(const QRect&) override {}
    void PaintCell(TCell&) override {}
    void DrawHeader() override {}
    void DrawOverlay() override {}
    void ScrollRows(bool) override {}
    void CaptureDragImage(const QRect&) override {}
    void MoveDragImage(int, int) override {}
    void MoveDragImageInContainer(int, int) override {}
    void EndDragImage(int, int) override {}
    bool DragImageDragging() const override { return false; }
    void ShowPrintDialog() override {}
    void SetShown(bool) override {}
};

class THeadlessBoxView : public IvdGridContainerView {
public:
    QSize Client{400, 300};
    // Filled by the test before the layout runs; the position in this list is the index that
    // SetChildBounds receives.
    QList<TvdChildExtent> Kids;
    QStringList Calls;
    int Invalidations = 0;
    QSize ClientSize() const override { return Client; }
    bool HasBorder() const override { return false; }
    int SystemBarThickness(TScrollBarKind) const override { return 16; }
    bool SystemBarShown(TScrollBarKind) const override { return false; }
    QList<TvdChildExtent> Children() const override { return Kids; }
    // Records the shift as text, "move 0 -20" for example, and leaves the bounds in Kids as they
    // were.
    void MoveChildren(int dx, int dy) override { Calls << QStringLiteral("move %1 %2").arg(dx).arg(dy); }
    // Writes into Kids, so the next Children call reports the new bounds. The index must exist in
    // the list.
    void SetChildBounds(int index, const QRect& bounds) override { Kids[index].Bounds = bounds; }
    void SetSystemBar(TScrollBarKind, int, int, int) override {}
    void SetSystemBarPosition(TScrollBarKind, int) override {}
    void ApplyBarLook(TScrollBarKind) override {}
    // One value serves both bar kinds, so a test sets TrackValue for the bar it is about to
    // scroll.
    int TrackPosition(TScrollBarKind) const override { return TrackValue; }
    void RepaintNow() override {}
    QPoint CursorPos() const override { return {}; }
    void InvalidateWindow() override { ++Invalidations; }
    void PlaceSingleGrid() override {}
    int TrackValue = 0;
};

// A month calendar's window without a window: every text is 6 pixels a
// character and 13 high.

class THeadlessMonthView : public IvdMultiMonthsView {
public:
    QRect Client{0, 0, 226, 200};
    int Invalidations = 0;
    int Focus = 0;
    int PaintedDays = 0;
    int Popups = 0;
    bool Capture = false;
    QStringList Messages;
    // Gains one entry per paint of a month's headings, in paint order.
    QList<TvdMonthHeadings> Headings;
    QMap<int, QPoint> FooterButtons;
    bool HasParent() const override { return true; }
    QRect ClientRect() const override { return Client; }
    void InvalidateWindow() override { ++Invalidations; }
    void TakeFocus() override { ++Focus; }
    bool HasMouseCapture() const override { return Capture; }
    void FillBackground(TColor) override {}
    void PaintDay(TDay&) override { ++PaintedDays; }
    void FrameMonth(const QRect&, TColor) override {}
    // A fixed width keeps expected positions independent of installed fonts: "March" measures 30.
    int TextWidth(const QString& text) const override { return 6 * int(text.size()); }
    int TextHeight(const QString&) const override { return 13; }
    void PaintHeadings(const TvdMonthHeadings& h) override { Headings << h; }
    void ShowFooterButton(TSelectionButtonKind, bool) override {}
    // Keyed by button kind, so placing a button again replaces its earlier position.
    void PlaceFooterButton(TSelectionButtonKind kind, const QPoint& p) override { FooterButtons[kind] = p; }
    void ShowMessage(const QString& text) override { Messages << text; }
    // Keeps the top left corner and changes the size that ClientRect reports from then on.
    void ResizeTo(const QSize& size) override { Client.setSize(size); }
    void ShowMonthYearPopup() override { ++Popups; }
    void SetWidth(int width) override { Client.setWidth(width); }
    void SetHeight(int height) override { Client.setHeight(height); }
    bool SizeParentWidth(int) override { return false; }
};
