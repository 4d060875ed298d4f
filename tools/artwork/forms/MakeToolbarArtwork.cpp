// Draws the program's own toolbar artwork into shell/resources/artwork/:
// the Windows toolbar glyphs "WTOOLnnS" (16 px) and "WTOOLnnL" (32 px), which
// the built-in skin's buttons use too, the skin buttons' own "WTOOLnnLA", the
// skin toolbar's background "SKINABACK" and the message list's "INDEXMSG01"
// and "INDEXMSG02".
// Run once by hand (offscreen):
//   g++ -std=c++20 -fPIC tools/artwork/forms/MakeToolbarArtwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make-artwork
//   QT_QPA_PLATFORM=offscreen /tmp/make-artwork shell/resources/artwork
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

using TDraw = std::function<void(QPainter&)>;

// Every glyph is drawn on a 32-unit square.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    // The painter scales pen widths as well: this line is 3.5 pixels wide at 32 pixels and 1.75 at
    // 16.
    p.setPen(QPen(c, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // Runs backwards, from the tip to the start, so that the copies made of it below begin at the
    // tip.
    const QLineF line(to, from);
    for (const qreal turn : {30.0, -30.0}) {
        QLineF head = line;
        head.setLength(8);
        // setLength() and setAngle() keep the first point, so each stroke leaves the tip 30
        // degrees to one side of the shaft. For an arrow from (16, 28) to (16, 4) they end near
        // (20, 10.9) and (12, 10.9).
        head.setAngle(line.angle() + turn);
        p.drawLine(head);
    }
}

// The paper colour is the caller's choice. The brush stays set afterwards, so a glyph that adds a
// hollow shape has to clear it first.
void Envelope(QPainter& p, const QColor& c)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(c);
    p.drawRect(QRectF(4, 9, 24, 17));
    // A polyline is never filled, so the flap is only a line on the paper.
    p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(16, 19), QPointF(28, 9)}));
}

void Page(QPainter& p)
{
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 18, 26));
    // Five lines of writing, at y 9, 13, 17, 21 and 25. A letter drawn afterwards lies over them.
    for (int y = 9; y < 26; y += 4)
        p.drawLine(QPointF(10, y), QPointF(22, y));
}

void Letter(QPainter& p, const QString& text, const QColor& c)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A size in pixels follows the painter's scale and not the screen's resolution, so the letter
    // keeps its proportion to the glyph: 22 units become 11 pixels in the small picture.
    font.setPixelSize(text.size() > 1 ? 14 : 22);
    p.setFont(font);
    p.setPen(c);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

// The rim is a darker shade of the fill, so one colour is enough. The centre is fixed at (16, 16),
// which lets discs of different radius be stacked into rings.
void Disc(QPainter& p, const QColor& c, qreal r = 12)
{
    p.setPen(QPen(c.darker(140), 1.5));
    p.setBrush(c);
    p.drawEllipse(QPointF(16, 16), r, r);
}

const QColor kBlue(40, 100, 190), kGreen(40, 150, 60), kRed(200, 40, 40), kGold(230, 180, 40);

// Pairs each picture's number with the function that draws it. main() turns the number into the
// file name, so changing one renames its files. 16 is absent because main() draws it itself in two
// states. Within an entry the order of calls is the order of painting, with later shapes on top.
QList<std::pair<int, TDraw>> Glyphs()
{
    return {
        {1, [](QPainter& p) { Envelope(p, QColor(250, 240, 200)); Arrow(p, {16, 1}, {16, 14}, kGreen); }},
        {2, [](QPainter& p) { Disc(p, kRed); Letter(p, QStringLiteral("X"), Qt::white); }},
        {3, [](QPainter& p) { Envelope(p, QColor(220, 235, 255)); Arrow(p, {16, 16}, {16, 2}, kBlue); }},
        {4, [](QPainter& p) { Page(p); Letter(p, QStringLiteral("+"), kGreen); }},
        {5, [](QPainter& p) { Envelope(p, Qt::white); Arrow(p, {28, 20}, {6, 20}, kBlue); }},
        {6, [](QPainter& p) { Envelope(p, Qt::white); Arrow(p, {28, 16}, {8, 16}, kBlue); Arrow(p, {28, 24}, {4, 24}, kBlue); }},
        {7, [](QPainter& p) { Envelope(p, Qt::white); Arrow(p, {4, 20}, {28, 20}, kGreen); }},
        {8, [](QPainter& p) { Envelope(p, Qt::white); Arrow(p, {6, 28}, {26, 14}, kGreen); }},
        {9, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             p.setBrush(kGold);
             p.drawPolygon(QPolygonF({QPointF(3, 5), QPointF(29, 5), QPointF(19, 17), QPointF(19, 28),
                                      QPointF(13, 25), QPointF(13, 17)}));
         }},
        {10, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             p.setBrush(QColor(120, 160, 220));
             p.drawEllipse(QPointF(16, 10), 6, 6);
             // Only the upper half of the ellipse, with angles in sixteenths of a degree. Its box
             // runs from 18 to 38, so the flat edge lies at y 28.
             p.drawChord(QRectF(5, 18, 22, 20), 0, 180 * 16);
         }},
        {11, [](QPainter& p) {
             p.setPen(QPen(QColor(90, 90, 90), 5, Qt::SolidLine, Qt::FlatCap));
             // Four strokes through the centre make the eight teeth of a wheel.
             for (int a = 0; a < 180; a += 45) {
                 // The end point here does not matter, as the angle and length are set next; only
                 // the start at the centre counts.
                 QLineF tooth(QPointF(16, 16), QPointF(16, 3));
                 tooth.setAngle(a);
                 tooth.setLength(13);
                 // pointAt(-1) lies as far behind the centre as p2 lies in front, so one stroke of
                 // 26 units makes two opposite teeth.
                 p.drawLine(QLineF(tooth.pointAt(-1), tooth.p2()));
             }
             // Covers the crossing of the strokes and leaves about four units of each tooth
             // outside. The smaller white disc on top is the hub.
             Disc(p, QColor(170, 170, 170), 9);
             Disc(p, Qt::white, 3.5);
         }},
        {12, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             p.setBrush(QColor(240, 230, 200));
             p.drawRoundedRect(QRectF(3, 7, 26, 19), 3, 3);
             p.setBrush(QColor(120, 160, 220));
             p.drawEllipse(QPointF(11, 14), 3.5, 3.5);
             p.drawLine(QPointF(18, 13), QPointF(26, 13));
             p.drawLine(QPointF(18, 19), QPointF(26, 19));
         }},
        {13, [](QPainter& p) { Arrow(p, {16, 28}, {16, 4}, kBlue); }},
        {14, [](QPainter& p) { Arrow(p, {16, 4}, {16, 28}, kBlue); }},
        {15, [](QPainter& p) { Letter(p, QStringLiteral("X"), kRed); }},
        {17, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             for (int y : {4, 13, 22}) {
                 // Set again on each pass, since the lamp below leaves the brush green.
                 p.setBrush(QColor(200, 205, 215));
                 p.drawRect(QRectF(6, y, 20, 7));
                 p.setBrush(kGreen);
                 p.drawEllipse(QPointF(10, y + 3.5), 1.5, 1.5);
             }
         }},
        {18, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             p.setBrush(Qt::white);
             // The upper sheet comes before the body, which hides its lower edge; the lower sheet
             // comes after it and lies in front.
             p.drawRect(QRectF(9, 3, 14, 10));
             p.setBrush(QColor(170, 170, 170));
             p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(9, 20, 14, 9));
         }},
        {20, [](QPainter& p) {
             p.setPen(QPen(QColor(70, 70, 70), 4, Qt::SolidLine, Qt::RoundCap));
             // The handle goes first, so that the lens and its rim cover its inner end.
             p.drawLine(QPointF(19, 19), QPointF(28, 28));
             p.setPen(QPen(QColor(70, 70, 70), 2.5));
             p.setBrush(QColor(200, 230, 255));
             p.drawEllipse(QPointF(13, 13), 8, 8);
         }},
        {22, [](QPainter& p) { Disc(p, kBlue); Letter(p, QStringLiteral("?"), Qt::white); }},
        {24, [](QPainter& p) { Page(p); Letter(p, QStringLiteral("T"), kBlue); }},
        {25, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1));
             const QColor colours[] = {kRed, kGreen, kBlue, kGold};
             for (int i = 0; i < 4; ++i) {
                 p.setBrush(colours[i]);
                 // i % 2 picks the column and the whole-number i / 2 the row: i = 2 lands at (4,
                 // 17).
                 p.drawRect(QRectF(4 + (i % 2) * 13, 4 + (i / 2) * 13, 11, 11));
             }
         }},
        {36, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(4, 5, 24, 23));
             p.setBrush(kRed);
             p.drawRect(QRectF(4, 5, 24, 6));
             // Lines at x 10, 16 and 22 cut the 24 wide sheet into four columns. They begin at 11,
             // below the red band.
             for (int x = 10; x < 28; x += 6)
                 p.drawLine(QPointF(x, 11), QPointF(x, 28));
             for (int y = 17; y < 28; y += 6)
                 p.drawLine(QPointF(4, y), QPointF(28, y));
         }},
        {37, [](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(5, 5, 22, 22));
             p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(24, 9)}));
         }},
        {38, [](QPainter& p) { Disc(p, kGold, 9); Letter(p, QStringLiteral("1"), QColor(120, 70, 0)); }},
        {39, [](QPainter& p) {
             p.setPen(Qt::NoPen);
             const QColor colours[] = {kBlue, kGreen, kGold, kRed};
             for (int i = 0; i < 4; ++i) {
                 p.setBrush(colours[i]);
                 // Each bar starts three units further right and six lower, and every second one
                 // is eight wider: i = 1 gives x 7, y 11, width 22.
                 p.drawRect(QRectF(4 + i * 3, 5 + i * 6, 14 + (i % 2) * 8, 4));
             }
         }},
        {41, [](QPainter& p) {
             Envelope(p, Qt::white);
             p.setPen(QPen(QColor(90, 90, 90), 2));
             // Envelope() leaves a white brush, which would fill the clip and hide the letter
             // behind it.
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(19, 2, 7, 16), 3.5, 3.5);
             Arrow(p, {3, 23}, {20, 23}, kGreen);
         }},
    };
}

// Both states have the same shape and differ only in the disc's colour.
void DrawOnline(QPainter& p, bool on)
{
    Disc(p, on ? QColor(60, 170, 230) : QColor(170, 170, 170));
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    // As high as the disc but narrower, so it reads as a meridian. The brush had to be cleared
    // first, or the disc's own colour would be painted here again.
    p.drawEllipse(QPointF(16, 16), 5, 12);
    p.drawLine(QPointF(4, 16), QPointF(28, 16));
}

// Turns a glyph into a square picture of any size. Callers that want clear surroundings leave back
// out; SkinButton() passes the toolbar's grey.
QImage Render(const TDraw& draw, int size, const QColor& back = Qt::transparent)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 32 units of a glyph onto the picture: 0.5 for 16 pixels. The divisor has to be a
    // floating-point number, as whole-number division would give 0 for every size below 32.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return image;
}

// A skin button: the glyph over the toolbar's colour, fuchsia where nothing
// is drawn around it (the built-in skin's transparent colour).
QImage SkinButton(const TDraw& draw, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Has to stay this exact colour to count as transparent. The glyph's square is opaque and
    // placed on whole pixels, so no edge mixes with it, and PNG keeps it unchanged.
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves at least two pixels on every side. A 40 x 36 button gets a glyph of 32 at (4, 2), a
    // 40 x 18 one a glyph of 14 at (13, 2).
    const int side = std::min(size.width(), size.height()) - 4;
    p.drawImage(QPoint((size.width() - side) / 2, (size.height() - side) / 2), Render(draw, side, QColor(215, 215, 215)));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Letter() needs it: Qt draws text only with an application object in place.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Pads to two digits with zeros, so 3 gives WTOOL03 and 36 gives WTOOL36.
    auto name = [](int n) { return QStringLiteral("WTOOL%1").arg(n, 2, 10, QLatin1Char('0')); };
    QList<std::pair<int, TDraw>> glyphs = Glyphs();
    for (const auto& [n, draw] : glyphs) {
        Render(draw, 16).save(folder + QLatin1Char('/') + name(n) + QStringLiteral("S.png"));
        Render(draw, 32).save(folder + QLatin1Char('/') + name(n) + QStringLiteral("L.png"));
    }
    for (const bool on : {true, false}) {
        const QString state = on ? QStringLiteral("A") : QStringLiteral("B");
        // The lambda binds the state, so the two-argument DrawOnline() fits what Render() takes.
        // The files are WTOOL16A and WTOOL16B, each with S and L.
        const TDraw draw = [on](QPainter& p) { DrawOnline(p, on); };
        Render(draw, 16).save(folder + QLatin1Char('/') + name(16) + state + QStringLiteral("S.png"));
        Render(draw, 32).save(folder + QLatin1Char('/') + name(16) + state + QStringLiteral("L.png"));
    }
    // The built-in skin's buttons with a picture of their own; 13 and 14 are half height.
    for (const auto& [n, draw] : glyphs) {
        // A number listed here has to be in Glyphs() as well, since the loop only picks from that
        // list; otherwise no file is written for it.
        static const QList<int> kOwnPicture = {3, 5, 6, 7, 8, 13, 14, 15, 18};
        if (!kOwnPicture.contains(n))
            continue;
        const QSize size(n == 13 || n == 14 ? QSize(40, 18) : QSize(40, 36));
        SkinButton(draw, size).save(folder + QLatin1Char('/') + name(n) + QStringLiteral("LA.png"));
    }
    QImage back(820, 41, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the picture is saved.
        QPainter p(&back);
        QLinearGradient gradient(0, 0, 0, 41);
        gradient.setColorAt(0, QColor(235, 235, 235));
        gradient.setColorAt(1, QColor(200, 200, 200));
        p.fillRect(back.rect(), gradient);
    }
    back.save(folder + QStringLiteral("/SKINABACK.jpg"), "JPEG", 90);
    Render([](QPainter& p) { Envelope(p, QColor(250, 240, 200)); }, 16).save(folder + QStringLiteral("/INDEXMSG01.png"));
    // The mark is drawn after the envelope, so it lies over the flap.
    Render([](QPainter& p) { Envelope(p, QColor(220, 220, 220)); Letter(p, QStringLiteral("!"), kRed); }, 16)
        .save(folder + QStringLiteral("/INDEXMSG02.png"));
    return 0;
}
