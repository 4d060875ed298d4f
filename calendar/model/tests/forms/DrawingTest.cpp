/*
 * Checks the drawing helpers by their pixels. Most tests let Drawn render the helper and then the
 * same picture made with plain QPainter calls, and compare the two images; others probe single
 * pixels at positions worked out by hand. Drawn gives both sides the same canvas, font and pen, so
 * a difference can only come from the drawing itself. Expected positions are therefore tied to the
 * 120 by 40 canvas and the 8 by 8 squares used as images.
 */
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdImageList.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Sized in pixels, since a size in points would change with the screen's resolution. If the face
// is not installed Qt picks another, but both images of a comparison then use the same one.
QFont FixedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

QImage Canvas()
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QPixmap Square(const QColor& color)
{
    QPixmap p(8, 8);
    p.fill(color);
    return p;
}

// Draws with fn onto a fresh canvas whose painter has the fixed font.
template <class F>
QImage Drawn(F fn)
{
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setFont(FixedFont());
    painter.setPen(Qt::black);
    fn(painter);
    return image;
}

} // namespace

TEST(Drawing, ImageTextAlignments)
{
    const QRect cell(10, 5, 100, 30);
    for (int alignment = 0; alignment <= 8; ++alignment) {
        const QImage ours = Drawn([&](QPainter& p) {
            DrawImageText(p, cell, QStringLiteral("Meeting"), 0, false, alignment, nullptr, -1, nullptr);
        });
        const QImage direct = Drawn([&](QPainter& p) {
            p.drawText(cell, CellTextFlags(alignment) | Qt::TextSingleLine, QStringLiteral("Meeting"));
        });
        EXPECT_EQ(ours, direct) << "alignment " << alignment;
    }
    // Fixed values next to the loop above, which uses CellTextFlags for its own reference and so
    // would not notice a wrong mapping.
    EXPECT_EQ(CellTextFlags(5), int(Qt::AlignLeft | Qt::AlignBottom));
    EXPECT_EQ(CellTextFlags(7), int(Qt::AlignHCenter | Qt::AlignTop));
}

TEST(Drawing, AmpersandShownAsItself)
{
    const QRect cell(0, 0, 120, 40);
    const QImage ours = Drawn([&](QPainter& p) {
        DrawImageText(p, cell, QStringLiteral("A&B"), 0, false, 0, nullptr, -1, nullptr);
    });
    const QImage direct = Drawn([&](QPainter& p) {
        // Without Qt::TextShowMnemonic QPainter draws the ampersand as a plain character, which
        // makes this call a fair reference.
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("A&B"));
    });
    EXPECT_EQ(ours, direct);
}

TEST(Drawing, ImageOffsetsAndStrip)
{
    TvdImageList images(8, 8);
    images.Add(Square(Qt::red));
    images.Add(Square(Qt::green));
    images.Add(Square(Qt::blue));
    const QRect cell(10, 10, 60, 20);
    // Centres the 8 pixel image in the 20 pixel cell: 10 + 6 = 16.
    const int top = 10 + (20 - 8) / 2;
    const QImage withText = Drawn([&](QPainter& p) {
        DrawImageText(p, cell, QStringLiteral("x"), 0, false, 0, nullptr, 0, &images);
    });
    const QImage expected = Drawn([&](QPainter& p) {
        p.drawPixmap(13, top, Square(Qt::red));
        // A QRect built from two points includes both, so the cell of width 60 starting at 10 ends
        // at 69, and its bottom row is 29. The text starts at 13 + 8 + 2 = 23.
        p.drawText(QRect(QPoint(13 + 8 + 2, 10), QPoint(69, 29)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QStringLiteral("x"));
    });
    EXPECT_EQ(withText, expected) << "image at left + 3, text 2 after it";
    const QImage alone = Drawn([&](QPainter& p) { DrawImageText(p, cell, QString(), 0, false, 0, nullptr, 1, &images); });
    EXPECT_EQ(alone.pixelColor(12, top), QColor(Qt::green)) << "left + 2 without text";
    EXPECT_EQ(alone.pixelColor(11, top), QColor(Qt::white));

    // The width is 24, so the last column is 23. The images take columns 2 to 9 and 11 to 18; a
    // third would need 20 to 27.
    const QRect narrow(0, 0, 2 + 8 + 1 + 8 + 5, 8); // room for two images only
    const QImage strip = Drawn([&](QPainter& p) { DrawImageText(p, narrow, QString(), 0, true, 0, nullptr, 0, &images); });
    EXPECT_EQ(strip.pixelColor(2, 0), QColor(Qt::red));
    EXPECT_EQ(strip.pixelColor(11, 0), QColor(Qt::green)) << "one pixel after the first";
    EXPECT_EQ(strip.pixelColor(20, 0), QColor(Qt::white)) << "the third would pass the right edge";
}

TEST(Drawing, MoreIndicatorSquares)
{
    for (int direction : {0, 1}) {
        const QImage image = Drawn([&](QPainter& p) { DrawMoreIndicator(p, 20, 10, direction, 0xFFFFFF); });
        const int y = direction == 0 ? 14 : 12;
        // Three squares, 12, 15 and 18 pixels right of the given x. Each is 2 pixels wide, with
        // one white column before the next.
        for (int x : {32, 35, 38}) {
            EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::black)) << x << " dir " << direction;
            EXPECT_EQ(image.pixelColor(x + 1, y + 1), QColor(Qt::black));
            EXPECT_EQ(image.pixelColor(x + 2, y), QColor(Qt::white)) << "2 pixels wide";
        }
    }
}

TEST(Drawing, HalfBlendWithinOneUnit)
{
    const QImage image = Drawn([](QPainter& p) {
        p.fillRect(QRect(0, 0, 120, 40), QColor(0, 0, 200));
        // At 128 of 255 about half of each colour remains: red is 255 * 128 / 255 = 128, blue is
        // 200 * 127 / 255, about 99.6. The tolerance of one unit allows for different rounding.
        AlphaFillRect(QRect(10, 10, 20, 10), p, 0x0000FF, 128); // red
    });
    const QColor c = image.pixelColor(15, 15);
    EXPECT_NEAR(c.red(), 128, 1);
    EXPECT_EQ(c.green(), 0);
    EXPECT_NEAR(c.blue(), 100, 1);
    EXPECT_EQ(image.pixelColor(9, 9), QColor(0, 0, 200)) << "only the rectangle";
    // A rectangle of width 0 must leave the canvas alone, even at full opacity.
    const QImage untouched = Drawn([](QPainter& p) { AlphaFillRect(QRect(5, 5, 0, 10), p, 0, 255); });
    EXPECT_EQ(untouched, Canvas());
}

TEST(Drawing, ShadeBitmaps)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(200, 100, 0));
    image.setPixelColor(1, 0, QColor(255, 255, 255));
    // QImage copies share their pixels until one is written to, so shading this copy leaves the
    // source as it was for the next one.
    QImage dark = image;
    DarkenBitmap(dark, 255);
    EXPECT_EQ(dark.pixelColor(0, 0), QColor(0, 0, 0));
    QImage light = image;
    LightenBitmap(light, 255);
    EXPECT_EQ(light.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(light.format(), QImage::Format_RGB888);
    const TVertexColor v = ColorToVertex(0x0000FF);
    // Vertex colours have 16 bits per channel: 255 * 256 = 65280.
    EXPECT_EQ(v.Red, 255 * 256);
    EXPECT_EQ(v.Blue, 0);
}

TEST(Drawing, BitmapToIconMakesOliveTransparent)
{
    QPixmap bitmap(32, 32);
    bitmap.fill(QColor(128, 128, 0));
    // The temporary painter ends with this statement, so the pixmap is no longer being painted on
    // when it is converted.
    QPainter(&bitmap).fillRect(QRect(0, 0, 16, 32), Qt::red);
    const QImage icon = BitmapToIcon(bitmap).pixmap(16, 16).toImage();
    EXPECT_EQ(icon.size(), QSize(16, 16));
    // Halved to 16 pixels, red covers columns 0 to 7 and olive the rest. Columns 2 and 12 lie well
    // away from the border, where scaling could mix the two.
    EXPECT_EQ(icon.pixelColor(2, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixelColor(12, 8).alpha(), 0);
    EXPECT_TRUE(BitmapToIcon(QPixmap()).isNull());
}

TEST(Drawing, WrappedTextEndsInAnEllipsisWhenCut)
{
    const QString text = QStringLiteral("Quarterly planning with the whole department and the visitors from abroad");
    const QRect box(0, 0, 120, 30); // two lines of the fixed font
    const QImage ours = Drawn([&](QPainter& p) { DrawWrappedText(p, box, text); });
    const QImage plain = Drawn([&](QPainter& p) { p.drawText(box, Qt::TextWordWrap, text); });
    // Shows only that the cut text is drawn differently from plain word wrap, which would simply
    // lose the lines that do not fit.
    EXPECT_NE(ours, plain);
    const QFontMetrics metrics(FixedFont());
    // Confirms that two lines of the font in use really fit into the 30 pixel box.
    EXPECT_LE(2 * metrics.height(), 30);
    const QImage one = Drawn([&](QPainter& p) { DrawWrappedText(p, QRect(0, 0, 120, 40), QStringLiteral("Lunch")); });
    const QImage direct = Drawn([&](QPainter& p) {
        p.drawText(QRect(0, 0, 120, metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QStringLiteral("Lunch"));
    });
    EXPECT_EQ(one, direct) << "a short text is one plain line";
}
