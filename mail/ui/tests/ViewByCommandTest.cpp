// Contacts, tasks and the planner asked for from the folder pane: their own
// subsystem's command makes the pane when it is routed, else the bare view.
#include "mail/ui/CViewByCommand.h"
#include "shell/CViewPages.h"
#include "shell/tests/RecordingTargets.h"

#include <gtest/gtest.h>

TEST(ViewByCommand, TheRoutedCommandMakesThePaneElseTheBareViewShows)
{
    struct TCase {
        bool Bound, Routed;
        const char* Call; // the recorded command, empty for none
        int View;         // the view set, -1 for none
        const char* Why;
    };
    const TCase cases[] = {
        {true, true, "Menu(OpenTasks|none)", -1, "the tasks' route makes its pane"},
        {true, false, "", mvTasks, "nothing routes it: the bare view"},
        {false, false, "", mvTasks, "no program bound: the bare view"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TRecordingTargets targets;
        if (!c.Routed)
            targets.Unroute(TMenuCommand::OpenTasks);
        TScopedBinding<SetCommandRouter> bound{c.Bound ? &targets.Router : nullptr};
        int shown = -1;
        ShowViewByCommand(TMenuCommand::OpenTasks, mvTasks, [&shown](int view) { shown = view; });
        EXPECT_EQ(targets.Calls.join(u','), QLatin1String(c.Call));
        EXPECT_EQ(shown, c.View);
    }
}
