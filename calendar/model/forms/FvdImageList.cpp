/*
 * Scales pictures to one size as they are added, so that drawing only copies; indexes out of range
 * are ignored.
 */
#include "calendar/model/forms/FvdImageList.h"

#include <QPainter>

int TvdImageList::Add(const QPixmap& image)
{
    Images.append(image.size() == QSize(Width, Height) ? image
                                                       : image.scaled(Width, Height, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation));
    return Count() - 1;
}

void TvdImageList::Delete(int index)
{
    // Removal shifts later images down: after deleting 1, the former index 2 draws as 1.
    if (index >= 0 && index < Count())
        Images.removeAt(index);
}

void TvdImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        painter.drawPixmap(x, y, Images.at(index));
}
