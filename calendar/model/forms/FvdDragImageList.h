// The image carried while an appointment is dragged, with its hot spot and
// the point where it was dropped.
#pragma once
#include <QPixmap>
#include <QPoint>
#include <functional>

class TvdDragImageList {
public:
    QPixmap Image;
    QPoint HotSpot;
    // Written by the grids while dragging; after EndDrag, the image's top-left corner.
    QPoint DropPoint;

    void SetDragImage(const QPixmap& image, const QPoint& hotSpot);
    bool Dragging() const { return FDragging; }
    void BeginDrag() { FDragging = true; }
    void EndDrag();

private:
    bool FDragging = false;
};
