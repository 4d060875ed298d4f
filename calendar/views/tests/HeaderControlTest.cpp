// The header control's arithmetic and mouse rules, headless.
#include "calendar/views/CvdHeaderControl.h"

#include <gtest/gtest.h>

namespace {

// Drives a header control model through direct calls and a recording view, so column widths, hit
// tests and drag rules are checked without painting anything. A test adds columns through the
// fixture, sends resize or mouse calls in client coordinates, then reads the model's columns and
// what the view recorded. The mouse tests depend on the order press, move, release, because the
// press picks the column that later moves may drag.
class TRecordingHeaderView : public IvdHeaderView {
public:
    void Repaint() override { ++Repaints; }
    void CaptureColumnImage(int index) override { Captured.append(index); }
    // Half of this, 30, shifts the drop point in the second drag of the reordering test.
    int DragImageWidth() const override { return 60; }
    void BeginDragImage(int, int) override { ++Drags; }
    void SetNoDropCursor(bool noDrop) override { NoDrop = noDrop; }
    void EndDragImage() override { ++Ends; }
    int Repaints = 0, Drags = 0, Ends = 0;
    bool NoDrop = false;
    QList<int> Captured;
};

struct Header : ::testing::Test {
    Header() { Model.Client = QRect(0, 0, 600, 18); }
    TvdHeaderColumn* Add(const char* caption, int width, bool autoResize = false)
    {
        TvdHeaderColumn* column = Model.HeaderColumns().Add();
        column->SetCaption(QLatin1String(caption));
        column->SetWidth(width);
        column->SetAutoResize(autoResize);
        return column;
    }
    QStringList Order() const
    {
        QStringList captions;
        for (int i = 0; i < Model.HeaderColumns().Count(); ++i)
            captions.append(Model.HeaderColumns().Items(i)->Caption());
        return captions;
    }
    // Declared before the model, which is given its address, so the view is built first and
    // destroyed last.
    TRecordingHeaderView View;
    TvdHeaderControlModel Model{&View};
};

TEST_F(Header, AutomaticColumnsShareWhatTheFixedOnesLeave)
{
    TvdHeaderColumn* a = Add("A", 100, true);
    Add("Fixed", 97);
    TvdHeaderColumn* b = Add("B", 300, true);
    // Each column takes one pixel beyond its width: 600 - 97 - 3 leaves 500, split 100:300 into
    // 125 and 375. At 800 the remaining 700 gives 175 and 525.
    Model.ResizeColumns(600);
    EXPECT_EQ(a->Width(), 125);
    EXPECT_EQ(b->Width(), 375);
    Model.ResizeColumns(800);
    EXPECT_EQ(a->Width(), 175) << "the ratios of the first pass stay";
    EXPECT_EQ(b->Width(), 525);
}

TEST_F(Header, AHeaderWithoutColumnsGetsOne)
{
    Model.Rearrange();
    EXPECT_EQ(Model.HeaderColumns().Count(), 1);
}

TEST_F(Header, WidthClampsPreferTheMaximum)
{
    // Zero means no bound. Where the bounds contradict each other the maximum wins: 80 with
    // maximum 50 and minimum 60 ends at 50.
    const struct {
        int max, min, width, expected;
    } cases[] = {
        {50, 60, 80, 50},
        {0, 60, 40, 60},
        {0, 0, 40, 40},
        {100, 0, 120, 100},
    };
    for (const auto& c : cases) {
        TvdHeaderColumn* column = Add("C", 75);
        column->SetMaxWidth(c.max);
        column->SetMinWidth(c.min);
        column->SetWidth(c.width);
        EXPECT_EQ(column->Width(), c.expected) << c.max << ' ' << c.min << ' ' << c.width;
    }
}

TEST_F(Header, ColumnRectanglesSkipInvisibleColumnsAndWidenWhenFlat)
{
    Add("A", 50);
    TvdHeaderColumn* hidden = Add("B", 40);
    TvdHeaderColumn* c = Add("C", 30);
    hidden->SetVisible(false);
    // Both corners are inclusive. A covers 0 to 50, one pixel more than its width, so C runs from
    // 51 to 81; the hidden B takes no room.
    EXPECT_EQ(c->ColumnRect(), QRect(QPoint(51, 0), QPoint(81, 17)));
    Model.SetFlat(true);
    EXPECT_EQ(c->ColumnRect().left(), 53);
    EXPECT_EQ(Model.HeaderColumns().ColumnAt(60, 5), c);
}

TEST_F(Header, AColumnDroppedRightOfTheLastMovesToTheEnd)
{
    Add("A", 50);
    Add("B", 50);
    Add("C", 50);
    Model.MouseDown(Qt::LeftButton, 10, 5);
    EXPECT_EQ(View.Captured, QList<int>({0}));
    Model.MouseMove(30, 5);
    Model.MouseMove(400, 5);
    EXPECT_TRUE(Model.Dragging());
    EXPECT_EQ(View.Drags, 1);
    Model.MouseUp(400, 5);
    EXPECT_EQ(Order(), QStringList({"B", "C", "A"}));
    EXPECT_EQ(Model.CapturedColumn(), nullptr);

    // The order is now B, C, A, so 110 falls on A, which starts at 102. The release at 40 less 30
    // gives 10, inside B, and A goes in before it.
    Model.MouseDown(Qt::LeftButton, 110, 5);
    Model.MouseMove(40, 5);
    Model.MouseUp(40, 5);
    EXPECT_EQ(Order(), QStringList({"A", "B", "C"})) << "dropped where half the image to the left lies";
}

TEST_F(Header, ADisabledColumnIsSelectedButNeitherPressedNorDragged)
{
    Add("A", 50)->SetEnabled(false);
    Add("B", 50);
    QList<TvdHeaderColumn*> selected;
    Model.OnSelectColumn = [&](TvdHeaderControlModel*, TvdHeaderColumn* column) { selected.append(column); };
    Model.MouseDown(Qt::LeftButton, 10, 5);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), Model.HeaderColumns().Items(0));
    EXPECT_EQ(Model.CapturedColumn(), nullptr);
    Model.MouseMove(300, 5);
    EXPECT_FALSE(Model.Dragging());
    Model.MouseUp(300, 5);
    EXPECT_EQ(Order(), QStringList({"A", "B"}));
}

TEST_F(Header, ANonDraggableColumnStaysAndFarAboveShowsNoDrop)
{
    Add("A", 50)->Draggable = false;
    Add("B", 50);
    Model.MouseDown(Qt::LeftButton, 10, 5);
    Model.MouseMove(300, 5);
    EXPECT_FALSE(Model.Dragging());
    Model.MouseUp(300, 5);
    // B starts at 51, so this press lands on a column that may be dragged; the header is 18 high,
    // which puts -20 outside and 10 inside.
    Model.MouseDown(Qt::LeftButton, 60, 5);
    Model.MouseMove(60, -20);
    EXPECT_TRUE(View.NoDrop);
    Model.MouseMove(60, 10);
    EXPECT_FALSE(View.NoDrop);
}

} // namespace
