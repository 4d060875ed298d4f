// The scroll box's ranges, clamping, sessions and smooth steps.
#include "HeadlessViews.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the scroll box model through a headless view and checks positions, ranges and the notices
// it sends. SetUp attaches the view and turns the session and scroll callbacks into strings in one
// shared list, so a test can check both their order and their number. Scrolling enters through
// ScrollMessage, with KeyDown and KeyUp around it when a key is held. The tests without the
// fixture cover grid class lookup, busy and idle notices and the layout of aligned children, none
// of which needs a view.
struct ScrollBoxFixture : ::testing::Test {
    THeadlessBoxView view;
    TvdCustomScrollBoxModel box;
    QStringList events;
    void SetUp() override
    {
        box.SetView(&view);
        // The kind is written as its number; the vertical bar gives 1, as in "end 1".
        box.OnStartScrollSession = [this](TvdControlScrollBar*, TScrollBarKind kind) {
            events << QStringLiteral("start %1").arg(kind);
        };
        box.OnEndScrollSession = [this](TvdControlScrollBar*, TScrollBarKind kind) {
            events << QStringLiteral("end %1").arg(kind);
        };
        // Only the delta is kept. It is the movement of the content, so scrolling down by 2 is
        // logged as -2.
        box.OnCustomScroll = [this](TvdControlScrollBar*, int delta, int, bool&) {
            events << QStringLiteral("scroll %1").arg(delta);
        };
    }
};

TEST_F(ScrollBoxFixture, RangeAndAutoScroll)
{
    view.Kids = {{QRect(0, 0, 50, 700), alTop}, {QRect(0, 0, 30, 30), alBottom}, {QRect(10, 20, 600, 100)}};
    box.UpdateAutoRange();
    // The top child ends at 700 and the bottom one adds its height of 30. The third child ends at
    // 20 + 100 = 120, so it does not raise the vertical range, but it sets the horizontal one with
    // 10 + 600 = 610.
    EXPECT_EQ(box.VertScrollBar().Range(), 700 + 30) << "top-aligned extent plus bottom-aligned heights";
    EXPECT_EQ(box.HorzScrollBar().Range(), 610) << "the child anchored left";

    box.VertScrollBar().SetRange(2000);
    EXPECT_FALSE(box.AutoScroll()) << "setting Range switches AutoScroll off";
    EXPECT_EQ(box.VertScrollBar().Range(), 2000);
    box.UpdateAutoRange();
    EXPECT_EQ(box.VertScrollBar().Range(), 2000) << "no automatic range while off";

    // Switching on replaces the fixed 2000 at once, with no call to UpdateAutoRange.
    box.SetAutoScroll(true);
    EXPECT_EQ(box.VertScrollBar().Range(), 730) << "on recomputes";
    box.SetAutoScroll(false);
    EXPECT_EQ(box.VertScrollBar().Range(), 0) << "off zeroes both";
    EXPECT_EQ(box.HorzScrollBar().Range(), 0);
}

TEST_F(ScrollBoxFixture, PositionClampsAtBothEnds)
{
    box.VertScrollBar().SetRange(1000);
    // The highest position is the range less the visible height: 1000 gives 700 here.
    EXPECT_EQ(box.VertScrollBar().CalcRange(), 700);
    box.VertScrollBar().SetPosition(5000);
    EXPECT_EQ(box.VertScrollBar().Position(), 700);
    box.VertScrollBar().SetPosition(-4);
    EXPECT_EQ(box.VertScrollBar().Position(), 0);
    // The view is told the difference between the clamped positions, not the requested ones: 0 to
    // 700 moves the content by -700, and 700 to 0 moves it back by 700.
    EXPECT_EQ(view.Calls, (QStringList{QStringLiteral("move 0 -700"), QStringLiteral("move 0 700")}));
}

TEST_F(ScrollBoxFixture, SmoothLineStepMovesInFourPartsAndTheRest)
{
    box.VertScrollBar().SetRange(1000);
    box.VertScrollBar().Smooth = true;
    // Ten does not divide by four: four parts of 10 / 4 = 2 leave a rest of 2, which makes five
    // moves in all.
    box.VertScrollBar().SetIncrement(10);
    box.ScrollMessage(sbVertical, scLineDown, 0);
    EXPECT_EQ(box.VertScrollBar().Position(), 2) << "the first part at once";
    // The remaining parts arrive later, so the test has to wait with the event loop running.
    QTRY_COMPARE(box.VertScrollBar().Position(), 10);
    // The first entry is skipped because it is the start of the session, not a scroll.
    EXPECT_EQ(events.mid(1), (QStringList{QStringLiteral("scroll -2"), QStringLiteral("scroll -2"),
                                          QStringLiteral("scroll -2"), QStringLiteral("scroll -2"),
                                          QStringLiteral("scroll -2")}));

    // From 10, the step down is heading for 20. The step up first completes it and then takes its
    // own first part: 20 - 2 = 18. Finishing that step brings the position back to 10.
    box.ScrollMessage(sbVertical, scLineDown, 0);
    box.ScrollMessage(sbVertical, scLineUp, 0);
    EXPECT_EQ(box.VertScrollBar().Position(), 18) << "a new step completes the running one first";
    box.FinishSmoothSteps();
    EXPECT_EQ(box.VertScrollBar().Position(), 10);
}

TEST_F(ScrollBoxFixture, OneSessionPerDragAndPerKeyUp)
{
    box.VertScrollBar().SetRange(1000);
    box.VertScrollBar().Tracking = true;
    // Three track messages belong to one drag, so only the first may open a session; scEndScroll
    // closes it.
    for (int p : {10, 40, 90})
        box.ScrollMessage(sbVertical, scTrack, p);
    box.ScrollMessage(sbVertical, scEndScroll, 90);
    EXPECT_EQ(events.filter(QStringLiteral("start")).size(), 1);
    EXPECT_EQ(events.filter(QStringLiteral("end")), QStringList{QStringLiteral("end 1")});

    events.clear();
    // Between KeyDown and KeyUp, scEndScroll must not close the session, or key repeat would
    // produce a start and an end for each step. KeyUp sends the single end.
    box.KeyDown();
    box.ScrollMessage(sbVertical, scLineDown, 0);
    box.ScrollMessage(sbVertical, scEndScroll, 0);
    box.ScrollMessage(sbVertical, scLineDown, 0);
    EXPECT_TRUE(events.filter(QStringLiteral("end")).isEmpty()) << "held key keeps the session";
    box.KeyUp();
    EXPECT_EQ(events.filter(QStringLiteral("start")).size(), 1);
    EXPECT_EQ(events.filter(QStringLiteral("end")).size(), 1);
}

TEST_F(ScrollBoxFixture, TrackAbove32768ReadsTheLongPosition)
{
    box.VertScrollBar().SetRange(100000);
    box.VertScrollBar().Tracking = true;
    // A message carries 16 bits, so 70000 arrives as 70000 - 65536 = 4464. The box has to read the
    // full value from the view, or it would jump to 4464.
    view.TrackValue = 70000;
    box.ScrollMessage(sbVertical, scTrack, 70000 & 0xFFFF);
    EXPECT_EQ(box.VertScrollBar().Position(), 70000);
}

TEST(GridContainer, FindGridClass)
{
    TvdGridContainerModel container;
    EXPECT_FALSE(container.FindGridClass(QStringLiteral("TvdTestGrid"))) << "without a handler";
    int asked = 0;
    container.OnGetCustomClass = [&](TvdGridContainerModel*, const QString& name) {
        ++asked;
        // The handler registers the class while the lookup is still running, and the lookup then
        // succeeds. The second lookup finds the registration and does not ask again, so the count
        // stays at 1.
        TvdGridContainerModel::RegisterGridClass(name, [](QObject*) { return nullptr; });
    };
    EXPECT_TRUE(container.FindGridClass(QStringLiteral("TvdTestGrid")));
    EXPECT_TRUE(container.FindGridClass(QStringLiteral("TvdTestGrid")));
    EXPECT_EQ(asked, 1);
    // The registration is static and outlives the container, so it is removed here to keep it from
    // reaching other tests.
    TvdGridContainerModel::UnregisterGridClass(QStringLiteral("TvdTestGrid"));
}

TEST(GridContainer, BusyIdleAndEditorActive)
{
    TvdGridContainerModel container;
    QStringList events;
    container.OnBusy = [&](TvdGridContainerModel*) { events << QStringLiteral("busy"); };
    container.OnIdle = [&](TvdGridContainerModel*) { events << QStringLiteral("idle"); };
    container.SetBusy(true);
    // Repeating the same value sends no second notice; only a change of state does.
    container.SetBusy(true);
    container.SetBusy(false);
    EXPECT_EQ(events, (QStringList{QStringLiteral("busy"), QStringLiteral("idle")}));
    container.SetEditorActive(true);
    EXPECT_TRUE(container.EditorActive());
}

TEST(ScrollBoxAlign, AlignedChildrenFillTheAreaInTheirOrder)
{
    const QList<TvdChildExtent> kids = {{QRect(0, 0, 10, 50), alTop},    {QRect(0, 0, 10, 30), alBottom},
                                        {QRect(0, 0, 60, 10), alLeft},   {QRect(0, 0, 5, 5), alClient},
                                        {QRect(7, 8, 20, 20), alNone}};
    // The bands take 50 above and 30 below, which leaves 300 - 80 = 220 in height from y = 50. The
    // left child then takes 60 of the 400 in width and the client child gets the other 340.
    // Results come back in the order of the children.
    const QList<QRect> bounds = TvdCustomScrollBoxModel::AlignedBounds(kids, QRect(0, 0, 400, 300));
    const QRect expected[] = {QRect(0, 0, 400, 50), QRect(0, 270, 400, 30), QRect(0, 50, 60, 220),
                              QRect(60, 50, 340, 220), QRect(7, 8, 20, 20)};
    const char* why[] = {"top band", "bottom band", "left of what is left", "client takes the rest", "unaligned kept"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bounds[i], expected[i]) << why[i];
}

TEST_F(ScrollBoxFixture, ScalingMovesToTheStartAndScalesOnlyFixedRanges)
{
    view.Kids = {{QRect(0, 0, 50, 700)}};
    box.UpdateAutoRange();
    box.VertScrollBar().SetPosition(100);
    box.SetAutoScroll(true);
    box.ScaleBy(3, 2);
    EXPECT_EQ(box.VertScrollBar().Position(), 0);
    EXPECT_FALSE(box.VertScrollBar().RangeSetByScaling()) << "automatic ranges follow the children";

    // A fixed range switches AutoScroll off for both bars. The horizontal range, still 50 from the
    // child's width, therefore scales as well: 50 * 3 / 2 = 75.
    box.VertScrollBar().SetRange(1000);
    box.VertScrollBar().SetPosition(200);
    box.ScaleBy(3, 2);
    EXPECT_EQ(box.VertScrollBar().Position(), 0);
    EXPECT_EQ(box.VertScrollBar().Range(), 1500);
    EXPECT_TRUE(box.VertScrollBar().RangeSetByScaling());
    EXPECT_EQ(box.HorzScrollBar().Range(), 75) << "both bars scale";
    // Setting the range by hand clears the mark that scaling left.
    box.VertScrollBar().SetRange(900);
    EXPECT_FALSE(box.VertScrollBar().RangeSetByScaling());
}

TEST_F(ScrollBoxFixture, RightToLeftMirrorsTheChildren)
{
    view.Kids = {{QRect(10, 0, 100, 20)}, {QRect(300, 0, 50, 20)}};
    box.FlipChildren(true);
    // The new left edge is the width less the old left edge and the child's own width: 400 - 10 -
    // 100 = 290, and 400 - 300 - 50 = 50 for the second child.
    EXPECT_EQ(view.Kids[0].Bounds.left(), 290);
    EXPECT_EQ(view.Kids[1].Bounds.left(), 50);

    // A range wider than the client stands for the width.
    view.Kids = {{QRect(10, 0, 100, 20)}};
    box.HorzScrollBar().SetRange(600);
    box.FlipChildren(true);
    // Here the range of 600 is the width: 600 - 10 - 100 = 490.
    EXPECT_EQ(view.Kids[0].Bounds.left(), 490);
    EXPECT_EQ(box.HorzScrollBar().Position(), box.HorzScrollBar().CalcRange()) << "a right-to-left bar starts at its end";
    box.FlipChildren(false);
    EXPECT_EQ(box.HorzScrollBar().Position(), 0);
}

} // namespace
