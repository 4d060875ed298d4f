// Drags between two grids through the drag manager, with real mouse and keys.
#include "calendar/model/forms/FvdCursors.h"
#include "calendar/views/forms/FvdCustomGrid.h"
#include "calendar/views/forms/FvdDragManager.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives one drag manager with simulated mouse and keys over two grids lying side by side, and
// checks what it reports through one shared string list. Each grid is registered with its own
// recorder as target, while a third recorder is the drag source. All of them append to the same
// list, so its order is the order of the calls across targets and source. Begin presses the button
// on the left grid and starts the drag; the tests then move, release or press Escape and compare
// the log, cursor and drag image.
class TRecorder : public IvdDragTarget, public IvdDragSource {
public:
    TRecorder(QString name, QStringList& log) : Name(std::move(name)), Log(log) {}
    QString Name;
    QStringList& Log;
    void DragOver(QObject*, int x, int y, TDragState state, bool& accept) override
    {
        // Indexed by the numeric value of TDragState, so the order here must match that enum: 0
        // gives enter, 1 leave and 2 move.
        static const char* kStates[] = {"enter", "leave", "move"};
        Log << QStringLiteral("%1 %2 %3,%4").arg(Name, QLatin1String(kStates[state])).arg(x).arg(y);
        accept = true;
    }
    void DragDrop(QObject*, int x, int y) override { Log << QStringLiteral("%1 drop %2,%3").arg(Name).arg(x).arg(y); }
    void EndDrag(QObject* target, int x, int y) override
    {
        // A drag that ends without a drop passes a null target, which is logged as "none".
        Log << QStringLiteral("end %1 %2,%3").arg(target ? target->objectName() : QStringLiteral("none")).arg(x).arg(y);
    }
};

struct DragFixture : ::testing::Test {
    QWidget window;
    TvdCustomGrid* a = new TvdCustomGrid(&window);
    TvdCustomGrid* b = new TvdCustomGrid(&window);
    // Declared before the recorders because they keep a reference to it; it is therefore destroyed
    // after them.
    QStringList log;
    TRecorder targetA{QStringLiteral("A"), log};
    TRecorder targetB{QStringLiteral("B"), log};
    TRecorder source{QStringLiteral("source"), log};
    // One instance serves the whole process, so whatever a test leaves registered or running would
    // reach the next test.
    TvdDragManager& manager = TvdDragManager::Instance();
    void SetUp() override
    {
        window.resize(520, 220);
        a->setGeometry(0, 0, 250, 200);
        // The second grid starts 260 pixels right of the first, so x 30 in b is x 290 when
        // expressed in a.
        b->setGeometry(260, 0, 250, 200);
        a->setObjectName(QStringLiteral("A"));
        b->setObjectName(QStringLiteral("B"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        manager.RegisterTarget(a, &targetA);
        manager.RegisterTarget(b, &targetB);
    }
    void TearDown() override
    {
        // Ends a drag that a failed assertion may have left running, before its targets are
        // withdrawn and the grids destroyed.
        manager.CancelDrag();
        manager.UnregisterTarget(a);
        manager.UnregisterTarget(b);
    }
    void Begin(bool immediate)
    {
        QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QPixmap image(40, 20);
        image.fill(Qt::blue);
        // The start point is the pressed point in a's own coordinates; QPoint(5, 8) is where the
        // pointer holds the 40 by 20 image.
        manager.BeginDrag({a, &source, immediate, image, QPoint(5, 8), false, true}, QPoint(20, 20));
    }
};

TEST_F(DragFixture, FromOneGridToAnother)
{
    Begin(true);
    ASSERT_TRUE(manager.Dragging());
    QTest::mouseMove(b, QPoint(30, 4));
    // With the pointer at y 4 and held 8 pixels below the image top, that top is at 4 - 8 = -4.
    // The recorder accepts the drag, yet the cursor still refuses it.
    EXPECT_EQ(manager.CursorId(), crVdNoDrag) << "the image top is above the grid";
    QTest::mouseMove(b, QPoint(30, 40));
    EXPECT_EQ(manager.CursorId(), crVdDrag);
    ASSERT_NE(manager.ImageWindow(), nullptr);
    // (30, 40) less the hold point (5, 8) gives (25, 32).
    EXPECT_EQ(manager.ImageWindow()->pos(), b->mapToGlobal(QPoint(25, 32))) << "the image follows the pointer";
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(35, 50));
    // Leave and end arrive in the first grid's coordinates, hence 30 + 260 = 290 and 35 + 260 =
    // 295. The release first reports a move to its own position, then the drop, and the source
    // hears last.
    EXPECT_EQ(log, (QStringList{QStringLiteral("A enter 20,20"), QStringLiteral("A leave 290,4"),
                                QStringLiteral("B enter 30,4"), QStringLiteral("B move 30,40"),
                                QStringLiteral("B move 35,50"), QStringLiteral("B drop 35,50"),
                                QStringLiteral("end B 295,50")}));
    EXPECT_FALSE(manager.Dragging());
    EXPECT_EQ(manager.ImageWindow(), nullptr);
}

TEST_F(DragFixture, EscapeEndsWithoutDrop)
{
    Begin(true);
    QTest::mouseMove(b, QPoint(30, 40));
    QTest::keyClick(b, Qt::Key_Escape);
    // The source is still told where the pointer was, 30 + 260 = 290, but with no target.
    EXPECT_EQ(log.last(), QStringLiteral("end none 290,40"));
    EXPECT_TRUE(log.filter(QStringLiteral("drop")).isEmpty());
    EXPECT_FALSE(manager.Dragging());
}

TEST_F(DragFixture, WaitsForTheSystemDistance)
{
    Begin(false);
    EXPECT_FALSE(manager.Dragging());
    QTest::mouseMove(a, QPoint(21, 20));
    EXPECT_FALSE(manager.Dragging()) << "below the drag distance";
    // Measured from the press at x 20, so this is two pixels beyond the platform's drag distance.
    QTest::mouseMove(a, QPoint(20 + QApplication::startDragDistance() + 2, 20));
    EXPECT_TRUE(manager.Dragging());
    QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
    EXPECT_EQ(log.last(), QStringLiteral("end A 60,20"));
}

} // namespace
