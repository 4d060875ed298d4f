// Images of one size, drawn by index: what the calendar's cells and combo
// items take their pictures from.
#pragma once
#include <QList>
#include <QObject>
#include <QPixmap>

class QPainter;

// A QObject so that the panels and combo boxes that show it (and do not own
// it) let go of it when it is destroyed.
class TvdImageList : public QObject {
public:
    TvdImageList(int width, int height, QObject* parent = nullptr) : QObject(parent), Width(width), Height(height) {}
    int Width;
    int Height;
    QList<QPixmap> Images;

    int Count() const { return int(Images.size()); }
    int Add(const QPixmap& image);
    void Delete(int index);
    void Draw(QPainter& painter, int x, int y, int index) const;
};
