// Draws the program's own artwork into shell/resources/artwork: the splash,
// about and wizard pictures, the tray frames and the folder icons. The pictures are committed;
// run this again only to change them:
//   g++ -std=c++20 -fPIC tools/artwork/forms/MakeArtwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make-artwork
//   QT_QPA_PLATFORM=offscreen /tmp/make-artwork shell/resources/artwork
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// Set once by main() before a picture is drawn. Save() and the JPEG writers put it in front of "/"
// and the file name, so it needs no slash at its end. The folder has to exist already, since
// saving an image creates no folders.
QString gFolder;

// Used for the tray and folder icons, whose clear corners need a format with alpha. QImage takes
// PNG from the suffix added here, so name comes without one. The JPEG pictures are saved by their
// own functions.
void Save(const QImage& image, const QString& name)
{
    image.save(gFolder + "/" + name + ".png");
}

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without this fill, whatever was in the memory would
    // show round the disc or the folder.
    image.fill(Qt::transparent);
    return image;
}

// A letter: body, flap and a thin outline.
void DrawEnvelope(QPainter& p, const QRectF& r, const QColor& paper, const QColor& line)
{
    // The outline grows with the letter but never gets thinner than one unit: 18 wide on the tray
    // gives 1.125, 80 wide on the splash gives 5.
    p.setPen(QPen(line, qMax(1.0, r.width() / 16)));
    p.setBrush(paper);
    p.drawRoundedRect(r, r.width() / 14, r.width() / 14);
    QPainterPath flap;
    // The flap starts one unit inside the upper corners and dips to 58 % of the height. For the
    // tray letter (top 10, height 13) the dip is at y 17.54.
    flap.moveTo(r.topLeft() + QPointF(1, 1));
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.58);
    flap.lineTo(r.topRight() + QPointF(-1, 1));
    // An open path is filled as if it were closed. With the paper brush still set, the flap's fill
    // would paint over the inner part of the top outline. The painter is left with no brush and
    // the letter's pen, so callers set their own afterwards.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

// The picture shared by all eleven tray frames, drawn for a 32 x 32 image. Only what the caller
// paints on top differs, so the disc and letter stand still while an animation runs.
void DrawTrayBase(QPainter& p)
{
    // The light comes from the upper left: the gradient's centre lies off the disc's centre (16,
    // 16). Its radius of 22 about reaches the far rim at the lower right (7.2 + 15 = 22.2), so the
    // dark end colour falls just there.
    QRadialGradient disc(QPointF(12, 10), 22);
    disc.setColorAt(0, QColor(0x4f, 0x9d, 0xe0));
    disc.setColorAt(1, QColor(0x1d, 0x4e, 0x89));
    p.setPen(QPen(QColor(0x12, 0x33, 0x5c), 1.2));
    p.setBrush(disc);
    // With half the 1.2 pen added, the rim runs from 0.4 to 31.6 and is not cut by the image's
    // edge.
    p.drawEllipse(QRectF(1, 1, 30, 30));
    DrawEnvelope(p, QRectF(7, 10, 18, 13), QColor(0xfa, 0xfa, 0xf4), QColor(0x1d, 0x4e, 0x89));
}

// Writes one idle frame, four for new mail and six for checking. The frame number goes into the
// file name and counts from 1 in both animations.
void MakeTrayIcons()
{
    QImage idle = Blank(32, 32);
    {
        // The block ends the painter before the image is saved. The loops below call p.end() for
        // the same reason.
        QPainter p(&idle);
        p.setRenderHint(QPainter::Antialiasing);
        DrawTrayBase(p);
    }
    Save(idle, "TRAYICON_0");

    // New mail: a star in the corner that grows and glows over four frames.
    for (int frame = 1; frame <= 4; ++frame) {
        QImage image = Blank(32, 32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        DrawTrayBase(p);
        // From 5.2 in the first frame to 8.8 in the fourth.
        const double radius = 4.0 + frame * 1.2;
        const QPointF centre(24, 8);
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting straight up. As y grows downwards, a growing
            // angle runs clockwise.
            const double angle = -M_PI / 2 + i * M_PI / 5;
            // Even points are the tips, odd ones the notches between them at 45 % of the radius:
            // 5.2 and 2.34 in the first frame.
            const double rr = i % 2 ? radius * 0.45 : radius;
            const QPointF pt = centre + QPointF(qCos(angle) * rr, qSin(angle) * rr);
            // The first point has to be a move, or the path would begin with a line from (0, 0).
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        // Joins the last notch to the first tip. The fill would close by itself, but the outline
        // would keep a gap there.
        star.closeSubpath();
        p.setPen(QPen(QColor(0x8a, 0x52, 0x00), 1));
        // Saturation falls from 225 to 135 while the brightness stays full, so the star turns
        // paler as it grows.
        p.setBrush(QColor::fromHsv(45, 255 - frame * 30, 255));
        p.drawPath(star);
        p.end();
        Save(image, QString("TRAYICONNEW_%1").arg(frame));
    }

    // Checking: a green dot runs round the disc in six steps.
    for (int frame = 1; frame <= 6; ++frame) {
        QImage image = Blank(32, 32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        DrawTrayBase(p);
        for (int trail = 0; trail < 3; ++trail) {
            // Each step is 60 degrees, and each trailing dot lies one step behind. Frame 1 has its
            // head at -30 degrees and its first trail dot at the top, just where the head of frame
            // 6 stands, so the loop closes without a jump.
            const double angle = -M_PI / 2 + (frame - trail) * M_PI / 3;
            // The largest dot reaches 12.5 + 3.4 = 15.9 from the centre and so stays inside the
            // image.
            const QPointF pt(16 + qCos(angle) * 12.5, 16 + qSin(angle) * 12.5);
            QColor dot(0x5c, 0xe0, 0x5c);
            // Alpha runs 255, 175, 95 and the radius below 3.4, 2.7, 2.0, so the tail fades and
            // shrinks.
            dot.setAlpha(255 - trail * 80);
            // The letter's pen is still set from DrawTrayBase() and would put a dark ring round
            // the dots.
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            p.drawEllipse(pt, 3.4 - trail * 0.7, 3.4 - trail * 0.7);
        }
        p.end();
        Save(image, QString("TRAYICONCHECK_%1").arg(frame));
    }
}

// Draws on a 16-unit square in one base colour: a darker back with its tab first, then the front
// over it. The outline is darker still. Most corners lie on half units, so a line one unit wide
// fills whole pixels and stays sharp under antialiasing.
void DrawFolder(QPainter& p, const QColor& colour, bool open)
{
    const QColor dark = colour.darker(150);
    p.setPen(QPen(dark, 1));
    p.setBrush(colour.darker(110));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(colour);
    if (open) {
        // The open front leans: its top edge is moved two units to the right of its bottom edge
        // and starts one unit lower than the closed front, so more of the back shows.
        QPolygonF front({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)});
        p.drawPolygon(front);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
}

// Small emblems drawn over a folder or on their own.
enum class Emblem { None, Arrow, ArrowOut, Check, Cross, Pencil, Globe, Stack, Page, Junk, Person, Calendar, Grid,
                    Sun, Year, Clock, Cloud, Star, Plus };

// Draws on the same 16-unit square as DrawFolder() and never clears it, so it can go over a folder
// or on an empty image. The switch has no default: a new enumerator without a case here draws
// nothing.
void DrawEmblem(QPainter& p, Emblem emblem)
{
    const QColor ink(0x20, 0x20, 0x30);
    // The starting pen and brush for every case. Emblems made of strokes alone set their own pen;
    // the filled ones keep this one as outline and change the brush.
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    switch (emblem) {
    case Emblem::None: break;
    case Emblem::Arrow:
        p.setPen(QPen(QColor(0x10, 0x70, 0x20), 1.8));
        p.drawLine(QPointF(10, 6), QPointF(10, 12));
        // The two head strokes meet at y 12.3, a little past the end of the shaft, so the shaft
        // does not blunt the tip. ArrowOut mirrors this at 6.7.
        p.drawLine(QPointF(7.5, 9.5), QPointF(10, 12.3));
        p.drawLine(QPointF(12.5, 9.5), QPointF(10, 12.3));
        break;
    case Emblem::ArrowOut:
        p.setPen(QPen(QColor(0xb0, 0x30, 0x10), 1.8));
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
        p.drawLine(QPointF(7.5, 9.5), QPointF(10, 6.7));
        p.drawLine(QPointF(12.5, 9.5), QPointF(10, 6.7));
        break;
    case Emblem::Check:
        p.setPen(QPen(QColor(0x10, 0x80, 0x10), 1.8));
        p.drawPolyline(QPolygonF({QPointF(6, 9.5), QPointF(8.5, 12), QPointF(13, 6.5)}));
        break;
    case Emblem::Cross:
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.6));
        p.drawLine(QPointF(6.5, 7), QPointF(12.5, 13));
        p.drawLine(QPointF(12.5, 7), QPointF(6.5, 13));
        break;
    case Emblem::Pencil:
        p.setPen(QPen(QColor(0xa0, 0x60, 0x00), 2));
        p.drawLine(QPointF(6.5, 12.5), QPointF(12.5, 6.5));
        break;
    case Emblem::Globe:
        p.setBrush(QColor(0x60, 0xb0, 0xf0));
        p.drawEllipse(QPointF(10.5, 10), 4, 4);
        p.drawLine(QPointF(6.5, 10), QPointF(14.5, 10));
        p.drawEllipse(QPointF(10.5, 10), 1.6, 4);
        break;
    case Emblem::Stack:
        // The opaque fill matters: each sheet is painted over the one before, two units to the
        // left and three down, so the last one lies in front.
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        p.drawRect(QRectF(5.5, 3.5, 8, 5));
        p.drawRect(QRectF(3.5, 6.5, 8, 5));
        p.drawRect(QRectF(1.5, 9.5, 8, 5));
        break;
    case Emblem::Page:
        p.setBrush(QColor(0xff, 0xfd, 0xe8));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case Emblem::Junk:
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRect(QRectF(4.5, 5.5, 7, 9));
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(6.5, 3), QPointF(9.5, 3));
        break;
    case Emblem::Person:
        p.setBrush(QColor(0xf0, 0xc0, 0x90));
        p.drawEllipse(QPointF(8, 5), 2.6, 2.6);
        p.setBrush(QColor(0x40, 0x70, 0xc0));
        // Qt counts these angles in sixteenths of a degree, so this is the upper half of the
        // ellipse. The box runs from 8.5 to 18.5, which puts the flat edge of the shoulders at
        // 13.5.
        p.drawChord(QRectF(3.5, 8.5, 9, 10), 0, 180 * 16);
        break;
    case Emblem::Calendar:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        // fillRect() draws no outline, so the band fits inside the frame already drawn.
        p.fillRect(QRectF(3, 4, 10, 2.5), QColor(0xd0, 0x30, 0x30));
        // x takes 4, 7, 10 and y takes 8, 11: six day marks below the band.
        for (int x = 4; x <= 11; x += 3)
            for (int y = 8; y <= 11; y += 3)
                p.fillRect(QRectF(x, y, 1.5, 1.5), ink);
        break;
    case Emblem::Grid:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(2.5, 6), QPointF(13.5, 6));
        p.drawLine(QPointF(2.5, 9.5), QPointF(13.5, 9.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
        break;
    case Emblem::Sun:
        p.setBrush(QColor(0xff, 0xc8, 0x20));
        p.drawEllipse(QPointF(8, 8), 3.2, 3.2);
        for (int i = 0; i < 8; ++i) {
            // Eight rays 45 degrees apart. They start at 4.6, clear of the disc, which ends at 3.8
            // with its outline.
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(8 + qCos(a) * 4.6, 8 + qSin(a) * 4.6), QPointF(8 + qCos(a) * 6.6, 8 + qSin(a) * 6.6));
        }
        break;
    case Emblem::Year:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        // Four columns (3, 6, 9, 12) by three rows (4, 7, 10) give twelve squares, one for each
        // month.
        for (int x = 3; x <= 12; x += 3)
            for (int y = 4; y <= 11; y += 3)
                p.fillRect(QRectF(x, y, 2, 2), QColor(0x30, 0x80, 0x30));
        break;
    case Emblem::Clock:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Emblem::Cloud:
        p.setBrush(QColor(0xe8, 0xf0, 0xff));
        p.drawEllipse(QPointF(6, 9), 3.5, 3);
        // Painted second, so its fill hides the part of the first ellipse's outline that lies
        // under it.
        p.drawEllipse(QPointF(10, 8), 4, 3.5);
        break;
    case Emblem::Star:
        p.setBrush(QColor(0xff, 0xd0, 0x30));
        p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(10, 6), QPointF(14.5, 6.2), QPointF(11, 9.2),
                                 QPointF(12.3, 14), QPointF(8, 11.2), QPointF(3.7, 14), QPointF(5, 9.2),
                                 QPointF(1.5, 6.2), QPointF(6, 6)}));
        break;
    case Emblem::Plus:
        p.setPen(QPen(QColor(0x10, 0x60, 0xb0), 1.8));
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        break;
    }
}

// One row of the icon table. MakeFolderIcons() reads open and colour only when folder is true, so
// rows without a folder can leave the colour unset.
struct FolderIcon {
    bool folder;
    bool open;
    QColor colour;
    Emblem emblem;
};

// Icon numbers of the folder tree.
const FolderIcon kFolderIcons[25] = {
    {true, false, QColor(0xf3, 0xc8, 0x4b), Emblem::None},      // 0 folder
    {true, true, QColor(0xf3, 0xc8, 0x4b), Emblem::None},       // 1 open folder
    {true, false, QColor(0xe8, 0xb0, 0x3a), Emblem::Plus},      // 2 folder with sub-folders, collapsed
    {true, true, QColor(0xe8, 0xb0, 0x3a), Emblem::None},       // 3 folder with sub-folders, expanded
    {true, false, QColor(0x9c, 0xd0, 0x8a), Emblem::Arrow},     // 4 In
    {true, false, QColor(0xf0, 0xa0, 0x80), Emblem::ArrowOut},  // 5 Out
    {true, false, QColor(0xa8, 0xc8, 0xf0), Emblem::Check},     // 6 Sent
    {true, false, QColor(0xc0, 0xc0, 0xc0), Emblem::Cross},     // 7 Trash
    {true, false, QColor(0xf0, 0xe0, 0x90), Emblem::Pencil},    // 8 Draft, Search
    {true, false, QColor(0xd0, 0xb0, 0xf0), Emblem::Star},      // 9 marked folder
    {true, false, QColor(0x9c, 0xc8, 0xe8), Emblem::Globe},     // 10 server-backed
    {false, false, QColor(), Emblem::Stack},                    // 11 local folders, collapsed
    {false, true, QColor(), Emblem::Stack},                     // 12 local folders, expanded
    {false, false, QColor(), Emblem::Cloud},                    // 13 online folders, collapsed
    {false, true, QColor(), Emblem::Globe},                     // 14 online folders, expanded
    {true, false, QColor(0xb8, 0xd8, 0xa0), Emblem::None},      // 15 group, collapsed
    {true, true, QColor(0xb8, 0xd8, 0xa0), Emblem::None},       // 16 group, expanded
    {false, false, QColor(), Emblem::Page},                     // 17 notes, diary, quick guide
    {false, false, QColor(), Emblem::Junk},                     // 18 junk mail
    {false, false, QColor(), Emblem::Person},                   // 19 contacts
    {false, false, QColor(), Emblem::Calendar},                 // 20 calendar
    {false, false, QColor(), Emblem::Clock},                    // 21 planner
    {false, false, QColor(), Emblem::Grid},                     // 22 tasks
    {false, false, QColor(), Emblem::Sun},                      // 23 today
    {false, false, QColor(), Emblem::Year},                     // 24 year
};

// The position in kFolderIcons is the number in the file name, so a row put in the middle
// renumbers every picture after it.
void MakeFolderIcons()
{
    // The bound repeats the array's length, and both have to change together. A missing last row
    // would be zero-filled and come out as an empty picture.
    for (int i = 0; i < 25; ++i) {
        QImage image = Blank(16, 16);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const FolderIcon& icon = kFolderIcons[i];
        if (icon.folder)
            DrawFolder(p, icon.colour, icon.open);
        // After the folder, whose opaque front would otherwise cover the emblem.
        DrawEmblem(p, icon.emblem);
        p.end();
        Save(image, QString("FOLDERICON_%1").arg(i));
    }
}

void MakeSplash()
{
    // No alpha, as JPEG cannot store it. The gradient below covers the whole rectangle, so the
    // image needs no fill first.
    QImage image(420, 240, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(0x0f, 0x2c, 0x54));
    sky.setColorAt(0.7, QColor(0x1f, 0x6f, 0x9a));
    sky.setColorAt(1, QColor(0x3f, 0xa8, 0xb8));
    p.fillRect(image.rect(), sky);
    // Soft rings behind the title.
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 18 + i * 6), 1.5));
        p.setBrush(Qt::NoBrush);
        // Six rings with radii from 40 to 150 that get less faint outwards (alpha 18 to 48). The
        // large ones run off the image and are cut there.
        p.drawEllipse(QPointF(330, 70), 40 + i * 22, 40 + i * 22);
    }
    // The letter is tilted about its own upper left corner, which translate() puts at (300, 44).
    // Without the restore, the title and the line below would be moved and tilted too.
    p.save();
    p.translate(300, 44);
    p.rotate(-8);
    DrawEnvelope(p, QRectF(0, 0, 80, 56), QColor(0xfb, 0xfb, 0xf2), QColor(0x1d, 0x4e, 0x89));
    p.restore();
    // The size is in points, so its pixels depend on the platform's resolution: at 96 dpi, 40
    // points are about 53 pixels, which fits the 70 of the title's box.
    QFont title("DejaVu Sans", 40, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(0xf4, 0xf8, 0xff));
    p.drawText(QRectF(28, 40, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, "Sorla");
    QFont sub("DejaVu Sans", 11);
    p.setFont(sub);
    p.setPen(QColor(0xc8, 0xdc, 0xf0));
    p.drawText(QRectF(32, 108, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, "Mail, contacts and calendar");
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawLine(QPointF(30, 196), QPointF(390, 196));
    p.end();
    image.save(gFolder + "/SPLASH.jpg", "JPEG", 92);
}

// The about box: the labels of the box stand on the lower band.
void MakeAbout()
{
    QImage image(400, 260, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(0x0f, 0x2c, 0x54));
    sky.setColorAt(1, QColor(0x1f, 0x6f, 0x9a));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 16 + i * 6), 1.5));
        // No brush has been set on this new painter, so the rings stay hollow.
        p.drawEllipse(QPointF(320, 60), 30 + i * 20, 30 + i * 20);
    }
    p.save();
    p.translate(292, 36);
    p.rotate(-8);
    DrawEnvelope(p, QRectF(0, 0, 64, 45), QColor(0xfb, 0xfb, 0xf2), QColor(0x1d, 0x4e, 0x89));
    p.restore();
    p.setFont(QFont("DejaVu Sans", 30, QFont::Bold));
    p.setPen(QColor(0xf4, 0xf8, 0xff));
    p.drawText(QRectF(24, 24, 260, 56), Qt::AlignLeft | Qt::AlignVCenter, "Sorla");
    // Has to come after the rings: the largest reaches down to y 170 and would otherwise run
    // across the labels. At alpha 235 about 8 % of the background still shows through.
    p.fillRect(QRectF(0, 120, 400, 140), QColor(255, 255, 255, 235));
    p.setPen(QPen(QColor(0x1d, 0x4e, 0x89), 2));
    p.drawLine(QPointF(0, 120), QPointF(400, 120));
    p.end();
    image.save(gFolder + "/ABOUT.jpg", "JPEG", 92);
}

// The setup wizard's picture: a tall band on the left of the white pages.
void MakeWizardSplash()
{
    QImage image(150, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, 300);
    band.setColorAt(0, QColor(0x0f, 0x2c, 0x54));
    band.setColorAt(1, QColor(0x3f, 0xa8, 0xb8));
    p.fillRect(image.rect(), band);
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 20 + i * 8), 1.5));
        // The rings share their centre with the letter to within a unit; the outermost, with
        // radius 78, just passes the sides of the 150 wide band.
        p.drawEllipse(QPointF(75, 110), 24 + i * 18, 24 + i * 18);
    }
    DrawEnvelope(p, QRectF(45, 90, 60, 42), QColor(0xfb, 0xfb, 0xf2), QColor(0x1d, 0x4e, 0x89));
    p.setFont(QFont("DejaVu Sans", 18, QFont::Bold));
    p.setPen(QColor(0xf4, 0xf8, 0xff));
    p.drawText(QRectF(0, 230, 150, 40), Qt::AlignCenter, "Sorla");
    p.end();
    image.save(gFolder + "/WIZARDSPLASH.jpg", "JPEG", 92);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before text is drawn, because Qt's fonts need a running QGuiApplication.
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go to the current folder.
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    MakeTrayIcons();
    MakeFolderIcons();
    MakeSplash();
    MakeAbout();
    MakeWizardSplash();
    return 0;
}
