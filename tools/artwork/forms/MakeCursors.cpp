// Draws the calendar's four drag and size cursors into
// calendar/model/forms/resources/cursors (32 x 32, hot spots in FvdCursors.cpp).
// The pictures are committed; run this again only to change them:
//   g++ -std=c++20 -fPIC tools/artwork/forms/MakeCursors.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make-cursors
//   QT_QPA_PLATFORM=offscreen /tmp/make-cursors calendar/model/forms/resources/cursors
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

QString gFolder;

QImage Blank()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage& image, const QString& name)
{
    image.save(gFolder + "/" + name + ".png");
}

// The plain pointer with its tip at (1, 1).
void DrawPointer(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void MakeDrag()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPointer(p);
    // The appointment being carried: a small box with a dotted outline.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(QRectF(12.5, 18.5, 14, 9));
    p.setPen(QPen(QColor(0x1d, 0x4e, 0x89), 2));
    p.drawLine(QPointF(14, 20), QPointF(14, 26));
    p.end();
    Save(image, "VDDRAGCURSOR");
}

void MakeNoDrop()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 6));
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.setPen(QPen(QColor(0xc0, 0x10, 0x10), 3.5));
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.drawLine(QPointF(9, 23), QPointF(23, 9));
    p.end();
    Save(image, "VDNODRAGCURSOR");
}

// A bar with an arrow pointing up (up = true) or down from the hot spot.
void MakeSize(bool up, const QString& name)
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    const double tip = up ? 4 : 28;
    const double base = up ? 12 : 20;
    arrow.moveTo(16, tip);
    arrow.lineTo(22, base);
    arrow.lineTo(18, base);
    arrow.lineTo(18, 16);
    arrow.lineTo(14, 16);
    arrow.lineTo(14, base);
    arrow.lineTo(10, base);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 3));
    p.drawPath(arrow);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(QPointF(6, 16), QPointF(26, 16));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(6, 16), QPointF(26, 16));
    p.end();
    Save(image, name);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    MakeDrag();
    MakeNoDrop();
    MakeSize(true, "VDSIZEUPCURSOR");
    MakeSize(false, "VDSIZEDOWNCURSOR");
    return 0;
}
