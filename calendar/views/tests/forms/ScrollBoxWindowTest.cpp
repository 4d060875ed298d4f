// The scroll box window: aligned children, a focused child scrolled into
// view, and the children mirrored for a right-to-left layout.
#include "calendar/views/forms/FvdScrollBox.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ScrollBoxWindow : ::testing::Test {
    ScrollBoxWindow()
    {
        box.resize(200, 120);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    TvdScrollBox box;
};

TEST_F(ScrollBoxWindow, AlignedChildFollowsTheWidth)
{
    auto* band = new QWidget(&box);
    band->setGeometry(5, 5, 30, 24);
    band->show();
    SetScrollBoxAlign(band, alTop);
    EXPECT_EQ(band->geometry(), QRect(0, 0, box.ClientSize().width(), 24));
    box.resize(260, 120);
    EXPECT_EQ(band->width(), box.ClientSize().width());
}

TEST_F(ScrollBoxWindow, AFocusedChildScrollsIntoView)
{
    auto* far = new QLineEdit(&box);
    far->setGeometry(10, 400, 100, 24);
    far->show();
    box.BoxModel().UpdateAutoRange();
    box.BoxModel().UpdateScrollBars();
    box.activateWindow();
    far->setFocus();
    // The box scrolls when the child takes the focus, once the window is active.
    EXPECT_TRUE(FormsTest::WaitFor([&] { return box.BoxModel().VertScrollBar().Position() > 0; }));
    const QRect shown = QRect(far->mapTo(&box, QPoint(0, 0)), far->size());
    EXPECT_LE(shown.bottom(), box.ClientSize().height()) << "the child's bottom is inside the client";
}

TEST_F(ScrollBoxWindow, RightToLeftMirrorsTheChildren)
{
    auto* child = new QWidget(&box);
    child->setGeometry(10, 10, 50, 20);
    child->show();
    box.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(child->x(), box.ClientSize().width() - 50 - 10);
}

// Freeing the box frees its focused child first: the focus moves on to a
// sibling inside the box while the box's own part is already gone.
TEST(ScrollBoxTeardown, TheFocusMovingAsTheBoxGoesDoesNotReachIt)
{
    QWidget window;
    auto* box = new TvdScrollBox(&window);
    box->setGeometry(0, 0, 200, 120);
    auto* first = new QLineEdit(box);
    auto* second = new QLineEdit(box);
    second->move(0, 300);
    auto* outside = new QLineEdit(&window);
    outside->move(0, 130);
    window.resize(200, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));
    delete box;
    EXPECT_FALSE(window.focusWidget() && window.focusWidget() != outside);
}

} // namespace
