// The command router: a route lives as long as its handle, the newest route
// of a command runs, and what nothing routes is listed.
#include "shell/CCommandRouter.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Tells whether a command is among those the router reports as unrouted.
bool Lists(const std::vector<TMenuCommand>& commands, TMenuCommand command)
{
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

} // namespace

TEST(CommandRouter, ARouteRunsUntilItsHandleGoes)
{
    TCommandRouter router;
    QStringList runs;
    EXPECT_FALSE(router.CanRun(TMenuCommand::NewMessage));
    EXPECT_FALSE(router.Run(TMenuCommand::NewMessage, {}));
    {
        // The handle lives only inside this block. Its destructor takes the route away, and the
        // checks after the block expect the router to be back where it began, with no owner and
        // the command listed as unrouted.
        TCommandRoute route = router.Register(
            TMenuCommand::NewMessage,
            [&runs](const TCommandSender& sender) { runs << (sender.IsForm() ? "form" : "none"); }, "mail");
        EXPECT_TRUE(router.CanRun(TMenuCommand::NewMessage));
        EXPECT_EQ(router.Owner(TMenuCommand::NewMessage), QStringLiteral("mail"));
        // A sender of kind Frame counts as a form, which is why the handler records "form".
        EXPECT_TRUE(router.Run(TMenuCommand::NewMessage, {TCommandSender::TKind::Frame, nullptr}));
        EXPECT_FALSE(Lists(router.Unrouted(), TMenuCommand::NewMessage));
    }
    EXPECT_FALSE(router.CanRun(TMenuCommand::NewMessage));
    EXPECT_FALSE(router.Run(TMenuCommand::NewMessage, {}));
    EXPECT_TRUE(router.Owner(TMenuCommand::NewMessage).isEmpty());
    EXPECT_TRUE(Lists(router.Unrouted(), TMenuCommand::NewMessage));
    EXPECT_EQ(runs, QStringList{QStringLiteral("form")});
}

TEST(CommandRouter, TheNewestRouteRunsAndTheEarlierComesBackWhenItGoes)
{
    TCommandRouter router;
    QStringList runs;
    TCommandRoutes first(router, "first");
    first.Add(TMenuCommand::PrintwithPreview1Click, [&runs] { runs << "first"; });
    // Optional, so that reset can end the second set of routes while the first is still alive. The
    // earlier route is only covered in the meantime and runs again afterwards.
    std::optional<TCommandRoutes> second(std::in_place, router, "second");
    second->Add(TMenuCommand::PrintwithPreview1Click, [&runs] { runs << "second"; });
    EXPECT_EQ(router.Owner(TMenuCommand::PrintwithPreview1Click), QStringLiteral("second"));
    router.Run(TMenuCommand::PrintwithPreview1Click, {});
    second.reset();
    router.Run(TMenuCommand::PrintwithPreview1Click, {});
    EXPECT_EQ(runs, QStringList({QStringLiteral("second"), QStringLiteral("first")}));
    // Resetting to no router drops the routes held so far, as destroying the object would.
    first.Reset(nullptr);
    EXPECT_FALSE(router.CanRun(TMenuCommand::PrintwithPreview1Click));
}

TEST(CommandRouter, HandlesOutliveTheRouterAndMoveTheirRoute)
{
    QStringList runs;
    // Declared outside the block so that it outlives the router; the Reset after the block must
    // cope with a router that is gone.
    TCommandRoute kept;
    {
        TCommandRouter router;
        TCommandRoute route = router.Register(TMenuCommand::Exit1Click, [&runs](const TCommandSender&) { runs << "exit"; });
        kept = std::move(route);
        // The route has moved to kept, so resetting the emptied handle must not remove it, as the
        // run that follows shows.
        route.Reset();
        EXPECT_TRUE(router.Run(TMenuCommand::Exit1Click, {}));
        // A route without a handler is no route.
        TCommandRoute none = router.Register(TMenuCommand::NewTask, {});
        EXPECT_FALSE(router.CanRun(TMenuCommand::NewTask));
        // Routes without a router go nowhere.
        TCommandRoutes unbound("nobody");
        unbound.Add(TMenuCommand::NewTask, [&runs] { runs << "task"; });
        EXPECT_FALSE(router.CanRun(TMenuCommand::NewTask));
    }
    kept.Reset();
    EXPECT_EQ(runs, QStringList{QStringLiteral("exit")});
}

TEST(CommandRouter, ARouteMayTakeItselfAwayWhileItRuns)
{
    TCommandRouter router;
    TCommandRoutes routes(router, "once");
    int runs = 0;
    // The handler drops its own route while it is running, so the router must not depend on the
    // stored route during the call. That run still reports true, and the next one finds nothing to
    // run.
    routes.Add(TMenuCommand::MenuRefreshClick, [&runs, &routes] {
        ++runs;
        routes.Reset(nullptr);
    });
    EXPECT_TRUE(router.Run(TMenuCommand::MenuRefreshClick, {}));
    EXPECT_FALSE(router.Run(TMenuCommand::MenuRefreshClick, {}));
    EXPECT_EQ(runs, 1);
}
