// The frame's year-planner pane offscreen: the period buttons as one group
// of switches, their faces, and the skin's tones applied at once.
#include "calendar/views/forms/FPlanner.h"
#include "calendar/views/forms/FvdPlannerGrid.h"
#include "foundation/FtwColors.h"
#include "shell/CSkinTable.h"
#include "shell/forms/FSkinColours.h"

#include <QDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Checks that the planner pane's buttons and its grid agree on the period and on the colours.
// Clicks on the buttons are read back from the grid's model, and a button's face is read from its
// style sheet. Each test builds its own pane from the default skin; the second then hands it a
// changed copy through InitSkin.
struct PlannerPane : ::testing::Test {
    PlannerPane() { DefaultSkin(Skin); }
    // Looks for the colour's CSS text in the button's own style sheet, so no painting is needed.
    static bool HasFace(const QToolButton* button, TColor colour)
    {
        return button->styleSheet().contains(CssColour(colour));
    }
    TSkin Skin;
};

} // namespace

TEST_F(PlannerPane, APressedPeriodStaysPressedAndIsAppliedAgain)
{
    TFrmPlanner pane(Skin);
    pane.resize(900, 520);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    TvdPlannerGridModel& grid = pane.Planner->Model();
    EXPECT_TRUE(pane.BtnYear->isChecked()) << "the year is pressed at start";
    EXPECT_EQ(grid.PlannerView(), pvYear);
    QTest::mouseClick(pane.BtnQ2, Qt::LeftButton);
    EXPECT_EQ(grid.PlannerView(), pv2ndQtr);
    // The model is changed behind the buttons' back: Q2 stays pressed while the grid shows the
    // year. Only a second click that really applies the view brings the quarter back.
    grid.SetPlannerView(pvYear);
    QTest::mouseClick(pane.BtnQ2, Qt::LeftButton);
    EXPECT_TRUE(pane.BtnQ2->isChecked()) << "a click on the pressed button keeps it pressed";
    EXPECT_EQ(grid.PlannerView(), pv2ndQtr) << "and applies its view again";
    EXPECT_TRUE(HasFace(pane.BtnQ2, clWindow));
    for (QToolButton* other : {pane.BtnYear, pane.BtnHalf1, pane.BtnHalf2, pane.BtnQ1, pane.BtnQ3, pane.BtnQ4}) {
        EXPECT_FALSE(other->isChecked());
        EXPECT_TRUE(HasFace(other, grid.Color())) << "the others keep the panel's colour";
    }
    pane.grab().save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + QStringLiteral("/planner-pane-q2.png"));
}

TEST_F(PlannerPane, TheSkinsTonesIncludingTheWeekendsApplyAtOnce)
{
    TFrmPlanner pane(Skin);
    const TColor s = SkinTableColour(Skin, 66), t = SkinTableColour(Skin, 67);
    TvdPlannerGridModel& grid = pane.Planner->Model();
    // The weekend tone is mixed twice: the skin's colour with 0xFF8080, then that result with the
    // skin's colour again, which pulls it back towards the skin.
    EXPECT_EQ(grid.WeekEndColor(), MixColors(MixColors(s, 0xFF8080), s));
    EXPECT_EQ(grid.WeekEndFontColor(), t);
    EXPECT_EQ(grid.Color(), BlendColor(s, 0xE0E0E0));

    TSkin other = Skin;
    // TextColour counts from table entry 42, so entry 66 is index 24. Only the copy is changed,
    // and the pane keeps its old tones until InitSkin.
    other.TextColour(66 - 42) = 0x306090;
    pane.InitSkin(other);
    EXPECT_EQ(grid.WeekEndColor(), MixColors(MixColors(0x306090, 0xFF8080), 0x306090));
    EXPECT_EQ(grid.Color(), BlendColor(0x306090, 0xE0E0E0));
    EXPECT_TRUE(HasFace(pane.BtnHalf1, grid.Color())) << "the faces follow the new panel colour";
}
