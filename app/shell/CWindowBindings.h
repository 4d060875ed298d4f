// The windows' unit: the UI services as the prompts of every layer (for the
// whole run), the start-up kit of windows, and around the controller its
// frame, the machine's power events, the help window and the commands that
// later starts of the program hand over.
#pragma once
#include "app/IBindingUnit.h"
#include "foundation/CScopedBinding.h"
#include "foundation/IUiPrompts.h"

#include <functional>
#include <memory>

class TFormUiServices;
class TWindowStartupKit;

class TWindowBindings final : public IBindingUnit {
public:
    // scriptRunning: whether a script runs, for the commands of later starts.
    TWindowBindings(TFormUiServices& ui, std::function<bool()> scriptRunning);
    ~TWindowBindings() override;

    IStartupKit* StartupKit() const override;
    void Bind(TFrmMain* main) override;

private:
    struct TBound;
    TFormUiServices& FUi;
    std::function<bool()> FScriptRunning;
    TScopedBinding<SetUiPrompts> FPrompts;
    std::unique_ptr<TWindowStartupKit> FKit;
    std::unique_ptr<TBound> FBound;
};
