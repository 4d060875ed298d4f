// "Refresh" (F5) in the running program: in the calendar view the subscribed
// calendars are fetched; in the Today view the page is made again; with a
// local folder in the message view nothing happens.
#include "AutomationProgramTest.h"

#include "shell/CViewPages.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppViewer.h"

#include <QAction>

namespace {

class FrameRefreshRoad : public AutomationProgramTest {
protected:
    static void RunRefresh(TFrmApp& frame)
    {
        QAction* item = frame.findChild<QAction*>(QStringLiteral("MenuRefresh"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F5));
        frame.Menus->RefreshStates();
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }
    qsizetype CalendarRefreshes() const { return Services.Calls.count(QStringLiteral("RefreshCalendars")); }
};

} // namespace

TEST_F(FrameRefreshRoad, TheViewDecidesWhatIsRefreshed)
{
    RunProgram([this](TFrmMain&, TFrmApp& frame) {
        frame.SetView(mvMessages);
        RunRefresh(frame);
        EXPECT_EQ(CalendarRefreshes(), 0) << "a local folder: nothing";

        frame.DisplayToday();
        ASSERT_EQ(frame.GetView(), int(mvToday));
        frame.OverviewViewer()->LoadHtml(QStringLiteral("<p>stale</p>"));
        RunRefresh(frame);
        EXPECT_NE(frame.OverviewViewer()->Html(), QStringLiteral("<p>stale</p>")) << "the Today page made again";
        EXPECT_EQ(CalendarRefreshes(), 0);

        frame.SetView(mvCalendar);
        RunRefresh(frame);
        EXPECT_EQ(CalendarRefreshes(), 1);
    });
}
