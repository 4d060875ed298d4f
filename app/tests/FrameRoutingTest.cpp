// Routing whole: every command of the frame's menus, pop-ups and toolbars is
// one the program's switchboard runs, except the rows of the pending list,
// each naming the owner that will make it run. An owner that lands removes
// its rows; the check refuses a row whose command runs already.
#include "shell/tests/support/ControllerTestSupport.h"

#include "app/CProgramBindings.h"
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
    {TMenuCommand::Cut1Click, "the message window"},
    {TMenuCommand::Copy1Click, "the message list"},
    {TMenuCommand::Paste1Click, "the message window"},
    {TMenuCommand::MenuRefreshClick, "the message window"},
    {TMenuCommand::MenuSortIndexClick, "the message window"},
    {TMenuCommand::SelectAll1Click, "the message list"},
    {TMenuCommand::InvertSelection1Click, "the message list"},
    {TMenuCommand::TagDuplicates1Click, "the message list"},
    {TMenuCommand::NewMailbox1Click, "the folder tree"},
    {TMenuCommand::NewFolder1Click, "the folder tree"},
    {TMenuCommand::RenameMailbox1Click, "the folder tree"},
    {TMenuCommand::OpenMailbox1Click, "the folder tree"},
    {TMenuCommand::RefreshListofMailboxes1Click, "the folder tree"},
    {TMenuCommand::Properties1Click, "the folder tree"},
    {TMenuCommand::MenuTotalClick, "the folder tree"},
    {TMenuCommand::MenuUnreadClick, "the folder tree"},
    {TMenuCommand::DownloadArticles1Click, "newsgroups"},
};

// Commands routed only in a state the program is not in at start.
const TPendingCommand kStateCommands[] = {
    {TMenuCommand::ExitBackedUp1Click, "while a backup's folders are shown"},
};

class FrameRouting : public ControllerTest {
protected:
    TFormUiServices Windows;
};

} // namespace

TEST_F(FrameRouting, EveryCommandRunsOrWaitsForItsOwner)
{
    TProgramBindings bindings(ProgramBindingUnits(Windows));
    TFrmMain main(Windows, bindings.Services(), {{QStringLiteral("/nosplash")}, Executable(), StartFolder()});
    bindings.Bind(&main);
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
    bindings.Bind(nullptr);
    main.QuitWithoutSaving = true;
}
