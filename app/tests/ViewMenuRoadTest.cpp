// The View menu's views in the running program: "Show QuickGuide" shows the
// quick guide in the frame's overview.
#include "AutomationProgramTest.h"

#include "shell/CViewPages.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>

using ViewMenuRoad = AutomationProgramTest;

TEST_F(ViewMenuRoad, ShowQuickGuideShowsTheGuideView)
{
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        frame.SetView(mvMessages);
        QAction* guide = frame.findChild<QAction*>(QStringLiteral("QuickGuide1"));
        ASSERT_NE(guide, nullptr);
        frame.Menus->RefreshStates();
        ASSERT_TRUE(guide->isEnabled());
        guide->trigger();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return frame.GetView() == mvQuickGuide; }));
    });
}
