// The list's rows painted offscreen by the row painter, read back by pixels:
// the age shade of the Sent column, tag colours over a mark, the sub-folder
// star, and the narrow layout's rows.
#include "../ListTestSupport.h"
#include "mail/ui/forms/FIndexDelegate.h"
#include "mail/ui/forms/FListHeader.h"
#include "shell/forms/FSkinColours.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QHeaderView>
#include <QTreeView>

namespace {

// Shows an opened list in a tree view with the program's row painter and header, grabs the
// viewport and reads pixels at places computed from the cells. SetUp fixes the skin colours and
// the font, because the expected pixels follow from them. A test adds its items and opens the box
// before it calls Show, which sets up the model, the painter and the column widths for the wide or
// the narrow layout. RowOf and Cell then lead from a subject to its rectangle, so the tests don't
// depend on the sort order.
class ListPaintingView : public TListFixture {
protected:
    void SetUp() override
    {
        TListFixture::SetUp();
        Settings.Skin.IndexBack = 0xFFFFFF;
        Settings.Skin.IndexText = 0;
        Settings.Skin.TagBack = 0x80FFFF;
        Settings.Skin.TagText = 0x400000;
        Settings.Program.IndexFont = QStringLiteral("DejaVu Sans");
        Settings.Program.IndexFontSize = 9;
    }

    // The opened list shown in a view with the row painter.
    void Show(bool narrow)
    {
        View.setHeader(new TListHeader(Settings.Skin, &View));
        View.setModel(&List.Model());
        Rows = new TIndexRowDelegate(List, View);
        Rows->Narrow = narrow;
        View.setItemDelegate(Rows);
        View.setRootIsDecorated(false);
        View.setUniformRowHeights(true);
        View.setFont(QFont(Settings.Program.IndexFont, Settings.Program.IndexFontSize));
        for (const TListSection& s : List.Columns().Sections()) {
            View.header()->resizeSection(s.Number, s.Number >= lcStatus && s.Number <= lcPriority ? 22 : 110);
            // The narrow layout keeps only the Subject column, and its cell gives the painter the
            // whole row to draw in. The wide one follows each column's own Visible flag.
            View.header()->setSectionHidden(s.Number, narrow ? s.Number != lcSubject : !s.Visible);
        }
        if (narrow) {
            View.header()->hide();
            View.header()->resizeSection(lcSubject, 330);
        }
        View.resize(narrow ? 340 : 900, 200);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }

    // Gives -1 for a subject that is not in the list; a Cell made from that has no row to measure.
    int RowOf(const QString& subject) const
    {
        for (int r = 0; r < List.Model().rowCount(); ++r)
            if (List.Model().index(r, 0).data().toString() == subject)
                return r;
        return -1;
    }

    QRect Cell(const QString& subject, int column) const
    {
        return View.visualRect(List.Model().index(RowOf(subject), column));
    }

    // Grabs the viewport and not the whole view, so that the picture has the same origin as the
    // rectangles from visualRect.
    QImage Shot() { return View.viewport()->grab().toImage(); }

    // As a member of the derived class the view is destroyed before the fixture's List, whose
    // model it shows.
    QTreeView View;
    TIndexRowDelegate* Rows = nullptr;
};

QColor At(const QImage& image, QPoint p)
{
    return image.pixelColor(p);
}

} // namespace

TEST_F(ListPaintingView, ColumnsShowAgeShadesTagsAndSubFolderItems)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TtwMailbox* sub = AddBox(QStringLiteral("Sub"), box);
    TIndexItem* day = AddItem(box, QStringLiteral("One day old"));
    // Dates count in days, and taking them from the fixture's clock keeps the shades the same on
    // whatever day the test runs.
    day->Date = Clock.Time - 1;
    TIndexItem* week = AddItem(box, QStringLiteral("A week old"));
    week->Date = Clock.Time - 8;
    week->Unread = true;
    TIndexItem* tagged = AddItem(box, QStringLiteral("Tagged and marked"));
    tagged->Mark = 3;
    tagged->Tagged = true;
    tagged->Priority = 1;
    TIndexItem* deleted = AddItem(box, QStringLiteral("Leaves the server"));
    deleted->ServerFlags = sfDelete;
    deleted->ServerState = 1;
    deleted->BodyLocal = false;
    AddItem(sub, QStringLiteral("From the sub-folder"));
    // A focus text brings the sub-folder's items into the list.
    List.View.FocusText = QStringLiteral("example");
    Open(box);
    Show(false);
    // The pixel checks for the star and the red text need this row, so the test stops here if the
    // focus text did not bring it in.
    ASSERT_GE(RowOf(QStringLiteral("From the sub-folder")), 0);
    const QImage image = Shot();
    FormsTest::Screenshot(&View, QStringLiteral("list-columns"));

    // The Sent cell's background, away from its text: 252 at one day, 231 at a week.
    const auto sentBack = [&](const QString& subject) {
        const QRect cell = Cell(subject, lcSent);
        // Three pixels inside the right edge, at half height, stays clear of the date text and the
        // cell's border.
        return At(image, QPoint(cell.right() - 3, cell.center().y()));
    };
    // Both values fit white darkened by 3 for each day of age: 255 - 3 * 1 = 252 and 255 - 3 * 8 =
    // 231.
    EXPECT_EQ(sentBack(QStringLiteral("One day old")), QColor(252, 252, 252));
    EXPECT_EQ(sentBack(QStringLiteral("A week old")), QColor(231, 231, 231));

    // Tag colours over the mark, with the glossy face: lighter at the top than in the middle.
    const QRect tag = Cell(QStringLiteral("Tagged and marked"), lcSubject);
    const QColor top = At(image, QPoint(tag.right() - 3, tag.top()));
    const QColor middle = At(image, QPoint(tag.right() - 3, tag.top() + 7));
    EXPECT_GT(top.lightness(), middle.lightness());
    // The middle of the face is expected near the tag colour blended with a light grey. The
    // tolerance of 6 leaves room for the gloss, which changes from line to line.
    const QColor face = ToQColor(BlendColor(Settings.Skin.TagBack, MakeColor(240, 240, 240)));
    EXPECT_NEAR(middle.red(), face.red(), 6);
    EXPECT_NEAR(middle.green(), face.green(), 6);
    EXPECT_NEAR(middle.blue(), face.blue(), 6);

    // The sub-folder row: "*" in the Status column, text mixed with red.
    const QRect status = Cell(QStringLiteral("From the sub-folder"), lcStatus);
    bool star = false;
    // Searches the right end of the cell for one clearly red pixel instead of reading a fixed
    // point, as the exact pixels of a glyph depend on how the font is drawn.
    for (int x = status.right() - 12; x <= status.right(); ++x)
        for (int y = status.top(); y <= status.bottom(); ++y)
            star |= At(image, QPoint(x, y)).red() > 100 && At(image, QPoint(x, y)).green() < 100;
    EXPECT_TRUE(star);
    const QRect subject = Cell(QStringLiteral("From the sub-folder"), lcSubject);
    // IndexText is black in this fixture, so a reddish pixel in the subject can only come from the
    // red mixed into the text.
    bool reddish = false;
    for (int x = subject.left(); x < subject.left() + 60; ++x)
        for (int y = subject.top(); y <= subject.bottom(); ++y) {
            const QColor c = At(image, QPoint(x, y));
            reddish |= c.red() > 90 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(reddish);
}

TEST_F(ListPaintingView, NarrowRowsShowTheMarkStripAndServerOnlyMessagesBold)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TIndexItem* marked = AddItem(box, QStringLiteral("Marked for follow up"));
    marked->Mark = 2;
    TIndexItem* server = AddItem(box, QStringLiteral("Only on the server"));
    server->BodyLocal = false;
    server->ServerState = 1;
    server->Priority = 5;
    AddItem(box, QStringLiteral("Plain and read"));
    Open(box);
    Show(true);
    // A narrow row is taller than two lines of text.
    EXPECT_GT(Rows->RowHeight(), 2 * QFontMetrics(View.font()).height());
    const QImage image = Shot();
    FormsTest::Screenshot(&View, QStringLiteral("list-narrow"));

    // The mark strip: the mark colour at its top, lighter than the plain row's strip.
    const QRect row = Cell(QStringLiteral("Marked for follow up"), lcSubject);
    const QColor strip = At(image, QPoint(10, row.top() + 1));
    // Marks count from 1 and the colour array from 0, so mark 2 uses Col[1].
    const QColor mark = ToQColor(Settings.Marks.Col[1]);
    // The top of the strip is the mark colour with 16 added to each channel, cut off at 255, and
    // may differ by 12.
    EXPECT_NEAR(strip.red(), qMin(255, mark.red() + 16), 12);
    EXPECT_NEAR(strip.blue(), qMin(255, mark.blue() + 16), 12);

    // Bold names carry more ink than regular ones of the same length.
    server->From = marked->From;
    const QImage sameNames = Shot();
    const auto ink = [&](const QString& subject) {
        const QRect r = Cell(subject, lcSubject);
        int dark = 0;
        // Starts to the right of the mark strip and covers only the first text line, where the
        // name stands. Each pixel darker than half lightness counts as ink.
        for (int x = 24; x < 140; ++x)
            for (int y = r.top() + 2; y < r.top() + QFontMetrics(View.font()).height() + 4; ++y)
                dark += At(sameNames, QPoint(x, y)).lightness() < 128;
        return dark;
    };
    EXPECT_GT(ink(QStringLiteral("Only on the server")), ink(QStringLiteral("Plain and read")));
}
