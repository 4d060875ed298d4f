// Routing whole: every command of the frame's menus, pop-ups and toolbars is
// one the program's switchboard runs, except the rows of the pending list,
// each naming the owner that will make it run. An owner that lands removes
// its rows; the check refuses a row whose command runs already.
#include "WholeProgramTest.h"

#include "shell/CFrameCommands.h"
#include "shell/CToolbarCommands.h"
#include "shell/forms/FUiServices.h"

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

using FrameRouting = WholeProgramTest;

} // namespace

TEST_F(FrameRouting, EveryCommandRunsOrWaitsForItsOwner)
{
    RunProgram([](TFrmMain&, TFrmApp&) {
        ASSERT_NE(CommandTargets(), nullptr);
        QSet<int> commands;
        for (const TFrameItem& item : FrameItems())
            if (item.IsCommand())
                commands.insert(int(item.Command));
        for (int n = 1; n <= kToolbarCommandCount; ++n)
            if (const auto command = ToolbarCommand(n))
                commands.insert(int(command->Command));
        QSet<int> pending;
        for (const TPendingCommand& row : kStateCommands)
            pending.insert(int(row.Command));
        for (const TPendingCommand& row : kPendingCommands) {
            pending.insert(int(row.Command));
            EXPECT_FALSE(CommandTargets()->CanRunMenuCommand(row.Command))
                << MenuCommandName(row.Command) << " runs now: remove its row (" << row.Owner << ")";
        }
        for (int command : commands) {
            if (!pending.contains(command)) {
                EXPECT_TRUE(CommandTargets()->CanRunMenuCommand(TMenuCommand(command)))
                    << MenuCommandName(TMenuCommand(command)) << " is routed nowhere";
            }
        }
    });
}
