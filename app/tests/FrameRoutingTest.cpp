// Routing whole: every command of the frame's menus, pop-ups and toolbars is
// one the program's switchboard runs, except the rows of the pending list,
// each naming the owner that will make it run. An owner that lands removes
// its rows; the check refuses a row whose command runs already.
#include "shell/tests/forms/FrameTestSupport.h"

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
    // A hidden switch whose setting nothing reads yet.
    {TMenuCommand::MenuSortIndexClick, "the message list's always-sort setting"},
    // It has no effect: kept disabled rather than offered.
    {TMenuCommand::DownloadArticles1Click, "newsgroups"},
};

// Commands routed only in a state the program is not in at start.
const TPendingCommand kStateCommands[] = {
    {TMenuCommand::ExitBackedUp1Click, "while a backup's folders are shown"},
};

// The program's units behind its start-up kit: made over the run's UI
// services, and gone before them.
class TProgramKit final : public IStartupKit {
public:
    explicit TProgramKit(TFormUiServices& ui) : Bindings(ProgramBindingUnits(ui)) {}
    void InitApplication(const QString& title) override { Kit().InitApplication(title); }
    void Create(TStartupObject object) override { Kit().Create(object); }
    void ProcessMessages() override { Kit().ProcessMessages(); }
    void HideApplicationWindow() override { Kit().HideApplicationWindow(); }

    TProgramBindings Bindings;

private:
    IStartupKit& Kit() const { return *Bindings.StartupKit(); }
};

class FrameRouting : public FrameTest {
protected:
    // The whole program with its frame: panes bind their commands as they are made.
    void RunProgram(const std::function<void(TFrmMain&)>& during)
    {
        RunFrame([&](TFrmMain& main, TFrmApp&) { during(main); }, {}, [this](TFormUiServices& ui) {
            auto kit = std::make_unique<TProgramKit>(ui);
            ProgramServices = &kit->Bindings.Services();
            AlsoBind = [bindings = &kit->Bindings](TFrmMain* main) { bindings->Bind(main); };
            return std::unique_ptr<IStartupKit>(std::move(kit));
        });
        AlsoBind = nullptr;
        ProgramServices = nullptr;
    }
};

} // namespace

TEST_F(FrameRouting, EveryCommandRunsOrWaitsForItsOwner)
{
    RunProgram([](TFrmMain&) {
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
