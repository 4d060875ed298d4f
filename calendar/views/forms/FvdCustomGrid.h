// The generic cell grid's window: paints the cells of its model into the
// off-screen bitmap (or straight on a double-buffered window) and hands
// real input to the model, then to its grid container.
#pragma once
#include "calendar/model/forms/FvdDragImageList.h"
#include "calendar/views/CvdCustomGrid.h"
#include "calendar/views/forms/FvdCustomControl.h"

class TvdGridContainer;

class TvdCustomGrid : public TvdCustomControl, public IvdGridView {
public:
    explicit TvdCustomGrid(QWidget* parent = nullptr, std::unique_ptr<TvdCustomGridModel> model = {});
    ~TvdCustomGrid() override;
    TvdCustomGridModel& Model() const { return static_cast<TvdCustomGridModel&>(ControlModel()); }
    // The container the grid sits in, or none.
    TvdGridContainer* Container() const;

    TvdImageList* GetImageList() const override;
    QRect GetDrawRect() const override { return Model().GetDrawRect(); }
    void PaintForReport() override { Model().PaintForReport(); }
    void DoBeforeReport() override;
    void DoAfterReport() override;
    // Own drag image list, or the container's.
    TvdDragImageList* GetDragImages();
    QImage DragBitmap;
    // Fills the client area with the grid's colour at half opacity.
    void DimGrid();
    void PrepareDragImage(int x, int y);
    // Runs the linked print dialog.
    std::function<void()> PrintDialog;

    // The window side of the model.
    bool HasParent() const override { return parentWidget() != nullptr; }
    bool UsesOwnClientRect() const override;
    QRect ClientRect() const override { return rect(); }
    QRect ParentClientRect() const override;
    bool Showing() const override { return isVisible(); }
    void InvalidateWindow() override { update(); }
    void TakeFocus() override;
    void FillBackground(const QRect& rect) override;
    void PaintCell(TCell& cell) override;
    void DrawHeader() override {}
    void DrawOverlay() override {}
    void ScrollRows(bool up) override;
    void CaptureDragImage(const QRect& rect) override;
    void MoveDragImage(int x, int y) override;
    void MoveDragImageInContainer(int x, int y) override;
    void EndDragImage(int x, int y) override;
    bool DragImageDragging() const override;
    void ShowPrintDialog() override;
    void SetShown(bool shown) override { setVisible(shown); }

protected:
    bool event(QEvent* event) override;
    void Paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The canvas of the running pass.
    QPainter& Canvas() const { return *TvdCustomControl::Canvas(); }

private:
    void LinkContainer();
    bool FPainting = false;
    TvdDragImageList FDragImages;
};
