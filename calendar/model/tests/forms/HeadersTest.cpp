// A calendar column's header rows drawn: fills, caption cells and dividers.
#include "calendar/model/CvdResources.h"
#include "calendar/model/forms/FvdResourceHeaderPainter.h"
#include "shell/forms/FSkinColours.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// Paints the headers into an offscreen image and samples single pixels, so no window is needed and
// the PNG serves just for looking at.
TEST(ResourceHeaderPainting, CaptionCellsAndDividers)
{
    TvdResources resources;
    TvdResourceHeaders& headers = resources.AddResource()->ResourceHeaders();
    headers.HeaderArea = QRect(0, 0, 200, 46);
    headers.GetItem(0)->SetCaptionVisible(true);
    headers.GetItem(0)->SetCaptions({QStringLiteral("Team calendar")});
    headers.GetItem(1)->SetCaptions({QStringLiteral("Mon 9"), QStringLiteral("Tue 10")});
    headers.GetItem(1)->SetShadeHeading(true);
    headers.ShowForView(0);
    headers.RefreshHeaders();

    QImage image(200, 46, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawHeaders(headers, painter);
    painter.end();
    image.save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath())
               + QStringLiteral("/calendar-resource-headers.png"));

    // Two captions share the 200 pixels, 100 each: x=99 is the first cell's last column and x=100
    // the second cell's first, and y=27 lies in the second row.
    EXPECT_EQ(image.pixelColor(99, 27), ToQColor(clBtnShadow)) << "divider at the first cell's right edge";
    EXPECT_EQ(image.pixelColor(100, 27), ToQColor(clBtnHighlight));
    EXPECT_EQ(image.pixelColor(150, 40), ToQColor(clBtnShadow)) << "the all-day row's colour";
    bool text = false;
    // Any dark pixel in rows 3 to 14 counts as text, so the check does not depend on the font's
    // glyph shapes.
    for (int x = 0; x < 200; ++x)
        for (int y = 3; y < 15; ++y)
            text |= image.pixelColor(x, y).lightness() < 60;
    EXPECT_TRUE(text) << "the calendar's caption";
}
