/*
 * Checks the small drawing widgets by what they paint and how they react to events. Most tests set
 * up a widget, render it to an image through Picture(), grab() or DrawItem, and then sample pixels
 * or count those of a certain brightness, which tolerates font differences. The rest send or call
 * mouse and drag events and look at position, size or acceptance. Screenshots go to the artifact
 * folder or the temp folder and decide nothing. Objects that a widget merely points to, such as
 * image lists and gradients, are declared before it so that they outlive it, except where their
 * early destruction is the point.
 */
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/forms/FvdCursors.h"
#include "calendar/model/forms/FvdCustomComboBox.h"
#include "calendar/model/forms/FvdDrawPanel.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/model/forms/FvdMsgPanel.h"
#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void SaveShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath());
    widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// The corners stay transparent and the centre is solid, so a test that samples the middle gets the
// exact colour, away from the antialiased rim.
QPixmap Disc(const QColor& color)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.drawEllipse(1, 1, 14, 14);
    return p;
}

} // namespace

TEST(DrawPanel, SubCaptionStandsLeftOfARightImage)
{
    TvdImageList images(16, 16);
    images.Add(Disc(Qt::darkGreen));
    TvdGradient gradient;
    gradient.SetApply(true);
    gradient.SetStartColor(0xF0E0D0);
    gradient.SetEndColor(0xA06030);
    TvdDrawPanel panel;
    panel.resize(320, 32);
    panel.SetCaption(QStringLiteral("Calendar"));
    panel.SetSubCaption(QStringLiteral("Tuesday, 5 March"));
    panel.SetImageList(&images);
    panel.SetImageIndex(0);
    panel.SetImageAlign(iaRight);
    panel.SetGradient(&gradient);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    SaveShot(panel, QStringLiteral("calendar-draw-panel-image-right"));
    const QImage shot = panel.Picture().toImage();
    // The image sits at the far right; the sub-caption's text ends before it.
    const int imageLeft = 320 - 1 - 16 - 4 + 2;
    // imageLeft is 320 - 1 - 16 - 4 + 2 = 301, so x=309 and y=16 hit the disc's middle, halfway
    // down the 32-pixel panel.
    EXPECT_EQ(shot.pixelColor(imageLeft + 8, 16), QColor(Qt::darkGreen));
    bool textBeforeImage = false;
    // Looks for dark text pixels in the 40 columns just left of the image, x from 261 to 300.
    for (int x = imageLeft - 40; x < imageLeft; ++x)
        for (int y = 8; y < 24; ++y)
            textBeforeImage |= shot.pixelColor(x, y).lightness() < 60;
    EXPECT_TRUE(textBeforeImage);
}

TEST(DrawPanel, AlphaBlendingFloatsOnTop)
{
    TvdDrawPanel panel;
    panel.SetAlphaBlending(true);
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    // 210/255 is about 0.824; the tolerance leaves room for rounding in the stored opacity.
    EXPECT_NEAR(panel.windowOpacity(), 210 / 255.0, 0.01);
    panel.SetDragFullWindow(true);
    EXPECT_TRUE(panel.DragFullWindow());
    panel.resize(60, 20);
    panel.SetColor(clWhite);
    // The panel is not shown in this test; Picture() supplies its face all the same.
    const QImage picture = panel.Picture().toImage();
    EXPECT_EQ(picture.pixelColor(0, 10), ToQColor(clBtnShadow)) << "a blended pop-up has a border";
    // Column 59 and row 19 are the last ones of a 60 by 20 panel, so the left, right and bottom
    // edges are sampled.
    EXPECT_EQ(picture.pixelColor(59, 10), ToQColor(clBtnShadow));
    EXPECT_EQ(picture.pixelColor(30, 19), ToQColor(clBtnShadow));
}

TEST(DrawPanel, DragsByPlainMouseMoves)
{
    QWidget host;
    host.resize(400, 300);
    TvdDrawPanel panel(&host);
    panel.resize(100, 30);
    panel.move(10, 10);
    panel.SetDragOnMouseDownMove(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand because a move during a drag has no button as its cause but the left one in
    // the held buttons, and the handler may look at either.
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), panel.mapToGlobal(QPointF(35, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &move);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(35, 25));
    // From (5,5) to (35,25) is a shift of (30,20), which takes the panel from (10,10) to (40,30).
    // Checked after the release, so a second shift there would show too.
    EXPECT_EQ(panel.pos(), QPoint(40, 30));
}

TEST(MsgPanel, GrowsShrinksAndHides)
{
    QWidget owner;
    owner.resize(400, 200);
    owner.show();
    TvdMsgPanel strip(&owner);
    strip.AddMessage(QStringLiteral("This appointment conflicts with another one"));
    strip.AddMessage(QStringLiteral("The reminder is in the past"));
    strip.ShowStrip();
    EXPECT_EQ(strip.parentWidget(), &owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    SaveShot(strip, QStringLiteral("calendar-message-strip"));
    // Measured with both messages in place; the longer one is removed first, so both height and
    // width have to shrink.
    const int twoLines = strip.height();
    const int wide = strip.width();
    strip.RemoveMessage(QStringLiteral("This appointment conflicts with another one"));
    EXPECT_LT(strip.height(), twoLines);
    EXPECT_LT(strip.width(), wide);
    EXPECT_TRUE(strip.isVisible());
    strip.RemoveMessage(QStringLiteral("The reminder is in the past"));
    EXPECT_FALSE(strip.isVisible());

}

namespace {

// The strip lets mouse events through, so its drag handler is called directly.
class TProbeStrip : public TvdMsgPanel {
public:
    using TvdMsgPanel::TvdMsgPanel;
    // The handler is protected; this forwards to it from outside the class.
    void Over(QDragMoveEvent* event) { dragMoveEvent(event); }
};

} // namespace

TEST(MsgPanel, AcceptsWhateverIsDraggedOver)
{
    QWidget owner;
    TProbeStrip strip(&owner);
    EXPECT_TRUE(strip.acceptDrops());
    QMimeData data;
    data.setText(QStringLiteral("dragged"));
    QDragMoveEvent over(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Clears the accepted flag first, so that a true result below has to come from the handler.
    over.ignore();
    strip.Over(&over);
    EXPECT_TRUE(over.isAccepted());
}

// Black text on the "Show time as" colours: each item's text stands out from
// its ground (the dark green and the saturated blue took white).
TEST(CustomComboBox, TheTextReadsOnEachItemsColour)
{
    const struct {
        const char* Text;
        TColor Color;
    } items[] = {{"Free", 32768}, {"Tentative", 65535}, {"Busy", 16711680}, {"Out of Office", 255}, {"Plain", clWhite}};
    TvdCustomComboBox combo;
    combo.resize(200, 26);
    for (const auto& item : items)
        combo.AddItem(QLatin1String(item.Text), item.Color, clBlack, -1);
    // One 20-pixel row per item, so item i covers y from i*20 to i*20+19.
    QImage list(200, 20 * combo.count(), QImage::Format_RGB32);
    list.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved and read.
        QPainter painter(&list);
        for (int i = 0; i < combo.count(); ++i)
            combo.DrawItem(painter, QRect(0, i * 20, 200, 20), i, false, false);
    }
    list.save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + QStringLiteral("/calendar-show-time-as.png"));
    for (int i = 0; i < combo.count(); ++i) {
        // Sampled at x=190, well to the right of the text, to get the item's plain ground.
        const int ground = qGray(list.pixel(190, i * 20 + 10));
        // Counts pixels at least 96 grey levels from the ground. On a pure 32768 ground, green
        // 128, qGray gives 64: black text differs by 64 and does not count, white differs by 191
        // and does.
        int standing = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = i * 20; y < i * 20 + 20; ++y)
                standing += std::abs(qGray(list.pixel(x, y)) - ground) >= 96;
        EXPECT_GT(standing, 20) << items[i].Text;
    }
}

TEST(CustomComboBox, AttributesAndBlankItems)
{
    TvdCustomComboBox combo;
    combo.resize(200, 26);
    // With no items yet, index 0 is out of range and yields null.
    EXPECT_EQ(combo.GetItemAttributes(0), nullptr);
    combo.AddItem(QString(), clRed, clWhite, -1);
    combo.AddItem(QStringLiteral("Meeting"), clBlue, clWhite, -1);
    combo.AddItem(QStringLiteral("Training"), clYellow, clBlack, -1);
    // An empty text is stored as one blank.
    EXPECT_EQ(combo.itemText(0), QStringLiteral(" "));
    ASSERT_NE(combo.GetItemAttributes(1), nullptr);
    EXPECT_EQ(combo.GetItemAttributes(1)->Color, clBlue);
    combo.setCurrentIndex(1);
    combo.setFocusPolicy(Qt::NoFocus); // a focused face shows the highlight instead
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    SaveShot(combo, QStringLiteral("calendar-attribute-combo"));
    const QImage face = combo.grab().toImage();
    int blue = 0;
    // Scans one row at half the face's height of 26 for exact pure blue, so a tinted or
    // highlighted face would not count.
    for (int x = 0; x < face.width(); ++x)
        blue += face.pixelColor(x, 13) == QColor(0, 0, 255);
    EXPECT_GT(blue, 50) << "the current item's full-colour background";
    QImage list(200, 60, QImage::Format_RGB32);
    list.fill(Qt::white);
    {
        QPainter painter(&list);
        for (int i = 0; i < 3; ++i)
            combo.DrawItem(painter, QRect(0, i * 20, 200, 20), i, false, false);
    }
    list.save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + QStringLiteral("/calendar-attribute-combo-items.png"));
    // The third item starts at y=40; x=150 is to the right of its text, on the bare ground.
    EXPECT_EQ(list.pixelColor(150, 45), QColor(255, 255, 0));
    int whiteText = 0;
    // Rows 20 to 39 are the second item. Its pure blue ground has a lightness of about 127, so
    // values over 200 come from the white text.
    for (int x = 0; x < 80; ++x)
        for (int y = 20; y < 40; ++y)
            whiteText += list.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(whiteText, 10) << "the item's own font colour on its background";
    combo.Clear();
    EXPECT_FALSE(combo.HasAttributes());
    EXPECT_EQ(combo.GetItemAttributes(0), nullptr);
}

TEST(Cursors, FromOurArtwork)
{
    for (int id : {crVdNoDrag, crVdSizeDown, crVdSizeUp, crVdDrag}) {
        const QCursor cursor = VdCursor(id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    }
    // An id other than the four above gives the ordinary arrow.
    EXPECT_EQ(VdCursor(5).shape(), Qt::ArrowCursor);
}

TEST(DrawPanel, LetsGoOfADestroyedImageList)
{
    // Held by pointer so that the list can be destroyed while the panel and the combo still refer
    // to it.
    auto images = std::make_unique<TvdImageList>(16, 16);
    images->Add(Disc(Qt::red));
    TvdDrawPanel panel;
    panel.SetImageList(images.get());
    panel.SetImageIndex(0);
    TvdCustomComboBox combo;
    combo.ImageList = images.get();
    combo.AddItem(QStringLiteral("Call"), clWhite, clBlack, 0);
    images.reset();
    EXPECT_EQ(panel.ImageList(), nullptr);
    EXPECT_EQ(combo.ImageList, nullptr);
    // The image index is still 0 although the list is gone, so painting has to cope with an index
    // that has no list.
    EXPECT_FALSE(panel.Picture().isNull());
}
