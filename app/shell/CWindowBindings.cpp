/*
 * Joins the controller to the windows, the power events, the help and the commands of later
 * starts. The prompts and the start-up kit last as long as the unit, while TBound lasts for one
 * binding: its constructor sets the hooks and its destructor clears the shared ones.
 */
#include "app/shell/CWindowBindings.h"

#include "platform/CAPM.h"
#include "platform/CInstanceChannel.h"
#include "shell/CFrmMainInstance.h"
#include "shell/CPowerEvents.h"
#include "shell/FMain.h"
#include "shell/forms/FCopyProgress.h"
#include "shell/forms/FHelp.h"
#include "shell/forms/FPrivacy.h"
#include "shell/forms/FProgramHelp.h"
#include "shell/forms/FStartupKit.h"
#include "shell/forms/FUiServices.h"

struct TWindowBindings::TBound {
    TBound(TFrmMain& main, TFormUiServices& ui, const std::function<bool()>& scriptRunning)
        : Ui(ui), Target(main), Commands(Target)
    {
        Target.PrivacyScreenOpen = &TFrmPrivacy::IsOpen;
        Target.CopyProgressOpen = &TFrmCopyProgress::IsOpen;
        Target.ScriptRunning = scriptRunning;
        Ui.SetController(&main);
        // Without a system bus the program simply gets no power events.
        Power = std::make_unique<TAPM>();
        BindPowerEvents(*Power, main);
        main.OnShowHelp = [&main](const THelpTarget& target) { ShowProgramHelp(main, target); };
        // The instance server is not owned here and the callback holds this object, so the
        // destructor must clear it.
        InstanceServer().OnCommand = [this](const QString& text) { Commands.WMUser(text); };
    }
    ~TBound()
    {
        TFrmHelp::SetHost({});
        InstanceServer().OnCommand = nullptr;
        Ui.SetController(nullptr);
    }

    TFormUiServices& Ui;
    TMainInstanceTarget Target;
    TInstanceCommandReceiver Commands;
    std::unique_ptr<TAPM> Power;
};

TWindowBindings::TWindowBindings(TFormUiServices& ui, std::function<bool()> scriptRunning)
    : FUi(ui), FScriptRunning(std::move(scriptRunning)), FPrompts(&ui), FKit(std::make_unique<TWindowStartupKit>(ui))
{
}

TWindowBindings::~TWindowBindings() = default;

IStartupKit* TWindowBindings::StartupKit() const
{
    return FKit.get();
}

void TWindowBindings::Bind(TFrmMain* main)
{
    // Assigning alone would build the new TBound first; the old one's destructor would then clear
    // the controller and the command callback just set.
    FBound.reset();
    if (main)
        FBound = std::make_unique<TBound>(*main, FUi, FScriptRunning);
}
