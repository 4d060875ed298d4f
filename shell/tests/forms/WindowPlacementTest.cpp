// Where a window opens: a window the user has not placed yet opens centred
// over the program's frame at a size for work; one placed before opens where
// it was left.
#include "FormsTestSupport.h"
#include "foundation/CIniFile32.h"
#include "shell/forms/FWidgetSettings.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs LoadFormPosition on a fresh dialog for each row of a table and checks the geometry it
// leaves, against the stored numbers or against the frame's own place. ChildOfFrame picks the
// dialog's parent, Stored decides whether the ini file is filled first and which checks apply. The
// rows share one ini path, so the row that writes a position stands last.
struct PlacementCase {
    bool ChildOfFrame;
    bool Stored;
    const char* Why;
};

} // namespace

TEST(WindowPlacement, AFirstWindowOpensOverTheFrameAndALaterOneWhereItWasLeft)
{
    QTemporaryDir dir;
    QWidget frame;
    frame.setObjectName(QStringLiteral("FrmApp"));
    frame.setGeometry(100, 80, 600, 450); // inside the offscreen screen
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const PlacementCase cases[] = {
        {true, false, "a dialog of the frame"},
        {false, false, "a window of its own, such as a message window"},
        {false, true, "placed before"},
    };
    for (const PlacementCase& c : cases) {
        TIniFile32 positions(dir.filePath(QStringLiteral("position.ini")));
        if (c.Stored) {
            positions.WriteInteger(QStringLiteral("Window"), QStringLiteral("Left"), 40);
            positions.WriteInteger(QStringLiteral("Window"), QStringLiteral("Top"), 50);
            positions.WriteInteger(QStringLiteral("Window"), QStringLiteral("Width"), 500);
            positions.WriteInteger(QStringLiteral("Window"), QStringLiteral("Height"), 400);
        }
        // With a null parent nothing handed to LoadFormPosition points at the frame, yet the same
        // centring checks must hold.
        QDialog window(c.ChildOfFrame ? &frame : nullptr);
        window.resize(640, 480);
        LoadFormPosition(positions, QStringLiteral("Window"), &window, true);
        if (c.Stored) {
            EXPECT_EQ(window.geometry(), QRect(40, 50, 500, 400)) << c.Why;
            continue;
        }
        EXPECT_TRUE(frame.frameGeometry().contains(window.geometry().center())) << c.Why;
        // One pixel of slack covers whole-pixel halving: a span from 100 to 699 has its centre at
        // 399, not 399.5.
        EXPECT_LE(qAbs(window.geometry().center().x() - frame.frameGeometry().center().x()), 1) << c.Why;
        EXPECT_GE(window.width(), 600) << c.Why;
        EXPECT_GE(window.height(), 480) << c.Why;
    }
}
