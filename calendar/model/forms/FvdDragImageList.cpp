/*
 * Keeps the dragged picture and finally turns the drop point into its corner.
 */
#include "calendar/model/forms/FvdDragImageList.h"

void TvdDragImageList::SetDragImage(const QPixmap& image, const QPoint& hotSpot)
{
    Image = image;
    HotSpot = hotSpot;
}

void TvdDragImageList::EndDrag()
{
    // A drop at (100, 80) with hot spot (10, 5) gives (90, 75).
    DropPoint -= HotSpot;
    FDragging = false;
}
