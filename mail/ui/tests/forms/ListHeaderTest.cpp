// The list header painted offscreen: tones, sort triangles, images, captions.
#include "../ListTestSupport.h"
#include "mail/ui/forms/FListHeader.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QTreeView>

// Checks the list header in two steps: first its static helpers by their return values, then the
// painted header by pixels of a grabbed picture. The second test takes its columns from an opened
// list, sets a primary and a secondary sort column and uses Triangle itself to find the pixels to
// read. The points checked in the first test are thus what the second one builds on.
TEST(ListHeaderParts, CaptionsAreCutWithDots)
{
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), 10));
    EXPECT_EQ(TListHeader::FitCaption(QStringLiteral("Subject"), metrics, 200), QStringLiteral("Subject"));
    // The width is measured from the expected result, so the test holds whatever font the system
    // supplies for Arial.
    const QString cut = TListHeader::FitCaption(QStringLiteral("Received"), metrics, metrics.horizontalAdvance(QStringLiteral("Rec...")));
    EXPECT_EQ(cut, QStringLiteral("Rec..."));
    // Even the dots don't fit in one pixel, yet they are the least that is returned.
    EXPECT_EQ(TListHeader::FitCaption(QStringLiteral("Received"), metrics, 1), QStringLiteral("..."));
    // Tips: up at y0 + 2 for ascending, down at y0 + s + 2 for descending.
    EXPECT_EQ(TListHeader::Triangle(100, 0, 4, true).at(0), QPoint(95, 2));
    // The tip lies at x1 - s - 1: 100 - 4 - 1 = 95 above and 100 - 3 - 1 = 96 here. It is point 0
    // of an upward triangle and point 2 of a downward one.
    EXPECT_EQ(TListHeader::Triangle(100, 0, 3, false).at(2), QPoint(96, 5));
}

class ListHeader : public TListFixture {};

TEST_F(ListHeader, PrimaryAscendingSecondaryDescending)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    AddItem(box, QStringLiteral("Hello"));
    Open(box);
    QTreeView view;
    auto* header = new TListHeader(Settings.Skin, &view);
    view.setHeader(header);
    view.setModel(&List.Model());
    header->HeaderColour = 0xF0F0F0;
    for (const TListSection& s : List.Columns().Sections()) {
        header->resizeSection(s.Number, s.Number >= lcStatus && s.Number <= lcPriority ? 28 : 90);
        header->setSectionHidden(s.Number, !s.Visible);
    }
    header->SetSortSections(lcSubject, lcSent, true, false);
    view.resize(760, 60);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage image = header->grab().toImage();
    FormsTest::Screenshot(header, QStringLiteral("list-header"));

    const auto tipOf = [&](int section, int size, bool ascending) {
        // The triangle's right end is 3 pixels inside the section's last pixel.
        const int x1 = header->sectionViewportPosition(section) + header->sectionSize(section) - 1 - 3;
        return TListHeader::Triangle(x1, 1, size, ascending).at(ascending ? 0 : 2);
    };
    const QPoint up = tipOf(lcSubject, 4, true);
    const QPoint down = tipOf(lcSent, 3, false);
    EXPECT_EQ(QColor(image.pixel(up)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(image.pixel(down)), QColor(192, 192, 192));
    // Inside the triangles white; the primary column darker than the others.
    EXPECT_EQ(QColor(image.pixel(up + QPoint(0, 2))), QColor(Qt::white));
    // 40 pixels into a section 90 wide, and 6 above the bottom, the reading is of the column's
    // tone.
    const int subjectMiddle = header->sectionViewportPosition(lcSubject) + 40;
    const int fromMiddle = header->sectionViewportPosition(lcFrom) + 40;
    EXPECT_LT(QColor(image.pixel(subjectMiddle, image.height() - 6)).lightness(),
              QColor(image.pixel(fromMiddle, image.height() - 6)).lightness());
}
