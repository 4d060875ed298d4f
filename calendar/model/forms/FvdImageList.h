// Images of one size, drawn by index: what the calendar's cells and combo
// items take their pictures from.
#pragma once
#include <QList>
#include <QPixmap>

class QPainter;

class TvdImageList {
public:
    TvdImageList(int width, int height) : Width(width), Height(height) {}
    int Width;
    int Height;
    QList<QPixmap> Images;

    int Count() const { return int(Images.size()); }
    int Add(const QPixmap& image);
    void Delete(int index);
    void Draw(QPainter& painter, int x, int y, int index) const;
};
