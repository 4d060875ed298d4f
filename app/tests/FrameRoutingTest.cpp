// Routing whole: the program's router runs every menu command but the
// pending rows, each naming the owner that will make it run. An owner that
// lands removes its rows; the check refuses a row whose command runs already.
#include "WholeProgramTest.h"

#include "app/shell/CFrameCommandBindings.h"
#include "app/calendar/CPlannerBindings.h"
#include "app/shell/CPrintBindings.h"
#include "shell/CCommandRouter.h"
#include "shell/FMain.h"

#include <QSet>

namespace {

struct TPendingCommand {
    TMenuCommand Command;
    const char* Owner;
};

const TPendingCommand kPendingCommands[] = {
    // A hidden switch whose setting nothing reads yet.
    {TMenuCommand::MenuSortIndexClick, "the message list's always-sort setting"},
    // It has no effect: kept disabled rather than offered.
    {TMenuCommand::DownloadArticles1Click, "newsgroups"},
};

// Commands routed only in a state the program is not in at start.
const TPendingCommand kStateCommands[] = {
    {TMenuCommand::ExitBackedUp1Click, "while a backup's folders are shown"},
};

// The commands nothing routes that no pending row names, and the pending
// rows whose command runs: both by name.
QStringList RoutingFaults(const TCommandRouter& router)
{
    QSet<int> pending;
    for (const TPendingCommand& row : kStateCommands)
        pending.insert(int(row.Command));
    QStringList faults;
    for (const TPendingCommand& row : kPendingCommands) {
        pending.insert(int(row.Command));
        if (router.CanRun(row.Command))
            faults << QStringLiteral("%1 runs now: remove its row (%2)")
                          .arg(QLatin1String(MenuCommandName(row.Command)), QLatin1String(row.Owner));
    }
    for (TMenuCommand command : router.Unrouted())
        if (!pending.contains(int(command)))
            faults << QStringLiteral("%1 is routed nowhere").arg(QLatin1String(MenuCommandName(command)));
    return faults;
}

using FrameRouting = WholeProgramTest;

} // namespace

TEST_F(FrameRouting, EveryCommandRunsOrWaitsForItsOwner)
{
    RunProgram([](TFrmMain& main, TFrmApp&) {
        const QStringList faults = RoutingFaults(main.Commands());
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
    });
}

// A route set not there shows in the check by the names of its commands,
// and they run again once it is back.
TEST_F(FrameRouting, AnUnboundRouteSetIsNamedByItsCommands)
{
    RunProgram([this](TFrmMain& main, TFrmApp&) {
        TPlannerBindings* planner = Unit<TPlannerBindings>();
        TPrintBindings* print = Unit<TPrintBindings>();
        ASSERT_TRUE(planner && print);
        planner->Bind(nullptr);
        print->Bind(nullptr);
        EXPECT_EQ(RoutingFaults(main.Commands()),
                  QStringList({QStringLiteral("PageSetup1Click is routed nowhere"),
                               QStringLiteral("OpenPlanner is routed nowhere")}));
        EXPECT_EQ(main.Commands().Owner(TMenuCommand::PrintwithPreview1Click), QStringLiteral("mail"));
        planner->Bind(&main);
        print->Bind(&main);
        EXPECT_EQ(RoutingFaults(main.Commands()), QStringList());
        EXPECT_EQ(main.Commands().Owner(TMenuCommand::PrintwithPreview1Click), QStringLiteral("print"));
    });
}

// The frame's own commands belong to its route set, not to mail's: without
// the unit that makes the set, exactly they are routed nowhere. Support
// mail is mail's.
TEST_F(FrameRouting, TheFramesOwnCommandsGoWithItsRouteSet)
{
    RunProgram([this](TFrmMain& main, TFrmApp&) {
        TFrameCommandBindings* frameCommands = Unit<TFrameCommandBindings>();
        ASSERT_TRUE(frameCommands);
        for (TMenuCommand command : {TMenuCommand::Contents1Click, TMenuCommand::SaveAllInformation,
                                     TMenuCommand::MenuChangeUserClick, TMenuCommand::TavoScriptHelp})
            EXPECT_EQ(main.Commands().Owner(command), QStringLiteral("frame")) << MenuCommandName(command);
        EXPECT_EQ(main.Commands().Owner(TMenuCommand::EmailSupport), QStringLiteral("mail"));
        frameCommands->Bind(nullptr);
        QStringList faults = RoutingFaults(main.Commands());
        faults.sort();
        QStringList expected;
        for (TMenuCommand command :
             {TMenuCommand::OpenToday, TMenuCommand::ShowQuickGuide, TMenuCommand::ToggleMailboxesPane,
              TMenuCommand::Miniaddresslist1Click, TMenuCommand::ShowToolbar1Click, TMenuCommand::BtnAlphaClick,
              TMenuCommand::PnlPrivacyTitleClick, TMenuCommand::MenuCancelClick, TMenuCommand::MenuOnlineClick,
              TMenuCommand::SaveAllInformation, TMenuCommand::MenuChangeUserClick, TMenuCommand::Contents1Click,
              TMenuCommand::TavoScriptHelp, TMenuCommand::WebSite1Click, TMenuCommand::CheckforUpdate1Click,
              TMenuCommand::MenuRefreshClick, TMenuCommand::RunScriptMenu, TMenuCommand::BtnUser1Click,
              TMenuCommand::ShowScripts, TMenuCommand::MenuJunkMailClick, TMenuCommand::EditEvents,
              TMenuCommand::Scripts1Click, TMenuCommand::SetupScriptButtons1Click, TMenuCommand::SearchMessages,
              TMenuCommand::RunFilters})
            expected << QStringLiteral("%1 is routed nowhere").arg(QLatin1String(MenuCommandName(command)));
        expected.sort();
        EXPECT_EQ(faults, expected);
        frameCommands->Bind(&main);
        EXPECT_EQ(RoutingFaults(main.Commands()), QStringList());
    });
}
