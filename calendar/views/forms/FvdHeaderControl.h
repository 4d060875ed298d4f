// TvdHeaderControl: the drawn column header over TvdHeaderControlModel. It
// paints each pass into a back buffer, and drags a column's picture through
// the family's drag manager.
#pragma once
#include "calendar/views/CvdHeaderControl.h"
#include "calendar/views/forms/FvdDragManager.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

class TvdImageList;

class TvdHeaderControl : public QWidget, public IvdHeaderView, public IvdDragSource {
public:
    // model: a derived header's, kept by its owner; none makes one of its own.
    explicit TvdHeaderControl(QWidget* parent = nullptr, TvdHeaderControlModel* model = nullptr);
    ~TvdHeaderControl() override;
    TvdHeaderControlModel& Model() { return FModel; }
    const TvdHeaderControlModel& Model() const { return FModel; }
    QPointer<TvdImageList> Images;

    // IvdHeaderView
    void Repaint() override { update(); }
    void CaptureColumnImage(int index) override;
    int DragImageWidth() const override { return FDragImage.width(); }
    void BeginDragImage(int x, int y) override;
    void SetNoDropCursor(bool noDrop) override;
    void EndDragImage() override;
    // IvdDragSource
    void EndDrag(QObject* target, int x, int y) override;

protected:
    // One column into the back buffer, or straight onto the window.
    virtual void PaintColumn(QPainter& painter, const TvdHeaderColumn& column);
    void PaintColumns(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<TvdHeaderControlModel> FOwnModel;
    TvdHeaderControlModel& FModel;
    QPixmap FBuffer;
    QPixmap FDragImage;
    QPoint FPress;
};
