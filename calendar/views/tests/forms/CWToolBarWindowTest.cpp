// The calendar toolbar on a day view: clicks switch the view kinds, the
// view's own changes press their button, and the focus mark moves with Left
// and Right and presses with Space.
#include "../DayViewWorld.h"

#include "calendar/views/forms/FvdCWToolBar.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the toolbar by mouse, by keys and through the day view it is linked to, and checks that
// the pressed button, the focus mark and the view kind stay in step. Each test starts with an
// unlinked bar; SetDayViewControl joins it to the view, and from then on a press goes to the
// view's model and shows again as the checked button. View is declared before Bar, so the bar is
// destroyed first and the view outlives the link.
struct CWToolBarWindow : ::testing::Test, TDayViewWorld {
    CWToolBarWindow() : TDayViewWorld(1, 1, false), View(Resources, &Action)
    {
        Use(View.Model(), 1);
        View.resize(620, 400);
        Bar.resize(480, 25);
        Bar.show();
    }
    TvdDayViewControl View;
    TvdCWToolBar Bar;
};

TEST_F(CWToolBarWindow, WithoutADayViewEveryButtonIsDisabled)
{
    for (int i = 0; i < kCWButtonCount; ++i)
        EXPECT_FALSE(Bar.Button(i)->isEnabled()) << i;
    Bar.SetDayViewControl(&View);
    for (int i = 0; i < kCWButtonCount; ++i)
        EXPECT_TRUE(Bar.Button(i)->isEnabled()) << i;
    EXPECT_TRUE(Bar.Button(vtb1Day)->isChecked());
}

TEST_F(CWToolBarWindow, ClicksSwitchTheViewAndKeysMoveAndPressTheMark)
{
    Bar.SetDayViewControl(&View);
    Bar.SetShowCaption(true);
    QStringList clicks;
    // Presses by mouse and by Space both land here, as the button's number and in order.
    Bar.Model().OnClick = [&](TvdCWToolBtn b) { clicks << QString::number(b); };
    QTest::mouseClick(Bar.Button(vtbMonth), Qt::LeftButton);
    EXPECT_EQ(View.Model().ViewKind(), vkMonth);
    EXPECT_TRUE(Bar.Button(vtbMonth)->isChecked());
    EXPECT_EQ(Bar.Model().Mark(), int(vtbMonth)) << "a press moves the mark";
    // A window that is not active cannot hold the focus, so that case passes too.
    EXPECT_TRUE(Bar.hasFocus() || !Bar.isActiveWindow());

    Bar.setFocus();
    QTest::keyClick(&Bar, Qt::Key_Left);
    QTest::keyClick(&Bar, Qt::Key_Left);
    EXPECT_EQ(Bar.Model().Mark(), int(vtb5Days));
    QTest::keyClick(&Bar, Qt::Key_Space);
    EXPECT_EQ(View.Model().ViewKind(), vk5Days);
    EXPECT_TRUE(Bar.Button(vtb5Days)->isChecked());
    QTest::keyClick(&Bar, Qt::Key_Right);
    QTest::keyClick(&Bar, Qt::Key_Right);
    QTest::keyClick(&Bar, Qt::Key_Right);
    QTest::keyClick(&Bar, Qt::Key_Right);
    QTest::keyClick(&Bar, Qt::Key_Right);
    EXPECT_EQ(Bar.Model().Mark(), int(vtbPrint)) << "stops at the last button";
    // Month is 4 and two steps left is 2; moving the mark records nothing.
    EXPECT_EQ(clicks, QStringList({"4", "2"}));
    Bar.grab().save(FormsTest::ArtifactPath("toolbar.png"));
}

} // namespace
