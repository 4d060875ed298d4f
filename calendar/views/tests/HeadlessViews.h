// Windows without a window: the views the models ask, answering from plain fields.
#pragma once
#include "calendar/views/CvdCustomGrid.h"
#include "calendar/views/CvdGridContainer.h"

#include <QStringList>

class THeadlessGridView : public IvdGridView {
public:
    QRect Client{0, 0, 250, 200};
    bool Parent = true;
    int Invalidations = 0;
    bool HasParent() const override { return Parent; }
    bool UsesOwnClientRect() const override { return true; }
    QRect ClientRect() const override { return Client; }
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
    QList<TvdChildExtent> Kids;
    QStringList Calls;
    int Invalidations = 0;
    QSize ClientSize() const override { return Client; }
    bool HasBorder() const override { return false; }
    int SystemBarThickness(TScrollBarKind) const override { return 16; }
    bool SystemBarShown(TScrollBarKind) const override { return false; }
    QList<TvdChildExtent> Children() const override { return Kids; }
    void MoveChildren(int dx, int dy) override { Calls << QStringLiteral("move %1 %2").arg(dx).arg(dy); }
    void SetSystemBar(TScrollBarKind, int, int, int) override {}
    void SetSystemBarPosition(TScrollBarKind, int) override {}
    void ApplyBarLook(TScrollBarKind) override {}
    int TrackPosition(TScrollBarKind) const override { return TrackValue; }
    void RepaintNow() override {}
    QPoint CursorPos() const override { return {}; }
    void InvalidateWindow() override { ++Invalidations; }
    void PlaceSingleGrid() override {}
    int TrackValue = 0;
};
