// The cell grid's arithmetic and navigation, without a window.
#include "HeadlessViews.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Exercises the grid model's cell sizes, numbering, selection, keys, colours and timer through a
// headless view. TRecordingGrid counts two overridable hooks, so a test can see that the model
// called them. GridFixture joins view and grid: Build sets the size, measures and draws, and only
// then do the cells have the rectangles that the mouse helpers aim at. Tests change the view's
// client area or parent directly, then read the result back from the grid.
class TRecordingGrid : public TvdCustomGridModel {
public:
    using TvdCustomGridModel::TvdCustomGridModel;
    int BeforeFirst = 0;
    int Ticks = 0;
    void BeforeFirstRow() override { ++BeforeFirst; }
    void TimerTick() override { ++Ticks; }
};

struct GridFixture : ::testing::Test {
    THeadlessGridView view;
    TRecordingGrid grid{&view};
    void Build(int rows, int cols)
    {
        grid.SetGridSize(rows, cols);
        grid.SetShowSelection(true);
        // Sizes are calculated before drawing, and the drawing pass gives the cells their Rect.
        // Without it Centre would return points of empty rectangles and the mouse tests would hit
        // no cell.
        grid.CalcCellSizes();
        grid.DrawCells();
    }
    // Applies the pending selection before reading it, then sorts, so the result is in index order
    // whatever the direction of the drag or range.
    QList<int> Selected()
    {
        grid.ApplySelection();
        grid.SelectedCells().SortByIndex();
        QList<int> indexes;
        // GetSortedCell returns null past the last entry, which ends the loop; no count is needed.
        for (int i = 0; TCell* cell = grid.SelectedCells().GetSortedCell(i); ++i)
            indexes << cell->Index;
        return indexes;
    }
    // The index must exist in the grid, as the found cell is used without a check.
    QPoint Centre(int index) { return grid.FindCellByIndex(index)->Rect.center(); }
    void Press(int index, Qt::MouseButton button = Qt::LeftButton)
    {
        grid.MouseDown(button, Centre(index).x(), Centre(index).y());
        grid.MouseUp(Centre(index).x(), Centre(index).y());
    }
};

TEST_F(GridFixture, LeftoverPixelsGoToTheFirstRows)
{
    view.Client = QRect(0, 0, 250, 102);
    Build(5, 1);
    // 102 pixels over 5 rows give 20 each with 2 left over, so the first two rows get 21.
    EXPECT_EQ(grid.RowHeights(), (QList<int>{21, 21, 20, 20, 20}));
    view.Client = QRect(0, 0, 23, 100);
    grid.CalcCellSizes();
    EXPECT_EQ(grid.ColWidths(), (QList<int>{21})) << "client width less 2";
}

TEST_F(GridFixture, ZeroRowsBuildOne)
{
    // No Build here: setting the count alone must already leave a usable cell at 0, 0.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_NE(grid.CellAt(0, 0), nullptr);
}

TEST_F(GridFixture, NumberingOrders)
{
    Build(3, 7);
    // In 3 rows of 7, row 1 column 2 is 1 * 7 + 2 = 9; counted down the columns it is 2 * 3 + 1 =
    // 7.
    EXPECT_EQ(grid.CellAt(1, 2)->Index, 9) << "row by row";
    grid.SetNumberingOrder(1);
    EXPECT_EQ(grid.CellAt(1, 2)->Index, 7) << "column by column";
}

TEST_F(GridFixture, RangeSelectsByIndexNotRectangle)
{
    Build(3, 7);
    // The ends come in reverse order and still give 5 to 9. A rectangle between these two cells
    // would span columns 2 to 5 and miss index 6 at the end of row 0 and index 7 at the start of
    // row 1, the two cells checked below.
    grid.SelectRange(9, 5);
    EXPECT_EQ(Selected(), (QList<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(grid.CellAt(0, 6)->Selected(), true);
    EXPECT_EQ(grid.CellAt(1, 0)->Selected(), true);
}

TEST_F(GridFixture, MouseSelection)
{
    Build(3, 7);
    // With no options a drag from 2 to 9 keeps just the pressed cell.
    grid.SetGridOptions(0);
    grid.MouseDown(Qt::LeftButton, Centre(2).x(), Centre(2).y());
    grid.MouseMove(Qt::LeftButton, Centre(9).x(), Centre(9).y());
    grid.MouseUp(Centre(9).x(), Centre(9).y());
    EXPECT_EQ(Selected(), (QList<int>{2})) << "without goMultiSelect";

    grid.SetGridOptions(goMultiSelect);
    grid.MouseDown(Qt::LeftButton, Centre(2).x(), Centre(2).y());
    grid.MouseMove(Qt::LeftButton, Centre(9).x(), Centre(9).y());
    // Read before any MouseUp: the range must already stand while the button is down.
    EXPECT_EQ(Selected(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));

    grid.SetGridOptions(goRowSelect);
    // Row 1 column 3 is index 10, the one missing from the row 7 to 13 that the press on 8
    // selects.
    grid.CellAt(1, 3)->Enabled = false;
    Press(8);
    EXPECT_EQ(Selected(), (QList<int>{7, 8, 9, 11, 12, 13})) << "the enabled cells of the row";
}

TEST_F(GridFixture, RightButtonSelectsOnlyWhenAsked)
{
    Build(3, 7);
    Press(4);
    Press(10, Qt::RightButton);
    EXPECT_EQ(Selected(), (QList<int>{4}));
    grid.RightButtonSelects = true;
    Press(10, Qt::RightButton);
    EXPECT_EQ(Selected(), (QList<int>{10}));
}

TEST_F(GridFixture, DisabledCellCannotBePressed)
{
    Build(3, 7);
    // A first selection is made so that the refused press can be seen to leave it in place.
    Press(4);
    grid.CellAt(1, 3)->Enabled = false;
    Press(10);
    EXPECT_EQ(Selected(), (QList<int>{4}));
    EXPECT_FALSE(grid.PressedOnEnabled);
}

TEST_F(GridFixture, Keys)
{
    Build(3, 7);
    Press(3);
    grid.KeyDown(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int>{3, 4})) << "Shift+Right extends by one index";
    // The focus stays at 3 while the selection grows to 4, unlike the plain key below, which moves
    // both.
    EXPECT_EQ(grid.GetFocusedCell()->Index, 3);

    Press(3);
    grid.KeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(Selected(), (QList<int>{4})) << "Right alone leaves one cell";
    EXPECT_EQ(grid.GetFocusedCell()->Index, 4);

    // Cell 4 is in row 0, so there is nowhere to go; the model calls BeforeFirstRow once instead
    // of moving.
    grid.KeyDown(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(grid.BeforeFirst, 1) << "Up on row 0";
    EXPECT_EQ(grid.GetFocusedCell()->Index, 4) << "focus kept";

    // This is index 11, directly below 4. Down must go on by another 7 to 18, and Up must pass
    // over it again on the way back.
    grid.CellAt(1, 4)->Enabled = false;
    grid.KeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(grid.GetFocusedCell()->Index, 18) << "Down skips the disabled cell";
    grid.KeyDown(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(grid.GetFocusedCell()->Index, 4) << "and so does Up";
}

TEST_F(GridFixture, VisibleRowCountWithoutRowHeightIsZero)
{
    Build(3, 7);
    // No default row height has been set yet, and it would be the divisor; zero and negative
    // heights both have to give 0 rows.
    EXPECT_EQ(grid.VisibleRowCount(), 0);
    grid.SetDefaultRowHeight(-3);
    EXPECT_EQ(grid.VisibleRowCount(), 0);
    grid.SetDefaultRowHeight(20);
    // The grid has 3 rows but the answer is 10, so the count comes from the view's height and not
    // from the rows present.
    EXPECT_EQ(grid.VisibleRowCount(), 10);
    view.Parent = false;
    EXPECT_EQ(grid.VisibleRowCount(), 0);
}

TEST_F(GridFixture, GridWithoutParentDrawsNothing)
{
    view.Parent = false;
    grid.SetGridSize(2, 2);
    grid.PaintForReport();
    EXPECT_EQ(grid.CellAt(0, 0)->Rect, QRect()) << "no drawing pass";
    EXPECT_FALSE(grid.Drawing());
}

TEST_F(GridFixture, RectInViewComparesOnlyTopAndBottom)
{
    view.Client = QRect(0, 0, 100, 100);
    EXPECT_FALSE(grid.IsRectInView(QRect()));
    EXPECT_TRUE(grid.IsRectInView(QRect(500, 99, 5, 5)));
    EXPECT_FALSE(grid.IsRectInView(QRect(0, 100, 5, 5)));
    EXPECT_FALSE(grid.IsRectInView(QRect(0, -10, 5, 10)));
}

TEST(CellColours, SelectionDisabledAndParent)
{
    THeadlessGridView view;
    TvdCustomGridModel grid(&view);
    grid.SetGridSize(1, 2);
    grid.SetShowSelection(true);
    TCell* cell = grid.CellAt(0, 0);
    EXPECT_EQ(cell->GetColor(), clWindow) << "parent colour";
    // The cell stays out of use for the rest of the test, so each later colour shows which rule
    // wins: selection over disabled, then bar style back to the disabled body colour.
    cell->InUse = false;
    EXPECT_EQ(cell->GetColor(), clBtnShadow) << "the disabled colour";
    cell->SetSelected(true);
    EXPECT_EQ(cell->GetColor(), clHighlight);
    EXPECT_EQ(cell->GetFontColor(), clHighlightText);
    grid.BarStyleSelection = true;
    EXPECT_EQ(cell->GetColor(), clBtnShadow) << "bar style keeps the body colour";
    // The cell is still selected, yet printing must give the plain text colour.
    grid.Printing = true;
    EXPECT_EQ(cell->GetFontColor(), clWindowText) << "no highlight on paper";
}

TEST(CellColours, OwnFontColourOutlivesGridAndSelection)
{
    THeadlessGridView view;
    TvdCustomGridModel grid(&view);
    grid.SetGridSize(1, 1);
    TCell* cell = grid.CellAt(0, 0);
    grid.FontColor = clBlue;
    EXPECT_EQ(cell->GetFontColor(), clBlue) << "the grid's colour by default";
    // Setting a colour of its own detaches the cell from the grid's FontColor; ParentFontColor
    // below attaches it again and blue returns.
    cell->SetFontColor(clRed);
    EXPECT_EQ(cell->GetFontColor(), clRed);
    cell->SetSelected(true);
    EXPECT_EQ(cell->GetFontColor(), clHighlightText);
    cell->SetSelected(false);
    EXPECT_EQ(cell->GetFontColor(), clRed) << "selection did not replace the cell's colour";
    cell->ParentFontColor = true;
    EXPECT_EQ(cell->GetFontColor(), clBlue);
}

TEST(SelectedCells, AddRefusesMissingDisabledAndListed)
{
    TvdCustomGridModel grid;
    grid.SetGridSize(1, 3);
    TSelectedCells& cells = grid.SelectedCells();
    // Add returns the position of the new entry, or -1 when it refuses the cell.
    EXPECT_EQ(cells.Add(nullptr), -1);
    EXPECT_EQ(cells.Add(grid.CellAt(0, 1)), 0);
    EXPECT_EQ(cells.Add(grid.CellAt(0, 1)), -1);
    grid.CellAt(0, 2)->Enabled = false;
    EXPECT_EQ(cells.Add(grid.CellAt(0, 2)), -1);
    grid.SelectRange(0, 1);
    // Clear has to reset the range as well as the list: the low end goes back to -1 and the cells
    // lose their selected state.
    cells.Clear();
    EXPECT_EQ(grid.SelectedLow(), -1);
    EXPECT_FALSE(grid.CellAt(0, 1)->Selected());
}

TEST_F(GridFixture, TheGridTimerTicksOnlyWhenStarted)
{
    EXPECT_EQ(grid.Timer().interval(), 0);
    // A zero-interval timer that ran would tick on every pass of the loop:
    // once one started after it has ticked twice, it would have ticked too.
    int probed = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++probed; });
    probe.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probed >= 2; }, 30000));
    probe.stop();
    EXPECT_EQ(grid.Ticks, 0);
    // The counterpart of the check above: once started, the same timer must reach TimerTick, so
    // the zero count was not due to a missing connection.
    grid.Timer().start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Ticks > 0; }, 1000));
    grid.Timer().stop();
}

} // namespace
